// A first visit to the page, in the engine BROWSER names
// (tests/web/page_support.cjs), checked where it does not depend on timing:
// every file the page fetches as it loads, gzipped as a server would send
// it, comes to at most FIRST_LOAD_LIMIT bytes (what the service worker
// fetches besides for offline play is printed); and, in Chromium (the engine that reports layout shifts), nothing
// moves once painted on the phone's screen of Lighthouse's mobile preset
// (test_page.cjs checks a desktop's).
//
//   node test_first_load.cjs SITE_DIR
//
// puppeteer-core comes from NODE_PATH. Prints the files fetched with their
// gzipped sizes, the first load's total, one line per check and
// "N passed, N failed".
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { openSite, engine, check, sleep, runChecks } = require("./page_support.cjs");

const [siteDir] = process.argv.slice(2);
const FIRST_LOAD_LIMIT = 220000;  // bytes, gzipped
const LOAD_SECONDS = 60;
const QUIET_MS = 3000;            // no new request for this long: the load is over
// Lighthouse 12's mobile preset: a Moto G Power's screen.
const PHONE = { width: 412, height: 823, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true };

// Bytes of a file of the site as a server compressing at gzip -9 sends it.
const gzippedSize = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;

// Every layout shift from the start, kept by the page's own observer.
function watchShifts() {
  window.zodavezoShifts = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      if (!entry.hadRecentInput) window.zodavezoShifts.push(entry.value);
    }
  }).observe({ type: "layout-shift", buffered: true });
}

// The site's files among paths, each once, with their gzipped sizes.
function siteFiles(paths) {
  const names = [...paths].map((name) => (name.endsWith("/") ? name + "index.html" : name));
  return names.filter((name, i) => names.indexOf(name) === i && fs.existsSync(path.join(siteDir, name)))
    .map((name) => [name, gzippedSize(path.join(siteDir, name))]);
}

// The page's own requests make the first load; what the service worker
// fetches besides as it installs (the files a later visit may need
// offline) is printed apart.
async function firstLoad(site) {
  const served = new Set();
  const asked = new Set();
  site.server.on("request", (request) => served.add(new URL(request.url, "http://x").pathname));
  const page = await site.browser.newPage();
  page.on("request", (request) => {
    const url = new URL(request.url());
    if (url.origin + "/" === site.base) asked.add(url.pathname);
  });
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(site.base, { waitUntil: "load", timeout: LOAD_SECONDS * 1000 });
  for (let count = -1; count !== served.size;) {
    count = served.size;
    await sleep(QUIET_MS);
  }
  await page.close();
  const files = siteFiles(asked);
  for (const [name, size] of files) console.log(`  ${name.padEnd(28)} ${String(size).padStart(8)} bytes gzipped`);
  const total = files.reduce((sum, [, size]) => sum + size, 0);
  const named = new Set(files.map(([name]) => name));
  const besides = siteFiles(served).filter(([name]) => !named.has(name));
  const worker = besides.reduce((sum, [, size]) => sum + size, 0);
  console.log(`first load: ${total} bytes gzipped in ${files.length} files; the service worker ` +
              `fetches ${worker} more as it installs (${besides.map(([name]) => name).join(" ")})`);
  check(total <= FIRST_LOAD_LIMIT, `the first load is at most ${FIRST_LOAD_LIMIT} bytes gzipped in ` +
        `${engine}; ${total} bytes in ${files.length} files`);
}

async function shiftsOnPhone(site) {
  const context = await site.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(PHONE);
  await page.evaluateOnNewDocument(watchShifts);
  await page.goto(site.base, { waitUntil: "load", timeout: LOAD_SECONDS * 1000 });
  await sleep(QUIET_MS);
  const shifts = await page.evaluate(() => window.zodavezoShifts);
  check(shifts.length === 0, "nothing moves once painted on a phone's screen (412 x 823): a " +
        `cumulative layout shift of 0; ${shifts.join(" + ")}`);
  await context.close();
}

async function main() {
  const site = await openSite(siteDir, ["--force-device-scale-factor=1"]);
  try {
    if (engine === "chromium") {
      await shiftsOnPhone(site);
    } else {
      console.log(`(the layout-shift check runs in Chromium only: ${engine} reports no layout shifts)`);
    }
    await firstLoad(site);
  } finally {
    await site.close();
  }
}

runChecks(main);
