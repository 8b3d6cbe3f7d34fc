// What the browser page tests share: the browser launched headless through
// puppeteer-core (from NODE_PATH) with a profile of its own, the site served
// from a folder, a check that prints a line, and a sleep. BROWSER in the
// environment picks the engine: "chromium" (the default) or "firefox"
// (Debian's firefox-esr over WebDriver BiDi); `engine` says which runs, for
// the few checks that need Chromium's DevTools protocol (several touch
// points at once), which run in Chromium only and say so.
//
//   const { openSite, check, sleep, engine } = require("./page_support.cjs");
//   const site = await openSite(siteDir);  // site.browser, site.base, site.server
//   ...
//   await site.close();
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve } = require("./static_server.cjs");

const CHROMIUM = "/usr/bin/chromium";
const CHROMIUM_FLAGS = [
  "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
];
const FIREFOX = "/usr/bin/firefox-esr";
const ENGINES = ["chromium", "firefox"];
const engine = process.env.BROWSER || "chromium";
if (!ENGINES.includes(engine)) {
  console.error(`BROWSER=${engine}: the page tests run in ${ENGINES.join(" or ")}`);
  process.exit(2);
}

// Firefox's keyboard over WebDriver BiDi knows the space bar by its
// character only; Chromium takes both, so " " is sent for "Space" in both.
const KEY_NAMES = { Space: " " };
function plainKeys(page) {
  for (const name of ["down", "up", "press"]) {
    const send = page.keyboard[name].bind(page.keyboard);
    page.keyboard[name] = (key, ...rest) => send(KEY_NAMES[key] || key, ...rest);
  }
  return page;
}

// The engine BROWSER names (or `which`), headless, with its own profile in
// `profile`.
// chromiumFlags are Chromium's command-line switches; Firefox has none of
// them and runs at one device pixel a CSS pixel headless anyway.
async function launch(profile, chromiumFlags = [], options = {}, which = engine) {
  const browser = which === "firefox"
    ? await puppeteer.launch({ browser: "firefox", executablePath: FIREFOX, headless: true,
                               userDataDir: profile, ...options })
    : await puppeteer.launch({ executablePath: CHROMIUM, headless: true, userDataDir: profile,
                               args: [...CHROMIUM_FLAGS, ...chromiumFlags], ...options });
  const newPage = browser.newPage.bind(browser);
  browser.newPage = async (...args) => plainKeys(await newPage(...args));
  return browser;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const counts = { passed: 0 };
function check(condition, what) {
  if (!condition) throw new Error(what);
  counts.passed += 1;
  console.log("ok: " + what.split(";")[0]);
}

async function openSite(siteDir, extraFlags = []) {
  const server = await serve(siteDir);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `zodavezo-${engine}-`));
  let browser;
  try {
    browser = await launch(profile, extraFlags);
  } catch (error) {
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  let serving = true;
  const stopServer = () => {
    if (!serving) return;
    serving = false;
    server.closeAllConnections();
    server.close();
  };
  return {
    browser,
    server,
    base: `http://127.0.0.1:${server.address().port}/`,
    stopServer,  // the site gone, the browser still open
    close: async () => {
      await browser.close();
      stopServer();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Runs main, then prints "N passed, N failed" and exits 1 on a failure.
function runChecks(main) {
  main().then(() => console.log(`${counts.passed} passed, 0 failed`)).catch((error) => {
    console.error("FAILED: " + (error && error.stack ? error.stack : error));
    console.log(`${counts.passed} passed, 1 failed`);
    process.exit(1);
  });
}

module.exports = { openSite, launch, engine, check, sleep, runChecks, counts };
