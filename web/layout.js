// Fits the page to the screen: the field whole, centred, at the largest
// size that keeps its shape and leaves room for the texts in a band under
// it, the title above it on a keyboard device, and the touch controls on a
// touch screen (body.touch): beside the field in landscape, where the
// thumbs rest at the sides, under it in portrait. The texts never lie over
// the field or under a control: their band is measured and kept free. Runs
// when the screen or a text changes, never per frame; shows the page once
// it is placed, so nothing moves after the first paint. The canvas keeps
// its 794 x 600 pixels; only its CSS size changes.
//
//   startLayout()   places the page now and whenever it changes
//   layOut()        places it again (touch.js, when the controls come)

const FIELD_WIDTH = 794;  // field pixels
const FIELD_HEIGHT = 600;
const TITLE_ROOM = 34;    // CSS px above the field for the title
const TEXT_ROOM = 56;     // CSS px below it at least for the texts on a keyboard device
const TEXT_GAP = 4;       // CSS px between two texts, and above the first
const SIDE_ROOM = 110;    // CSS px, the least width of a column of controls
const BELOW_ROOM = 150;   // CSS px, the least height of the controls under the field
const BELOW_MOST = 280;   // CSS px, the most height they take when there is more
// A whole number of device pixels per field pixel keeps every pixel sharp,
// as long as it keeps at least this share of the largest size.
const SHARP_SHARE = 0.8;

const canvas = document.getElementById("canvas");
const title = document.querySelector("h1");
const texts = ["keys", "ended", "tape-status", "sharing", "runs", "tapes"]
  .map((id) => document.getElementById(id));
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

// The texts shown, one under the other in the column [left, left + width)
// from `top`; returns the height they take.
function stackTexts(top, left, width) {
  let height = 0;
  for (const text of texts) {
    Object.assign(text.style, { left: left + "px", top: top + height + "px", width: width + "px" });
    if (text.offsetHeight > 0) height += TEXT_GAP + text.offsetHeight;
  }
  return height;
}

// Where the field may go and the texts' column, by the kind of screen:
// text (keys), beside (touch, landscape) or below (touch, portrait).
function modeOf(width, height) {
  if (!document.body.classList.contains("touch")) return "text";
  return width >= height ? "beside" : "below";
}

// The field's place and drawing for the room left by a band of texts of
// this height: {left, top, width, height, rendering}.
function placeField(mode, screen, band) {
  const [width, height, ratio] = screen;
  const snap = (value) => Math.round(value * ratio) / ratio;
  let room;  // [left, top, width, height] the field may take
  if (mode === "text") {
    room = [0, TITLE_ROOM, width, height - TITLE_ROOM - Math.max(TEXT_ROOM, band)];
  } else if (mode === "beside") {
    room = [SIDE_ROOM, 0, width - 2 * SIDE_ROOM, height - band];
  } else {
    room = [0, 0, width, height - BELOW_ROOM - band];
  }
  const [scale, rendering] = sharpen(fit(room[2], room[3]), ratio);
  const field = { width: FIELD_WIDTH * scale, height: FIELD_HEIGHT * scale, rendering };
  field.left = snap(room[0] + (room[2] - field.width) / 2);
  field.top = snap(room[1] + (room[3] - field.height) / 2);
  if (mode === "below") {
    // The field, its texts and the controls as one block, the controls at
    // the bottom where the thumbs are.
    const padHeight = Math.min(BELOW_MOST, height - field.height - band);
    field.top = snap(Math.max(0, (height - padHeight - band - field.height) / 2));
  }
  return field;
}

// The texts' column: the screen's width, or between the controls beside
// the field.
const columnOf = (mode, field, width) => (mode === "beside" ? [field.left, field.width] : [0, width]);

// The field with room for its texts: beside the controls the texts' column
// is the field's width, which the texts' band narrows in turn, so the two
// are measured again until the texts fit.
function placeWithTexts(mode, screen) {
  const first = mode === "beside" ? [SIDE_ROOM, screen[0] - 2 * SIDE_ROOM] : [0, screen[0]];
  let band = stackTexts(0, first[0], first[1]) + TEXT_GAP;
  let field = placeField(mode, screen, band);
  for (let tries = 0; mode === "beside" && tries < 3; tries++) {
    const column = columnOf(mode, field, screen[0]);
    const needed = stackTexts(0, column[0], column[1]) + TEXT_GAP;
    if (needed <= band) break;
    band = needed;
    field = placeField(mode, screen, band);
  }
  return field;
}

// The controls: under the field and its texts, as tall as they may be up
// to BELOW_MOST; or beside the field, each side whole.
function placePads(mode, field, screen, band) {
  const [width, height] = screen;
  if (mode === "below") {
    const padHeight = Math.min(BELOW_MOST, height - field.height - band);
    place(pads[0], 0, height - padHeight, width / 2, padHeight);
    place(pads[1], width / 2, height - padHeight, width - width / 2, padHeight);
  } else if (mode === "beside") {
    place(pads[0], 0, 0, field.left, height);
    place(pads[1], field.left + field.width, 0, width - field.left - field.width, height);
  }
}

export function layOut() {
  const width = document.documentElement.clientWidth;
  const height = document.documentElement.clientHeight;
  const mode = modeOf(width, height);
  const field = placeWithTexts(mode, [width, height, window.devicePixelRatio || 1]);
  place(canvas, field.left, field.top, field.width, field.height);
  canvas.style.imageRendering = field.rendering;
  canvas.dataset.layout = mode;
  title.style.top = Math.max(0, field.top - TITLE_ROOM + 4) + "px";
  const column = columnOf(mode, field, width);
  const band = stackTexts(field.top + field.height, column[0], column[1]) + TEXT_GAP;
  placePads(mode, field, [width, height], band);
  document.body.classList.add("placed");
}

export function startLayout() {
  layOut();
  window.addEventListener("resize", layOut);
  window.addEventListener("orientationchange", layOut);
  // A text shown, hidden, opened or rewritten changes the band: laid out
  // again then, never per frame.
  const changes = new MutationObserver(layOut);
  for (const text of texts) {
    changes.observe(text, { attributes: true, attributeFilter: ["hidden", "open"], childList: true,
                            subtree: true, characterData: true });
  }
}
