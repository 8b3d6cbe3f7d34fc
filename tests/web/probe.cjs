// A copy of the site whose page carries a small probe for the tests: every
// Content-Security-Policy violation and page error is noted in the tab's
// sessionStorage (so it outlives a reload), the frames handed to the canvas
// are counted, and the blobs the page makes are kept by their URL (a test
// reads a link's file with window.zodavezoBlob(a.href)), and the game's
// memory is window.zodavezoMemory. The probe is a file of the site loaded first thing
// after the page's policy, so it reports under that policy in every engine,
// also where a test cannot listen to the console (WebKit's WebDriver).
//
//   const root = probedSite(siteDir);      // a temporary folder; remove it after
//   await page.evaluate(PROBE_NOTES);      // the notes so far, an array of strings
//   window.zodavezoFrames                  // in the page: frames drawn so far
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");

const PROBE_FILE = "test-probe.js";
const NOTES_KEY = "zodavezo-probe";
const PROBE = `"use strict";
(() => {
  const note = (what) => {
    const notes = JSON.parse(sessionStorage.getItem("${NOTES_KEY}") || "[]");
    notes.push(what);
    sessionStorage.setItem("${NOTES_KEY}", JSON.stringify(notes));
  };
  document.addEventListener("securitypolicyviolation", (event) => note(
    \`CSP violation: \${event.violatedDirective} blocked \${event.blockedURI} at \${event.sourceFile}:\${event.lineNumber}\`));
  window.addEventListener("error", (event) => note(\`page error: \${event.message} at \${event.filename}:\${event.lineno}\`));
  window.addEventListener("unhandledrejection", (event) => note(\`unhandled rejection: \${event.reason}\`));
  // The files the page offers are blobs; the page's policy keeps a test's
  // fetch() from reading them, so the probe keeps each blob by its URL.
  const blobs = new Map();
  const makeUrl = URL.createObjectURL;
  URL.createObjectURL = (blob) => {
    const url = makeUrl.call(URL, blob);
    blobs.set(url, blob);
    return url;
  };
  const dropUrl = URL.revokeObjectURL;
  URL.revokeObjectURL = (url) => {
    blobs.delete(url);
    dropUrl.call(URL, url);
  };
  window.zodavezoBlob = (url) => blobs.get(url);
  // The game's memory, for the benchmarks that watch it.
  for (const name of ["instantiate", "instantiateStreaming"]) {
    const instantiate = WebAssembly[name];
    if (!instantiate) continue;
    WebAssembly[name] = async (...args) => {
      const made = await instantiate.apply(WebAssembly, args);
      window.zodavezoMemory = made.instance.exports.memory;
      return made;
    };
  }
  window.zodavezoFrames = 0;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    window.zodavezoFrames += 1;
    return put.apply(this, args);
  };
})();
`;
// An expression for puppeteer's page.evaluate; WebDriver's execute takes
// "return " + PROBE_NOTES.
const PROBE_NOTES = `JSON.parse(sessionStorage.getItem("${NOTES_KEY}") || "[]")`;
const CSP_META = /<meta http-equiv="Content-Security-Policy"[^>]*>/i;

function probedSite(siteDir) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "zodavezo-probed-site-"));
  fs.cpSync(siteDir, root, { recursive: true });
  fs.writeFileSync(path.join(root, PROBE_FILE), PROBE);
  const page = path.join(root, "index.html");
  const html = fs.readFileSync(page, "utf8");
  const tag = `<script src="${PROBE_FILE}"></script>`;
  const probed = CSP_META.test(html) ? html.replace(CSP_META, (meta) => meta + tag)
                                     : html.replace(/<head>/i, "<head>" + tag);
  fs.writeFileSync(page, probed);
  return root;
}

module.exports = { probedSite, PROBE_NOTES };
