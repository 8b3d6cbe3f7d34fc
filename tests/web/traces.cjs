// What the page tests compare traces with: the Linux runner's trace of a
// tape, what it prints of a tape cut between two passes, and the first line
// where two traces differ.
//
//   const { linuxTrace, expectedOfCut, firstDifference } = require("./traces.cjs");
"use strict";
const { execFileSync } = require("child_process");

const RUN_SECONDS = 300;  // the longest the Linux runner may take on a tape

const linuxTrace = (sim, tape) =>
  execFileSync(sim, ["--tape", tape], { maxBuffer: 1 << 30, timeout: RUN_SECONDS * 1000 });

// What the Linux runner prints of a tape cut between two passes: the
// trace kept with it, then the quit of the pass the tape breaks off in. A
// dead pass ends with the menu's clock check, whose reading is the first
// item of the next tape line: a tape cut after a dead pass breaks off in
// that pass, whose trace line the page kept already.
function expectedOfCut(kept) {
  const lines = kept.toString().trimEnd().split("\n");
  const last = JSON.parse(lines[lines.length - 1]);
  if (last.phase === "dead") {
    const before = lines.slice(0, -1).map((line) => line + "\n").join("");
    return Buffer.from(before + `{"quit":true,"pass":${last.pass}}\n`);
  }
  return Buffer.concat([kept, Buffer.from(`{"quit":true,"pass":${last.pass + 1}}\n`)]);
}

function firstDifference(one, other) {
  const a = one.toString().split("\n");
  const b = other.toString().split("\n");
  for (let i = 0; i < Math.min(a.length, b.length); i++) {
    if (a[i] !== b[i]) return `line ${i + 1}: ${a[i].slice(0, 120)} against ${b[i].slice(0, 120)}`;
  }
  return `${a.length} lines against ${b.length}`;
}

module.exports = { linuxTrace, expectedOfCut, firstDifference };
