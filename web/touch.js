// The touch controls: each element with data-key acts as that key, sent as
// the keyboard's own events on the window, where the game hears the
// keyboard; so a run played by touch records and replays as one played on
// keys. A control is held while a finger is on it (the game polls the
// arrows and Space), by any number of fingers at once; a finger sliding
// onto another control moves its hold there. A finger lifted, a touch
// cancelled, the page hidden or the window blurred lets go. A tap on an
// entry of the game's menu chooses it, as the arrows and Enter would. The
// full-screen buttons enter the whole screen. Nothing here runs per frame.
"use strict";
(() => {
  // KeyboardEvent.key -> [code, keyCode] of the keys the controls send.
  const KEYS = {
    ArrowLeft: ["ArrowLeft", 37], ArrowRight: ["ArrowRight", 39], ArrowUp: ["ArrowUp", 38],
    ArrowDown: ["ArrowDown", 40], " ": ["Space", 32], p: ["KeyP", 80], l: ["KeyL", 76],
    Escape: ["Escape", 27], Enter: ["Enter", 13],
  };
  const FIRE_BUZZ_MS = 12;  // the haptic tick of a shot, where the device has one
  // The menu as the game draws it (field pixels): a 200 x 150 panel centred
  // on the 794 x 600 field, its entries one under the other from the top,
  // the selected one on a bar of this colour.
  const PANEL = { left: 297, top: 225, width: 200, height: 150 };
  const BAR = [80, 80, 144];
  const ENTRY_GAP = 8;     // field pixels between one entry and the next
  const BAR_MARGIN = 2;    // field pixels of bar above and below an entry's text
  const MENU_ENTRIES = 3;  // Continue, Restart, Exit

  const canvas = document.getElementById("canvas");

  function send(type, key) {
    const [code, keyCode] = KEYS[key];
    const event = new KeyboardEvent(type, {
      key, code, keyCode, which: keyCode, bubbles: true, cancelable: true });
    // SDL reads the legacy keyCode, which some browsers leave 0 in a made
    // event.
    if (event.keyCode !== keyCode) {
      Object.defineProperty(event, "keyCode", { value: keyCode });
      Object.defineProperty(event, "which", { value: keyCode });
    }
    window.dispatchEvent(event);
  }
  const press = (key) => { send("keydown", key); send("keyup", key); };

  // How many fingers hold each key, and which key each finger holds.
  const holds = new Map();
  const fingers = new Map();
  const shown = (key, held) => {
    for (const control of document.querySelectorAll(".control[data-key]")) {
      if (control.dataset.key === key) control.classList.toggle("held", held);
    }
  };
  function hold(key) {
    const count = holds.get(key) || 0;
    holds.set(key, count + 1);
    if (count > 0) return;
    send("keydown", key);
    shown(key, true);
    if (key === " " && navigator.vibrate) navigator.vibrate(FIRE_BUZZ_MS);
  }
  function letGo(key) {
    const count = holds.get(key) || 0;
    if (count > 1) {
      holds.set(key, count - 1);
    } else if (count === 1) {
      holds.delete(key);
      send("keyup", key);
      shown(key, false);
    }
  }
  function letGoOfAll() {
    fingers.clear();
    for (const key of [...holds.keys()]) {
      holds.set(key, 1);
      letGo(key);
    }
  }

  const controlAt = (x, y) => {
    const element = document.elementFromPoint(x, y);
    const control = element && element.closest(".control[data-key]");
    return control ? control.dataset.key : null;
  };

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
  for (const type of ["touchstart", "touchmove", "touchend", "touchcancel"]) {
    document.addEventListener(type, onTouch, { passive: false });
  }
  document.addEventListener("pointercancel", letGoOfAll);
  window.addEventListener("blur", letGoOfAll);
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) letGoOfAll();
  });

  // The controls show on a touch screen from the start, and on a keyboard
  // device with a touch screen from its first touch.
  function useTouch() {
    if (document.body.classList.contains("touch")) return;
    document.body.classList.add("touch");
    document.dispatchEvent(new Event("zodavezo-layout"));
  }
  if (window.matchMedia("(pointer: coarse)").matches) useTouch();
  window.addEventListener("touchstart", useTouch, { capture: true, passive: true });

  // The selected entry and the entry under a field point, read off the
  // picture on show; null when no menu is open.
  function menuChoice(fieldX, fieldY) {
    const context = canvas.getContext("2d");
    if (context === null) return null;
    const { data } = context.getImageData(PANEL.left, PANEL.top, PANEL.width, PANEL.height);
    const barRows = [];
    for (let y = 0; y < PANEL.height; y++) {
      for (let x = 0; x < PANEL.width; x++) {
        const i = (y * PANEL.width + x) * 4;
        if (data[i] === BAR[0] && data[i + 1] === BAR[1] && data[i + 2] === BAR[2]) {
          barRows.push(y);
          break;
        }
      }
    }
    if (barRows.length === 0) return null;
    // The bar spans an entry's text and its margins: the text's height
    // gives the entries' pitch.
    const barTop = barRows[0];
    const textHeight = barRows[barRows.length - 1] - barTop - 2 * BAR_MARGIN;
    const pitch = textHeight + ENTRY_GAP;
    const selected = Math.round((barTop + BAR_MARGIN) / pitch) - 1;
    const x = fieldX - PANEL.left;
    const y = fieldY - PANEL.top;
    if (x < 0 || x > PANEL.width || y < 0 || y > PANEL.height) return null;
    // Each entry owns the rows half a gap above and below it; the panel's
    // rows above the first and below the last belong to those.
    const under = Math.floor((y - pitch + ENTRY_GAP / 2) / pitch);
    return { selected, chosen: Math.min(MENU_ENTRIES - 1, Math.max(0, under)) };
  }

  canvas.addEventListener("pointerdown", (event) => {
    const box = canvas.getBoundingClientRect();
    const choice = menuChoice((event.clientX - box.left) * canvas.width / box.width,
                              (event.clientY - box.top) * canvas.height / box.height);
    if (choice === null) return;
    // All at once: the game's next event pump takes them together.
    const steps = (choice.chosen - choice.selected + MENU_ENTRIES) % MENU_ENTRIES;
    for (let step = 0; step < steps; step++) press("ArrowDown");
    press("Enter");
  });

  // The whole screen, where the Fullscreen API exists.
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
})();
