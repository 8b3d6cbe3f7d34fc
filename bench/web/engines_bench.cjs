// The game in each browser engine side by side, for docs/performance.md:
//
//   node engines_bench.cjs SITE_DIR TAPE LOG_DIR [ENGINE...]
//
// ENGINEs: chromium and firefox (headless, through puppeteer-core as the
// page tests drive them), webkit (WebKitGTK's MiniBrowser in an Xvfb, over
// WebDriver) and webkit-unaccelerated (the same without its GPU paths);
// all four unless named. For each:
// - the replay of TAPE (a tape the Linux game recorded), linked as
//   ?tape=...: the seconds from the page's navigation to the end of the
//   replay, beside the game clock the tape covers;
// - the browser's share of a core in settled play (paused while the
//   pacing settles, then turning and firing), its processes' CPU time read
//   from /proc; for WebKit, which draws into a real window, the Xvfb's
//   share is given apart;
// - what the engine gives the game's loop: chained setTimeout(1) callbacks
//   a second (the game yields to the browser by a timer after every pass),
//   and one putImageData of the 794 x 600 field in ms (its present).
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { launch } = require("../../tests/web/page_support.cjs");
const { probedSite } = require("../../tests/web/probe.cjs");
const { serve } = require("../../tests/web/static_server.cjs");
const { startWebKit } = require("../../tests/web/webdriver.cjs");
const { treeCpuSeconds } = require("./process_cpu.cjs");

const [siteDir, tape, logDir, ...named] = process.argv.slice(2);
const ENGINES = named.length > 0 ? named : ["chromium", "firefox", "webkit", "webkit-unaccelerated"];
// WebKitGTK as it runs here and without its GPU paths: the 2D canvas on the
// GPU and accelerated compositing, which under Xvfb run on Mesa's software
// GL and make a present cost several times more.
const WEBKIT_OPTIONS = {
  webkit: {},
  "webkit-unaccelerated": { args: ["--enable-2d-canvas-acceleration=false"],
                            env: { WEBKIT_DISABLE_COMPOSITING_MODE: "1" } },
};
const SETTLE_SECONDS = 30;  // paused, while the pacing settles
const PLAY_SECONDS = 20;    // played, while the CPU time is counted
const REPLAY_SECONDS = 180;
const PROBE_SECONDS = 3;    // each of the loop's measurements
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// What the engine gives the game's loop, measured on a blank page of the
// site: timer callbacks a second, and a present's cost.
const LOOP_PROBE = `
  const seconds = ${PROBE_SECONDS};
  let timers = 0;
  const until = performance.now() + seconds * 1000;
  await new Promise((resolve) => {
    const next = () => {
      timers += 1;
      if (performance.now() < until) setTimeout(next, 1); else resolve();
    };
    setTimeout(next, 1);
  });
  const canvas = document.createElement("canvas");
  canvas.width = 794;
  canvas.height = 600;
  document.body.append(canvas);
  const context = canvas.getContext("2d");
  const picture = context.createImageData(794, 600);
  for (let i = 0; i < picture.data.length; i++) picture.data[i] = (i * 7) & 255;
  let presents = 0;
  const started = performance.now();
  while (performance.now() - started < seconds * 1000) {
    picture.data[presents & 1023] ^= 1;
    context.putImageData(picture, 0, 0);
    context.getImageData(0, 0, 1, 1);  // waits for the upload
    presents += 1;
  }
  return [timers / seconds, (performance.now() - started) / presents];`;

// One engine behind a small common face: open a URL, run a function body
// (async) in the page or read an expression, hold and release keys, and the
// CPU seconds so far.
async function puppeteerEngine(name, profile) {
  const browser = await launch(profile, ["--force-device-scale-factor=1"], {}, name);
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  const keyName = (key) => ({ P: "p" }[key] || key);
  return {
    open: (url) => page.goto(url, { waitUntil: "load" }),
    run: (body) => page.evaluate(`(async () => { ${body} })()`),
    get: (expression) => page.evaluate(expression),
    down: (key) => page.keyboard.down(keyName(key)),
    up: (key) => page.keyboard.up(keyName(key)),
    cpu: () => [treeCpuSeconds(browser.process().pid), 0],
    close: () => browser.close(),
  };
}

async function webkitEngine(logs, options) {
  const webkit = await startWebKit(logs, options);
  const { session } = webkit;
  await session.setScriptTimeout(60000);
  const keyName = (key) => ({ P: "p" }[key] || key);
  return {
    open: (url) => session.navigate(url),
    run: (body) => session.executeAsync(`const done = arguments[arguments.length - 1];
      (async () => { ${body} })().then(done, (error) => done("failed: " + error));`),
    // A plain read: WebKit's driver takes a page busy under an asynchronous
    // script for a hung one.
    get: (expression) => session.execute("return " + expression),
    down: (key) => session.keys([{ down: keyName(key) }]),
    up: (key) => session.keys([{ up: keyName(key) }]),
    cpu: () => [treeCpuSeconds(webkit.pids.driver), treeCpuSeconds(webkit.pids.xvfb)],
    close: () => webkit.stop(),
  };
}

async function replaySeconds(engine, base) {
  const started = Date.now();
  await engine.open(base + "?tape=tapes/run.tape");
  for (;;) {
    const said = await engine.get("document.getElementById('tape-status').textContent");
    if (/ended|stopped/.test(said)) return (Date.now() - started) / 1000;
    if (/refused|Cannot/.test(said)) throw new Error("the replay failed: " + said);
    if (Date.now() - started > REPLAY_SECONDS * 1000) throw new Error("the replay did not end");
    await sleep(100);
  }
}

async function settledShares(engine, base) {
  await engine.open(base);
  await sleep(1000);
  await engine.down("P");
  await engine.up("P");
  await sleep(SETTLE_SECONDS * 1000);
  await engine.down("P");
  await engine.up("P");
  const [browserBefore, displayBefore] = engine.cpu();
  const started = Date.now();
  while (Date.now() - started < PLAY_SECONDS * 1000) {
    for (const key of ["ArrowLeft", "Space", "ArrowRight", "Space"]) {
      await engine.down(key);
      await sleep(400);
      await engine.up(key);
    }
  }
  const seconds = (Date.now() - started) / 1000;
  const [browserAfter, displayAfter] = engine.cpu();
  return [100 * (browserAfter - browserBefore) / seconds, 100 * (displayAfter - displayBefore) / seconds];
}

// The game clock a tape covers: its last pass's clock in the Linux trace.
function tapeSeconds(sim) {
  const { execFileSync } = require("child_process");
  const lines = execFileSync(sim, ["--tape", tape], { maxBuffer: 1 << 30 }).toString().trimEnd().split("\n");
  for (let i = lines.length - 1; i >= 0; i--) {
    const pass = JSON.parse(lines[i]);
    if (pass.clock !== undefined) return pass.clock;
  }
  return 0;
}

async function main() {
  const root = probedSite(siteDir);
  fs.mkdirSync(path.join(root, "tapes"));
  fs.copyFileSync(tape, path.join(root, "tapes", "run.tape"));
  const server = await serve(root);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const sim = path.join(__dirname, "../../build/zodavezo-sim");
  if (fs.existsSync(sim)) console.log(`the tape covers ${tapeSeconds(sim).toFixed(1)} s of the game's clock`);
  try {
    for (const name of ENGINES) {
      const profile = fs.mkdtempSync(path.join(os.tmpdir(), `zodavezo-bench-${name}-`));
      const engine = name in WEBKIT_OPTIONS
        ? await webkitEngine(path.join(logDir, name), WEBKIT_OPTIONS[name])
        : await puppeteerEngine(name, profile);
      try {
        const replay = await replaySeconds(engine, base);
        await engine.open(base + "icon-32.png");  // a page of the site with no game
        const [timers, presentMs] = await engine.run(LOOP_PROBE);
        const [share, display] = await settledShares(engine, base);
        console.log(`${name.padEnd(9)} replay ${replay.toFixed(1)} s; settled play ${share.toFixed(1)} % ` +
                    `of a core${name in WEBKIT_OPTIONS ? ` (and the Xvfb ${display.toFixed(1)} %)` : ""}; ` +
                    `${timers.toFixed(0)} timer callbacks a second, a present ${presentMs.toFixed(2)} ms`);
      } finally {
        await engine.close();
        fs.rmSync(profile, { recursive: true, force: true });
      }
    }
  } finally {
    server.closeAllConnections();
    server.close();
    fs.rmSync(root, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error("FAILED: " + (error.stack || error));
  process.exit(1);
});
