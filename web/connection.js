// SPDX-License-Identifier: GPL-3.0-or-later
// The line in the page's header that says whether live blocks arrive:
// "Disconnected" while the server cannot be reached, "Reconnected" for a
// few seconds when it is back, then "Live".
const element = () => document.getElementById("connection");
let wasDisconnected = false;
let settle = null;

export function showConnection(state, detail) {
  const line = element();
  clearTimeout(settle);
  if (state === "disconnected") {
    wasDisconnected = true;
    line.textContent = detail ? `Disconnected: ${detail}` : "Disconnected";
  } else if (state === "open" && wasDisconnected) {
    wasDisconnected = false;
    line.textContent = "Reconnected";
    state = "reconnected";
    settle = setTimeout(() => showConnection("open"), 5000);
  } else if (state === "open") {
    line.textContent = "Live";
  } else {
    line.textContent = "Connecting";
  }
  line.dataset.state = state;
}
