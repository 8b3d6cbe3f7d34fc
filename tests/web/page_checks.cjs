// What the page tests watch and ask in any engine (puppeteer's common API):
// the page's errors and Content-Security-Policy violations, the bytes behind
// a link the page made, and where the game's menu entries are.
//
//   const watched = await watchPage(page);   // before its first goto
//   ...
//   await watched.expectClean("the record page");  // no error, no violation
//   const bytes = await linkBytes(page, "#runs a[download]");
//   const { x, y } = await menuEntryPoint(page, MENU.restart);
"use strict";
const { check, sleep } = require("./page_support.cjs");

const MENU = { continue: 0, restart: 1, exit: 2 };

// Runs in the page before its scripts: every CSP violation, and every blob
// the page hands out by URL, so that a test reads a link's bytes without a
// fetch the page's policy would refuse.
function watchInPage() {
  window.zodavezoViolations = [];
  document.addEventListener("securitypolicyviolation", (event) => {
    window.zodavezoViolations.push(`${event.violatedDirective} ${event.blockedURI}`);
  });
  const blobs = new Map();
  window.zodavezoBlobs = blobs;
  const make = URL.createObjectURL;
  URL.createObjectURL = (blob) => {
    const url = make(blob);
    blobs.set(url, blob);
    return url;
  };
}

async function watchPage(page) {
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.evaluateOnNewDocument(watchInPage);
  return {
    errors,
    async expectClean(what) {
      const violations = await page.evaluate(() => window.zodavezoViolations || []);
      check(errors.length === 0 && violations.length === 0,
            `${what}: no page error and no Content-Security-Policy violation; ` +
            `errors ${JSON.stringify(errors)}, violations ${JSON.stringify(violations)}`);
    },
  };
}

async function linkBytes(page, selector) {
  const bytes = await page.$eval(selector, async (a) => {
    const blob = window.zodavezoBlobs.get(a.href);
    if (!blob) throw new Error(`${a.href} is no blob of the page`);
    return Array.from(new Uint8Array(await blob.arrayBuffer()));
  });
  return Buffer.from(bytes);
}

// The page point (CSS px) over a menu entry's centre, as the game lays its
// menu out (Module._zodavezo_menu_entry_center, field pixels).
async function menuEntryPoint(page, entry) {
  return page.evaluate((index) => {
    const packed = window.Module._zodavezo_menu_entry_center(index);
    const canvas = document.getElementById("canvas");
    const box = canvas.getBoundingClientRect();
    const fieldX = Math.floor(packed / 65536);
    const fieldY = packed % 65536;
    return { x: box.left + ((fieldX + 0.5) * box.width) / canvas.width,
             y: box.top + ((fieldY + 0.5) * box.height) / canvas.height };
  }, entry);
}

// The text of the page's tape status line once it matches PATTERN, within
// SECONDS; otherwise an error that says what the line says instead.
async function statusWhen(page, pattern, seconds) {
  const status = () => page.$eval("#tape-status", (line) => line.textContent);
  try {
    await page.waitForFunction((source) => new RegExp(source).test(
      document.getElementById("tape-status").textContent), { timeout: seconds * 1000, polling: 100 },
    pattern.source);
  } catch {
    throw new Error(`the page does not say ${pattern} within ${seconds} s; it says "${await status()}"`);
  }
  return status();
}

// Keys pressed for a while on a page at play.
async function play(page, ms) {
  const keys = ["ArrowLeft", "Space", "ArrowUp", "KeyL", "ArrowRight", "Space"];
  const end = Date.now() + ms;
  for (let i = 0; Date.now() < end; i++) {
    await page.keyboard.down(keys[i % keys.length]);
    await sleep(150);
    await page.keyboard.up(keys[i % keys.length]);
  }
}

module.exports = { MENU, watchPage, linkBytes, menuEntryPoint, statusWhen, play };
