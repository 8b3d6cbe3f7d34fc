// Records the run (?record): the game writes its tape (and, asked, its
// trace) to memory files, and what is new of them is kept in the tape store
// about every second, when the page is hidden and when the game ends, so
// that a closed tab or a crash loses at most a second. Saves are queued,
// never dropped: one asked while another runs follows it. A save that
// fails is tried again on the next beat, and the page says why until one
// succeeds. Both files are read at one moment between two passes: the
// trace kept holds every pass whose input the tape kept holds.
//
//   startRecording({ trace })   before startGame: the game's arguments, the
//                               status line, the keeping; returns the run id
//   currentRun()                {run, tape, trace}: this run's bytes now
//   saveNow()                   a promise of the queued save's end

import { onExit, readFrom, setArguments } from "./game.js";
import { bytesLink, link, say } from "./page_text.js";
import { askToPersist, keepChunks, markSaved, newRunId, StoreFull } from "./tape_store.js";

const TAPE_PATH = "/zodavezo.tape";
const TRACE_PATH = "/zodavezo-trace.json";
const TAPE_NAME = "zodavezo.tape";
const TRACE_NAME = "zodavezo-trace.json";
const KEEP_EVERY_MS = 1000;

const run = newRunId();
const started = Date.now();
let files = [];                      // [file, path] of what the game writes
const kept = { tape: 0, trace: 0 };  // bytes of each file stored so far
let queue = Promise.resolve();
let queued = false;                  // a save waits in the queue, not yet begun
const problem = document.createElement("span");

export const currentRun = () => ({
  run, tape: readFrom(TAPE_PATH, 0), trace: readFrom(TRACE_PATH, 0) });

function why(error) {
  if (error instanceof StoreFull) {
    return `${error.message}: save or dismiss one of the earlier runs and this one will be kept`;
  }
  if (error && error.name === "QuotaExceededError") {
    return "the browser's storage for this site is full: save this tape before leaving the page";
  }
  return `${error && error.message ? error.message : error}: ` +
    "it is tried again every second; save the tape before leaving the page";
}

async function storeWhatIsNew() {
  const chunks = files.map(([file, path]) => ({ file, bytes: readFrom(path, kept[file]) }))
    .filter((chunk) => chunk.bytes.length > 0);
  if (chunks.length === 0) return;
  try {
    await keepChunks(run, started, chunks);
    for (const chunk of chunks) kept[chunk.file] += chunk.bytes.length;
    problem.replaceChildren();
  } catch (error) {
    problem.replaceChildren(document.createElement("br"),
                            "This run is not kept in this browser yet (" + why(error) + ").");
  }
}

export function saveNow() {
  if (!queued) {
    queued = true;
    queue = queue.then(() => {
      queued = false;
      return storeWhatIsNew();
    });
  }
  return queue;
}

// "Save tape" during the run: the tape as it is at the click, and the trace
// of the same moment (the tape last saved), so that the two agree.
function liveLinks(tracing) {
  let moment = null;
  const saving = (text, file, name, fresh) => {
    const a = link(text, "#", name);
    a.addEventListener("click", (event) => {
      if (fresh || moment === null) {
        const now = currentRun();
        moment = { tape: now.tape, trace: now.trace };
      }
      if (moment[file].length === 0) {
        event.preventDefault();
        return;
      }
      URL.revokeObjectURL(a.href);
      a.href = URL.createObjectURL(new Blob([moment[file]]));
    });
    return a;
  };
  const live = document.createElement("span");
  live.append(saving("Save tape", "tape", TAPE_NAME, true));
  if (tracing) live.append(" · ", saving("Save its trace", "trace", TRACE_NAME, false));
  return live;
}

// Once the game has ended, this run's whole files.
function offerWholeRun() {
  const parts = ["Recorded: "];
  for (const [file, path] of files) {
    const bytes = readFrom(path, 0);
    if (bytes.length === 0) continue;
    const name = file === "tape" ? TAPE_NAME : TRACE_NAME;
    const a = bytesLink("Save " + name, bytes, name);
    if (file === "tape") a.addEventListener("click", () => markSaved(run).catch(() => {}));
    parts.push(parts.length > 1 ? " · " : "", a);
  }
  say(...parts, problem);
}

export function startRecording({ trace }) {
  files = [["tape", TAPE_PATH]].concat(trace ? [["trace", TRACE_PATH]] : []);
  setArguments(["--record", TAPE_PATH].concat(trace ? ["--trace", TRACE_PATH] : []));
  say("Recording: ", liveLinks(trace), problem);
  askToPersist().catch(() => {});
  setInterval(saveNow, KEEP_EVERY_MS);
  addEventListener("pagehide", saveNow);
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") saveNow();
  });
  onExit(() => {
    saveNow();
    offerWholeRun();
  });
  return run;
}
