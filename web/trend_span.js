// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of a trend's span: where its columns lie, and a zoom about a
// point that keeps that point under the pointer.

// The middle of each of `columns` equal columns over [from, to).
export function columnTimes(from, to, columns) {
  const width = (to - from) / columns;
  return Array.from({ length: columns }, (_, i) => from + (i + 0.5) * width);
}

// The span scaled by `factor` about `at` (a factor below 1 zooms in), never
// narrower than two seconds.
export function zoomAbout(from, to, at, factor) {
  const point = Math.min(Math.max(at, from), to);
  let newFrom = point - (point - from) * factor;
  let newTo = point + (to - point) * factor;
  if (newTo - newFrom < 2) {
    newFrom = point - 1;
    newTo = point + 1;
  }
  return [newFrom, newTo];
}
