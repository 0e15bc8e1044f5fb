// SPDX-License-Identifier: GPL-3.0-or-later
// The dashboard's views, one at a time by the address's #fragment, each
// started the first time it is shown.
import { startLive } from "./live.js";
import { showTrends } from "./trends.js";
import { showPasses } from "./passes.js";

const views = {
  live: { start: startLive },
  trends: { start: showTrends, every: true },
  passes: { start: showPasses, every: true },
};
const started = new Set();

function route() {
  const name = location.hash.replace("#", "").split("?")[0] || "live";
  const view = views[name] ? name : "live";
  for (const section of document.querySelectorAll(".view")) {
    section.hidden = section.id !== `view-${view}`;
  }
  for (const link of document.querySelectorAll("nav a")) {
    link.classList.toggle("current", link.dataset.view === view);
  }
  if (!started.has(view) || views[view].every) {
    started.add(view);
    views[view].start();
  }
}

window.addEventListener("hashchange", route);
route();
// The live stream runs whatever view is shown, so the connection line is
// always true.
if (!started.has("live")) {
  started.add("live");
  startLive();
}
