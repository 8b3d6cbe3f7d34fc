// Lighthouse on the site, as a first visit sees it, for docs/performance.md:
//
//   node lighthouse_bench.cjs SITE_DIR LIGHTHOUSE_BIN OUT_DIR [RUNS]
//
// The site is served by bench/web/site_server.cjs (gzip, cache headers and
// the page's policy, as the README asks of a server). Lighthouse (pinned at
// 12.2.3 by bench/web/lighthouse/package-lock.json) runs RUNS times (3
// unless given) on each preset, mobile and desktop, with the system's
// Chromium; the medians of the four categories' scores, of the cumulative
// layout shift, of the largest contentful paint and of the bytes fetched
// are printed, and each run's report is kept in OUT_DIR.
"use strict";
const { execFile } = require("child_process");
const fs = require("fs");
const path = require("path");
const { serveSite } = require("./site_server.cjs");

const [siteDir, lighthouse, outDir, runsArgument] = process.argv.slice(2);
const RUNS = Number(runsArgument || 3);
const RUN_SECONDS = 240;
const CATEGORIES = ["performance", "accessibility", "best-practices", "seo"];
const PRESETS = ["mobile", "desktop"];

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

function runLighthouse(url, preset, report) {
  const args = [url, "--output=json", `--output-path=${report}`, "--quiet",
                `--only-categories=${CATEGORIES.join(",")}`,
                "--chrome-flags=--headless=new --no-sandbox --disable-gpu"];
  if (preset === "desktop") args.push("--preset=desktop");
  return new Promise((resolve, reject) => {
    execFile(lighthouse, args, { env: { ...process.env, CHROME_PATH: "/usr/bin/chromium" },
                                 timeout: RUN_SECONDS * 1000, maxBuffer: 1 << 26 },
             (error, stdout, stderr) => {
               if (error) reject(new Error(`lighthouse ${preset}: ${error.message}\n${stderr.slice(-2000)}`));
               else resolve(JSON.parse(fs.readFileSync(report, "utf8")));
             });
  });
}

function figures(result) {
  const audit = (name) => result.audits[name] || {};
  return {
    scores: CATEGORIES.map((name) => Math.round(100 * result.categories[name].score)),
    cls: audit("cumulative-layout-shift").numericValue,
    lcp: audit("largest-contentful-paint").numericValue,
    bytes: audit("total-byte-weight").numericValue,
    lost: CATEGORIES.flatMap((name) => result.categories[name].auditRefs
      .filter((ref) => ref.weight > 0 && audit(ref.id).score !== null && audit(ref.id).score < 1)
      .map((ref) => `${ref.id} ${audit(ref.id).score}`)),
  };
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const server = await serveSite(siteDir);
  const url = `http://127.0.0.1:${server.address().port}/`;
  try {
    console.log(`Lighthouse, median of ${RUNS} runs: ${CATEGORIES.join(" / ")}`);
    for (const preset of PRESETS) {
      const runs = [];
      for (let run = 1; run <= RUNS; run++) {
        const result = await runLighthouse(url, preset, path.join(outDir, `${preset}-${run}.json`));
        runs.push(figures(result));
      }
      const scores = CATEGORIES.map((_, i) => median(runs.map((one) => one.scores[i])));
      const all = runs.map((one) => one.scores[0]).join(" ");
      console.log(`${preset.padEnd(8)} ${scores.join(" / ")} (performance in each run: ${all}); ` +
                  `CLS ${median(runs.map((one) => one.cls)).toFixed(3)}, ` +
                  `LCP ${median(runs.map((one) => one.lcp)).toFixed(0)} ms, ` +
                  `${median(runs.map((one) => one.bytes))} bytes fetched`);
      const lost = [...new Set(runs.flatMap((one) => one.lost))];
      if (lost.length > 0) console.log(`         points lost in some run: ${lost.join(", ")}`);
    }
  } finally {
    server.close();
  }
}

main().catch((error) => {
  console.error("FAILED: " + error.message);
  process.exit(1);
});
