// What the browser page tests share: the system's Chromium launched headless
// through puppeteer-core (from NODE_PATH) with a profile of its own, the
// site served from a folder, a check that prints a line, and a sleep.
//
//   const { openSite, check, sleep } = require("./page_support.cjs");
//   const site = await openSite(siteDir);  // site.browser, site.base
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

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const counts = { passed: 0 };
function check(condition, what) {
  if (!condition) throw new Error(what);
  counts.passed += 1;
  console.log("ok: " + what.split(";")[0]);
}

async function openSite(siteDir, extraFlags = []) {
  const server = await serve(siteDir);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "zodavezo-chromium-"));
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: CHROMIUM, headless: true, userDataDir: profile,
      args: [...CHROMIUM_FLAGS, ...extraFlags],
    });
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

module.exports = { openSite, check, sleep, runChecks, counts };
