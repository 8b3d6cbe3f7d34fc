// The one path by which the page sends the game a key: the keyboard's own
// events on the window, where the game hears the keyboard, so that a key
// sent by a touch control or by the tape player is recorded and replayed as
// a key pressed.
//
//   sendKey(type, key)            "keydown" or "keyup" of a KeyboardEvent.key
//                                 below ("ArrowLeft", " ", "p", "Escape"...)
//   pressKey(key)                 a keydown then a keyup
//   keepGameKeysFromScrolling()   the arrows and Space move the ship, never
//                                 the page

// KeyboardEvent.key -> [code, keyCode] of the keys the page sends.
const KEYS = {
  ArrowLeft: ["ArrowLeft", 37], ArrowRight: ["ArrowRight", 39], ArrowUp: ["ArrowUp", 38],
  ArrowDown: ["ArrowDown", 40], " ": ["Space", 32], p: ["KeyP", 80], l: ["KeyL", 76],
  Escape: ["Escape", 27], Enter: ["Enter", 13],
};
const SCROLLING_KEYS = new Set(["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", " "]);

export function sendKey(type, key) {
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

export function pressKey(key) {
  sendKey("keydown", key);
  sendKey("keyup", key);
}

export function keepGameKeysFromScrolling() {
  window.addEventListener("keydown", (event) => {
    if (SCROLLING_KEYS.has(event.key)) event.preventDefault();
  });
}
