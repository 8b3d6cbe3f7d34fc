// The one owner of Emscripten's Module: the game's command line, its start,
// its exit status and error output, its memory files and the functions it
// exports. The other modules use these and never touch Module.
//
//   canvas                   the field's <canvas>
//   setArguments(list)       the game's command line; before startGame
//   holdStart(task)          the game's main waits for task() (async, run
//                            once the memory files exist); a task that
//                            fails leaves the game unstarted
//   startGame()              loads the game (zodavezo.js), once
//   onExit(listener)         listener(status): the game's exit status
//   onErrorLine(listener)    listener(line): each line of its error output
//   onAbort(listener)        listener(what): it crashed or could not load
//   gameState()              "waiting", "running" or "ended"
//   writeFile(path, bytes)   a memory file, e.g. a tape to replay
//   readFile(path)           a memory file's bytes, null when there is none
//   readFrom(path, offset)   its bytes from offset on (empty when none)
//   menuEntryCenter(entry)   {x, y}: the field pixel at the centre of the
//                            menu's entry (0 Continue, 1 Restart, 2 Exit),
//                            as the game lays it out; null before it runs

export const canvas = document.getElementById("canvas");

const GAME_SCRIPT = "zodavezo.js";
const PACKED_X = 65536;  // menuEntryCenter's answer: x * 65536 + y

const listeners = { exit: [], errorLine: [], abort: [] };
const holds = [];
let commandLine = [];
let state = "waiting";
let started = false;

const tell = (kind, value) => {
  for (const listener of listeners[kind]) listener(value);
};

export const onExit = (listener) => listeners.exit.push(listener);
export const onErrorLine = (listener) => listeners.errorLine.push(listener);
export const onAbort = (listener) => listeners.abort.push(listener);
export const gameState = () => state;

export function setArguments(list) {
  commandLine = list.slice();
}

export function holdStart(task) {
  holds.push(task);
}

// Each hold is one of Emscripten's run dependencies, taken before main.
function takeHolds(module) {
  holds.forEach((task, index) => {
    const name = "hold-" + index;
    module.addRunDependency(name);
    task().then(() => module.removeRunDependency(name), () => {});
  });
}

export function startGame() {
  if (started) return;
  started = true;
  const module = {
    canvas,
    arguments: commandLine,
    preRun: [() => takeHolds(module)],
    onRuntimeInitialized: () => {
      state = "running";
    },
    print: (text) => console.log(text),
    printErr: (text) => {
      console.error(text);
      tell("errorLine", text);
    },
    onExit: (status) => {
      state = "ended";
      tell("exit", status);
    },
    onAbort: (what) => {
      state = "ended";
      tell("abort", String(what));
    },
  };
  // The game's script reads its settings from the global Module.
  window.Module = module;
  const script = document.createElement("script");
  script.src = GAME_SCRIPT;
  script.addEventListener("error", () => {
    state = "ended";
    tell("abort", `${GAME_SCRIPT} could not be loaded`);
  });
  document.body.append(script);
}

const files = () => (window.Module && window.Module.FS) || null;

export function writeFile(path, bytes) {
  files().writeFile(path, bytes);
}

export function readFile(path) {
  const FS = files();
  if (FS === null || !FS.analyzePath(path).exists) return null;
  return FS.readFile(path);
}

// Reads only what is new: a tape of hours is copied a second's worth at a
// time.
export function readFrom(path, offset) {
  const FS = files();
  if (FS === null || !FS.analyzePath(path).exists) return new Uint8Array(0);
  const stream = FS.open(path, "r");
  try {
    const bytes = new Uint8Array(Math.max(0, stream.node.usedBytes - offset));
    FS.read(stream, bytes, 0, bytes.length, offset);
    return bytes;
  } finally {
    FS.close(stream);
  }
}

export function menuEntryCenter(entry) {
  const ask = window.Module && window.Module._zodavezo_menu_entry_center;
  if (state !== "running" || typeof ask !== "function") return null;
  const packed = ask(entry);
  return { x: Math.floor(packed / PACKED_X), y: packed % PACKED_X };
}
