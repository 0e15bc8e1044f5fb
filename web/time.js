// SPDX-License-Identifier: GPL-3.0-or-later
// Times as the API gives and takes them: ISO 8601 UTC ("2026-12-25T10:00:00Z")
// and Unix seconds.

export function parseTime(text) {
  const trimmed = String(text).trim();
  if (/^-?\d+$/.test(trimmed)) return Number(trimmed);
  // A time without a zone is read as UTC, as the page shows every time.
  const withZone = /[zZ]|[+-]\d\d:?\d\d$/.test(trimmed) ? trimmed : `${trimmed}Z`;
  const ms = Date.parse(withZone);
  return Number.isFinite(ms) ? ms / 1000 : NaN;
}

export function formatTime(seconds) {
  if (!Number.isFinite(seconds)) return "";
  // Whole seconds as the API writes them; a column's edge keeps its milliseconds.
  return new Date(Math.round(seconds * 1000)).toISOString().replace(".000Z", "Z");
}

// "2026-12-25 10:00:00" for tables, where the T and Z only cost width.
export function formatShort(isoText) {
  if (!isoText) return "";
  return String(isoText).replace("T", " ").replace(/(\.\d+)?Z$/, "");
}

export function formatAge(seconds) {
  if (!Number.isFinite(seconds)) return "";
  if (seconds < 0) seconds = 0;
  if (seconds < 60) return `${Math.floor(seconds)} s`;
  if (seconds < 3600) return `${Math.floor(seconds / 60)} min ${Math.floor(seconds % 60)} s`;
  if (seconds < 86400) return `${Math.floor(seconds / 3600)} h ${Math.floor((seconds % 3600) / 60)} min`;
  return `${Math.floor(seconds / 86400)} d ${Math.floor((seconds % 86400) / 3600)} h`;
}
