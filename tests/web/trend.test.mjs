// SPDX-License-Identifier: GPL-3.0-or-later
// The trend page over a crafted pass with a one-sample spike and a gap in
// reception: every pixel column draws the minimum and maximum that
// zanvik-decode's trend gives for the same span and columns, the spike stands
// in its column, the gap stays empty, wheel and drag zoom into a narrower span
// asked of the server again, and the CSV holds what is drawn.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import {
  Server, backfill, craftedPass, decode, freePort, launchBrowser, openPage, parseCsv, screenshot,
  skipUnlessServable, tempDir,
} from "./support.mjs";

await skipUnlessServable();

const CHANNEL = "Temp - Pan 1";
const START = Date.UTC(2026, 11, 26, 1, 0, 0) / 1000; // 01:00 UTC
const SPIKE = 300; // seconds into the pass
const GAP = [720, 900];
const dir = tempDir("trend");
const archive = path.join(dir, "archive.sqlite");
let server;
let browser;

before(async () => {
  // Twenty minutes, a block a second, the temperature slowly rising.
  const log = craftedPass(path.join(dir, "pass.DAT"), {
    start: START, seconds: 1200, raw: (s) => 120 + Math.floor(s / 100), spikes: { [SPIKE]: 250 }, gap: GAP,
  });
  await backfill(archive, log);
  server = await new Server(archive, await freePort()).start();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

const iso = (t) => new Date(t * 1000).toISOString().replace(".000Z", "Z");

// zanvik-decode's own columns of the archive's trend for the same span.
async function expectedColumns(from, to, columns) {
  const csv = String(await decode(["--archive", archive, "--trend", CHANNEL, "--from", iso(from), "--to", iso(to),
    "--columns", String(columns)]));
  const rows = parseCsv(csv).slice(1);
  return {
    min: rows.map((r) => (r[3] === "" ? null : Number(r[3]))),
    max: rows.map((r) => (r[4] === "" ? null : Number(r[4]))),
  };
}

function assertSameColumns(drawn, expected) {
  assert.equal(drawn.min.length, expected.min.length);
  for (let i = 0; i < expected.min.length; ++i) {
    for (const side of ["min", "max"]) {
      const [got, want] = [drawn[side][i], expected[side][i]];
      if (want === null) assert.equal(got, null, `column ${i} ${side}: a gap`);
      else assert.ok(Math.abs(got - want) < 1e-4, `column ${i} ${side}: ${got}, expected ${want}`);
    }
  }
}

async function shownTrend(page, previous) {
  await page.waitForFunction(
    (before) => window.zanvikTrend && JSON.stringify([window.zanvikTrend.from, window.zanvikTrend.to]) !== before,
    { timeout: 10000 },
    previous ? JSON.stringify([previous.from, previous.to]) : "",
  );
  return page.evaluate(() => window.zanvikTrend);
}

test("the trend draws each column's minimum and maximum, the spike in its column and the gap empty", async () => {
  const from = START - 120;
  const to = START + 1320;
  const page = await openPage(browser, `${server.url}/#trends?channel=${encodeURIComponent(CHANNEL)}&from=${iso(from)}&to=${iso(to)}`);
  const drawn = await shownTrend(page);
  assert.equal(drawn.channel, CHANNEL);
  assert.deepEqual([drawn.from, drawn.to], [from, to]);
  // One column per pixel of the plot.
  const plotWidth = await page.$eval(".u-over", (over) => Math.round(over.getBoundingClientRect().width));
  assert.ok(Math.abs(drawn.columns - plotWidth) <= 1, `${drawn.columns} columns over ${plotWidth} pixels`);
  assertSameColumns(drawn, await expectedColumns(from, to, drawn.columns));

  const columnOf = (second) => Math.floor(((START + second - from) / (to - from)) * drawn.columns);
  const tallest = Math.max(...drawn.max.filter((v) => v !== null));
  assert.equal(drawn.max[columnOf(SPIKE)], tallest, "the spike's column reaches the top");
  assert.equal(drawn.max.filter((v) => v === tallest).length, 1, "only the spike's column does");
  for (let s = GAP[0] + 1; s < GAP[1] - 1; s += 5) assert.equal(drawn.min[columnOf(s)], null, `second ${s} is a gap`);
  assert.notEqual(drawn.min[columnOf(GAP[0] - 2)], null);
  assert.notEqual(drawn.min[columnOf(GAP[1] + 2)], null);

  // The pointer over the spike reads its column out.
  const box = await page.$eval(".u-over", (over) => {
    const r = over.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  await page.mouse.move(box.x + columnOf(SPIKE) + 0.5, box.y + box.height / 2);
  const readout = await page.$eval("#trend-readout", (p) => p.textContent);
  assert.match(readout, new RegExp(`max ${tallest.toFixed(2).slice(0, -1)}`), readout);
  await screenshot(page, "trend-desktop");
  assert.deepEqual(page.problems, []);
  await page.close();
});

test("wheel and drag zoom into a narrower span, drawn afresh from the server", async () => {
  const from = START;
  const to = START + 1200;
  const page = await openPage(browser, `${server.url}/#trends?channel=${encodeURIComponent(CHANNEL)}&from=${iso(from)}&to=${iso(to)}`);
  const whole = await shownTrend(page);
  const box = await page.$eval(".u-over", (over) => {
    const r = over.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });

  // The wheel zooms in about the pointer: the time under it stays put.
  const pointerAt = box.x + box.width / 4;
  const timeAt = (t, x) => t.from + ((x - box.x) / box.width) * (t.to - t.from);
  await page.mouse.move(pointerAt, box.y + box.height / 2);
  await page.mouse.wheel({ deltaY: -100 });
  const wheeled = await shownTrend(page, whole);
  assert.ok(wheeled.to - wheeled.from < whole.to - whole.from, "the span is narrower");
  assert.ok(Math.abs(timeAt(wheeled, pointerAt) - timeAt(whole, pointerAt)) <= 2, "about the pointer");
  assert.equal(wheeled.columns, whole.columns);
  assertSameColumns(wheeled, await expectedColumns(wheeled.from, wheeled.to, wheeled.columns));

  // A drag across the middle half zooms to the span dragged over.
  const [left, right] = [box.x + box.width / 4, box.x + (box.width * 3) / 4];
  await page.mouse.move(left, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move((left + right) / 2, box.y + box.height / 2, { steps: 4 });
  await page.mouse.move(right, box.y + box.height / 2, { steps: 4 });
  await page.mouse.up();
  const dragged = await shownTrend(page, wheeled);
  assert.ok(Math.abs(dragged.from - timeAt(wheeled, left)) <= 2, `from ${dragged.from}`);
  assert.ok(Math.abs(dragged.to - timeAt(wheeled, right)) <= 2, `to ${dragged.to}`);
  assertSameColumns(dragged, await expectedColumns(dragged.from, dragged.to, dragged.columns));
  assert.deepEqual(await page.$eval("#trend-from", (i) => i.value), iso(dragged.from));
  assert.deepEqual(page.problems, []);
  await page.close();
});

test("the CSV download holds the columns drawn, gaps as empty cells", async () => {
  const from = START;
  const to = START + 1200;
  const page = await openPage(browser, `${server.url}/#trends?channel=${encodeURIComponent(CHANNEL)}&from=${iso(from)}&to=${iso(to)}`, 390, 844);
  const drawn = await shownTrend(page);
  const downloads = path.join(dir, "downloads");
  fs.mkdirSync(downloads, { recursive: true });
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  await page.click("#trend-csv");
  // Chromium may put the file's name in place, empty, before the bytes it
  // writes to a .crdownload beside it: the download is done when that is gone.
  let file = "";
  for (let i = 0; i < 100 && !file; ++i) {
    const names = fs.readdirSync(downloads);
    const done = !names.some((f) => f.endsWith(".crdownload"));
    file = (done && names.find((f) => f.endsWith(".csv") && fs.statSync(path.join(downloads, f)).size > 0)) || "";
    if (!file) await new Promise((r) => setTimeout(r, 100));
  }
  assert.ok(file, "a CSV file was downloaded");
  const rows = parseCsv(fs.readFileSync(path.join(downloads, file), "utf8"));
  assert.deepEqual(rows[0].slice(0, 2), ["Column start (UTC)", "Column end (UTC)"]);
  assert.ok(rows[0][2].startsWith(`Min ${CHANNEL}`) && rows[0][3].startsWith(`Max ${CHANNEL}`), rows[0].join());
  assert.equal(rows.length - 1, drawn.columns);
  assert.equal(rows[1][0], iso(from));
  assert.equal(rows.at(-1)[1], iso(to));
  const cells = rows.slice(1).map((r) => [r[2] === "" ? null : Number(r[2]), r[3] === "" ? null : Number(r[3])]);
  assert.deepEqual(cells, drawn.min.map((v, i) => [v, drawn.max[i]]));
  assert.ok(cells.some(([min]) => min === null), "the gap is in the file");
  await screenshot(page, "trend-phone");
  await page.close();
});
