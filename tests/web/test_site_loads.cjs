// The release's check of the site as shipped: served as it is by a plain
// static server, the page loads in the headless browser and the game draws
// its field (the canvas shows more than black) with no error on the page,
// and the licence texts are served beside it.
//
//   NODE_PATH=... node tests/web/test_site_loads.cjs SITE_DIR
"use strict";
const { openSite, check, runChecks, sleep } = require("./page_support.cjs");

const DRAW_LIMIT_MS = 60000;
const POLL_MS = 250;
// The first field shows the ship and a few rocks: some thousand pixels.
const MIN_LIT_PIXELS = 200;

// The pixels of the page's canvas that are not black, or 0 while there is
// no 2D canvas with a size yet.
function litPixels() {
  const canvas = document.querySelector("canvas");
  const context = canvas && canvas.width > 0 ? canvas.getContext("2d") : null;
  if (!context) return 0;
  const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
  let lit = 0;
  for (let i = 0; i < data.length; i += 4) {
    if (data[i] || data[i + 1] || data[i + 2]) lit += 1;
  }
  return lit;
}

async function waitForDrawing(page) {
  const deadline = Date.now() + DRAW_LIMIT_MS;
  let lit = 0;
  while (Date.now() < deadline && lit < MIN_LIT_PIXELS) {
    lit = await page.evaluate(litPixels);
    if (lit < MIN_LIT_PIXELS) await sleep(POLL_MS);
  }
  return lit;
}

async function served(page, name) {
  return page.evaluate(async (file) => {
    const response = await fetch(file);
    return { status: response.status, length: (await response.text()).length };
  }, name);
}

runChecks(async () => {
  const site = await openSite(process.argv[2]);
  try {
    const page = await site.browser.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(String(error)));
    await page.goto(site.base, { waitUntil: "load" });
    const lit = await waitForDrawing(page);
    check(lit >= MIN_LIT_PIXELS, `the field is drawn within ${DRAW_LIMIT_MS / 1000} s; ${lit} pixels lit`);
    check(errors.length === 0, `no error on the page; ${errors.join("; ")}`);
    for (const name of ["THIRD-PARTY.txt", "LICENSE.txt"]) {
      const answer = await served(page, name);
      check(answer.status === 200 && answer.length > 100,
        `${name} is served; status ${answer.status}, ${answer.length} characters`);
    }
  } finally {
    await site.close();
  }
});
