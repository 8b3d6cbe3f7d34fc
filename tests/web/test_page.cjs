// The browser build in a headless browser: the page's tags (zoomable, a
// description, a main landmark, a Content-Security-Policy, module scripts,
// names that match the labels, the version), nothing moving after the first
// paint, the page shows the game's field, the same pixels as the runner's
// canvas (but for the random rocks), its keys and a gamepad's Start work and
// the keys do not scroll the page, a mouse click on the menu's Restart
// (where the game says it is) chooses it, Exit by keys ends the game with a
// message, minutes of random keys with restarts by clicks leave the wasm
// memory as it was, the site installs (a manifest and a service worker) and
// plays from its cache with the server gone, and the pacing is reported. A
// second page records a run with clicks on Restart and Exit
// (?record&trace) for scripts/test-web.sh to replay. No page error and no
// CSP violation anywhere.
//
//   node test_page.cjs SITE_DIR SNAPSHOT_DIR RECORD_DIR
//
// SNAPSHOT_DIR holds the runner's pictures of the same moments (see
// scripts/test-web.sh): field.png, paused.png, menu.png and restarted.png.
// RECORD_DIR receives zodavezo.tape and zodavezo-trace.json of the recorded
// run. puppeteer-core comes from NODE_PATH (scripts/test-web.sh installs it
// under the build folder). Prints one line per check and a closing
// "N passed, N failed"; exits 1 on the first failure.
"use strict";
const fs = require("fs");
const path = require("path");
const { openSite, check, counts, sleep, runChecks } = require("./page_support.cjs");
const { MENU, menuEntryPoint, watchPage } = require("./page_checks.cjs");

const [siteDir, snapshotDir, recordDir] = process.argv.slice(2);
// Random play with restarts, for the memory check: long enough for a leak
// of a frame's or a restart's worth to show as growth.
const RANDOM_PLAY_SECONDS = 120;
const EXIT_ATTEMPTS = 3;  // tries of Escape, Up, Enter before Exit counts as broken
const RESTART_EVERY_SECONDS = 15;
const WIDTH = 794;
const HEIGHT = 600;


// Counts the frames the game hands the canvas, whichever way SDL presents:
// a 2D putImageData or a WebGL draw of the field's texture.
function countFrames() {
  window.zodavezoFrames = 0;
  const count = (proto, name) => {
    const original = proto[name];
    proto[name] = function (...args) {
      window.zodavezoFrames += 1;
      return original.apply(this, args);
    };
  };
  count(CanvasRenderingContext2D.prototype, "putImageData");
  for (const gl of [WebGLRenderingContext, WebGL2RenderingContext]) {
    count(gl.prototype, "drawArrays");
    count(gl.prototype, "drawElements");
  }
}

// A gamepad of the browser's standard layout, idle, there from the start:
// the page's gamepad API answers with it. window.zodavezoPad.buttons[i]
// holds each button's state.
function plugPad() {
  const pad = {
    id: "Test Pad", index: 0, connected: true, mapping: "standard", timestamp: 0,
    axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  window.zodavezoPad = pad;
  navigator.getGamepads = () => [pad];
}

// Holds a button of the pad long enough for the game to poll it, then lets go.
async function pressPadButton(page, button) {
  const set = (down) => page.evaluate((index, pressed) => {
    Object.assign(window.zodavezoPad.buttons[index], { pressed, value: pressed ? 1 : 0 });
  }, button, down);
  await set(true);
  await sleep(300);
  await set(false);
  await sleep(100);
}
const PAD_START = 9;  // the standard layout's Start

// The pixels that differ between two RGBA pictures other than by a rock of
// one field lying where the other has none (rules of tests/e2e/test_picture.py).
function unexplained(seen, drawn, width, height) {
  const WHITE = "255,255,255", RED = "255,0,0", AIM = "0,100,0", BAR = "80,80,144";
  const ROCKS = new Set(["200,100,50", "200,100,114"]);
  const OPAQUE = new Set([WHITE, RED, AIM, BAR]);
  const REACH = 12;
  const rgb = (picture, x, y) => {
    const i = (y * width + x) * 4;
    return picture[i] + "," + picture[i + 1] + "," + picture[i + 2];
  };
  const rockAt = (picture, x, y) => {
    const here = rgb(picture, x, y);
    if (ROCKS.has(here)) return true;
    const [r, g] = here.split(",").map(Number);
    if (r <= g) return false;
    for (let ny = Math.max(0, y - REACH); ny <= Math.min(height - 1, y + REACH); ny++) {
      for (let nx = Math.max(0, x - REACH); nx <= Math.min(width - 1, x + REACH); nx++) {
        if (ROCKS.has(rgb(picture, nx, ny))) return true;
      }
    }
    return false;
  };
  const wrong = [];
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const a = rgb(seen, x, y), b = rgb(drawn, x, y);
      if (a === b) continue;
      if (!OPAQUE.has(a) && !OPAQUE.has(b) && (rockAt(seen, x, y) || rockAt(drawn, x, y))) continue;
      wrong.push([x, y, a, b]);
    }
  }
  return wrong;
}

// RGBA bytes of a PNG, decoded by the browser itself (from a Blob: the
// page's policy allows no data: image).
async function decode(page, png) {
  const bytes = await page.evaluate(async (pngBytes) => {
    const image = await createImageBitmap(new Blob([new Uint8Array(pngBytes)], { type: "image/png" }));
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    return Array.from(context.getImageData(0, 0, image.width, image.height).data);
  }, Array.from(png));
  return Uint8Array.from(bytes);
}

// A mouse click on a menu entry, where the game says it is.
async function clickEntry(page, entry) {
  const { x, y } = await menuEntryPoint(page, entry);
  await page.mouse.click(x, y, { delay: 50 });
}

const screenshot = async (page) => (await page.$("#canvas")).screenshot({ type: "png" });

// Waits until the canvas shows the runner's picture, but for the rocks.
async function expectPicture(page, name) {
  const drawn = await decode(page, fs.readFileSync(path.join(snapshotDir, name + ".png")));
  let wrong = [];
  for (let attempt = 0; attempt < 20; attempt++) {
    const shot = await screenshot(page);
    wrong = unexplained(await decode(page, shot), drawn, WIDTH, HEIGHT);
    if (wrong.length === 0) break;
    await sleep(250);
  }
  check(wrong.length === 0, `the ${name} as on the runner's canvas; ${wrong.length} pixels differ, first ${JSON.stringify(wrong.slice(0, 5))}`);
}

// The rows of a picture that hold the selected menu entry's bar.
function barRows(picture) {
  const rows = [];
  for (let y = 0; y < HEIGHT; y++) {
    for (let x = 0; x < WIDTH; x++) {
      const i = (y * WIDTH + x) * 4;
      if (picture[i] === 80 && picture[i + 1] === 80 && picture[i + 2] === 144) {
        rows.push(y);
        break;
      }
    }
  }
  return rows;
}

// Restarts from any state the random keys leave: Escape opens the menu of
// a live run, or closes a dead run's, which opens again on the next pass;
// once a menu shows, a click on Restart (never Exit, whichever entry is
// selected).
async function restartThroughMenu(page) {
  await page.keyboard.press("Escape");
  for (let waited = 0; waited < 3000; waited += 150) {
    await sleep(150);
    if (barRows(await decode(page, await screenshot(page))).length > 0) break;
  }
  await clickEntry(page, MENU.restart);
}

// Whether the run on the page has ended under a rock: within the few
// seconds a dead run takes to open its menu by itself, the menu shows with
// an entry below Continue selected (one the test opens shows Continue).
async function runEnded(page) {
  const menu = await decode(page, fs.readFileSync(path.join(snapshotDir, "menu.png")));
  const continueRows = barRows(menu);
  for (let waited = 0; waited < 4500; waited += 250) {
    const rows = barRows(await decode(page, await screenshot(page)));
    if (rows.length > 0 && rows[0] > continueRows[continueRows.length - 1]) return true;
    await sleep(250);
  }
  return false;
}

// The field is random, and a rock may end a run at any moment, even in its
// first frame. Runs `steps`, and again after `again` while a check fails
// because the run ended; a check that fails in a run still under way fails.
async function whileAlive(page, steps, again, attempts = 3) {
  const passedBefore = counts.passed;
  for (let attempt = 1; ; attempt++) {
    try {
      return await steps();
    } catch (failure) {
      if (attempt === attempts || !(await runEnded(page))) throw failure;
      console.log(`a rock ended the run (${failure.message.split(";")[0]}); again`);
      counts.passed = passedBefore;
      await again();
    }
  }
}

// The page's tags, read as the browser parsed them.
function pageTags() {
  const meta = (selector) => {
    const element = document.querySelector(selector);
    return element ? element.content : null;
  };
  // A control's accessible name must hold the words it shows (a symbol
  // such as ◀ may stand for its name).
  const misnamed = [...document.querySelectorAll(".control")].filter((control) => {
    const shown = control.textContent.trim();
    const name = control.getAttribute("aria-label") || shown;
    return /\p{L}/u.test(shown) && !name.toLowerCase().includes(shown.toLowerCase());
  }).map((control) => control.outerHTML);
  return {
    viewport: meta("meta[name=viewport]"),
    description: meta("meta[name=description]"),
    policy: meta("meta[http-equiv=Content-Security-Policy]"),
    main: document.querySelectorAll("main").length,
    misnamed,
    version: document.getElementById("version").textContent,
  };
}

// The page as served: its scripts are modules from files, its styles a
// style sheet (nothing inline for the policy to allow, nothing that blocks
// rendering).
function servedTags() {
  const html = fs.readFileSync(path.join(siteDir, "index.html"), "utf8");
  const scripts = html.match(/<script[^>]*>/g) || [];
  return {
    scripts,
    plain: scripts.filter((tag) => !/type="module"/.test(tag) || !/src="/.test(tag)).length,
    inline: (html.match(/<style|\sstyle="|\son[a-z]+="/g) || []).length,
  };
}

async function checkTags(page) {
  const tags = await page.evaluate(pageTags);
  const manifest = await page.evaluate(async () =>
    (await fetch(document.querySelector("link[rel=manifest]").href)).json());
  check(!/maximum-scale|user-scalable/.test(tags.viewport),
        "the page zooms: no maximum-scale, no user-scalable; " + tags.viewport);
  check(tags.description && tags.description.length > 50 && tags.main === 1,
        "a meta description and one main landmark; " + JSON.stringify(tags));
  check(/script-src 'self' 'wasm-unsafe-eval'/.test(tags.policy) && !/unsafe-inline|'unsafe-eval'/.test(tags.policy) &&
        /object-src 'none'/.test(tags.policy) && /base-uri 'none'/.test(tags.policy),
        "a Content-Security-Policy with no unsafe-inline and no unsafe-eval; " + tags.policy);
  const served = servedTags();
  check(served.scripts.length > 0 && served.plain === 0 && served.inline === 0,
        "module scripts only, nothing inline, nothing render-blocking; " + JSON.stringify(served));
  check(tags.misnamed.length === 0, "each control's name holds the words it shows; " + tags.misnamed.join(" "));
  check(/^version \d+\.\d+\.\d+$/.test(tags.version) && tags.version === "version " + manifest.version,
        `the page and the manifest carry the project's version; "${tags.version}", ${manifest.version}`);
}

// Layout shifts after the first paint, where the engine reports them
// (Chromium's layout-shift entries); null where it does not.
async function layoutShift(page) {
  return page.evaluate(() => new Promise((resolve) => {
    if (!PerformanceObserver.supportedEntryTypes.includes("layout-shift")) {
      resolve(null);
      return;
    }
    let sum = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) sum += entry.value;
    }).observe({ type: "layout-shift", buffered: true });
    setTimeout(() => resolve(sum), 500);
  }));
}

async function main() {
  const site = await openSite(siteDir, ["--force-device-scale-factor=1"]);
  const { browser, base } = site;
  try {
    const page = await browser.newPage();
    // Room for the field at its own size under the title and over the key
    // help, so that the pictures compare pixel for pixel.
    await page.setViewport({ width: 900, height: 700 });
    const watched = await watchPage(page);
    await page.evaluateOnNewDocument(countFrames);
    await page.evaluateOnNewDocument(plugPad);
    const open = async () => {
      await page.goto(base, { waitUntil: "load" });
      await sleep(1500);
    };
    await open();
    const shift = await layoutShift(page);
    if (shift === null) {
      console.log("layout shifts: this engine does not report them");
    } else {
      check(shift === 0, "nothing moves after the first paint; layout shift " + shift);
    }
    await checkTags(page);
    await whileAlive(page, async () => {
      check(watched.errors.length === 0, "the page runs without errors; " + watched.errors.join("; "));
      check((await page.title()) === "Zodavezo", "the page is titled Zodavezo");
      const size = await page.evaluate((c) => [c.width, c.height, c.clientWidth, c.clientHeight,
                                               getComputedStyle(c).imageRendering], await page.$("#canvas"));
      check(size.slice(0, 4).join() === [WIDTH, HEIGHT, WIDTH, HEIGHT].join(),
            "the canvas is 794 x 600; it is " + size.slice(0, 4).join(" "));
      check(size[4] === "pixelated", "the canvas keeps crisp pixels when zoomed; " + size[4]);

      await expectPicture(page, "field");
      // Paused from here on but for the moments the checks need the game
      // running, so that a rock ends no run under the later checks.
      await page.keyboard.press("KeyL");
      await page.keyboard.press("KeyP");
      await expectPicture(page, "paused");
    }, open);

    // The pacing: frames handed to the canvas a second, over 3-second
    // windows (a paused game keeps drawing at its pace). The game moves its
    // sleep by 1 ms a second towards 30 frames, so settling takes a while.
    const rates = [];
    for (let window = 0; window < 15; window++) {
      const before = await page.evaluate(() => window.zodavezoFrames);
      await sleep(3000);
      rates.push(((await page.evaluate(() => window.zodavezoFrames)) - before) / 3);
      if (rates.length >= 3 && rates.slice(-3).every((rate) => rate >= 24 && rate <= 36)) break;
    }
    // Reported, not asserted: how fast the pacing settles depends on the
    // machine's load and on the browser's timer clamping, which a test on a
    // shared machine cannot hold still (docs/performance.md has figures).
    console.log(`pacing: ${rates.map((rate) => rate.toFixed(1)).join(" ")} frames a second`);

    // The pad's Start opens the menu, as Escape does.
    await pressPadButton(page, PAD_START);
    await expectPicture(page, "menu");
    // A click on Restart: the menu closes and the pause with it; the aim
    // line stays. A run that a rock ends shows its menu on Restart: Enter
    // starts anew.
    await clickEntry(page, MENU.restart);
    await whileAlive(page, async () => {
      await expectPicture(page, "restarted");
      await page.keyboard.press("KeyP");
    }, () => page.keyboard.press("Enter"));

    for (const key of ["ArrowDown", "Space", "ArrowUp", "ArrowLeft"]) await page.keyboard.press(key);
    check((await page.evaluate(() => window.scrollY)) === 0, "the game's keys do not scroll the page");

    const manifest = await page.evaluate(async () => {
      const link = document.querySelector("link[rel=manifest]");
      return (await fetch(link.href)).json();
    });
    check(manifest.icons.some((icon) => icon.sizes === "512x512") && manifest.display === "standalone",
          "the manifest is served and names the icons");
    const worker = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      return registration.active ? registration.active.state : "none";
    });
    check(worker === "activated" || worker === "activating", "the service worker registers; " + worker);

    // Exit by keys: the menu opens on Continue, and Up wraps round to Exit.
    // A rock may have ended the run meanwhile and opened the menu itself,
    // where the same keys land elsewhere: then the next try finds the game
    // playing again.
    let ended = false;
    for (let attempt = 0; attempt < EXIT_ATTEMPTS && !ended; attempt++) {
      for (const key of ["Escape", "ArrowUp", "Enter"]) await page.keyboard.press(key);
      ended = await page.waitForSelector("#ended:not([hidden])", { timeout: 5000 })
        .then(() => true, () => false);
    }
    check(ended, "Escape, Up and Enter end the game");
    const frames = await page.evaluate(() => window.zodavezoFrames);
    await sleep(500);
    check(frames === (await page.evaluate(() => window.zodavezoFrames)),
          "Exit stops the game and the page says it has ended");
    await watched.expectClean("the played page");

    await randomPlay(browser, base);
    await recordRun(browser, base);
    await offline(page, site);
  } finally {
    await site.close();
  }
}

// Offline: the service worker serves the site it cached, and only the
// site's own listed files.
async function offline(page, site) {
  const cached = await page.evaluate(async () => {
    const names = [];
    for (const cacheName of await caches.keys()) {
      for (const request of await (await caches.open(cacheName)).keys()) {
        names.push(cacheName + " " + new URL(request.url).pathname);
      }
    }
    return names;
  });
  check(cached.length > 0 && cached.every((name) => /^zodavezo-[0-9a-f]{16} \/[\w.-]*$/.test(name)),
        "the service worker keeps the site's own files in one cache named by the build; " + cached.join(", "));
  site.stopServer();
  const framesBefore = await page.evaluate(() => window.zodavezoFrames);
  await page.reload({ waitUntil: "load" });
  await sleep(1500);
  const seen = await page.evaluate(() => [document.title, window.zodavezoFrames]);
  check(seen[0] === "Zodavezo" && seen[1] > 0,
        `the page plays from the service worker's cache with the server stopped; ` +
        `title ${seen[0]}, ${seen[1]} frames (${framesBefore} before the reload)`);
}

// Random turning, thrust, shots, pauses and the aim line on a page of its
// own, with a restart through the menu now and then: the wasm memory after
// the first restart and at the end (it only ever grows) must be the same.
async function randomPlay(browser, base) {
  const page = await browser.newPage();
  const watched = await watchPage(page);
  try {
    await page.goto(base, { waitUntil: "load" });
    const keys = ["ArrowLeft", "ArrowRight", "ArrowUp", "Space", "KeyL", "KeyP"];
    let random = 1;
    const next = () => (random = (random * 1103515245 + 12345) % 2147483648);
    const memorySize = () => page.evaluate(() => Module.HEAP8.buffer.byteLength);
    const end = Date.now() + RANDOM_PLAY_SECONDS * 1000;
    let nextRestart = Date.now() + RESTART_EVERY_SECONDS * 1000;
    let before = null;
    while (Date.now() < end) {
      const key = keys[next() % keys.length];
      await page.keyboard.down(key);
      await sleep(20 + (next() % 300));
      await page.keyboard.up(key);
      if (Date.now() >= nextRestart) {
        await restartThroughMenu(page);
        if (before === null) before = await memorySize();
        nextRestart += RESTART_EVERY_SECONDS * 1000;
      }
    }
    const after = await memorySize();
    check(await page.$eval("#ended", (ended) => ended.hidden), "random play never reaches Exit");
    check(after === before,
          `the wasm memory stays flat through ${RANDOM_PLAY_SECONDS} s of random keys with restarts; ` +
          `${before} bytes after the first restart, ${after} at the end`);
    await watched.expectClean("random play");
  } finally {
    await page.close();
  }
}

// A run recorded on a page of its own: a few seconds of keys, a click on
// Restart, more keys, then a click on Exit; the tape and the game's own
// trace go to RECORD_DIR, for the Linux runner to replay to the same trace.
async function recordRun(browser, base) {
  const page = await browser.newPage();
  const watched = await watchPage(page);
  try {
    await page.goto(base + "?record&trace", { waitUntil: "load" });
    await sleep(1000);
    const play = async (keys) => {
      for (const key of keys) {
        await page.keyboard.down(key);
        await sleep(300);
        await page.keyboard.up(key);
      }
    };
    await play(["ArrowLeft", "Space", "ArrowUp"]);
    await page.keyboard.press("Escape");
    await sleep(300);
    await clickEntry(page, MENU.restart);
    await sleep(500);
    await play(["KeyL", "Space", "ArrowRight"]);
    await page.keyboard.press("Escape");
    await sleep(300);
    await clickEntry(page, MENU.exit);
    await page.waitForSelector("#ended:not([hidden])", { timeout: 5000 });
    const saved = await page.$$eval("#tape-status a[download]", (links) => links.map((link) => link.download));
    check(saved.join() === "zodavezo.tape,zodavezo-trace.json",
          "a recorded run offers its tape and trace once it has ended; " + saved.join());
    for (const name of saved) {
      const bytes = await page.evaluate((file) => Array.from(Module.FS.readFile("/" + file)), name);
      fs.writeFileSync(path.join(recordDir, name), Buffer.from(bytes));
    }
    const trace = fs.readFileSync(path.join(recordDir, "zodavezo-trace.json"), "utf8");
    check(/"menuIndex":1/.test(trace) && /"quit":true/.test(trace),
          "clicks on Restart and Exit choose them: the recorded run went through Restart and ended by Exit");
    await watched.expectClean("the record page");
  } finally {
    await page.close();
  }
}

runChecks(main);
