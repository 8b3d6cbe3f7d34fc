// The clip maker, run as a Web Worker from the site's clip_worker.js: makes
// the animated WebP of a run's last seconds with the runner itself
// (zodavezo-clip.js: zodavezo-sim's own code), so the clip is byte for byte
// what `zodavezo-sim --tape T --webp OUT --from S` writes on Linux.
//
//   const worker = new Worker("clip_worker.js");
//   worker.postMessage({ tape: bytes, lastSeconds: 10 });
//   worker.onmessage = ({ data }) => ...
//     { type: "progress", stage: "reading", passes }  the first run, learning the run's clock
//     { type: "progress", stage: "drawing", done }    the clip's run, done from 0 to 1
//     { type: "clip", bytes, from }                   the WebP, and S as given to the runner
//     { type: "error", message }                      why there is no clip
//
// Two runs of the runner: the first replays the tape for its trace, whose
// clock gives the run's length; the second writes the clip from S, that
// length less lastSeconds (0 for a shorter run), in whole milliseconds.
"use strict";
importScripts("zodavezo-clip.js");  // defines the factory ZodavezoClip

const TAPE_PATH = "/run.tape";
const CLIP_PATH = "/clip.webp";
const WASM_FILE = "zodavezo-clip.wasm";
const PROGRESS_EVERY_PASSES = 50;
const MS_PER_SECOND = 1000;

let compiled = null;
const compiledRunner = () => {
  compiled ??= fetch(WASM_FILE)
    .then((response) => {
      if (!response.ok) throw new Error(`the clip maker's ${WASM_FILE} answers ${response.status}`);
      return response.arrayBuffer();
    })
    .then((bytes) => WebAssembly.compile(bytes));
  return compiled;
};

// Runs the runner's main once in a fresh instance with the tape among its
// files; onLine gets each line of its standard output. Resolves to the
// instance once main has returned, with its exit status and what it said
// on its error output.
async function runRunner(args, tape, onLine) {
  const wasm = await compiledRunner();
  const complaints = [];
  const runner = await ZodavezoClip({
    print: onLine,
    printErr: (text) => complaints.push(text),
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm));
      return {};
    },
  });
  runner.FS.writeFile(TAPE_PATH, tape);
  const status = runner.callMain(args);
  return { runner, status, complaints };
}

const refusal = (complaints, status) =>
  complaints.join(" ").replace(/^zodavezo-sim: /, "") || `the runner stopped with status ${status}`;

// The run's length in seconds of its game clock, from the first pass's
// line to the last line that has a clock (the clip's time 0 is the first
// pass's clock).
async function runSeconds(tape) {
  let first = null;
  let last = null;
  let passes = 0;
  const onLine = (line) => {
    const clock = /"clock":([-0-9.e+]+)/.exec(line);
    if (clock === null) return;
    last = Number(clock[1]);
    if (/^\{"pass":1,/.test(line)) first = last;
    passes += 1;
    if (passes % PROGRESS_EVERY_PASSES === 0) postMessage({ type: "progress", stage: "reading", passes });
  };
  const { status, complaints } = await runRunner(["--tape", TAPE_PATH], tape, onLine);
  if (status !== 0) throw new Error(refusal(complaints, status));
  if (first === null) throw new Error("the tape holds no pass of the game");
  return { seconds: last - first, passes };
}

// S as the runner reads it: a plain decimal of whole milliseconds.
const fromSeconds = (seconds, lastSeconds) =>
  (Math.max(0, Math.round((seconds - lastSeconds) * MS_PER_SECOND)) / MS_PER_SECOND).toFixed(3);

async function makeClip(tape, lastSeconds) {
  const { seconds, passes } = await runSeconds(tape);
  const from = fromSeconds(seconds, lastSeconds);
  let lines = 0;
  const onLine = () => {
    lines += 1;
    if (lines % PROGRESS_EVERY_PASSES === 0) {
      postMessage({ type: "progress", stage: "drawing", done: Math.min(1, lines / passes) });
    }
  };
  const args = ["--tape", TAPE_PATH, "--webp", CLIP_PATH, "--from", from];
  const { runner, status, complaints } = await runRunner(args, tape, onLine);
  if (status !== 0) throw new Error(refusal(complaints, status));
  return { bytes: runner.FS.readFile(CLIP_PATH), from };
}

self.onmessage = async ({ data }) => {
  try {
    const { bytes, from } = await makeClip(new Uint8Array(data.tape), data.lastSeconds);
    postMessage({ type: "clip", bytes, from }, [bytes.buffer]);
  } catch (error) {
    postMessage({ type: "error", message: error.message || String(error) });
  }
};
