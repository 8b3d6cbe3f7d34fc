// Turns a tape file into the page's link of it, the way "Share this run"
// does (web/tape_link.js): `#tape=` and the tape gzipped (RFC 1952, node's
// zlib, another gzip than the browser's) in base64url without padding.
//
//   node tape_link.cjs TAPE PAGE_ADDRESS    # prints the link
//   const { linkOfTape } = require("./tape_link.cjs");
"use strict";
const fs = require("fs");
const zlib = require("zlib");

// node's "base64url" writes no padding.
const fragmentOf = (bytes) => "tape=" + zlib.gzipSync(bytes).toString("base64url");

function linkOfTape(bytes, pageAddress) {
  const url = new URL(pageAddress);
  url.search = "";
  url.hash = fragmentOf(bytes);
  return url.href;
}

if (require.main === module) {
  const [tape, pageAddress] = process.argv.slice(2);
  if (!tape || !pageAddress) {
    console.error("usage: node tape_link.cjs TAPE PAGE_ADDRESS");
    process.exit(2);
  }
  console.log(linkOfTape(fs.readFileSync(tape), pageAddress));
}

module.exports = { linkOfTape, fragmentOf };
