// The page's start: what the address asks for, and the modules wired to
// it. A run's link (#tape=…, tape_link.js), ?tape=URL (a file of this site)
// or ?picked (the tape chosen or dropped on the page) replays a tape;
// ?record keeps a tape of the run in this browser and offers the runs kept
// earlier; ?trace adds the game's own trace to any of these. Without them
// the game is played. A recorded run, and a tape watched to its end, can
// be shared (share.js).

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
// A run's link (tape_link.js). Sharing's modules load only when a page
// offers or opens a link, so a plain visit fetches none of them.
const TAPE_FRAGMENT = "#tape=";
const linked = location.hash.startsWith(TAPE_FRAGMENT);
const offerSharing = (tapeBytes) =>
  import("./share.js").then((sharing) => sharing.offerSharing(tapeBytes));
const LINKED_NAME = "the linked run";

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

// A tape replayed, then offered for sharing once watched to its end.
function watch(source, name) {
  const tape = Promise.resolve(source);
  playTape(tape, name, { trace });
  onExit((status) => {
    if (status === 0) tape.then((got) => offerSharing(() => got.bytes)).catch(() => {});
  });
}

// A run's link is read here, in the page: its tape never reached a server.
const linkedTape = () =>
  import("./tape_link.js").then(({ tapeOfLink }) => tapeOfLink(location.hash))
    .then((bytes) => ({ name: LINKED_NAME, bytes }));

// A page showing a run's link loads again for another link, and for its
// own "Play it again" (the same address, which would only scroll).
function reloadForLinks() {
  window.addEventListener("hashchange", () => {
    if (linked || location.hash.startsWith(TAPE_FRAGMENT)) location.reload();
  });
  document.addEventListener("click", (event) => {
    const a = event.target.closest && event.target.closest("a[href]");
    if (linked && a && !a.download && a.href === location.href) {
      event.preventDefault();
      location.reload();
    }
  });
}

// A recording's modules come only when asked for: a plain game loads less.
async function record() {
  const [{ currentRun, startRecording }, { offerEarlierRuns }] =
    await Promise.all([import("./recorder.js"), import("./earlier_runs.js")]);
  const run = startRecording({ trace });
  offerSharing(() => currentRun().tape).catch(() => {});  // the game plays on without it
  offerEarlierRuns(run).catch(() => {});  // the list says why
}

async function chooseWhatToPlay() {
  if (linked) {
    watch(linkedTape(), LINKED_NAME);
  } else if (asked.has("tape")) {
    const value = asked.get("tape");
    watch(tapeFromLink(value), value);
  } else if (asked.has("picked")) {
    watch(pickedTape(), "the chosen tape");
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
reloadForLinks();
startTouchControls();
offerTapeChooser({ trace });
await chooseWhatToPlay();
startLayout();
startGame();
if ("serviceWorker" in navigator) {
  navigator.serviceWorker.register("service-worker.js").catch(() => {});
}
