// SPDX-License-Identifier: GPL-3.0-or-later
// The passes page: each station's passes with start, end, blocks and failed
// blocks as zanvik-decode lists them, and each pass's .dat link downloads
// the very bytes that zanvik-decode --archive --export writes for it (its
// .csv link zanvik-decode's CSV of them).
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import fs from "node:fs";
import {
  Server, backfill, decode, freePort, launchBrowser, openPage, parseCsv, screenshot, simulatedPass,
  skipUnlessServable, tempDir,
} from "./support.mjs";

await skipUnlessServable();

const START = Date.UTC(2026, 11, 26, 1, 0, 0) / 1000;
const dir = tempDir("passes");
const archive = path.join(dir, "archive.sqlite");
let server;
let browser;

before(async () => {
  // Two stations; the south's pass has CRC failures, and a second pass an hour on.
  await backfill(archive, await simulatedPass(path.join(dir, "north.DAT"), 24, START), "north");
  await backfill(archive, await simulatedPass(path.join(dir, "south.DAT"), 30, START + 60, ["--flip-every", "7"]), "south");
  await backfill(archive, await simulatedPass(path.join(dir, "south2.DAT"), 12, START + 3600, ["--seed", "2"]), "south");
  server = await new Server(archive, await freePort()).start();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

const short = (iso) => iso.replace("T", " ").replace(/(\.\d+)?Z$/, "");

test("the passes page lists every pass as zanvik-decode does, per station", async () => {
  const listed = parseCsv(String(await decode(["--archive", archive, "--passes"]))).slice(1);
  assert.equal(listed.length, 3);
  const page = await openPage(browser, `${server.url}/#passes`);
  await page.waitForSelector("table.passes tbody tr");
  const shown = await page.$$eval(".station-passes", (sections) =>
    sections.flatMap((section) =>
      [...section.querySelectorAll("tbody tr")].map((tr) => [
        section.querySelector("h2").textContent,
        ...[...tr.cells].slice(0, 4).map((c) => c.textContent),
      ]),
    ),
  );
  const expected = listed.map(([station, start, end, blocks, failed]) => [station, short(start), short(end), blocks, failed]);
  assert.deepEqual(new Set(shown.map(String)), new Set(expected.map(String)));
  assert.ok(expected.some((p) => p[0] === "south" && Number(p[4]) > 0), "a pass with failed blocks");
  await screenshot(page, "passes-desktop");
  const phone = await openPage(browser, `${server.url}/#passes`, 390, 844);
  await phone.waitForSelector("table.passes tbody tr");
  const tableWidth = await phone.$eval("table.passes", (t) => t.getBoundingClientRect().width);
  assert.ok(tableWidth <= 390, `the table is ${tableWidth} px wide on a 390 px phone`);
  await screenshot(phone, "passes-phone");
  assert.deepEqual([...page.problems, ...phone.problems], []);
  await phone.close();
  await page.close();
});

test("a pass downloads byte-identical to the archive's export, and as zanvik-decode's CSV", async () => {
  const page = await openPage(browser, `${server.url}/#passes`);
  await page.waitForSelector("table.passes tbody tr");
  const links = await page.$$eval("tr[data-pass]", (rows) =>
    rows.map((tr) => ({ id: tr.dataset.pass, dat: tr.querySelector("a.download-dat").href, csv: tr.querySelector("a.download-csv").href })),
  );
  assert.equal(links.length, 3);
  const { passes } = await server.json("/api/passes");
  for (const link of links) {
    const pass = passes.find((p) => p.id === link.id);
    // The export's end is exclusive: up to the second after the pass's last block.
    const end = new Date(Date.parse(pass.end) + 1000).toISOString().replace(/\.\d+Z$/, "Z");
    const exported = path.join(dir, `${link.id}.DAT`);
    await decode(["--archive", archive, "--export", exported, "--station", pass.station, "--from", pass.start, "--to", end]);
    const downloaded = Buffer.from(
      await page.evaluate(async (href) => [...new Uint8Array(await (await fetch(href)).arrayBuffer())], link.dat),
    );
    assert.ok(downloaded.length > 0 && downloaded.length % 512 === 0, `${link.id}: ${downloaded.length} bytes`);
    assert.ok(downloaded.equals(fs.readFileSync(exported)), `${link.id}.dat is the archive's export`);
    const csv = await page.evaluate(async (href) => (await fetch(href)).text(), link.csv);
    assert.equal(csv, String(await decode([exported, "--format", "csv"])), `${link.id}.csv`);
  }
  await page.close();
});
