// SPDX-License-Identifier: GPL-3.0-or-later
// The trend view: one channel over any span as the Trend window draws it, the
// minimum and maximum of each pixel column from the archive's summary (so no
// spike is thinned away), null columns left as gaps. The wheel zooms about
// the pointer and a drag zooms to its span; each zoom asks the server for the
// narrower span at the plot's width again.
import uPlot from "./vendor/uPlot.esm.js";
import { getJSON } from "./api.js";
import { formatTime, parseTime } from "./time.js";
import { csvFileName, trendCsv, withBrackets } from "./trend_csv.js";
import { columnTimes, zoomAbout } from "./trend_span.js";

const $ = (id) => document.getElementById(id);
const state = { channel: "", unit: "", station: "", from: NaN, to: NaN, shown: null };
let chart = null;
let asked = 0; // the latest request's number: an older answer is dropped
let pendingZoom = null;
let chartReady = null; // settles when the plot has its final size

export async function showTrends() {
  if (chart) {
    fitChart();
    return;
  }
  chart = makeChart();
  wireForm();
  try {
    const [{ channels }, { stations }] = await Promise.all([getJSON("/api/channels"), getJSON("/api/stations")]);
    $("trend-channel").replaceChildren(
      ...channels.map((c) => new Option(c.unit ? `${c.name} ${withBrackets(c.unit)}` : c.name, c.name)),
    );
    $("trend-station").append(...stations.map((s) => new Option(s.station, s.station)));
  } catch (error) {
    showNote(error.message);
    return;
  }
  const wanted = new URLSearchParams(location.hash.split("?")[1] || "");
  if (wanted.get("channel")) $("trend-channel").value = wanted.get("channel");
  if (wanted.get("station")) $("trend-station").value = wanted.get("station");
  let from = parseTime(wanted.get("from") ?? "");
  let to = parseTime(wanted.get("to") ?? "");
  if (!(from < to)) [from, to] = await allPassesSpan();
  setSpan(from, to);
  await chartReady;
  query();
}

function makeChart() {
  let ready;
  chartReady = new Promise((resolve) => (ready = resolve));
  const box = $("trend-chart");
  const opts = {
    width: Math.max(200, box.clientWidth),
    height: chartHeight(),
    tzDate: (ts) => uPlot.tzDate(new Date(ts * 1000), "Etc/UTC"),
    // An empty plot keeps a vertical range, so its axis, and with it the
    // plot's width, is there before the first answer.
    scales: {
      x: { time: true, range: () => [state.from, state.to] },
      y: { range: (u, min, max) => (min === null || max === null ? [0, 1] : uPlot.rangeNum(min, max, 0.1, true)) },
    },
    padding: [16, 24, 0, 0],
    series: [
      { label: "Time (UTC)", value: (u, v) => (v === null ? "" : formatTime(v)) },
      { label: "Min", stroke: "#1f6fb2", width: 1.5, value: (u, v) => formatValue(v), points: { filter: lonePoints } },
      { label: "Max", stroke: "#c0392b", width: 1.5, value: (u, v) => formatValue(v), points: { filter: lonePoints } },
    ],
    bands: [{ series: [2, 1], fill: "rgba(31, 111, 178, 0.18)" }],
    axes: [{ values: timeLabels, space: 70 }, { size: 70, label: " " }],
    cursor: { drag: { x: true, y: false, setScale: false } },
    hooks: {
      setSelect: [onSelect],
      setCursor: [showReadout],
      ready: [() => ready()],
    },
  };
  const made = new uPlot(opts, [[], [], []], box);
  made.over.addEventListener("wheel", onWheel, { passive: false });
  new ResizeObserver(() => fitChart()).observe(box);
  return made;
}

// A column with samples between two without has no line to be part of: it is
// drawn as a point, as the Trend window draws a column of one sample.
function lonePoints(u, seriesIndex, show) {
  if (show) return null;
  const values = u.data[seriesIndex];
  const lone = [];
  for (let i = 0; i < values.length; ++i) {
    if (values[i] !== null && (values[i - 1] ?? null) === null && (values[i + 1] ?? null) === null) lone.push(i);
  }
  return lone.length ? lone : null;
}

// Axis times in UTC, 24-hour, as precise as the span needs.
function timeLabels(u, splits) {
  const span = state.to - state.from;
  return splits.map((t) => {
    const iso = formatTime(t);
    if (span > 3 * 86400) return iso.slice(0, 10);
    if (span > 86400) return `${iso.slice(5, 10)} ${iso.slice(11, 16)}`;
    return span > 600 ? iso.slice(11, 16) : iso.slice(11, 19);
  });
}

function chartHeight() {
  return Math.round(Math.max(240, Math.min(window.innerHeight * 0.6, 720)));
}

let lastWidth = 0;
function fitChart() {
  const width = $("trend-chart").clientWidth;
  if (!chart || width === 0 || width === lastWidth) return;
  lastWidth = width;
  chart.setSize({ width, height: chartHeight() });
  if (state.shown && state.shown.columns !== plotColumns()) query();
}

// One column per pixel of the plot's width, as CSS counts pixels.
function plotColumns() {
  const width = Math.round(chart.bbox.width / uPlot.pxRatio);
  return Math.max(1, Math.min(4096, width));
}

function wireForm() {
  $("trend-form").addEventListener("submit", (event) => {
    event.preventDefault();
    const from = parseTime($("trend-from").value);
    const to = parseTime($("trend-to").value);
    if (!(from < to)) {
      showNote("From must be a time before To (for example 2026-12-25T10:00:00Z).");
      return;
    }
    setSpan(from, to);
    query();
  });
  $("trend-channel").addEventListener("change", () => query());
  $("trend-station").addEventListener("change", () => query());
  $("trend-all").addEventListener("click", async () => {
    setSpan(...(await allPassesSpan()));
    query();
  });
  $("trend-out").addEventListener("click", () => {
    const middle = (state.from + state.to) / 2;
    zoom(...zoomAbout(state.from, state.to, middle, 2));
  });
  $("trend-csv").addEventListener("click", downloadCsv);
}

async function allPassesSpan() {
  try {
    const { passes } = await getJSON("/api/passes");
    const starts = passes.map((p) => parseTime(p.start)).filter(Number.isFinite);
    const ends = passes.map((p) => parseTime(p.end)).filter(Number.isFinite);
    if (starts.length && ends.length) {
      const from = Math.min(...starts);
      const to = Math.max(...ends);
      if (from < to) return [from, to];
      return [from - 60, from + 60];
    }
  } catch {
    // No passes to go by: the last day.
  }
  const now = Math.floor(Date.now() / 1000);
  return [now - 86400, now];
}

function setSpan(from, to) {
  state.from = Math.floor(from);
  state.to = Math.max(Math.ceil(to), state.from + 1);
  $("trend-from").value = formatTime(state.from);
  $("trend-to").value = formatTime(state.to);
}

function zoom(from, to) {
  setSpan(from, to);
  chart.setScale("x", { min: state.from, max: state.to });
  clearTimeout(pendingZoom);
  pendingZoom = setTimeout(query, 150); // one request for a burst of wheel steps
}

function onSelect(u) {
  const { left, width } = u.select;
  if (width < 3) return;
  const from = u.posToVal(left, "x");
  const to = u.posToVal(left + width, "x");
  u.setSelect({ left: 0, top: 0, width: 0, height: 0 }, false);
  zoom(from, to);
}

function onWheel(event) {
  event.preventDefault();
  if (!(state.from < state.to)) return;
  const at = chart.posToVal(event.offsetX, "x");
  zoom(...zoomAbout(state.from, state.to, at, event.deltaY < 0 ? 0.75 : 1 / 0.75));
}

async function query() {
  const channel = $("trend-channel").value;
  if (!channel || !(state.from < state.to)) return;
  const station = $("trend-station").value;
  const columns = plotColumns();
  const number = ++asked;
  showNote("Loading\u2026");
  let trend;
  try {
    trend = await getJSON("/api/trend", {
      channel,
      from: formatTime(state.from),
      to: formatTime(state.to),
      columns,
      station,
    });
  } catch (error) {
    if (number === asked) showNote(error.message);
    return;
  }
  if (number !== asked) return;
  show(trend, station);
  const params = new URLSearchParams({ channel, from: formatTime(state.from), to: formatTime(state.to) });
  if (station) params.set("station", station);
  history.replaceState(null, "", `#trends?${params}`);
}

function show(trend, station) {
  const from = parseTime(trend.from);
  const to = parseTime(trend.to);
  if (from < to) setSpan(from, to);
  state.channel = trend.channel;
  state.unit = trend.unit || "";
  state.shown = { ...trend, station, fromSeconds: state.from, toSeconds: state.to };
  chart.axes[1].label = state.unit ? `${trend.channel} ${withBrackets(state.unit)}` : trend.channel;
  chart.setData([columnTimes(state.from, state.to, trend.columns), trend.min, trend.max]);
  const box = $("trend-chart");
  box.dataset.from = formatTime(state.from);
  box.dataset.to = formatTime(state.to);
  box.dataset.columns = String(trend.columns);
  // What the chart draws, for scripts that check it (the browser tests).
  window.zanvikTrend = {
    channel: trend.channel,
    from: state.from,
    to: state.to,
    columns: trend.columns,
    min: chart.data[1].slice(),
    max: chart.data[2].slice(),
  };
  // The plot changed width while the answer was on its way: ask again at the new one.
  requestAnimationFrame(() => {
    if (state.shown.columns !== plotColumns()) query();
  });
  const drawn = trend.min.filter((v) => v !== null).length;
  showNote(drawn ? "Wheel zooms about the pointer; drag across the plot to zoom to that span." : "No samples in this span.");
}

function showReadout(u) {
  const i = u.cursor.idx;
  const line = $("trend-readout");
  if (i === null || i === undefined || !u.data[0].length) {
    line.textContent = "\u00a0";
    return;
  }
  const min = u.data[1][i];
  const max = u.data[2][i];
  const unit = state.unit ? ` ${state.unit}` : "";
  const span = (state.to - state.from) / u.data[0].length;
  const edge = (k) => (span >= 2 ? Math.round(state.from + k * span) : state.from + k * span);
  const when = `${formatTime(edge(i))} \u2013 ${formatTime(edge(i + 1))}`;
  line.textContent =
    min === null ? `${when}: no samples` : `${when}: min ${formatValue(min)}${unit}, max ${formatValue(max)}${unit}`;
}

function formatValue(v) {
  if (v === null || v === undefined) return "\u2013";
  return Number.isInteger(v) ? String(v) : String(Number(v.toFixed(4)));
}

function showNote(text) {
  $("trend-note").textContent = text;
}

function downloadCsv() {
  if (!state.shown) return;
  const blob = new Blob([trendCsv(state.shown)], { type: "text/csv;charset=utf-8" });
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = csvFileName(state.shown);
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}
