// The page's start: what the address asks for, and the modules wired to
// it. ?tape=URL (a file of this site) or ?picked (the tape chosen or dropped
// on the page) replays a tape; ?record keeps a tape of the run in this
// browser and offers the runs kept earlier; ?trace adds the game's own
// trace to any of these. Without them the game is played.

import { onAbort, onExit, readFile, setArguments, startGame } from "./game.js";
import { keepGameKeysFromScrolling } from "./keys.js";
import { startLayout } from "./layout.js";
import { bytesLink, ownGameLink, say } from "./page_text.js";
import { offerTapeChooser, pickedTape, playTape, tapeFromLink } from "./tape_player.js";
import { startTouchControls } from "./touch.js";

const TRACE_PATH = "/zodavezo-trace.json";
const TRACE_NAME = "zodavezo-trace.json";

const asked = new URLSearchParams(location.search);
const trace = asked.has("trace");

// Exit cannot close a browser tab: the game's loop stops, and the page says
// so.
function sayEnded() {
  document.getElementById("keys").hidden = true;
  document.getElementById("ended").hidden = false;
}

// A game played with ?trace offers its trace at the end.
function playTraced() {
  setArguments(["--trace", TRACE_PATH]);
  onExit(() => {
    const bytes = readFile(TRACE_PATH);
    if (bytes !== null) say(bytesLink("Save " + TRACE_NAME, bytes, TRACE_NAME));
  });
}

// A recording's modules come only when asked for: a plain game loads less.
async function record() {
  const [{ startRecording }, { offerEarlierRuns }] =
    await Promise.all([import("./recorder.js"), import("./earlier_runs.js")]);
  const run = startRecording({ trace });
  offerEarlierRuns(run).catch(() => {});  // the list says why
}

async function chooseWhatToPlay() {
  if (asked.has("tape")) {
    const value = asked.get("tape");
    playTape(tapeFromLink(value), value, { trace });
  } else if (asked.has("picked")) {
    playTape(pickedTape(), "the chosen tape", { trace });
  } else {
    onExit(sayEnded);
    if (asked.has("record")) {
      // Without its modules (an old cache, a broken network) the game is
      // played unrecorded, and the page says so.
      await record().catch((error) => say(`This run cannot be recorded: ${error.message}.`));
    } else if (trace) {
      playTraced();
    }
  }
  onAbort((what) => say(`The game stopped: ${what}. `, ownGameLink()));
}

keepGameKeysFromScrolling();
startTouchControls();
offerTapeChooser({ trace });
await chooseWhatToPlay();
startLayout();
startGame();
if ("serviceWorker" in navigator) {
  navigator.serviceWorker.register("service-worker.js").catch(() => {});
}
