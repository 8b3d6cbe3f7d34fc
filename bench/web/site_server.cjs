// The site served as the README asks of a server, for the benchmarks that
// judge a first visit (Lighthouse): gzip for whoever accepts it, an ETag on
// every file with Cache-Control "no-cache" (every visit asks whether a file
// changed and a 304 answers, so a new page never meets a stale game), and
// the page's own Content-Security-Policy (read from its <meta>) as a header
// with frame-ancestors 'none' added.
//
//   const { serveSite } = require("./site_server.cjs");
//   const server = await serveSite(dir);   // server.address().port
"use strict";
const crypto = require("crypto");
const fs = require("fs");
const http = require("http");
const path = require("path");
const zlib = require("zlib");

const TYPES = {
  ".html": "text/html; charset=utf-8", ".css": "text/css", ".js": "text/javascript",
  ".mjs": "text/javascript",
  ".wasm": "application/wasm", ".png": "image/png", ".json": "application/json",
  ".webmanifest": "application/manifest+json", ".tape": "application/octet-stream",
};
const COMPRESSED = new Set([".html", ".css", ".js", ".mjs", ".wasm", ".json", ".webmanifest"]);
const CSP_META = /<meta http-equiv="Content-Security-Policy" content="([^"]*)"/i;

function pagePolicy(dir) {
  const page = fs.readFileSync(path.join(dir, "index.html"), "utf8");
  const found = CSP_META.exec(page);
  if (!found) return null;
  return found[1].replace(/;?\s*$/, "") + "; frame-ancestors 'none'";
}

// Each file's bytes, gzip and ETag, read once.
function siteFiles(dir) {
  const files = new Map();
  const walk = (folder) => {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      const file = path.join(folder, entry.name);
      if (entry.isDirectory()) {
        walk(file);
        continue;
      }
      const body = fs.readFileSync(file);
      const type = path.extname(file);
      files.set("/" + path.relative(dir, file).split(path.sep).join("/"), {
        body, type: TYPES[type] || "application/octet-stream",
        gzipped: COMPRESSED.has(type) ? zlib.gzipSync(body, { level: 9 }) : null,
        etag: '"' + crypto.createHash("sha256").update(body).digest("base64url").slice(0, 22) + '"',
      });
    }
  };
  walk(dir);
  return files;
}

function serveSite(dir) {
  const files = siteFiles(dir);
  const policy = pagePolicy(dir);
  const server = http.createServer((request, response) => {
    let name = new URL(request.url, "http://x").pathname;
    if (name.endsWith("/")) name += "index.html";
    const file = files.get(name);
    if (!file) {
      response.writeHead(404);
      response.end();
      return;
    }
    const headers = { "Content-Type": file.type, "Cache-Control": "no-cache", ETag: file.etag,
                      "X-Content-Type-Options": "nosniff", Vary: "Accept-Encoding" };
    if (policy && file.type.startsWith("text/html")) headers["Content-Security-Policy"] = policy;
    if (request.headers["if-none-match"] === file.etag) {
      response.writeHead(304, headers);
      response.end();
      return;
    }
    const gzip = file.gzipped && /\bgzip\b/.test(request.headers["accept-encoding"] || "");
    if (gzip) headers["Content-Encoding"] = "gzip";
    const body = gzip ? file.gzipped : file.body;
    headers["Content-Length"] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === "HEAD" ? undefined : body);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

module.exports = { serveSite };
