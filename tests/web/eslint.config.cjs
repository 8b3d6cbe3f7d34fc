// The linter of the page's scripts (web/*.js), run by scripts/test-web.sh:
// ESLint's recommended rules, and short functions with names that say what
// they hold. The page's scripts are ES modules; the service worker is a
// classic worker script.
"use strict";
const js = require("@eslint/js");
const globals = require("globals");

const STYLE = {
  "no-var": "error",
  "prefer-const": "error",
  eqeqeq: "error",
  "no-implicit-globals": "error",
  "no-shadow": "error",
  "max-lines-per-function": ["error", { max: 40, skipBlankLines: true, skipComments: true }],
  "max-depth": ["error", 3],
  "max-params": ["error", 5],
  "max-len": ["error", { code: 110, ignoreStrings: true, ignoreTemplateLiterals: true }],
  "id-length": ["error", { min: 2, properties: "never", exceptions: ["a", "b", "i", "x", "y"] }],
};

module.exports = [
  js.configs.recommended,
  {
    files: ["web/**/*.js"],
    languageOptions: { ecmaVersion: 2022, sourceType: "module", globals: globals.browser },
    rules: STYLE,
  },
  {
    files: ["web/service-worker.js"],
    languageOptions: { sourceType: "script", globals: globals.serviceworker },
    // A worker's global scope is its own: no page shares it.
    rules: { "no-implicit-globals": "off" },
  },
  {
    // The clip maker's worker: a classic worker script beside the runner's
    // script, which defines ZodavezoClip.
    files: ["web/clip_worker.js"],
    languageOptions: { sourceType: "script",
                       globals: { ...globals.worker, ZodavezoClip: "readonly" } },
    rules: { "no-implicit-globals": "off" },
  },
];
