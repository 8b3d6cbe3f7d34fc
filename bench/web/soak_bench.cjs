// The page soak, for docs/performance.md: a recording page (?record) on a
// phone's screen in headless Chromium gets MINUTES of random touches on its
// controls (one to three fingers at once, held, slid from control to
// control, the menu opened and closed, a restart from the menu's Restart
// every RESTART_SECONDS), and every minute the JavaScript heap (after a
// collection), the game's memory, the tape the game has written and the
// tape the page has stored are sampled. At the end the page is opened
// again: the run is offered, and the Linux runner replays its tape.
//
//   node soak_bench.cjs SITE_DIR SIM MINUTES OUT_DIR
//
// Prints a line a minute and a closing verdict: the heap and the game's
// memory flat (after the first two minutes, growth under FLAT_GROWTH), and
// the stored tape within a keeping interval of the game's. puppeteer-core
// comes from NODE_PATH; Chromium's DevTools protocol gives the touches and
// the heap.
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { launch } = require("../../tests/web/page_support.cjs");
const { probedSite } = require("../../tests/web/probe.cjs");
const { serve } = require("../../tests/web/static_server.cjs");

const [siteDir, sim, minutesArgument, outDir] = process.argv.slice(2);
const MINUTES = Number(minutesArgument || 20);
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const RESTART_SECONDS = 20;
const SETTLED_MINUTE = 2;      // the flat check starts here
const FLAT_GROWTH = 0.10;      // a tenth more than at the settled minute is growth
const KEEP_SLACK_BYTES = 4096; // the game's tape ahead of the store by about a second
const RESTART_ENTRY = 1;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A seeded generator, so that a soak can be run again the same.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const controlsOnPage = (page) => page.evaluate(() =>
  [...document.querySelectorAll(".control[data-key]")].map((control) => {
    const box = control.getBoundingClientRect();
    return { key: control.dataset.key, x: box.left + box.width / 2, y: box.top + box.height / 2 };
  }).filter((control) => control.x > 0 && control.y > 0));

async function touch(cdp, type, points) {
  await cdp.send("Input.dispatchTouchEvent", {
    type, touchPoints: points.map((point, i) => ({ x: point.x, y: point.y, id: i + 1 })) });
}

// One gesture: one to three fingers on random controls (never ☰: the menu
// is opened only on purpose), held, perhaps slid on to another control.
async function gesture(cdp, controls, next) {
  const playing = controls.filter((control) => control.key !== "Escape");
  const pick = () => playing[Math.floor(next() * playing.length)];
  const fingers = Array.from({ length: 1 + Math.floor(next() * 3) }, pick);
  await touch(cdp, "touchStart", fingers);
  await sleep(50 + next() * 600);
  if (next() < 0.3) {
    fingers[0] = pick();
    await touch(cdp, "touchMove", fingers);
    await sleep(50 + next() * 400);
  }
  await touch(cdp, "touchEnd", []);
  await sleep(next() * 200);
}

// Menu, then a tap on Restart where the game lays it out.
async function restart(page, cdp, controls) {
  const menu = controls.find((control) => control.key === "Escape");
  if (menu) {
    await touch(cdp, "touchStart", [menu]);
    await touch(cdp, "touchEnd", []);
  }
  await sleep(400);
  const point = await page.evaluate(async (entry) => {
    const { canvas, menuEntryCenter } = await import("./game.js");
    let field = null;
    try {
      field = menuEntryCenter(entry);
    } catch {
      return null;  // a game that does not say where its entries lie
    }
    if (field === null) return null;
    const box = canvas.getBoundingClientRect();
    return { x: box.left + (field.x * box.width) / canvas.width,
             y: box.top + (field.y * box.height) / canvas.height };
  }, RESTART_ENTRY);
  if (point) {
    await touch(cdp, "touchStart", [point]);
    await touch(cdp, "touchEnd", []);
  }
}

async function sample(page, cdp) {
  await cdp.send("HeapProfiler.collectGarbage");
  const heap = await cdp.send("Runtime.getHeapUsage");
  const state = await page.evaluate(async () => {
    const { currentRun } = await import("./recorder.js");
    const { listRuns } = await import("./tape_store.js");
    const now = currentRun();
    const stored = (await listRuns()).find((record) => record.run === now.run);
    return { memory: window.zodavezoMemory ? window.zodavezoMemory.buffer.byteLength : 0,
             tape: now.tape.length, stored: stored ? stored.tapeBytes : 0 };
  });
  return { heap: heap.usedSize, ...state };
}

async function replayKept(browser, base) {
  const page = await browser.newPage();
  await page.goto(base + "?record", { waitUntil: "load" });
  const selector = "#runs li:first-child a[download='zodavezo.tape'][href^='blob:']";
  await page.waitForSelector(selector, { timeout: 60000 });
  const bytes = await page.$eval(selector, async (a) =>
    Array.from(new Uint8Array(await window.zodavezoBlob(a.href).arrayBuffer())));
  const tape = path.join(outDir, "soak.tape");
  fs.writeFileSync(tape, Buffer.from(bytes));
  const trace = execFileSync(sim, ["--tape", tape], { maxBuffer: 1 << 30, timeout: 1800 * 1000 });
  await page.close();
  return [bytes.length, trace.toString().trimEnd().split("\n").length];
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const root = probedSite(siteDir);
  const server = await serve(root);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "zodavezo-soak-"));
  const browser = await launch(profile, [], {}, "chromium");
  const next = random(25);
  try {
    const page = await browser.newPage();
    await page.setViewport(PHONE);
    const cdp = await page.target().createCDPSession();
    await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    await page.goto(base + "?record", { waitUntil: "load" });
    await sleep(2000);
    const controls = await controlsOnPage(page);
    const samples = [];
    const started = Date.now();
    let lastRestart = started;
    console.log("minute  JS heap  game memory  game's tape  stored tape");
    for (let minute = 1; minute <= MINUTES; minute++) {
      while (Date.now() - started < minute * 60000) {
        await gesture(cdp, controls, next);
        if (Date.now() - lastRestart > RESTART_SECONDS * 1000) {
          await restart(page, cdp, controls);
          lastRestart = Date.now();
        }
      }
      const now = await sample(page, cdp);
      samples.push(now);
      console.log(`${String(minute).padStart(6)} ${(now.heap / 1e6).toFixed(2).padStart(6)} MB ` +
                  `${(now.memory / 1e6).toFixed(1).padStart(8)} MB ${String(now.tape).padStart(9)} B ` +
                  `${String(now.stored).padStart(10)} B`);
    }
    const settled = samples[Math.min(SETTLED_MINUTE, samples.length) - 1];
    const last = samples[samples.length - 1];
    const growth = (what) => (last[what] - settled[what]) / settled[what];
    console.log(`from minute ${SETTLED_MINUTE} to ${MINUTES}: JS heap ${(100 * growth("heap")).toFixed(1)} %, ` +
                `game memory ${(100 * growth("memory")).toFixed(1)} %; ` +
                `stored tape ${last.tape - last.stored} bytes behind the game's`);
    const flat = growth("heap") < FLAT_GROWTH && growth("memory") < FLAT_GROWTH;
    const keeping = samples.every((one) => one.tape - one.stored <= KEEP_SLACK_BYTES && one.stored > 0);
    await page.close();
    const [tapeBytes, passes] = await replayKept(browser, base);
    console.log(`the run offered again: a tape of ${tapeBytes} bytes, which the Linux runner replays ` +
                `in ${passes} trace lines`);
    console.log(`verdict: memory ${flat ? "flat" : "GROWS"}, stored tape ${keeping ? "keeps up" : "FALLS BEHIND"}`);
    if (!flat || !keeping) process.exitCode = 1;
  } finally {
    await browser.close();
    server.closeAllConnections();
    server.close();
    fs.rmSync(root, { recursive: true, force: true });
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error("FAILED: " + (error.stack || error));
  process.exit(1);
});
