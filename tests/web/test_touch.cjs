// The page on phones and tablets, with mobile emulation: at each screen size
// the field shows whole, in shape, the page does not scroll but zooms, the
// gauges are uncovered and the touch controls show exactly on the touch
// screens, beside or under the field; a laptop shows them from its first
// touch. On a grid of sizes from 320 x 480 to 2560 x 1440, both
// orientations, touch and not, with a recording's texts and the list of
// earlier runs open: no text lies over the field or under a control, and
// all stays on the screen. A run played by touch alone (?record&trace):
// two and three fingers at once (the ship turns, thrusts and fires in the
// same passes), a finger sliding from one control to another, a touch
// cancelled or the window blurred letting go, the page hidden opening the
// menu on Continue, a tap on Restart (where the game says it is) starting a
// new run and a tap on Exit ending the game. Its tape and trace go to
// OUT_DIR for scripts/test-web.sh to replay on Linux. Several fingers at
// once need Chromium's CDP: the touch run is Chromium's only.
//
//   node test_touch.cjs SITE_DIR OUT_DIR
//
// OUT_DIR also receives a screenshot of each screen size. puppeteer-core
// comes from NODE_PATH (scripts/test-web.sh installs it).
"use strict";
const fs = require("fs");
const path = require("path");
const { openSite, check, sleep, runChecks } = require("./page_support.cjs");
const { MENU, menuEntryPoint, watchPage } = require("./page_checks.cjs");

const [siteDir, outDir] = process.argv.slice(2);
const WIDTH = 794;
const HEIGHT = 600;
const KEYS = ["ArrowLeft", "ArrowRight", "ArrowUp", " ", "p", "l", "Escape"];
const ATTEMPTS = 3;  // a rock may end a touch-played run before its checks

// leastWidth: the field's CSS width at least (the largest size that fits,
// but for the whole device pixels a sharp picture may cost).
const SCREENS = [
  { name: "phone-portrait", leastWidth: 385,
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true } },
  { name: "phone-landscape", leastWidth: 500,
    viewport: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                isLandscape: true } },
  { name: "small-phone", leastWidth: 355,
    viewport: { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true } },
  { name: "tablet", leastWidth: 780,
    viewport: { width: 1024, height: 768, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
                isLandscape: true } },
  { name: "laptop", leastWidth: WIDTH,
    viewport: { width: 1366, height: 700, deviceScaleFactor: 1 } },
];

// Everything the layout checks need, measured in the page.
function measure(keys) {
  const canvas = document.getElementById("canvas");
  const box = canvas.getBoundingClientRect();
  const field = [box.left, box.top, box.right, box.bottom];
  // Points over the whole field, the gauges' corner first: each must show
  // the canvas itself, nothing over it.
  const covered = [];
  for (const [fx, fy] of [[20, 20], [4, 4], [790, 4], [4, 596], [790, 596], [397, 300],
                          [397, 4], [397, 596], [4, 300], [790, 300]]) {
    const x = box.left + (fx * box.width) / 794;
    const y = box.top + (fy * box.height) / 600;
    if (document.elementFromPoint(x, y) !== canvas) covered.push([fx, fy]);
  }
  const controls = keys.map((key) => {
    const control = document.querySelector(`[data-key="${key}"]`);
    const r = control ? control.getBoundingClientRect() : { width: 0, height: 0 };
    return { key, shown: r.width > 0 && r.height > 0, box: [r.left, r.top, r.right, r.bottom] };
  });
  window.scrollTo(0, 200);
  const scrolled = window.scrollY + document.documentElement.scrollTop + document.body.scrollTop;
  return {
    field, covered, controls, scrolled,
    screen: [window.innerWidth, window.innerHeight],
    extent: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
    pixels: [canvas.width, canvas.height],
    rendering: getComputedStyle(canvas).imageRendering,
    ratio: window.devicePixelRatio,
    keysShown: document.getElementById("keys").getBoundingClientRect().height > 0,
    viewport: document.querySelector("meta[name=viewport]").content,
    touchAction: [canvas, ...document.querySelectorAll(".pad")]
      .map((element) => getComputedStyle(element).touchAction),
  };
}

function checkLayout(name, seen, touch, leastWidth) {
  const [left, top, right, bottom] = seen.field;
  const [width, height] = seen.screen;
  const fieldWidth = right - left;
  const fieldHeight = bottom - top;
  check(seen.pixels.join() === `${WIDTH},${HEIGHT}`,
        `${name}: the canvas keeps 794 x 600 pixels; ${seen.pixels.join(" x ")}`);
  check(left >= -0.5 && top >= -0.5 && right <= width + 0.5 && bottom <= height + 0.5,
        `${name}: the field shows whole; at ${seen.field.map(Math.round).join(",")} on ${width} x ${height}`);
  check(Math.abs(fieldWidth / fieldHeight - WIDTH / HEIGHT) < 0.01 && fieldWidth >= leastWidth - 0.5,
        `${name}: the field keeps its shape at the size that fits; ${fieldWidth} x ${fieldHeight}, at least ${leastWidth} wide`);
  check(seen.extent[0] <= width && seen.extent[1] <= height && seen.scrolled === 0,
        `${name}: the page does not scroll; it is ${seen.extent.join(" x ")}, scrolled ${seen.scrolled}`);
  check(!/user-scalable|maximum-scale/.test(seen.viewport) && seen.touchAction.every((action) => action === "none"),
        `${name}: the page zooms, but not by a gesture on the field or the controls; ${seen.viewport}, ` +
        `touch-action ${seen.touchAction}`);
  check(seen.covered.length === 0,
        `${name}: the gauges and the field are uncovered; covered at ${JSON.stringify(seen.covered)}`);
  const device = (fieldWidth * seen.ratio) / WIDTH;
  check(seen.rendering === (device >= 1 ? "pixelated" : "auto"),
        `${name}: one-pixel lines stay (${device.toFixed(2)} device pixels a field pixel); ${seen.rendering}`);
  const shown = seen.controls.filter((control) => control.shown).map((control) => control.key);
  check(shown.length === (touch ? KEYS.length : 0),
        `${name}: the touch controls show ${touch ? "all" : "none"}; shown ${JSON.stringify(shown)}`);
  const over = seen.controls.filter((control) => control.shown &&
    control.box[0] < right && control.box[2] > left && control.box[1] < bottom && control.box[3] > top);
  check(over.length === 0, `${name}: no control over the field; ${JSON.stringify(over)}`);
  check(seen.keysShown === !touch, `${name}: the key help shows on a keyboard device only`);
}

async function layouts(site) {
  for (const screen of SCREENS) {
    const page = await site.browser.newPage();
    try {
      await page.setViewport(screen.viewport);
      await page.goto(site.base, { waitUntil: "load" });
      await sleep(1500);
      const touch = Boolean(screen.viewport.hasTouch);
      checkLayout(screen.name, await page.evaluate(measure, KEYS), touch, screen.leastWidth);
      await page.screenshot({ path: path.join(outDir, screen.name + ".png") });
      if (!touch) {
        // A laptop with a touch screen: the controls come with the first touch.
        await page.evaluate(() => window.dispatchEvent(new Event("touchstart")));
        await sleep(100);
        const seen = await page.evaluate(measure, KEYS);
        checkLayout(screen.name + " touched", seen, true, 0);
        await page.screenshot({ path: path.join(outDir, screen.name + "-touched.png") });
      }
    } finally {
      await page.close();
    }
  }
}

// The key events the page's controls send, in order: "down ArrowLeft".
function logKeys() {
  window.zodavezoKeys = [];
  for (const type of ["keydown", "keyup"]) {
    window.addEventListener(type, (event) => {
      window.zodavezoKeys.push(type.slice(3) + " " + event.key);
    }, true);
  }
}

// The page shown or hidden, as another tab or app would make it.
function setHidden(hidden) {
  Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
  Object.defineProperty(document, "visibilityState", {
    configurable: true, get: () => (hidden ? "hidden" : "visible") });
  document.dispatchEvent(new Event("visibilitychange"));
}

class TouchScreen {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
  }
  async centre(key) {
    return this.page.$eval(`[data-key="${key}"]`, (control) => {
      const r = control.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    });
  }
  // The fingers on the screen now, by id: [[id, key], ...].
  async fingers(type, fingers) {
    const touchPoints = [];
    for (const [id, key] of fingers) touchPoints.push({ ...(await this.centre(key)), id });
    await this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
  }
  // A tap on a menu entry, where the game says it is.
  async tapEntry(entry) {
    const point = await menuEntryPoint(this.page, entry);
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ ...point, id: 9 }] });
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  }
}

// The run, played by touch only.
async function playByTouch(page, screen) {
  await page.goto(screen.base + "?record&trace", { waitUntil: "load" });
  await sleep(1500);
  // Two fingers: turn and fire; a third: thrust too.
  await screen.fingers("touchStart", [[1, "ArrowLeft"], [2, " "]]);
  await sleep(800);
  await screen.fingers("touchStart", [[1, "ArrowLeft"], [2, " "], [3, "ArrowUp"]]);
  await sleep(1000);
  await screen.fingers("touchEnd", []);
  await sleep(300);
  // One finger slides from turning left to turning right.
  await screen.fingers("touchStart", [[4, "ArrowLeft"]]);
  await sleep(400);
  await screen.fingers("touchMove", [[4, "ArrowRight"]]);
  await sleep(600);
  await screen.fingers("touchEnd", []);
  await sleep(300);
  // A thrust whose touch the browser cancels.
  await screen.fingers("touchStart", [[5, "ArrowUp"]]);
  await sleep(400);
  await screen.cdp.send("Input.dispatchTouchEvent", { type: "touchCancel", touchPoints: [] });
  await sleep(500);
  const afterCancel = await page.evaluate(() => window.zodavezoKeys.slice());
  // Firing when the window loses the focus: the hold ends there, and the
  // finger lifted later lets go of nothing more.
  await screen.fingers("touchStart", [[7, " "]]);
  await sleep(300);
  await page.evaluate(() => window.dispatchEvent(new Event("blur")));
  await sleep(200);
  await screen.fingers("touchEnd", []);
  await sleep(300);
  const beforeHidden = await page.evaluate(() => window.zodavezoKeys.slice());
  // Another app comes to the front, and the player comes back.
  await page.evaluate(setHidden, true);
  await sleep(1000);
  await page.evaluate(setHidden, false);
  await sleep(500);
  await screen.tapEntry(MENU.restart);
  await sleep(800);
  await screen.fingers("touchStart", [[6, "Escape"]]);
  await screen.fingers("touchEnd", []);
  await sleep(600);
  await screen.tapEntry(MENU.exit);
  await page.waitForSelector("#ended:not([hidden])", { timeout: 5000 });
  const files = {};
  for (const name of ["zodavezo.tape", "zodavezo-trace.json"]) {
    files[name] = Buffer.from(await page.evaluate((file) => Array.from(Module.FS.readFile("/" + file)), name));
  }
  return { afterCancel, beforeHidden, files,
           keys: await page.evaluate(() => window.zodavezoKeys.slice()) };
}

// What the trace says of each pass: turned (-1, 0, 1), shots fired,
// thrusting, the menu and the run's state.
function passes(trace) {
  const lines = trace.toString().trim().split("\n").map((line) => JSON.parse(line));
  const states = lines.filter((line) => line.phase !== undefined);
  const shots = (state) => (state.spheres || []).filter((s) => s.sType === 1 && s.active).length;
  return {
    quit: lines[lines.length - 1].quit === true,
    died: states.some((state) => state.phase === "dead"),
    passes: states.slice(1).map((state, i) => {
      const before = states[i];
      let turn = state.ship.angle - before.ship.angle;
      turn = Math.atan2(Math.sin(turn), Math.cos(turn));
      return { turn: Math.abs(turn) < 1e-9 ? 0 : Math.sign(turn), fired: shots(state) > shots(before),
               thrusting: state.thrusting, inMenu: state.inMenu, paused: state.paused,
               menuIndex: state.menuIndex, running: state.running };
    }),
  };
}

function checkRun(run, played) {
  const all = played.passes;
  check(all.some((p) => p.turn !== 0 && p.fired && !p.thrusting),
        "two fingers at once: the ship turns and fires in the same passes");
  check(all.some((p) => p.turn !== 0 && p.fired && p.thrusting),
        "three fingers at once: it turns, thrusts and fires in the same passes");
  const slide = run.keys.join(",").includes("down ArrowLeft,up ArrowLeft,down ArrowRight,up ArrowRight");
  check(slide && all.some((p) => p.turn > 0) && all.some((p) => p.turn < 0),
        "a finger sliding onto another control moves its hold there: the ship turns both ways; " +
        run.keys.join(","));
  const downs = (keys) => keys.filter((key) => key.startsWith("down")).length;
  const ups = (keys) => keys.filter((key) => key.startsWith("up")).length;
  check(run.afterCancel[run.afterCancel.length - 1] === "up ArrowUp" &&
        downs(run.afterCancel) === ups(run.afterCancel),
        "a cancelled touch lets go: every key held was let go; " + run.afterCancel.join(","));
  check(run.beforeHidden.slice(run.afterCancel.length).join() === "down  ,up  ",
        "the window blurred lets go of a held control; " + run.beforeHidden.join(","));
  const opened = all.findIndex((p) => p.inMenu);
  check(opened > 0 && all[opened].paused && all[opened].menuIndex === 0 && !all[opened - 1].thrusting &&
        !run.beforeHidden.some((key) => key.endsWith("Escape")),
        "the page hidden opens the menu, paused, on Continue, with no key pressed");
  const moved = all.findIndex((p, i) => i > opened && p.menuIndex !== 0);
  check(moved > opened && all.slice(opened, moved).every((p) => p.inMenu && p.menuIndex === 0) &&
        all[moved].menuIndex === MENU.restart,
        "coming back finds the menu waiting on Continue until the tap on Restart");
  const restarted = all.findIndex((p, i) => i > opened && !p.running);
  check(restarted > opened &&
        all.slice(restarted + 1).some((p) => p.running && !p.inMenu && !p.paused),
        "a tap on Restart starts a new run");
  check(played.quit, "a tap on Exit ends the game as the keyboard's Exit does");
}

async function touchRun(site) {
  for (let attempt = 1; ; attempt++) {
    const page = await site.browser.newPage();
    try {
      await page.setViewport(SCREENS[1].viewport);
      await page.evaluateOnNewDocument(logKeys);
      const cdp = await page.target().createCDPSession();
      const screen = new TouchScreen(page, cdp);
      screen.base = site.base;
      const run = await playByTouch(page, screen);
      const played = passes(run.files["zodavezo-trace.json"]);
      if (played.died && attempt < ATTEMPTS) {
        console.log("a rock ended the touch-played run; again");
        continue;
      }
      checkRun(run, played);
      for (const [name, bytes] of Object.entries(run.files)) fs.writeFileSync(path.join(outDir, name), bytes);
      return;
    } finally {
      await page.close();
    }
  }
}


// The layout grid: sizes from 320 x 480 to 2560 x 1440 in both
// orientations, and squat ones such as 500 x 553.
const GRID_WIDTHS = [320, 500, 844, 1280, 2560];
const GRID_HEIGHTS = [480, 553, 768, 1440];
const GRID_MORE = [[390, 844], [844, 390], [360, 640], [553, 500], [1024, 768], [768, 1024],
                   [1440, 2560], [1366, 700]];
const GRID = GRID_WIDTHS.flatMap((width) => GRID_HEIGHTS.map((height) => [width, height]))
  .concat(GRID_MORE);
const GRID_SHOTS = { "390x844": "grid-phone", "500x553": "grid-squat", "1024x768": "grid-tablet",
                     "1366x700": "grid-laptop", "844x390": "grid-phone-landscape" };

// What lies where it must not: a text over the field or a control, or off
// the screen; the field off the screen or gone.
function misplaced() {
  const shown = (element) => {
    const r = element.getBoundingClientRect();
    return r.width > 0 && r.height > 0;
  };
  const name = (element) => element.id || element.getAttribute("aria-label") || element.textContent;
  const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 &&
    a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
  const off = (r) => r.left < -0.5 || r.top < -0.5 || r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5;
  const canvas = document.getElementById("canvas");
  const texts = [...document.querySelectorAll("h1, main > p, #runs")].filter(shown);
  const solid = [canvas, ...document.querySelectorAll(".control")].filter(shown);
  const wrong = [];
  if (!shown(canvas) || off(canvas.getBoundingClientRect())) wrong.push("the field is off the screen");
  for (const text of texts) {
    const r = text.getBoundingClientRect();
    if (off(r)) wrong.push(`${name(text)} off the screen`);
    for (const other of solid) {
      if (overlap(r, other.getBoundingClientRect())) wrong.push(`${name(text)} over ${name(other)}`);
    }
  }
  return { wrong, fieldWidth: canvas.getBoundingClientRect().width,
           texts: texts.map((text) => text.id || text.tagName).join(",") };
}

async function layoutGrid(site) {
  // A run kept earlier, so that the list of earlier runs shows too.
  const first = await site.browser.newPage();
  await first.goto(site.base + "?record&trace", { waitUntil: "load" });
  await sleep(2500);
  await first.close();
  for (const touch of [false, true]) {
    const page = await site.browser.newPage();
    const watched = await watchPage(page);
    const device = touch ? { deviceScaleFactor: 2, isMobile: true, hasTouch: true } : { deviceScaleFactor: 1 };
    await page.setViewport({ width: GRID[0][0], height: GRID[0][1], ...device });
    await page.goto(site.base + "?record&trace", { waitUntil: "load" });
    await page.waitForSelector("#runs:not([hidden])");
    await page.$eval("#runs", (runs) => (runs.open = true));
    const failures = [];
    for (const [width, height] of GRID) {
      await page.setViewport({ width, height, ...device, isLandscape: touch && width > height });
      await sleep(150);
      const seen = await page.evaluate(misplaced);
      if (seen.wrong.length > 0) failures.push(`${width}x${height}: ${seen.wrong.join("; ")}`);
      const shot = GRID_SHOTS[`${width}x${height}`];
      if (shot) await page.screenshot({ path: path.join(outDir, `${shot}${touch ? "-touch" : ""}.png`) });
    }
    check(failures.length === 0, `${touch ? "touch" : "keyboard"}: on ${GRID.length} screen sizes ` +
          "no text lies over the field or under a control, and all stays on the screen; " + failures.join(" | "));
    await watched.expectClean(`the layout grid, ${touch ? "touch" : "keyboard"}`);
    await page.close();
  }
}

runChecks(async () => {
  fs.mkdirSync(outDir, { recursive: true });
  const site = await openSite(siteDir);
  try {
    await layouts(site);
    await layoutGrid(site);
    const engine = process.env.BROWSER || "chromium";
    if (engine !== "chromium") {
      console.log(`the touch-played run needs Chromium's several touch points (CDP); not run in ${engine}`);
    } else {
      await touchRun(site);
    }
  } finally {
    await site.close();
  }
});
