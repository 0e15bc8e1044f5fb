// SPDX-License-Identifier: GPL-3.0-or-later
// The passes view: per station, each pass's start, end, blocks and failed
// blocks, with its blocks to download as the log file (.dat) and as CSV.
import { apiUrl, getJSON } from "./api.js";
import { formatShort } from "./time.js";

export async function showPasses() {
  const box = document.getElementById("passes");
  let passes;
  try {
    ({ passes } = await getJSON("/api/passes"));
  } catch (error) {
    box.replaceChildren(paragraph(`The passes cannot be shown: ${error.message}`));
    return;
  }
  if (!passes.length) {
    box.replaceChildren(paragraph("The archive holds no pass yet."));
    return;
  }
  const byStation = new Map();
  for (const pass of passes) {
    if (!byStation.has(pass.station)) byStation.set(pass.station, []);
    byStation.get(pass.station).push(pass);
  }
  const sections = [...byStation.keys()].sort().map((station) => stationTable(station, byStation.get(station)));
  box.replaceChildren(...sections);
}

function stationTable(station, passes) {
  const section = document.createElement("section");
  section.className = "station-passes";
  const title = document.createElement("h2");
  title.textContent = station;
  const table = document.createElement("table");
  table.className = "passes";
  table.createTHead().append(row("th", ["Start (UTC)", "End (UTC)", "Blocks", "Failed", "Download"]));
  const body = table.createTBody();
  for (const pass of [...passes].sort((a, b) => String(b.start).localeCompare(String(a.start)))) {
    const tr = row("td", [formatShort(pass.start), formatShort(pass.end), pass.blocks, pass.failed]);
    tr.dataset.pass = pass.id;
    tr.children[2].className = "number";
    tr.children[3].className = pass.failed > 0 ? "number failed" : "number";
    const links = document.createElement("td");
    links.className = "downloads";
    links.append(download(pass.id, "dat"), " ", download(pass.id, "csv"));
    tr.append(links);
    body.append(tr);
  }
  section.append(title, table);
  return section;
}

function row(cellTag, texts) {
  const tr = document.createElement("tr");
  for (const text of texts) {
    const cell = document.createElement(cellTag);
    cell.textContent = String(text);
    tr.append(cell);
  }
  return tr;
}

function download(id, kind) {
  const link = document.createElement("a");
  link.href = apiUrl(`/api/passes/${encodeURIComponent(id)}.${kind}`);
  link.download = `${id}.${kind}`;
  link.textContent = `.${kind}`;
  link.className = `download-${kind}`;
  return link;
}

function paragraph(text) {
  const p = document.createElement("p");
  p.textContent = text;
  return p;
}
