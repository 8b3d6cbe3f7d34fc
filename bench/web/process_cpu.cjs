// The processor time of a process and all its descendants, read from /proc:
// a browser's share of a core is this over a wall-clock interval.
//
//   const { treeCpuSeconds } = require("./process_cpu.cjs");
//   const seconds = treeCpuSeconds(browserPid);
"use strict";
const fs = require("fs");

const CLOCK_TICKS = 100;  // /proc's ticks a second on Linux

// CPU seconds so far of the process `root` and all its descendants.
function treeCpuSeconds(root) {
  const children = new Map();
  const cpu = new Map();
  for (const pid of fs.readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
    } catch {
      continue;  // gone meanwhile
    }
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    const parent = Number(fields[1]);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(pid));
    cpu.set(Number(pid), (Number(fields[11]) + Number(fields[12])) / CLOCK_TICKS);
  }
  let total = 0;
  const pending = [root];
  while (pending.length > 0) {
    const pid = pending.pop();
    total += cpu.get(pid) || 0;
    pending.push(...(children.get(pid) || []));
  }
  return total;
}

module.exports = { treeCpuSeconds };
