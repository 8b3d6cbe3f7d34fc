// Sharing a run, in the engine BROWSER names (tests/web/page_support.cjs):
// - a tape the Linux game recorded, turned into a run's link by
//   tape_link.cjs (node's gzip), opened with ?trace: the page's trace is
//   the Linux runner's, byte for byte;
// - damaged links (a table): each refused with its message, and the page
//   still offers a game of one's own;
// - a run recorded on the page (?record) and ended: its "Share this run"
//   link holds the page's saved tape and, opened in a fresh browser context
//   with ?trace, replays to the trace the Linux runner gives of that tape;
//   its "Save a clip" is the Linux runner's clip of that tape
//   (zodavezo-sim --tape T --webp OUT --from S, S the run's last ten
//   seconds), byte for byte; the clip maker's files are not fetched as the
//   page loads, only once a clip is asked for, and a first visit fetches
//   none of sharing's files (the first load stays as it was); no policy
//   violation or page error throughout.
//
//   node test_share.cjs SITE_DIR SIM TAPE OUT_DIR
//
// SIM is the Linux runner (build/zodavezo-sim), TAPE a tape the Linux game
// recorded (tests/web/linux-run.tape). OUT_DIR receives the tapes, traces
// and clips compared, and screenshots. puppeteer-core comes from
// NODE_PATH. Prints one line per check and a closing "N passed, N failed".
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { openSite, engine, check, sleep, runChecks } = require("./page_support.cjs");
const { probedSite, PROBE_NOTES } = require("./probe.cjs");
const { fragmentOf } = require("./tape_link.cjs");
const { play, statusWhen } = require("./page_checks.cjs");
const { linuxTrace, firstDifference } = require("./traces.cjs");

const [siteDir, sim, linuxTape, outDir] = process.argv.slice(2);
const LOAD_SECONDS = 60;     // the longest the page may take to load and answer
const REPLAY_SECONDS = 120;  // the longest a replay at the recorded pace may take to end
const CLIP_SECONDS = 300;    // the longest the page may take to make a clip
const RUN_MS = 12000;        // play recorded: longer than the clip's ten seconds
const CLIP_LAST_SECONDS = 10;
const EXIT_ENTRY = 2;        // the menu's entries: Continue, Restart, Exit
const MENU_TRIES = 50;       // reads of the game's state before giving up
const MENU_WAIT_MS = 200;
const CLIP_FILES = /\/(clip_worker\.js|zodavezo-clip\.(js|wasm))$/;
const SHARING_FILES = /\/(tape_link|share)\.js$/;
const SETTLE_MS = 1000;      // after the service worker is ready, for fetches under way

// Damaged links: the fragment, and the start of what the page says. A cut
// and a changed character are made of the Linux tape's link.
function damagedLinks(fragment) {
  const gzipOf = (text) => "tape=" + zlib.gzipSync(Buffer.from(text)).toString("base64url");
  return [
    ["cut short", fragment.slice(0, fragment.length - 40), "the link is cut short"],
    ["cut to a few characters", fragment.slice(0, 12), "the link is cut short"],
    ["with a bad character", fragment.slice(0, 300) + "!" + fragment.slice(301),
     "the link holds characters that no run's link has (\"!\" at character 296"],
    ["holding no gzip", "tape=" + Buffer.from("zodavezo-tape 1\nseed 1\n").toString("base64url"),
     "the link does not hold a gzip-compressed tape"],
    ["holding nothing", "tape=", "the link holds no tape"],
    ["holding no tape", gzipOf("a shopping list\n"), "The tape was refused: the linked run:1: not a zodavezo tape"],
  ];
}

// The bytes behind a link of the page (a blob the page made), as base64:
// a trace of megabytes as an array of numbers is more than Firefox's
// WebDriver BiDi carries back.
async function linkBytes(page, selector) {
  // By its selector in the page: an element handle would not outlive a
  // rewrite of the status line. The probe keeps each blob by its address
  // (the page's policy lets no script fetch one).
  const text = await page.evaluate(async (wanted) => {
    const blob = window.zodavezoBlob(document.querySelector(wanted).href);
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let binary = "";
    for (let at = 0; at < bytes.length; at += 0x8000) {
      binary += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
    }
    return btoa(binary);
  }, selector);
  return Buffer.from(text, "base64");
}

// The probe's notes of the page's tab: no policy violation (the clip
// maker's worker included) and no page error.
async function quiet(page, what) {
  const notes = await page.evaluate(PROBE_NOTES);
  check(notes.length === 0, `${engine}: no policy violation or page error ${what}; ${notes.join("; ")}`);
}

const shoot = (page, name) => page.screenshot({ path: path.join(outDir, `${engine}-${name}.png`) });

// A link's replay with ?trace, to its end: the trace the page offers.
async function linkedTrace(page, href) {
  const url = new URL(href);
  url.search = "?trace";
  await page.goto(url.href, { waitUntil: "load" });
  await statusWhen(page, /The tape has ended/, REPLAY_SECONDS);
  return linkBytes(page, "#tape-status a[download='zodavezo-trace.json']");
}

async function linuxTapeLinked(browser, base) {
  const page = await browser.newPage();
  const trace = await linkedTrace(page, base + "#" + fragmentOf(fs.readFileSync(linuxTape)));
  const expected = linuxTrace(sim, linuxTape);
  fs.writeFileSync(path.join(outDir, `${engine}-linux-linked-trace.json`), trace);
  check(trace.equals(expected), `${engine}: the link of a Linux tape (node's gzip) replays to the ` +
        `Linux runner's trace, byte for byte (${expected.length} bytes); ` + firstDifference(expected, trace));
  await quiet(page, "replaying a link");
  await page.close();
}

async function damagedLinksRefused(browser, base) {
  const page = await browser.newPage();
  const fragment = fragmentOf(fs.readFileSync(linuxTape));
  for (const [what, damaged, message] of damagedLinks(fragment)) {
    // A new document each time: a change of the fragment alone reloads too.
    await page.goto("about:blank");
    await page.goto(base + "#" + damaged, { waitUntil: "load" });
    const text = await statusWhen(page, /refused|Cannot play/, LOAD_SECONDS);
    if (what === "with a bad character") await shoot(page, "damaged-link");
    check(text.includes(message), `${engine}: a link ${what} is refused with "${message}"; ` +
          `the page says ${text.slice(0, 300)}`);
    const usable = await page.$$eval("#tape-status a", (links) =>
      links.some((a) => a.textContent === "Play a game of your own" && a.href.endsWith("/")));
    check(usable, `${engine}: after a link ${what} the page offers a game of one's own`);
  }
  await quiet(page, "with damaged links");
  await page.close();
}

// The game's state after its last pass, from the trace it writes.
const lastState = (page) => page.evaluate(() => {
  const text = new TextDecoder().decode(window.Module.FS.readFile("/zodavezo-trace.json"));
  const lines = text.trimEnd().split("\n");
  return JSON.parse(lines[lines.length - 1]);
});

async function until(page, wanted, what) {
  for (let tries = 0; tries < MENU_TRIES; tries++) {
    const state = await lastState(page);
    if (wanted(state)) return state;
    await sleep(MENU_WAIT_MS);
  }
  throw new Error(`the game does not come to ${what}`);
}

// Exit from the menu, whichever phase the run is in: a run that a rock
// ended opens its menu by itself.
async function exitGame(page) {
  if ((await lastState(page)).phase === "live") await page.keyboard.press("Escape");
  let state = await until(page, (now) => now.inMenu, "its menu");
  while (state.menuIndex !== EXIT_ENTRY) {
    const from = state.menuIndex;
    await page.keyboard.press("ArrowDown");
    state = await until(page, (now) => now.menuIndex !== from, "the next menu entry");
  }
  await page.keyboard.press("Enter");
}

// A run recorded with ?record&trace, ended by Exit; the page's saved tape.
async function recordRun(page, base) {
  await page.goto(base + "?record&trace", { waitUntil: "load" });
  await page.waitForFunction(() => window.zodavezoFrames > 0, { timeout: LOAD_SECONDS * 1000 });
  await play(page, RUN_MS);
  await exitGame(page);
  await page.waitForSelector("#ended:not([hidden])", { timeout: LOAD_SECONDS * 1000 });
  const tape = await linkBytes(page, "#tape-status a[download='zodavezo.tape']");
  fs.writeFileSync(path.join(outDir, `${engine}-recorded.tape`), tape);
  return tape;
}

// "Share this run": the link shown, which holds the saved tape.
async function sharedLink(page, tape) {
  await page.click("[data-action='share']");
  await page.waitForSelector("#share-link", { timeout: LOAD_SECONDS * 1000 });
  const href = await page.$eval("#share-link", (a) => a.href);
  await shoot(page, "shared");
  const url = new URL(href);
  check(url.search === "" && url.hash.startsWith("#tape="),
        `${engine}: the run's link is the page's address with #tape=; ${href.slice(0, 80)}`);
  const held = zlib.gunzipSync(Buffer.from(url.hash.slice("#tape=".length), "base64url"));
  check(held.equals(tape), `${engine}: the link holds the page's saved tape (${tape.length} bytes, ` +
        `a link of ${href.length} characters)`);
  return href;
}

async function openedFresh(browser, href) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const trace = await linkedTrace(page, href);
    await quiet(page, "in the fresh context");
    const tapeFile = path.join(outDir, `${engine}-recorded.tape`);
    const expected = linuxTrace(sim, tapeFile);
    fs.writeFileSync(path.join(outDir, `${engine}-shared-trace.json`), trace);
    check(trace.equals(expected), `${engine}: the shared link, opened in a fresh browser context, ` +
          `replays to the Linux runner's trace of the saved tape (${expected.length} bytes); ` +
          firstDifference(expected, trace));
  } finally {
    await context.close();
  }
}

// S of the run's last ten seconds, from the Linux runner's trace of it: the
// last clock less the first pass's, in whole ms.
function lastSecondsFrom(tapeFile) {
  const lines = linuxTrace(sim, tapeFile).toString().trimEnd().split("\n").map((line) => JSON.parse(line));
  const clocks = lines.filter((line) => "clock" in line && line.pass > 0).map((line) => line.clock);
  const seconds = clocks[clocks.length - 1] - clocks[0];
  return { seconds, from: Math.max(0, Math.round((seconds - CLIP_LAST_SECONDS) * 1000)) / 1000 };
}

async function savedClip(page, requests) {
  // What the sharing line says while the clip is made.
  await page.evaluate(() => {
    window.zodavezoSaid = [];
    const line = document.getElementById("sharing");
    new MutationObserver(() => window.zodavezoSaid.push(line.textContent))
      .observe(line, { childList: true, subtree: true, characterData: true });
  });
  const asked = Date.now();
  await page.click("[data-action='clip']");
  await page.waitForSelector("#clip-link", { timeout: CLIP_SECONDS * 1000 });
  console.log(`${engine} made the clip in ${((Date.now() - asked) / 1000).toFixed(1)} s`);
  const said = await page.evaluate(() => window.zodavezoSaid);
  check(said.some((text) => /Making the clip: \d+ %/.test(text)),
        `${engine}: the page shows the clip's progress as it is made; ${said.length} changes`);
  await shoot(page, "clip");
  const [name, from] = await page.$eval("#clip-link", (a) => [a.download, a.dataset.from]);
  check(name.endsWith(".webp"), `${engine}: the clip is offered as a download named ${name}`);
  check(requests.some((url) => CLIP_FILES.test(url)),
        `${engine}: the clip maker's files are fetched once a clip is asked for`);
  const clip = await linkBytes(page, "#clip-link");
  const tapeFile = path.join(outDir, `${engine}-recorded.tape`);
  const { seconds, from: expectedFrom } = lastSecondsFrom(tapeFile);
  check(Number(from) === expectedFrom, `${engine}: the clip starts ${from} s into a run of ` +
        `${seconds.toFixed(3)} s: its last ${CLIP_LAST_SECONDS} seconds; expected ${expectedFrom}`);
  const linuxClip = path.join(outDir, `${engine}-linux-clip.webp`);
  const started = Date.now();
  execFileSync(sim, ["--tape", tapeFile, "--webp", linuxClip, "--from", from],
               { stdio: "ignore", timeout: CLIP_SECONDS * 1000 });
  console.log(`the Linux runner made it in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  fs.writeFileSync(path.join(outDir, `${engine}-page-clip.webp`), clip);
  check(clip.equals(fs.readFileSync(linuxClip)), `${engine}: the page's clip is the Linux runner's ` +
        `clip of the same tape from ${from} s, byte for byte (${clip.length} bytes)`);
}

// A first visit, the service worker's install included, fetches none of
// sharing's files: the first load stays as it was.
async function plainVisit(browser, base, requests) {
  const page = await browser.newPage();
  await page.goto(base, { waitUntil: "load" });
  await page.waitForFunction(() => window.zodavezoFrames > 0, { timeout: LOAD_SECONDS * 1000 });
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await sleep(SETTLE_MS);
  const loaded = requests.splice(0);
  const fetched = loaded.filter((url) => CLIP_FILES.test(url) || SHARING_FILES.test(url));
  check(loaded.length > 0 && fetched.length === 0, `${engine}: a first visit fetches none of ` +
        `sharing's files, the service worker's install included (${loaded.length} requests); ` +
        fetched.join(" "));
  await page.close();
}

async function recordedShared(browser, base, requests) {
  const page = await browser.newPage();
  const tape = await recordRun(page, base);
  const loaded = requests.splice(0);
  check(loaded.length > 0 && !loaded.some((url) => CLIP_FILES.test(url)),
        `${engine}: the page's load and run fetch none of the clip maker's files ` +
        `(${loaded.length} requests)`);
  const href = await sharedLink(page, tape);
  await openedFresh(browser, href);
  await savedClip(page, requests);
  await quiet(page, "recording, sharing and making a clip");
  await page.close();
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const root = probedSite(siteDir);
  const site = await openSite(root, ["--force-device-scale-factor=1"]);
  const requests = [];
  site.server.on("request", (request) => requests.push(request.url));
  const { browser, base } = site;
  try {
    // First, while the browser has never seen the site: its first load.
    await plainVisit(browser, base, requests);
    await recordedShared(browser, base, requests);
    await linuxTapeLinked(browser, base);
    await damagedLinksRefused(browser, base);
  } finally {
    await site.close();
    fs.rmSync(root, { recursive: true, force: true });
  }
}

runChecks(main);
