// Tapes on the page, in headless Chromium: a tape recorded by the Linux game,
// linked as ?tape=...&trace or dropped on the page, replays to the very
// trace the Linux runner prints of it; bad tapes are refused with the
// runner's own "LINE: message" and the page stays usable; a tape of another
// site is refused without being fetched; Escape or a touch stops a replay
// part way (its trace a start of the whole); recorded runs (?record&trace)
// are never lost: two reloads with a run each and two tabs recording at
// once leave every run offered with its date and length, and each one's
// tape replays on the Linux runner to the trace the page kept, as does the
// tape of "Save tape" in the middle of a run; a store that throws or is
// full is said on the page, and the run is kept once the store takes it
// again; a run kept by the store's first version is still offered. The
// service worker keeps no tape. No page error and no Content-Security-Policy
// violation.
//
//   node test_tapes.cjs SITE_DIR SIM TAPE OUT_DIR
//
// SIM is the Linux runner (build/zodavezo-sim), TAPE a tape the Linux game
// recorded (tests/web/linux-run.tape: `zodavezo --record` under Xvfb, three
// seconds of turning, shots, the aim line and thrust, then Exit from the
// menu; record it again so should the game ever take its inputs in another
// order). OUT_DIR receives the files the page
// gave and screenshots of the page. puppeteer-core comes from NODE_PATH.
// Prints one line per check and a closing "N passed, N failed".
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { openSite, check, sleep, runChecks } = require("./page_support.cjs");
const { linkBytes, play, watchPage, statusWhen } = require("./page_checks.cjs");
const traces = require("./traces.cjs");
const { expectedOfCut, firstDifference } = traces;
const { serve } = require("./static_server.cjs");

const [siteDir, sim, linuxTape, outDir] = process.argv.slice(2);
const REPLAY_SECONDS = 90;  // the longest a replay at the recorded pace may take to end
const LOAD_SECONDS = 60;    // the longest the page may take to load and answer
const RECORD_MS = 3000;     // play before the recorded page is closed
const KEEP_WAIT_MS = 2500;  // more than the page's keeping interval


// The bad-tape table of tests/tape/bad_tape_test.cpp: each is refused with
// this start of the message, by the page as by the native builds.
const HEADER = "zodavezo-tape 1\nseed 1\n";
const BAD_TAPES = [
  ["empty", "", "1: the tape is empty"],
  ["not-a-tape", "seed 1\n", "1: not a zodavezo tape"],
  ["future-version", "zodavezo-tape 3\nseed 1\nw\n", "1: the tape was written by a newer"],
  ["no-seed", "zodavezo-tape 1\nseed -1\n", "2: the second line must be \"seed N\""],
  ["cut-within-a-line", HEADER + "w\np c100", "4: the tape ends within this line"],
  ["unknown-item", HEADER + "w\np q1\n", "4: unknown item 'q1'"],
  ["two-spaces", HEADER + "w\np  c1\n", "4: words are separated by one space"],
  ["unknown-record", HEADER + "w\nz\n", "4: a record starts with w or p"],
  ["clock-past-the-floats", HEADER + "w\np c2139095040\n", "4: a clock step leads"],
  ["clock-before-zero-bits", HEADER + "w\np c-1\n", "4: a clock step leads"],
  ["huge-clock-step", HEADER + "w\np c99999999999999999999\n", "4: a clock step is a whole"],
  ["key-code", HEADER + "w e256\n", "3: a key event's code is a whole number 0 to 255"],
  ["pump-index", HEADER + "w x/4096\n", "3: an event's pump is a whole number"],
  ["poll-answer", HEADER + "w\np k0120\n", "4: poll answers are 0 or 1"],
  ["long-line", HEADER + "w\np k" + "0".repeat(1 << 17) + "\n", "4: the line is longer"],
  ["too-many-events", HEADER + "w" + " e1".repeat(4097) + "\n", "3: more than 4096 events"],
  ["pass-first", HEADER + "p\n", "3: this line is the record of a pass's event pump"],
  ["seed-missing", HEADER + "w\np\np\n", "4: the game asks for more seeds than this line holds"],
];

const linuxTrace = (tape) => traces.linuxTrace(sim, tape);

async function shoot(page, name) {
  await page.screenshot({ path: path.join(outDir, name + ".png") });
}

async function main() {
  // The site with the test's tapes beside it, served as one site.
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "zodavezo-tapes-site-"));
  fs.cpSync(siteDir, root, { recursive: true });
  fs.mkdirSync(path.join(root, "tapes"));
  fs.copyFileSync(linuxTape, path.join(root, "tapes", "linux-run.tape"));
  for (const [name, text] of BAD_TAPES) fs.writeFileSync(path.join(root, "tapes", name + ".tape"), text);
  const site = await openSite(root, ["--force-device-scale-factor=1"]);
  const { browser, base } = site;
  // Another site: the page must not fetch from it.
  const elsewhere = await serve(root);
  let fetchedElsewhere = 0;
  elsewhere.on("request", () => (fetchedElsewhere += 1));

  // Each page is watched for errors and policy violations, checked as it
  // closes (page.done).
  const newPage = async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 900, height: 820 });
    const watched = await watchPage(page);
    page.done = async (what) => {
      await watched.expectClean(what);
      await page.close();
    };
    return page;
  };
  try {
    const expected = linuxTrace(linuxTape);
    await linkedTape(newPage, base, expected);
    await droppedTape(newPage, base, expected);
    await badTapes(newPage, base, elsewhere);
    check(fetchedElsewhere === 0, "nothing was fetched from the other site; " + fetchedElsewhere);
    await stoppedReplay(newPage, base, expected);
    await noTapeCached(newPage, base);
    await runsKept(newPage, base);
    await savedMidRun(newPage, base);
    for (const [what, breakStore, said] of FAILING_STORES) await failingStore(newPage, base, what, breakStore, said);
    await storeOfVersion1(newPage, base);
  } finally {
    await site.close();
    elsewhere.close();
    fs.rmSync(root, { recursive: true, force: true });
  }
}

// ?tape= a same-site tape with &trace: the end is offered, and the trace.
async function linkedTape(newPage, base, expected) {
  const page = await newPage();
  await page.goto(base + "?tape=tapes/linux-run.tape&trace", { waitUntil: "load" });
  // The tape is a few seconds long: it may end before a picture is taken.
  if (/^Replaying linux-run\.tape/.test(await statusWhen(page, /^Replaying|ended/, LOAD_SECONDS))) {
    // A line on the game's error output is no refusal: the game's exit
    // status says how the replay went.
    await page.evaluate(() => window.Module.printErr("zodavezo: a warning the replay goes on after"));
    await sleep(800);
    await shoot(page, "replaying");
  }
  const text = await statusWhen(page, /The tape has ended|refused/, REPLAY_SECONDS);
  await shoot(page, "ended");
  check(/The tape has ended/.test(text) && /Play it again/.test(text) && /Play a game of your own/.test(text),
        "the end of a tape, whatever the error output held, offers to play it again or a game of one's own; " +
        text);
  const trace = await linkBytes(page, "#tape-status a[download='zodavezo-trace.json']");
  fs.writeFileSync(path.join(outDir, "linked-trace.json"), trace);
  check(trace.equals(expected), "?tape= a Linux tape with &trace gives the Linux runner's trace " +
        `of it, byte for byte (${expected.length} bytes); ` + firstDifference(expected, trace));
  await page.done("a linked tape");
}

// A tape dropped on a page at play: it replays the same.
async function droppedTape(newPage, base, expected) {
  const page = await newPage();
  await page.goto(base + "?trace", { waitUntil: "load" });
  await sleep(1000);
  const bytes = Array.from(fs.readFileSync(linuxTape));
  await Promise.all([
    page.waitForNavigation({ waitUntil: "load" }),
    page.evaluate((tape) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(tape)], "dropped.tape"));
      document.getElementById("canvas").dispatchEvent(
        new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, bytes),
  ]);
  await statusWhen(page, /The tape has ended/, REPLAY_SECONDS);
  const trace = await linkBytes(page, "#tape-status a[download='zodavezo-trace.json']");
  check(trace.equals(expected), "a tape dropped on the page replays to the same trace; " +
        firstDifference(expected, trace));
  await page.done("a dropped tape");
}

// The bad-tape table, a picture for a tape, a missing file and another
// site's tape: each refused with its message, the page still usable.
async function badTapes(newPage, base, elsewhere) {
  const page = await newPage();
  const other = `http://127.0.0.1:${elsewhere.address().port}/tapes/linux-run.tape`;
  const cases = BAD_TAPES.map(([name, , message]) =>
    [`tapes/${name}.tape`, `refused: ${name}.tape:${message}`])
    .concat([["icon-32.png", "refused: icon-32.png:1: not a zodavezo tape"],
             ["tapes/none.tape", "Cannot play the tape tapes/none.tape: the server answers 404"],
             [other, `Cannot play the tape ${other}: http://127.0.0.1:${elsewhere.address().port} is another site`]]);
  for (const [tape, message] of cases) {
    await page.goto(base + "?tape=" + encodeURIComponent(tape), { waitUntil: "load" });
    const text = await statusWhen(page, /refused|Cannot play/, LOAD_SECONDS);
    if (tape === cases[5][0]) await shoot(page, "refused");
    check(text.includes(message), `${tape} is refused with "${message}"; the page says ${text.slice(0, 300)}`);
    const usable = await page.evaluate(() => !document.getElementById("tape-file").disabled &&
      [...document.querySelectorAll("#tape-status a")].some((a) => a.textContent === "Play a game of your own"));
    check(usable, `after ${tape} the page still offers a tape or a game of one's own`);
  }
  await page.done("the refused tapes");
}

// Escape stops a replay, and so does a touch on the field; the page says
// so, and the replay's trace is the start of the whole tape's, ended by a
// quit.
async function stoppedReplay(newPage, base, expected) {
  for (const way of ["Escape", "a touch"]) {
    await stoppedBy(newPage, base, expected, way);
  }
}

async function stoppedBy(newPage, base, expected, way) {
  const page = await newPage();
  if (way === "a touch") await page.setViewport({ width: 900, height: 820, hasTouch: true });
  await page.goto(base + "?tape=tapes/linux-run.tape&trace", { waitUntil: "load" });
  await statusWhen(page, /^Replaying/, LOAD_SECONDS);
  await sleep(300);
  if (way === "Escape") {
    await page.keyboard.press("Escape");
  } else {
    const field = await (await page.$("#canvas")).boundingBox();
    await page.touchscreen.tap(field.x + field.width / 2, field.y + field.height / 2);
  }
  await statusWhen(page, /The replay was stopped|ended/, REPLAY_SECONDS);
  const trace = (await linkBytes(page, "#tape-status a[download='zodavezo-trace.json']")).toString();
  const shown = trace.slice(0, trace.trimEnd().lastIndexOf("\n") + 1);
  const whole = expected.toString();
  const wholeShown = whole.slice(0, whole.trimEnd().lastIndexOf("\n") + 1);
  check(/"quit":true/.test(trace.slice(shown.length)) && shown.length < wholeShown.length &&
        whole.startsWith(shown),
        `${way} stops a replay: its trace is the start of the tape's, then a quit; ` +
        `${shown.length} bytes before the quit, of ${expected.length}`);
  await page.done(`a replay stopped by ${way}`);
}

// The tapes replayed above, fetched with the service worker in charge from
// the second page on, are not in its cache: it keeps the site's own files.
async function noTapeCached(newPage, base) {
  const page = await newPage();
  await page.goto(base, { waitUntil: "load" });
  const cached = await page.evaluate(async () => {
    const controlled = navigator.serviceWorker.controller !== null;
    const names = [];
    for (const cacheName of await caches.keys()) {
      for (const request of await (await caches.open(cacheName)).keys()) names.push(request.url);
    }
    return { controlled, names };
  });
  check(cached.controlled && cached.names.length > 0 && !cached.names.some((url) => url.includes("/tapes/")),
        "the service worker keeps no tape opened by link; " + JSON.stringify(cached));
  await page.done("the cache of the site");
}

// The tape replays on the Linux runner to the trace the page kept with it.
function replaysToKept(tape, kept, what) {
  const name = what.replace(/\W+/g, "-");
  fs.writeFileSync(path.join(outDir, name + ".tape"), tape);
  fs.writeFileSync(path.join(outDir, name + ".json"), kept);
  check(kept.length > 0 && !kept.toString().includes('"quit"'),
        `${what}: a trace of a run under way was kept (${kept.toString().split("\n").length - 1} passes)`);
  const expected = expectedOfCut(kept);
  const replayed = linuxTrace(path.join(outDir, name + ".tape"));
  check(replayed.equals(expected), `${what}: the Linux runner replays the tape to the trace the page ` +
        "kept, then the quit of the pass the tape breaks off in; " + firstDifference(expected, replayed));
}

// A recording page: played for a while, its run kept, left open.
async function recordOn(page, base) {
  await page.goto(base + "?record&trace", { waitUntil: "load" });
  await sleep(1000);
  await play(page, RECORD_MS);
  await sleep(KEEP_WAIT_MS);
}

// Two reloads with a run each, then two tabs recording at once: a page
// opened afterwards offers all four runs, each with its date and length,
// and each replays on Linux to the trace the page kept.
async function runsKept(newPage, base) {
  const page = await newPage();
  await recordOn(page, base);
  const before = await page.$$eval("#runs li", (items) => items.length);
  await recordOn(page, base);  // a reload: a second run in the same tab
  const tabs = [await newPage(), await newPage()];
  await Promise.all(tabs.map((tab) => recordOn(tab, base)));
  for (const tab of tabs) await tab.done("a recording tab");
  await page.goto(base + "?record&trace", { waitUntil: "load" });  // the second reload
  await page.waitForSelector("#runs:not([hidden]) li");
  await shoot(page, "earlier-runs-closed");
  await page.$eval("#runs", (runs) => (runs.open = true));
  await sleep(300);
  await shoot(page, "earlier-runs");
  const rows = await page.$$eval("#runs li", (items) => items.map((item) => item.textContent));
  const fresh = rows.length - before;
  check(fresh === 4 && rows.every((row) => /\d.* · (\d+ min )?\d+ s/.test(row)),
        `two reloads and two tabs: each run is offered with its date and length; ${before} before, ` +
        rows.join(" | "));
  const tapes = new Set();
  for (let row = 1; row <= fresh; row++) {
    const tape = await linkBytes(page, `#runs li:nth-child(${row}) a[download='zodavezo.tape']`);
    const kept = await linkBytes(page, `#runs li:nth-child(${row}) a[download='zodavezo-trace.json']`);
    tapes.add(tape.toString("base64"));
    replaysToKept(tape, kept, `earlier run ${row} of ${fresh}`);
  }
  check(tapes.size === fresh, `the ${fresh} runs are ${tapes.size} different tapes`);
  await page.done("the pages of the kept runs");
}

// "Save tape" in the middle of a run, then its trace.
async function savedMidRun(newPage, base) {
  const page = await newPage();
  await page.goto(base + "?record&trace", { waitUntil: "load" });
  await sleep(1000);
  await play(page, RECORD_MS);
  const [tape, kept] = await page.evaluate(async () => {
    // The links download; the test only reads what they hold.
    window.addEventListener("click", (event) => event.preventDefault());
    const saved = [];
    for (const text of ["Save tape", "Save its trace"]) {
      const a = [...document.querySelectorAll("#tape-status a")].find((link) => link.textContent === text);
      a.click();
      saved.push(Array.from(new Uint8Array(await window.zodavezoBlobs.get(a.href).arrayBuffer())));
    }
    return saved;
  });
  replaysToKept(Buffer.from(tape), Buffer.from(kept), "Save tape in the middle of a run");
  await page.done("Save tape in the middle of a run");
}

// Stores that fail, made so before the page's scripts run: what the page
// must say. The failure is taken away again (window.zodavezoMendStore).
const FAILING_STORES = [
  ["a store that throws", () => {
    const open = IDBFactory.prototype.open;
    IDBFactory.prototype.open = () => {
      throw new DOMException("the test broke the store", "UnknownError");
    };
    window.zodavezoMendStore = () => (IDBFactory.prototype.open = open);
  }, /not kept in this browser yet \(the test broke the store: it is tried again/],
  ["a full store", () => {
    const add = IDBObjectStore.prototype.add;
    IDBObjectStore.prototype.add = () => {
      throw new DOMException("the test filled the store", "QuotaExceededError");
    };
    window.zodavezoMendStore = () => (IDBObjectStore.prototype.add = add);
  }, /storage for this site is full/],
];

// A recording on a failing store says so, and stops saying so once a save
// is taken again (the page retries every second).
async function failingStore(newPage, base, what, breakStore, said) {
  const page = await newPage();
  await page.evaluateOnNewDocument(breakStore);
  await page.goto(base + "?record&trace", { waitUntil: "load" });
  await sleep(1000);
  await play(page, 1000);
  const text = await statusWhen(page, said, 10);
  await shoot(page, what.replace(/\W+/g, "-"));
  check(/Save tape/.test(text), `${what}: the page says so, and still offers the tape; ${text}`);
  await page.evaluate(() => window.zodavezoMendStore());
  const kept = await page.waitForFunction(
    () => !/not kept/.test(document.getElementById("tape-status").textContent), { timeout: 10000 })
    .then(() => true, () => false);
  check(kept, `${what}: once the store works again the run is kept and the page says no more`);
  await page.done(what);
}

// The store as pages before the runs' records kept it (version 1: chunks
// only), made afresh before the page opens it: its run is offered, dated by
// its id, with its bytes. Last: it empties the store.
const OLD_RUN = Date.UTC(2023, 10, 14, 22, 13, 20);  // ms, the run's id and start
const OLD_TAPE = "zodavezo-tape 1\nseed 7\n";

function makeStoreOfVersion1(run, tape) {
  if (sessionStorage.getItem("made")) return;
  sessionStorage.setItem("made", "yes");
  indexedDB.deleteDatabase("zodavezo-tapes");
  const request = indexedDB.open("zodavezo-tapes", 1);
  request.onupgradeneeded = () => {
    request.result.createObjectStore("picked");
    request.result.createObjectStore("chunks", { autoIncrement: true })
      .add({ run, file: "tape", bytes: new TextEncoder().encode(tape) });
  };
  request.onsuccess = () => request.result.close();
}

async function storeOfVersion1(newPage, base) {
  const page = await newPage();
  await page.evaluateOnNewDocument(makeStoreOfVersion1, OLD_RUN, OLD_TAPE);
  await page.goto(base + "?record", { waitUntil: "load" });
  await page.waitForSelector("#runs li", { timeout: 10000 });
  const row = await page.$eval("#runs li", (item) => item.textContent);
  const tape = await linkBytes(page, "#runs li a[download='zodavezo.tape']");
  check(/2023/.test(row) && tape.toString() === OLD_TAPE,
        "a run kept by the store's first version is offered with its date and its tape; " + row);
  await page.done("the store of version 1");
}

runChecks(main);
