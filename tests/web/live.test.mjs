// SPDX-License-Identifier: GPL-3.0-or-later
// The live page over an archive that grows as a station's back-fill adds
// blocks: it shows exactly zanvik-decode's record of the last block (every
// field of the four windows and the message window's eight lines), shows a
// new block within a second, marks what changed, and when its server stops
// says "Disconnected", then, once the server is back, catches up with every
// block it missed, in order.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import {
  Server, backfill, freePort, launchBrowser, openPage, records, screenshot, simulatedPass, skipUnlessServable,
  tempDir,
} from "./support.mjs";

await skipUnlessServable();

const START = Date.UTC(2026, 11, 26, 1, 0, 0) / 1000;
const dir = tempDir("live");
const archive = path.join(dir, "archive.sqlite");
const log = path.join(dir, "pass.DAT");
let server;
let browser;
let page;

// The pass so far: the modem's first `blocks` blocks (the same bytes each
// time), back-filled into the archive, which adds only the new ones.
async function passOf(blocks) {
  await simulatedPass(log, blocks, START);
  await backfill(archive, log);
  return records(log);
}

// What zanvik-decode's record says the live page shows after block `n`: the
// fields of the last housekeeping block, the lines of the last text block
// (a bulletin, whose type is a letter; a whole-orbit data block is none).
const isText = (r) => /^[A-Z]$/.test(r.type) && r.type !== "Q";
function expectedAfter(decoded, n) {
  const lastQ = decoded.rows.filter((r) => Number(r[0]) <= n && r[1] === "Q").at(-1);
  const fields = Object.fromEntries(decoded.header.slice(3).map((name, i) => [name, lastQ[i + 3]]));
  const text = decoded.json.filter((r) => r.block <= n && isText(r)).at(-1);
  return { fields, lines: text.lines };
}

async function shown() {
  return page.evaluate(() => {
    const fields = {};
    for (const value of document.querySelectorAll("#windows output.value")) fields[value.dataset.field] = value.textContent;
    const lines = [...document.querySelectorAll("#message li")].map((li) => li.textContent);
    return { block: Number(document.getElementById("live-heading").dataset.block), fields, lines };
  });
}

const waitForBlock = (n, timeout) =>
  page.waitForFunction((b) => Number(document.getElementById("live-heading").dataset.block) === b, { timeout }, n);

before(async () => {
  await passOf(31); // ends on a housekeeping block, a text block before it
  server = await new Server(archive, await freePort()).start();
  browser = await launchBrowser();
  page = await openPage(browser, `${server.url}/#live`);
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

test("the live page shows zanvik-decode's record of the last block", async () => {
  const decoded = await records(log);
  await waitForBlock(31, 10000);
  const { fields, lines } = await shown();
  const expected = expectedAfter(decoded, 31);
  assert.deepEqual(fields, expected.fields);
  assert.equal(lines.length, 8);
  assert.deepEqual(lines, expected.lines);
  // The station's row: its last block and time.
  const row = await page.$eval('#stations tr[data-station="north"]', (tr) => [...tr.cells].map((c) => c.textContent));
  assert.equal(row[2], "31");
  assert.equal(row[3], "2026-12-26 01:00:46");
  await screenshot(page, "live-desktop");
  assert.deepEqual(page.problems, []);
});

test("a new block shows within a second, its changed fields marked", async () => {
  await waitForBlock(31, 10000);
  const decoded = await passOf(33);
  const added = Date.now();
  await waitForBlock(33, 5000);
  const took = Date.now() - added;
  assert.ok(took < 1000, `the block showed after ${took} ms`);
  const { fields, lines } = await shown();
  const expected = expectedAfter(decoded, 33);
  assert.deepEqual(fields, expected.fields);
  assert.deepEqual(lines, expected.lines);
  const before = expectedAfter(decoded, 31);
  const changed = Object.keys(expected.fields).filter((k) => expected.fields[k] !== before.fields[k]);
  assert.ok(changed.length > 0);
  const marked = await page.$$eval("#windows output.changed", (all) => all.map((o) => o.dataset.field));
  assert.deepEqual(marked.sort(), changed.sort());
});

test("a stopped server reads Disconnected; back, the page catches up with every block missed", async () => {
  await waitForBlock(33, 10000);
  const connection = () => page.$eval("#connection", (p) => p.textContent);
  assert.match(await connection(), /^(Live|Reconnected)$/);
  const seenBefore = await page.evaluate(() => window.zanvikLive.total);

  await server.stop();
  await page.waitForFunction(() => document.getElementById("connection").textContent.startsWith("Disconnected"), {
    timeout: 10000,
  });
  const decoded = await passOf(40); // seven blocks while the page is cut off
  await server.start();
  await waitForBlock(40, 15000);
  await page.waitForFunction(() => /^(Reconnected|Live)$/.test(document.getElementById("connection").textContent), {
    timeout: 5000,
  });
  const missed = await page.evaluate((before) => {
    const { blocks, total } = window.zanvikLive;
    return blocks.slice(blocks.length - (total - before));
  }, seenBefore);
  assert.deepEqual(missed, [34, 35, 36, 37, 38, 39, 40].map((n) => `north:${n}`));
  const { fields, lines } = await shown();
  const expected = expectedAfter(decoded, 40);
  assert.deepEqual(fields, expected.fields);
  assert.deepEqual(lines, expected.lines);
  assert.deepEqual(page.problems, []);
});

test("the live page reads on a phone", async () => {
  const phone = await openPage(browser, `${server.url}/#live`, 390, 844);
  await phone.waitForFunction(() => Number(document.getElementById("live-heading").dataset.block) > 0, { timeout: 10000 });
  // Nothing is wider than the screen but the stations' table, which scrolls in its own box.
  const overflow = await phone.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  assert.ok(overflow <= 0, `the page is ${overflow} px wider than the phone`);
  await screenshot(phone, "live-phone");
  await phone.close();
});

test("with an access token the page takes it from its address once, and keeps it out of sight", async () => {
  const tokenFile = path.join(dir, "token");
  fs.writeFileSync(tokenFile, "a-long-random-token-7f3e\n", { mode: 0o600 });
  const guarded = await new Server(archive, await freePort(), ["--serve-token", tokenFile]).start();
  try {
    const without = await openPage(browser, `${guarded.url}/#live`);
    await without.waitForFunction(() => /token/.test(document.getElementById("connection").textContent), { timeout: 10000 });
    await without.close();
    const tab = await openPage(browser, `${guarded.url}/?token=a-long-random-token-7f3e#live`);
    await tab.waitForFunction(() => Number(document.getElementById("live-heading").dataset.block) === 40, { timeout: 10000 });
    assert.equal(new URL(tab.url()).search, "", "the token is gone from the address");
    await tab.waitForFunction(() => document.getElementById("connection").textContent === "Live", { timeout: 5000 });
    // The downloads carry it too.
    await tab.goto(`${guarded.url}/#passes`);
    await tab.waitForSelector("a.download-dat");
    const status = await tab.$eval("a.download-dat", async (a) => (await fetch(a.href)).status);
    assert.equal(status, 200);
    await tab.close();
  } finally {
    await guarded.stop();
  }
});
