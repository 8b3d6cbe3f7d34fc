// The page's core checks in WebKit (WebKitGTK's MiniBrowser under Xvfb,
// driven over W3C WebDriver by tests/web/webdriver.cjs): the page loads and
// draws; a tape the Linux game recorded, linked as ?tape=...&trace, replays
// to the Linux runner's trace byte for byte, and so does its run's link
// (?trace#tape=...), whose "Share this run" gives the same tape back; a run played with keys, and
// with the touch controls, under ?record&trace survives a reload and its
// tape replays on the Linux runner to the trace the page kept; and no
// Content-Security-Policy violation or page error happens throughout (the
// site's page carries tests/web/probe.cjs's probe, as WebKit's console
// cannot be read over WebDriver).
//
// Touch: WebKitGTK's MiniBrowser reports no touch screen, and WebDriver's
// touch pointers arrive as mouse events, so no real touch can be driven.
// The touch controls get script-made TouchEvents instead, at each
// control's place on the page, as a finger would give them: this checks the
// page's touch path in WebKit (touch events, finding the control under a
// point, the key sent on), not WebKit's own making of touches.
//
//   node test_webkit.cjs SITE_DIR SIM TAPE OUT_DIR
//
// SIM is the Linux runner, TAPE a tape the Linux game recorded
// (tests/web/linux-run.tape); OUT_DIR receives the driver's logs, the
// page's files and screenshots. Prints one line per check, the replay's
// time, and "N passed, N failed".
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { check, sleep, runChecks } = require("./page_support.cjs");
const { probedSite, PROBE_NOTES } = require("./probe.cjs");
const { serve } = require("./static_server.cjs");
const { linuxTrace, expectedOfCut, firstDifference } = require("./traces.cjs");
const { fragmentOf } = require("./tape_link.cjs");
const { startWebKit } = require("./webdriver.cjs");

const [siteDir, sim, linuxTape, outDir] = process.argv.slice(2);
const LOAD_SECONDS = 60;     // the page loaded and drawing
const REPLAY_SECONDS = 120;  // the Linux tape replayed (WebKit is the slowest engine)
const RECORD_MS = 3000;      // played before the reload
const KEEP_WAIT_MS = 2500;   // more than the page's keeping interval
const MIN_FRAMES = 10;
const TRACE_LINK = "#tape-status a[download='zodavezo-trace.json'][href^='blob:']";
// The runs kept from earlier pages; the session's one earlier run is first.
const KEPT_TAPE_LINK = "#runs li:first-child a[download='zodavezo.tape'][href^='blob:']";
const KEPT_TRACE_LINK = "#runs li:first-child a[download='zodavezo-trace.json'][href^='blob:']";

// Polls a function body in the page until it returns something true.
async function until(session, script, seconds, what) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const answer = await session.execute(script);
    if (answer) return answer;
    if (Date.now() > deadline) throw new Error(`${what} did not happen within ${seconds} s`);
    await sleep(200);
  }
}

const statusText = (session) => session.execute(
  "const line = document.getElementById('tape-status'); return line ? line.textContent : '';");

// The bytes behind a link of the page (a blob the page made, kept by the
// probe: the page's policy lets no script fetch a blob).
async function linkBytes(session, selector) {
  const answer = await session.executeAsync(`
    const [selector, done] = arguments;
    window.zodavezoBlob(document.querySelector(selector).href).arrayBuffer()
      .then((buffer) => {
        const bytes = new Uint8Array(buffer);
        let text = "";
        for (let i = 0; i < bytes.length; i += 0x8000) {
          text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        }
        done(btoa(text));
      }).catch((error) => done("failed: " + error));`, selector);
  if (answer.startsWith("failed: ")) throw new Error(`reading ${selector}: ${answer}`);
  return Buffer.from(answer, "base64");
}

async function shoot(session, name) {
  fs.writeFileSync(path.join(outDir, name + ".png"), await session.screenshot());
}

// The page loads and the game draws: frames reach the canvas, and it holds
// the field's picture (more than a few colours), with the page's policy.
async function loadsAndDraws(session, base) {
  await session.navigate(base);
  await until(session, `return window.zodavezoFrames >= ${MIN_FRAMES};`, LOAD_SECONDS,
              `${MIN_FRAMES} frames drawn`);
  const colours = await session.execute(`
    const canvas = document.getElementById("canvas");
    const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const seen = new Set();
    for (let i = 0; i < pixels.length; i += 4) seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    return seen.size;`);
  check(colours >= 3, `the page loads and the game draws its field in WebKit; ${colours} colours`);
  const policy = await session.execute(
    "const meta = document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]');" +
    "return meta ? meta.content : '';");
  check(/script-src/.test(policy), "the page carries its Content-Security-Policy; " + policy);
  await shoot(session, "webkit-field");
}

// ?tape= the Linux tape with &trace: the Linux runner's trace, byte for byte.
async function linkedTape(session, base) {
  const expected = linuxTrace(sim, linuxTape);
  const started = Date.now();
  await session.navigate(base + "?tape=tapes/linux-run.tape&trace");
  await until(session, `return document.querySelector("${TRACE_LINK}") !== null;`, REPLAY_SECONDS,
              "the end of the replay").catch(async (error) => {
    throw new Error(`${error.message}; the page says "${await statusText(session)}"`);
  });
  const seconds = (Date.now() - started) / 1000;
  const trace = await linkBytes(session, TRACE_LINK);
  fs.writeFileSync(path.join(outDir, "webkit-linked-trace.json"), trace);
  check(trace.equals(expected), "?tape= a Linux tape with &trace gives the Linux runner's trace in " +
        `WebKit, byte for byte (${expected.length} bytes); ` + firstDifference(expected, trace));
  console.log(`WebKit replayed the Linux tape in ${seconds.toFixed(1)} s (load included)`);
}

// A run's link of the Linux tape (#tape=, node's gzip) with ?trace: the
// Linux runner's trace; then the watched run's "Share this run" link holds
// the same tape, gzipped by WebKit.
async function sharedLink(session, base) {
  const tape = fs.readFileSync(linuxTape);
  const expected = linuxTrace(sim, linuxTape);
  await session.navigate(base + "?trace#" + fragmentOf(tape));
  await until(session, `return document.querySelector("${TRACE_LINK}") !== null;`, REPLAY_SECONDS,
              "the end of the linked run").catch(async (error) => {
    throw new Error(`${error.message}; the page says "${await statusText(session)}"`);
  });
  const trace = await linkBytes(session, TRACE_LINK);
  check(trace.equals(expected), "a run's link (#tape=) of a Linux tape gives the Linux runner's " +
        `trace in WebKit, byte for byte; ` + firstDifference(expected, trace));
  await session.execute("document.querySelector(\"[data-action='share']\").click();");
  const href = await until(session, "const a = document.getElementById('share-link'); return a && a.href;",
                           LOAD_SECONDS, "the watched run's link");
  const held = zlib.gunzipSync(Buffer.from(new URL(href).hash.slice("#tape=".length), "base64url"));
  check(held.equals(tape), "WebKit's \"Share this run\" link holds the watched tape");
}

// A finger on the control that stands for `key`, made by script: WebKitGTK
// gives no touch screen to drive. The first touch anywhere shows the
// controls; then the finger goes down on the control's middle and lifts.
async function touchControl(session, key, holdMs) {
  const touch = (type, selector) => session.execute(`
    const [type, selector] = arguments;
    const target = selector ? document.querySelector(selector) : document.body;
    const box = target.getBoundingClientRect();
    const x = box.left + box.width / 2, y = box.top + box.height / 2;
    // WebKit takes the touches as TouchLists made by the document, not arrays.
    const finger = document.createTouch(window, target, 1, x, y, x, y);
    const down = () => (type === "touchend" ? document.createTouchList() : document.createTouchList(finger));
    const event = new TouchEvent(type, { bubbles: true, cancelable: true, touches: down(),
                                         targetTouches: down(), changedTouches: document.createTouchList(finger) });
    target.dispatchEvent(event);
    return [x, y];`, type, selector);
  await touch("touchstart", null);
  await touch("touchend", null);
  await sleep(300);
  const selector = `[data-key="${key}"]`;
  await touch("touchstart", selector);
  await sleep(holdMs);
  await touch("touchend", selector);
}

// Played with keys and a touch on ?record&trace, then reloaded: the run is
// offered again, the keys and the touch are in its trace, and the Linux
// runner replays its tape to the trace the page kept.
async function recordedRun(session, base) {
  await session.navigate(base + "?record&trace");
  await until(session, `return window.zodavezoFrames >= ${MIN_FRAMES};`, LOAD_SECONDS, "the game's start");
  const started = Date.now();
  while (Date.now() - started < RECORD_MS) {
    await session.keys([{ down: "ArrowLeft" }, { pause: 300 }, { up: "ArrowLeft" },
                        { down: "ArrowUp" }, { pause: 200 }, { up: "ArrowUp" }, "Space"]);
  }
  await touchControl(session, "l", 150);
  await sleep(KEEP_WAIT_MS);
  await shoot(session, "webkit-recorded");
  await session.navigate(base + "?record&trace");
  await until(session, `return document.querySelector("${KEPT_TAPE_LINK}") !== null;`, LOAD_SECONDS,
              "the previous run offered after a reload");
  const tape = await linkBytes(session, KEPT_TAPE_LINK);
  const kept = await linkBytes(session, KEPT_TRACE_LINK);
  const tapeFile = path.join(outDir, "webkit-recorded.tape");
  fs.writeFileSync(tapeFile, tape);
  fs.writeFileSync(path.join(outDir, "webkit-recorded.json"), kept);
  const passes = kept.toString().trimEnd().split("\n").map((line) => JSON.parse(line));
  check(passes.some((pass) => pass.ship && pass.ship.angle !== 0) && passes.some((pass) => pass.thrusting),
        "keys play in WebKit: the ship turned and thrust in the recorded run");
  check(passes.some((pass) => pass.aimLine),
        "a script-made touch on the Aim control shows the aim line in WebKit");
  const expected = expectedOfCut(kept);
  const replayed = linuxTrace(sim, tapeFile);
  check(replayed.equals(expected), "a ?record tape survives a reload in WebKit and the Linux runner " +
        `replays it to the trace the page kept (${passes.length} passes); ` +
        firstDifference(expected, replayed));
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const root = probedSite(siteDir);
  fs.mkdirSync(path.join(root, "tapes"));
  fs.copyFileSync(linuxTape, path.join(root, "tapes", "linux-run.tape"));
  const server = await serve(root);
  const base = `http://127.0.0.1:${server.address().port}/`;
  let webkit;
  try {
    webkit = await startWebKit(outDir);
    console.log(`WebKitGTK ${webkit.version}`);
    const { session } = webkit;
    await loadsAndDraws(session, base);
    await linkedTape(session, base);
    await sharedLink(session, base);
    await recordedRun(session, base);
    const notes = await session.execute("return " + PROBE_NOTES);
    check(notes.length === 0, "no Content-Security-Policy violation and no page error in WebKit; " +
          notes.join("; "));
  } finally {
    if (webkit) await webkit.stop();
    server.closeAllConnections();
    server.close();
    fs.rmSync(root, { recursive: true, force: true });
  }
}

runChecks(main);
