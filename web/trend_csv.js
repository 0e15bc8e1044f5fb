// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV of a trend as the page shows it: one row per pixel column, its span
// in UTC and its minimum and maximum (empty where the column is a gap).
import { formatTime } from "./time.js";

function quote(text) {
  return /[",\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}

// "Volts" as "[Volts]"; a unit in brackets already ("[ma]") as it is.
export function withBrackets(unit) {
  return unit.startsWith("[") ? unit : `[${unit}]`;
}

export function trendCsv(shown) {
  const unit = shown.unit ? ` ${withBrackets(shown.unit)}` : "";
  const rows = [["Column start (UTC)", "Column end (UTC)", `Min ${shown.channel}${unit}`, `Max ${shown.channel}${unit}`]];
  const width = (shown.toSeconds - shown.fromSeconds) / shown.columns;
  for (let i = 0; i < shown.columns; ++i) {
    const start = shown.fromSeconds + i * width;
    const min = shown.min[i];
    const max = shown.max[i];
    rows.push([
      formatTime(start),
      formatTime(start + width),
      min === null ? "" : String(min),
      max === null ? "" : String(max),
    ]);
  }
  return rows.map((row) => row.map(quote).join(",")).join("\r\n") + "\r\n";
}

export function csvFileName(shown) {
  const name = shown.channel.replace(/[^A-Za-z0-9._-]+/g, "_").replace(/^_+|_+$/g, "") || "trend";
  const stamp = (t) => formatTime(t).replace(/[-:]/g, "");
  return `${name}_${stamp(shown.fromSeconds)}_${stamp(shown.toSeconds)}.csv`;
}
