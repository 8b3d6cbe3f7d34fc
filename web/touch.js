// The touch controls: each element with data-key acts as that key, sent
// through keys.js, so a run played by touch records and replays as one
// played on keys. A control is held while a finger is on it (the game
// polls the arrows and Space), by any number of fingers at once; a finger
// sliding onto another control moves its hold there. A finger lifted, a
// touch cancelled, the page hidden or the window blurred lets go. Touches
// on the field are the game's own (SDL's finger events: a tap on a menu
// entry chooses it). The full-screen buttons enter the whole screen.
// Nothing here runs per frame.
//
//   startTouchControls()   the controls, shown on a touch screen from the
//                          start, and on any other from its first touch

import { layOut } from "./layout.js";
import { sendKey } from "./keys.js";

const FIRE_BUZZ_MS = 12;  // the haptic tick of a shot, where the device has one

// How many fingers hold each key, and which key each finger holds.
const holds = new Map();
const fingers = new Map();

function showHeld(key, held) {
  for (const control of document.querySelectorAll(".control[data-key]")) {
    if (control.dataset.key === key) control.classList.toggle("held", held);
  }
}

function hold(key) {
  const count = holds.get(key) || 0;
  holds.set(key, count + 1);
  if (count > 0) return;
  sendKey("keydown", key);
  showHeld(key, true);
  if (key === " " && navigator.vibrate) navigator.vibrate(FIRE_BUZZ_MS);
}

function letGo(key) {
  const count = holds.get(key) || 0;
  if (count > 1) {
    holds.set(key, count - 1);
  } else if (count === 1) {
    holds.delete(key);
    sendKey("keyup", key);
    showHeld(key, false);
  }
}

function letGoOfAll() {
  fingers.clear();
  for (const key of [...holds.keys()]) {
    holds.set(key, 1);
    letGo(key);
  }
}

function controlAt(x, y) {
  const element = document.elementFromPoint(x, y);
  const control = element && element.closest(".control[data-key]");
  return control ? control.dataset.key : null;
}

function onTouch(event) {
  if (!event.target.closest || !event.target.closest(".pad")) return;
  if (event.target.closest("[data-action]")) return;  // a button: its click acts
  event.preventDefault();  // no emulated mouse, no long-press menu
  const down = event.type === "touchstart" || event.type === "touchmove";
  for (const touch of event.changedTouches) {
    const before = fingers.get(touch.identifier) || null;
    const now = down ? controlAt(touch.clientX, touch.clientY) : null;
    if (now === before) continue;
    if (before !== null) letGo(before);
    if (now !== null) {
      hold(now);
      fingers.set(touch.identifier, now);
    } else {
      fingers.delete(touch.identifier);
    }
  }
}

function useTouch() {
  if (document.body.classList.contains("touch")) return;
  document.body.classList.add("touch");
  layOut();
}

// The whole screen, where the Fullscreen API exists.
function offerFullScreen() {
  const canFill = document.fullscreenEnabled && document.documentElement.requestFullscreen;
  for (const button of document.querySelectorAll("[data-action=fullscreen]")) {
    button.hidden = !canFill;
    button.addEventListener("click", () => {
      button.blur();  // Space must fire, not press the button again
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else {
        document.documentElement.requestFullscreen({ navigationUI: "hide" }).catch(() => {});
      }
    });
  }
}

export function startTouchControls() {
  for (const type of ["touchstart", "touchmove", "touchend", "touchcancel"]) {
    document.addEventListener(type, onTouch, { passive: false });
  }
  document.addEventListener("pointercancel", letGoOfAll);
  window.addEventListener("blur", letGoOfAll);
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) letGoOfAll();
  });
  if (window.matchMedia("(pointer: coarse)").matches) useTouch();
  window.addEventListener("touchstart", useTouch, { capture: true, passive: true });
  offerFullScreen();
}
