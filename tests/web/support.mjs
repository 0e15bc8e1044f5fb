// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser tests share: the programs of the build, a fresh archive
// in a temporary directory, zanvik-decode --serve on 127.0.0.1 at a free port,
// and Debian's Chromium driven headless by puppeteer-core.
import { execFile, spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { promisify } from "node:util";

const run = promisify(execFile);
export const binDir = process.env.ZANVIK_BIN_DIR || path.resolve("build/default/bin");
export const decodeProgram = path.join(binDir, "zanvik-decode");
export const modemProgram = path.join(binDir, "zanvik-modem");
export const chromium = process.env.ZANVIK_CHROMIUM || "/usr/bin/chromium";

// The status that ctest counts as a skip (SKIP_RETURN_CODE in CMakeLists.txt).
export const SKIP = 77;

// Exits as skipped, with the reason, where the tests cannot run here.
export async function skipUnlessServable() {
  const why = await whyNotServable();
  if (why) {
    console.log(`SKIPPED: ${why}`);
    process.exit(SKIP);
  }
}

async function whyNotServable() {
  if (!fs.existsSync(decodeProgram)) return `${decodeProgram} was not built`;
  if (!fs.existsSync(chromium)) return `${chromium} is not installed (scripts/setup test)`;
  const driver = new URL("node_modules/puppeteer-core/package.json", import.meta.url);
  if (!fs.existsSync(driver)) return "puppeteer-core is not installed in tests/web (scripts/setup test)";
  const { stdout } = await run(decodeProgram, ["--help"]).catch((e) => e);
  if (!String(stdout).includes("--serve")) return "zanvik-decode has no --serve in this build";
  return "";
}

export function tempDir(name) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `zanvik-web-${name}-`));
  process.on("exit", () => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

export async function decode(args) {
  const { stdout } = await run(decodeProgram, args, { maxBuffer: 64 << 20, encoding: "buffer" });
  return stdout;
}

// A simulated pass as the modem logs it: `blocks` blocks from `startTime`
// (Unix seconds), the same bytes for the same arguments.
export async function simulatedPass(file, blocks, startTime, extra = []) {
  await run(modemProgram, ["--out", file, "--blocks", String(blocks), "--start-time", String(startTime), ...extra]);
  return file;
}

export async function backfill(archive, file, station = "north") {
  await run(decodeProgram, ["--archive", archive, "--station", station, file]);
}

// zanvik-decode's records of a log, as JSON Lines and as its CSV rows.
export async function records(file) {
  const jsonl = String(await decode([file, "--format", "jsonl"]));
  const json = jsonl.trim().split("\n").map((line) => JSON.parse(line));
  const csv = parseCsv(String(await decode([file, "--format", "csv"])));
  return { json, header: csv[0], rows: csv.slice(1) };
}

export function parseCsv(text) {
  const rows = [];
  let row = [];
  let cell = "";
  let quoted = false;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') {
        cell += '"';
        ++i;
      } else if (c === '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c === '"') {
      quoted = true;
    } else if (c === ",") {
      row.push(cell);
      cell = "";
    } else if (c === "\n" || c === "\r") {
      if (c === "\r" && text[i + 1] === "\n") ++i;
      row.push(cell);
      rows.push(row);
      row = [];
      cell = "";
    } else {
      cell += c;
    }
  }
  if (cell !== "" || row.length) {
    row.push(cell);
    rows.push(row);
  }
  return rows;
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// zanvik-decode --serve over an archive; resolves once the API answers.
export class Server {
  constructor(archive, port, extra = []) {
    this.archive = archive;
    this.port = port;
    this.extra = extra;
    this.url = `http://127.0.0.1:${port}`;
    this.process = null;
    this.log = "";
  }

  async start() {
    const args = ["--archive", this.archive, "--serve", `127.0.0.1:${this.port}`, ...this.extra];
    this.process = spawn(decodeProgram, args, { stdio: ["ignore", "pipe", "pipe"] });
    for (const stream of [this.process.stdout, this.process.stderr]) {
      stream.on("data", (chunk) => (this.log += chunk));
    }
    const exited = new Promise((resolve) => this.process.once("exit", resolve));
    const deadline = Date.now() + 20000;
    while (Date.now() < deadline) {
      const answered = await fetch(`${this.url}/api/layout`).then((r) => r.ok, () => false);
      if (answered) return this;
      const gone = await Promise.race([exited.then(() => true), sleep(100).then(() => false)]);
      if (gone) throw new Error(`zanvik-decode --serve exited: ${this.log}`);
    }
    throw new Error(`zanvik-decode --serve did not answer: ${this.log}`);
  }

  async stop() {
    if (!this.process || this.process.exitCode !== null) return;
    const exited = new Promise((resolve) => this.process.once("exit", resolve));
    this.process.kill("SIGTERM");
    let timer;
    const late = new Promise((resolve) => (timer = setTimeout(resolve, 10000, false)));
    const done = await Promise.race([exited.then(() => true), late]);
    clearTimeout(timer);
    if (!done) {
      console.log("zanvik-decode --serve was still running 10 s after SIGTERM: killed");
      this.process.kill("SIGKILL");
      await exited;
    }
  }

  async json(pathAndQuery) {
    const response = await fetch(this.url + pathAndQuery);
    return response.json();
  }
}

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

export async function launchBrowser() {
  const { default: puppeteer } = await import("puppeteer-core");
  // Its crash reports and caches go to a directory of its own, not the
  // user's home.
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "zanvik-chromium-"));
  // The browser runs as root in CI, where Chromium's sandbox cannot start.
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--no-first-run"],
    env: { ...process.env, XDG_CONFIG_HOME: home, XDG_CACHE_HOME: home },
  });
  browser.on("disconnected", () => fs.rmSync(home, { recursive: true, force: true }));
  return browser;
}

// A page that fails the test on any script error or refused resource (a
// Content-Security-Policy refusal shows as a console error).
export async function openPage(browser, url, width = 1280, height = 900) {
  const page = await browser.newPage();
  page.problems = [];
  page.on("pageerror", (error) => page.problems.push(`script error: ${error.message}`));
  page.on("console", (message) => {
    if (message.type() === "error" && !/Failed to load resource|ERR_CONNECTION_REFUSED|EventSource/.test(message.text())) {
      page.problems.push(`console: ${message.text()}`);
    }
  });
  await page.setViewport({ width, height });
  await page.goto(url, { waitUntil: "load" });
  return page;
}

// Saves a picture of the page in the build's folder for a person to look at.
export async function screenshot(page, name) {
  const dir = process.env.ZANVIK_SCREENSHOT_DIR;
  if (!dir) return;
  fs.mkdirSync(dir, { recursive: true });
  await page.screenshot({ path: path.join(dir, `${name}.png`), fullPage: true });
}

// A log of housekeeping blocks written byte by byte: one a second from
// `start` (Unix seconds) for `seconds`, "Temp - Pan 1" at raw `raw(second)` except
// `spikes` (second -> raw), none in the seconds of `gap` ([from, to)). The
// on-board clock counts from 1978-01-01, as the spacecraft's does.
export function craftedPass(file, { start, seconds, raw, spikes = {}, gap = [0, 0] }) {
  const clockEpoch = 252460800;
  const blocks = [];
  for (let s = 0; s < seconds; ++s) {
    if (s >= gap[0] && s < gap[1]) continue;
    const block = Buffer.alloc(512);
    block[0] = "Q".charCodeAt(0);
    block.writeUInt32LE(s, 10); // a serial, so that no two blocks are the same
    const since = start + s - clockEpoch;
    block[489] = since % 60;
    block[490] = Math.floor((since % 3600) / 60);
    block[491] = Math.floor((since % 86400) / 3600);
    block.writeUInt16LE(Math.floor(since / 86400), 492);
    block[384 + 34] = spikes[s] ?? raw(s);
    blocks.push(block);
  }
  fs.writeFileSync(file, Buffer.concat(blocks));
  return file;
}
