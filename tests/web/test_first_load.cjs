// A first visit to the page, checked where it does not depend on timing, in
// the engine BROWSER names (tests/web/page_support.cjs): every file the page
// fetches as it loads, gzipped as a server would send it, is at most
// FIRST_LOAD_LIMIT bytes; the page's tags (a Content-Security-Policy
// without 'unsafe-inline' or 'unsafe-eval' for scripts, a viewport that
// zooms, a meta description, a main landmark, no render-blocking script);
// no policy violation or page error while it loads and plays; and, in
// Chromium only (the one engine that reports layout shifts), nothing moves
// once painted: a cumulative layout shift of 0.
//
//   node test_first_load.cjs SITE_DIR
//
// puppeteer-core comes from NODE_PATH. Prints the files fetched and their
// gzipped sizes, one line per check and "N passed, N failed".
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { openSite, engine, check, sleep, runChecks } = require("./page_support.cjs");
const { probedSite, PROBE_NOTES } = require("./probe.cjs");

const [siteDir] = process.argv.slice(2);
const FIRST_LOAD_LIMIT = 220000;  // bytes, gzipped
const LOAD_SECONDS = 60;
const QUIET_MS = 3000;            // no new request for this long: the load is over
const PLAY_MS = 2000;

// Bytes of a file of the site as a server compressing at gzip -9 sends it.
const gzippedSize = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;

// Every layout shift from the start, kept by the page's own observer.
function watchShifts() {
  window.zodavezoShifts = [];
  if (!("PerformanceObserver" in window) ||
      !PerformanceObserver.supportedEntryTypes.includes("layout-shift")) return;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      if (!entry.hadRecentInput) window.zodavezoShifts.push(entry.value);
    }
  }).observe({ type: "layout-shift", buffered: true });
}

function pageTags() {
  const content = (selector) => {
    const element = document.querySelector(selector);
    return element ? element.getAttribute("content") : null;
  };
  return {
    policy: content('meta[http-equiv="Content-Security-Policy"]'),
    viewport: content('meta[name="viewport"]'),
    description: content('meta[name="description"]'),
    main: document.querySelectorAll('main, [role="main"]').length,
    blocking: [...document.querySelectorAll("script")]
      .filter((script) => script.type !== "module" && !script.defer && !script.async &&
                          !script.src.endsWith("/test-probe.js"))
      .map((script) => script.src || "an inline script"),
  };
}

// The script sources of a policy: its script-src, or its default-src.
function scriptSources(policy) {
  const directives = new Map(policy.split(";").map((part) => part.trim().split(/\s+/))
    .filter((words) => words[0]).map(([name, ...values]) => [name.toLowerCase(), values]));
  return directives.get("script-src") || directives.get("default-src") || [];
}

async function main() {
  const root = probedSite(siteDir);
  const site = await openSite(root, ["--force-device-scale-factor=1"]);
  const fetched = new Set();
  const server = site.server;
  server.on("request", (request) => fetched.add(new URL(request.url, "http://x").pathname));
  try {
    const page = await site.browser.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    if (engine === "chromium") await page.evaluateOnNewDocument(watchShifts);
    await page.goto(site.base, { waitUntil: "load", timeout: LOAD_SECONDS * 1000 });
    for (let count = -1; count !== fetched.size;) {
      count = fetched.size;
      await sleep(QUIET_MS);
    }
    // The page's own files as the build made them, without the test's probe.
    const files = [...fetched].filter((name) => name !== "/test-probe.js")
      .map((name) => (name.endsWith("/") ? name + "index.html" : name))
      .filter((name, i, all) => all.indexOf(name) === i && fs.existsSync(path.join(siteDir, name)));
    const tags = await page.evaluate(pageTags);
    const sources = scriptSources(tags.policy || "");
    check(tags.policy !== null && sources.includes("'self'") && !sources.includes("'unsafe-inline'") &&
          !sources.includes("'unsafe-eval'"), "the page's Content-Security-Policy runs only the site's " +
          "own scripts, without 'unsafe-inline' or 'unsafe-eval'; " + tags.policy);
    check(tags.viewport !== null && !/maximum-scale|user-scalable\s*=\s*(no|0)/i.test(tags.viewport),
          "the page zooms (no maximum-scale, no user-scalable=no); " + tags.viewport);
    check((tags.description || "").trim().length > 0, "the page has a meta description");
    check(tags.main === 1, `the page has one main landmark; ${tags.main}`);
    check(tags.blocking.length === 0, "no script blocks rendering; " + tags.blocking.join(", "));

    // A little play, then what the probe noted.
    for (const key of ["ArrowLeft", "Space", "ArrowUp", "KeyL"]) {
      await page.keyboard.down(key);
      await sleep(PLAY_MS / 4);
      await page.keyboard.up(key);
    }
    const frames = await page.evaluate(() => window.zodavezoFrames);
    check(frames > 0, `the game draws in ${engine}; ${frames} frames`);
    const notes = await page.evaluate(PROBE_NOTES);
    check(notes.length === 0, `no Content-Security-Policy violation or page error in ${engine}; ` +
          notes.join("; "));
    if (engine === "chromium") {
      const shifts = await page.evaluate(() => window.zodavezoShifts);
      const sum = shifts.reduce((a, b) => a + b, 0);
      check(sum === 0, `nothing moves once painted: a cumulative layout shift of 0; ${sum}`);
    } else {
      console.log(`(the layout-shift check runs in Chromium only: ${engine} reports no layout shifts)`);
    }
    // The size last, so that a heavy load still shows the checks above.
    let total = 0;
    for (const name of files) {
      const size = gzippedSize(path.join(siteDir, name));
      total += size;
      console.log(`  ${name.padEnd(28)} ${String(size).padStart(8)} bytes gzipped`);
    }
    check(total <= FIRST_LOAD_LIMIT, `the first load is at most ${FIRST_LOAD_LIMIT} bytes gzipped; ` +
          `${total} bytes in ${files.length} files`);
    console.log(`first load: ${total} bytes gzipped in ${files.length} files`);
  } finally {
    await site.close();
    fs.rmSync(root, { recursive: true, force: true });
  }
}

runChecks(main);
