// Fits the page to the screen: the field whole, centred, at the largest
// size that keeps its shape and leaves room for the title and the key help
// (a keyboard device) or for the touch controls (body.touch): beside the
// field in landscape, where the thumbs rest at the sides, under it in
// portrait. Runs when the screen changes, never per
// frame. The canvas keeps its 794 x 600 pixels; only its CSS size changes.
"use strict";
(() => {
  const FIELD_WIDTH = 794;  // field pixels
  const FIELD_HEIGHT = 600;
  const TITLE_ROOM = 34;    // CSS px above the field for the title
  const TEXT_ROOM = 56;     // CSS px below it for the key help and the tape chooser
  const TEXT_GAP = 4;       // CSS px between two texts
  const ENDED_TEXT_TOP = 0.4;  // of the screen's height: the texts over an ended game
  const SIDE_ROOM = 110;    // CSS px, the least width of a column of controls
  const BELOW_ROOM = 150;   // CSS px, the least height of the controls under the field
  const BELOW_MOST = 280;   // CSS px, the most height they take when there is more
  // A whole number of device pixels per field pixel keeps every pixel sharp,
  // as long as it keeps at least this share of the largest size.
  const SHARP_SHARE = 0.8;

  const canvas = document.getElementById("canvas");
  const title = document.querySelector("h1");
  const ended = document.getElementById("ended");
  const texts = ["keys", "ended", "tape-status", "tapes"]
    .map((id) => document.getElementById(id)).filter((text) => text !== null);
  const pads = [document.getElementById("pad-left"), document.getElementById("pad-right")];

  const fit = (width, height) => Math.max(0, Math.min(width / FIELD_WIDTH, height / FIELD_HEIGHT));

  // The CSS scale of the field and how its pixels are drawn: whole device
  // pixels per field pixel where that costs little; otherwise the largest
  // size, nearest-neighbour while a field pixel still covers a device pixel
  // (none is lost), smoothed below that (thin lines fade, never vanish).
  function sharpen(scale, ratio) {
    const device = scale * ratio;
    const whole = Math.floor(device);
    if (whole >= 1 && whole >= device * SHARP_SHARE) return [whole / ratio, "pixelated"];
    return [scale, device >= 1 ? "pixelated" : "auto"];
  }

  function place(element, left, top, width, height) {
    Object.assign(element.style, { left: left + "px", top: top + "px",
                                   width: width + "px", height: height + "px" });
  }

  function layOut() {
    const width = document.documentElement.clientWidth;
    const height = document.documentElement.clientHeight;
    const ratio = window.devicePixelRatio || 1;
    const snap = (value) => Math.round(value * ratio) / ratio;
    const touch = document.body.classList.contains("touch");
    // The room the field may take: [left, top, width, height].
    let room = [0, TITLE_ROOM, width, height - TITLE_ROOM - TEXT_ROOM];
    let mode = "text";
    if (touch) {
      mode = width >= height ? "beside" : "below";
      room = mode === "beside" ? [SIDE_ROOM, 0, width - 2 * SIDE_ROOM, height]
                               : [0, 0, width, height - BELOW_ROOM];
    }
    const [scale, rendering] = sharpen(fit(room[2], room[3]), ratio);
    const fieldWidth = FIELD_WIDTH * scale;
    const fieldHeight = FIELD_HEIGHT * scale;
    let left = snap(room[0] + (room[2] - fieldWidth) / 2);
    let top = snap(room[1] + (room[3] - fieldHeight) / 2);
    if (mode === "below") {
      // The field and the controls as one block, the controls at the bottom
      // where the thumbs are.
      const padHeight = Math.min(BELOW_MOST, height - fieldHeight);
      top = snap(Math.max(0, (height - padHeight - fieldHeight) / 2));
      const padTop = height - padHeight;
      place(pads[0], 0, padTop, width / 2, padHeight);
      place(pads[1], width / 2, padTop, width - width / 2, padHeight);
    } else if (mode === "beside") {
      left = snap((width - fieldWidth) / 2);
      place(pads[0], 0, 0, left, height);
      place(pads[1], left + fieldWidth, 0, width - left - fieldWidth, height);
    }
    place(canvas, left, top, fieldWidth, fieldHeight);
    canvas.style.imageRendering = rendering;
    canvas.dataset.layout = mode;
    title.style.top = Math.max(0, top - TITLE_ROOM + 4) + "px";
    // The texts never cover a game under way: under the field, or in the
    // left column between its two rows of controls. Over an ended game
    // (the controls gone) they stand in the middle.
    if (mode === "text" || mode === "below") {
      stackTexts(top + fieldHeight + 8, 0, width);
    } else if (!ended.hidden) {
      stackTexts(Math.round(height * ENDED_TEXT_TOP), 0, width);
    } else {
      stackTexts(pads[0].firstElementChild.getBoundingClientRect().bottom + 8, 0, left);
    }
  }

  // The texts one under the other from `top` in the column [left, left +
  // width), the ones shown only.
  function stackTexts(top, left, width) {
    for (const text of texts) {
      Object.assign(text.style, { left: left + "px", top: top + "px", width: width + "px" });
      if (text.offsetHeight > 0) top += text.offsetHeight + TEXT_GAP;
    }
  }

  layOut();
  window.addEventListener("resize", layOut);
  window.addEventListener("orientationchange", layOut);
  // touch.js tells when the touch controls come or go.
  document.addEventListener("zodavezo-layout", layOut);
  // A text shown, hidden or rewritten moves the ones under it: laid out
  // again then, never per frame.
  const changes = new MutationObserver(layOut);
  for (const text of texts) {
    changes.observe(text, { attributes: true, attributeFilter: ["hidden"], childList: true,
                            subtree: true, characterData: true });
  }
})();
