// Replays a tape with the game's own --replay, exactly as the native builds
// replay it; the result is the game's exit status (0: the tape was played,
// to its end or until stopped), and a refused tape is named with the
// game's own message. Escape or a touch on the field stops a replay, as
// Escape does in the native game. With { trace: true } the replay's trace
// is offered once it ends.
//
//   playTape(source, name, { trace })   before startGame; source is the
//                       tape's bytes, or a promise of them or of {name, bytes}
//   tapeFromLink(value)  a promise of {name, bytes} of a tape of this site
//   pickedTape()         a promise of the tape chosen or dropped earlier
//   offerTapeChooser({ trace })  the file button and dropping on the page:
//                       the tape is kept and the page reloads to replay it
//                       (a game under way cannot become a replay in place)

import { canvas, holdStart, onAbort, onErrorLine, onExit, readFile, setArguments,
         writeFile } from "./game.js";
import { pressKey } from "./keys.js";
import { bytesLink, link, ownGameLink, say } from "./page_text.js";
import { keepPicked, readPicked } from "./tape_store.js";

const REPLAY_PATH = "/replay.tape";
const TRACE_PATH = "/zodavezo-trace.json";
const TRACE_NAME = "zodavezo-trace.json";
const MAX_TAPE_BYTES = 64 << 20;  // hours of play; anything larger is refused

const tooLarge = () => new Error("the file is larger than any tape");

export async function tapeFromLink(value) {
  let url;
  try {
    url = new URL(value, location.href);
  } catch {
    throw new Error(`"${value}" is not an address`);
  }
  // Only this site's own files: a link must not make the page fetch from
  // elsewhere. A redirection to another site fails too (same-origin mode).
  if (url.origin !== location.origin) {
    throw new Error(`${url.origin} is another site; the page plays tapes of its own site only`);
  }
  const response = await fetch(url, { mode: "same-origin", credentials: "same-origin" });
  if (!response.ok) throw new Error(`the server answers ${response.status}`);
  const bytes = new Uint8Array(await response.arrayBuffer());
  if (bytes.length > MAX_TAPE_BYTES) throw tooLarge();
  const name = decodeURIComponent(url.pathname.split("/").pop()) || url.pathname;
  return { name, bytes };
}

export const pickedTape = () => readPicked();

async function pick(file, trace) {
  if (!file) return;
  try {
    if (file.size > MAX_TAPE_BYTES) throw tooLarge();
    await keepPicked(file.name, new Uint8Array(await file.arrayBuffer()));
    location.assign("?picked" + (trace ? "&trace" : ""));
  } catch (error) {
    say(`Cannot open ${file.name}: ${error.message}`);
  }
}

export function offerTapeChooser({ trace }) {
  document.getElementById("tape-file").addEventListener("change", (event) => {
    pick(event.target.files[0], trace);
  });
  document.addEventListener("dragover", (event) => event.preventDefault());
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    pick(event.dataTransfer.files[0], trace);
  });
}

// The game names its tape "/replay.tape" in its messages; the page names
// it as the player knows it.
const complaint = (text, name) => {
  const prefix = "zodavezo: " + REPLAY_PATH + ":";
  return text.startsWith(prefix) ? `${name}:${text.slice(prefix.length)}` : text;
};

function sayEnd(status, complaints, stopped, trace) {
  if (status !== 0) {
    say(`The tape was refused: ${complaints.join(" ") || "status " + status}. `, ownGameLink());
    return;
  }
  const parts = [stopped ? "The replay was stopped. " : "The tape has ended. ",
                 link("Play it again", location.href), " · ", ownGameLink()];
  const traced = trace ? readFile(TRACE_PATH) : null;
  if (traced !== null) parts.push(" · ", bytesLink("Save " + TRACE_NAME, traced, TRACE_NAME));
  say(...parts);
}

export function playTape(source, shownName, { trace = false } = {}) {
  setArguments(["--replay", REPLAY_PATH].concat(trace ? ["--trace", TRACE_PATH] : []));
  const tape = Promise.resolve(source)
    .then((got) => (got instanceof Uint8Array ? { name: shownName, bytes: got } : got));
  tape.catch(() => {});  // answered once the game asks for it, below
  let name = shownName;
  const complaints = [];
  let running = false;
  let stopped = false;  // by the player, as far as the page can tell
  document.getElementById("keys").hidden = true;
  say(`Loading ${name}…`);
  // The game starts once the tape is among its files; a tape that cannot
  // be had leaves the game unstarted and the page usable.
  holdStart(() => tape.then((got) => {
    name = got.name;
    writeFile(REPLAY_PATH, got.bytes);
    say(`Replaying ${name}. Escape or a touch on the field stops it.`);
    running = true;
  }, (error) => {
    say(`Cannot play the tape ${name}: ${error.message}. `, ownGameLink());
    throw error;
  }));
  onErrorLine((text) => complaints.push(complaint(text, name)));
  onExit((status) => {
    running = false;
    sayEnd(status, complaints, stopped, trace);
  });
  onAbort((what) => say(`The replay stopped: ${what}. `, ownGameLink()));
  window.addEventListener("keydown", (event) => {
    if (event.key === "Escape") stopped = running;
  });
  canvas.addEventListener("touchstart", (event) => {
    event.preventDefault();
    if (running) pressKey("Escape");
  });
}
