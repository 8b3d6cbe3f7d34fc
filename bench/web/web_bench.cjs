// The game's costs in headless Chromium, for docs/performance.md:
//
//   node web_bench.cjs BUILD_WEB_DIR [SITE]
//
// - the site's size, each file gzipped with -9 as a server would send it;
// - a pass (world step, drawing, present) beside a memset of the canvas in
//   the same wasm (bench/web/pass_bench.cpp, on bench-site/bench.html);
// - the first frame after navigation, as the page's clock saw the first
//   putImageData: with a fresh profile, and again with the site cached;
// - the CPU share of all the browser's processes in settled play: paused
//   while the pacing settles, then played, their CPU time read from /proc;
//   on a laptop's screen, and on a phone's (portrait, 3 device pixels a CSS
//   pixel, touch), where the page scales the field down.
// SITE is the site's folder under BUILD_WEB_DIR, "site" unless given (another
// folder holds another page to compare with).
// puppeteer-core comes from NODE_PATH (scripts/bench-web.sh sets it).
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require("puppeteer-core");
const { serve } = require("../../tests/web/static_server.cjs");
const { treeCpuSeconds } = require("./process_cpu.cjs");

const SETTLE_SECONDS = 30;  // paused, while the pacing settles
const PLAY_SECONDS = 20;    // played, while the CPU time is counted
const SCREENS = [
  ["laptop", { width: 1366, height: 700, deviceScaleFactor: 1 }],
  ["phone", { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Bytes of the site's files, as they are and gzipped.
function siteSize(dir) {
  let bytes = 0;
  let gzipped = 0;
  for (const name of fs.readdirSync(dir)) {
    const body = fs.readFileSync(path.join(dir, name));
    bytes += body.length;
    gzipped += zlib.gzipSync(body, { level: 9 }).length;
  }
  return [bytes, gzipped];
}

function launch(profile) {
  return puppeteer.launch({
    executablePath: "/usr/bin/chromium", headless: true, userDataDir: profile,
    args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
}

async function passFigures(browser, base) {
  const page = await browser.newPage();
  const lines = [];
  const done = new Promise((resolve) => page.on("console", (message) => {
    const text = message.text();
    if (text.startsWith("bench ")) lines.push(text);
    if (text === "bench done" || text.startsWith("bench failed")) resolve();
  }));
  await page.goto(base + "bench-site/bench.html");
  await Promise.race([done, sleep(120000)]);
  await page.close();
  return lines.filter((line) => line !== "bench done");
}

async function firstFrameMs(browser, url) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    const original = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      if (window.zodavezoFirstFrame === undefined) window.zodavezoFirstFrame = performance.now();
      return original.apply(this, args);
    };
  });
  await page.goto(url);
  await page.waitForFunction(() => window.zodavezoFirstFrame !== undefined, { timeout: 10000 });
  const ms = await page.evaluate(() => window.zodavezoFirstFrame);
  await page.close();
  return ms;
}

async function settledCpu(browser, url, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(url);
  await sleep(1000);
  await page.keyboard.press("KeyP");
  await sleep(SETTLE_SECONDS * 1000);
  await page.keyboard.press("KeyP");
  const pid = browser.process().pid;
  const before = treeCpuSeconds(pid);
  const started = Date.now();
  // Turning and firing, as in the desktop's play benchmark.
  while (Date.now() - started < PLAY_SECONDS * 1000) {
    for (const key of ["ArrowLeft", "Space", "ArrowRight", "Space"]) {
      await page.keyboard.down(key);
      await sleep(400);
      await page.keyboard.up(key);
    }
  }
  const seconds = (Date.now() - started) / 1000;
  const share = (100 * (treeCpuSeconds(pid) - before)) / seconds;
  await page.close();
  return share;
}

async function main() {
  const buildDir = process.argv[2];
  const site = process.argv[3] || "site";
  const [bytes, gzipped] = siteSize(path.join(buildDir, site));
  console.log(`the site: ${bytes} bytes, ${gzipped} gzipped`);
  const server = await serve(buildDir);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "zodavezo-bench-"));
  const browser = await launch(profile);
  try {
    for (const line of await passFigures(browser, base)) {
      const [, name, microseconds, ratio] = line.split(" ");
      console.log(`${name.padEnd(12)} ${microseconds.padStart(8)} µs  ${ratio.padStart(6)} x the floor`);
    }
    const cold = await firstFrameMs(browser, base + site + "/");
    const warm = await firstFrameMs(browser, base + site + "/");
    console.log(`first frame after navigation: ${cold.toFixed(0)} ms with a fresh profile, ` +
                `${warm.toFixed(0)} ms with the site cached`);
    for (const [name, viewport] of SCREENS) {
      const share = await settledCpu(browser, base + site + "/", viewport);
      console.log(`browser processes in settled play, ${name} screen: ${share.toFixed(1)} % of a core`);
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error("FAILED: " + error.message);
  process.exit(1);
});
