// SPDX-License-Identifier: GPL-3.0-or-later
// The live view: the housekeeping windows' fields as the desktop groups them,
// the message window's lines, and each station's last block and link, kept
// current by the server's event stream. The stream is resumed by block
// number after a break, so a page that was disconnected catches up.
import { apiUrl, getJSON } from "./api.js";
import { formatAge, formatShort, parseTime } from "./time.js";
import { showConnection } from "./connection.js";
import { buildWindows, showRecord } from "./record_view.js";

const stations = new Map(); // station -> {link, last_block, last_time}
const records = new Map(); // station -> the last REC
let selected = "";
let layout = null;
let source = null;

// What the page has shown, for scripts that watch it (the browser tests):
// the ids of the last blocks shown live (a wall screen runs for weeks, so
// only the last thousand) and how many there have been.
const KEPT_IDS = 1000;
const seen = { blocks: [], total: 0, records };
window.zanvikLive = seen;

export async function startLive() {
  showConnection("connecting");
  try {
    layout = await getJSON("/api/layout");
  } catch (error) {
    showConnection("disconnected", error.message);
    setTimeout(startLive, 2000);
    return;
  }
  buildWindows(document.getElementById("windows"), document.getElementById("message"), layout);
  connect();
  await loadStations();
  await loadLatest();
  setInterval(renderStations, 1000);
  setInterval(loadStations, 15000);
}

async function loadStations() {
  try {
    const { stations: list } = await getJSON("/api/stations");
    for (const s of list) stations.set(s.station, { ...stations.get(s.station), ...s });
    renderStations();
  } catch {
    // The event stream says whether the server is there; a missed refresh is not news.
  }
}

async function loadLatest() {
  try {
    const { records: list } = await getJSON("/api/latest");
    for (const rec of list) accept(rec, false);
  } catch {
    // As above: the stream's catching up brings the records.
  }
}

function connect(after) {
  source = new EventSource(apiUrl("/api/events", { after }));
  source.addEventListener("open", () => {
    showConnection("open");
    loadStations();
  });
  source.addEventListener("error", () => {
    showConnection("disconnected");
    // A stream refused for want of the token says so in the same line.
    getJSON("/api/stations").catch((error) => {
      if (error.status === 401) showConnection("disconnected", error.message);
    });
    // The browser tries again by itself, sending the last event's id; a
    // stream it has given up on is opened anew from the last block shown.
    if (source.readyState === EventSource.CLOSED) {
      const last = seen.blocks.at(-1);
      setTimeout(() => connect(last ? last.split(":").at(-1) : undefined), 2000);
    }
  });
  source.addEventListener("block", (event) => {
    let rec;
    try {
      rec = JSON.parse(event.data);
    } catch {
      return;
    }
    accept(rec, true);
  });
  source.addEventListener("link", (event) => {
    try {
      const { station, link } = JSON.parse(event.data);
      stations.set(station, { ...stations.get(station), station, link });
      renderStations();
    } catch {
      // A link event the page cannot read changes nothing shown.
    }
  });
}

function accept(rec, live) {
  if (!rec || typeof rec.station !== "string") return;
  const before = records.get(rec.station);
  if (before && Number(rec.block) <= Number(before.block)) return; // already shown
  const merged = {
    ...rec,
    // A text block brings no fields, a housekeeping block no new lines:
    // each keeps what the last block of its kind showed.
    fields: rec.fields && Object.keys(rec.fields).length ? rec.fields : before?.fields || {},
    message: Array.isArray(rec.message) && rec.message.length ? rec.message : before?.message || [],
  };
  records.set(rec.station, merged);
  if (live) {
    seen.blocks.push(`${rec.station}:${rec.block}`);
    seen.total += 1;
    if (seen.blocks.length > KEPT_IDS) seen.blocks.splice(0, seen.blocks.length - KEPT_IDS);
  }
  const known = stations.get(rec.station) || { station: rec.station, link: "unknown" };
  stations.set(rec.station, { ...known, last_block: rec.block, last_time: rec.time });
  if (!selected) selected = rec.station;
  if (rec.station === selected) render(before !== undefined && live);
  renderStations();
}

function render(markChanges) {
  const rec = records.get(selected);
  if (!rec || !layout) return;
  const heading = document.getElementById("live-heading");
  // The block's number in its pass, as the control panel counts; the
  // archive's row number stays the block's id.
  const number = rec.number ?? rec.block;
  heading.textContent = `${rec.station} \u00b7 block ${number} \u00b7 type ${rec.type ?? ""} \u00b7 ${formatShort(rec.time)} UTC`;
  heading.dataset.block = String(rec.block);
  showRecord(document.getElementById("windows"), document.getElementById("message"), rec, markChanges);
}

// The stations' table, a row per station kept from one second to the next
// (so a row that has the keyboard's focus keeps it), its texts brought up to date.
const stationRows = new Map();

function renderStations() {
  const body = document.querySelector("#stations tbody");
  const now = Date.now() / 1000;
  const rows = [...stations.keys()].sort().map((name) => {
    const s = stations.get(name);
    const row = stationRows.get(name) || newStationRow(name);
    row.classList.toggle("selected", name === selected);
    const when = s.last_time ? parseTime(s.last_time) : NaN;
    const texts = [
      name,
      s.link || "unknown",
      records.get(name)?.number ?? s.last_block ?? "",
      formatShort(s.last_time),
      Number.isFinite(when) ? formatAge(now - when) : "",
    ];
    texts.forEach((text, i) => {
      if (row.cells[i].textContent !== String(text)) row.cells[i].textContent = String(text);
    });
    row.cells[1].className = `link link-${s.link || "unknown"}`;
    return row;
  });
  if (!rows.length) {
    const row = document.createElement("tr");
    const cell = document.createElement("td");
    cell.colSpan = 5;
    cell.textContent = "No station has sent a block yet.";
    row.append(cell);
    rows.push(row);
  }
  const same = rows.length === body.rows.length && rows.every((row, i) => body.rows[i] === row);
  if (!same) body.replaceChildren(...rows);
}

function newStationRow(name) {
  const row = document.createElement("tr");
  row.dataset.station = name;
  row.tabIndex = 0;
  for (let i = 0; i < 5; ++i) row.insertCell();
  const choose = () => {
    selected = name;
    renderStations();
    render(false);
  };
  row.addEventListener("click", choose);
  row.addEventListener("keydown", (event) => {
    if (event.key === "Enter" || event.key === " ") choose();
  });
  stationRows.set(name, row);
  return row;
}
