// "Share this run" and "Save a clip": the two controls a finished, running
// or watched run offers, and what they make.
//
//   import { offerSharing } from "./share.js";
//   offerSharing(() => tapeBytesNow());  // both controls in #sharing, shown
//
// - Share this run (data-action="share"): the page's own address with the
//   tape in its fragment (tape_link.js), offered through the Web Share API
//   where the browser has it, else copied to the clipboard, and always
//   shown as <a id="share-link">. A link past MAX_LINK_BYTES offers the tape
//   file instead, saying why.
// - Save a clip (data-action="clip"): the animated WebP of the run's last
//   CLIP_SECONDS of game clock, made by the clip maker (clip_worker.js,
//   fetched only now) in a worker while the page goes on, its progress
//   shown; offered as <a id="clip-link" download="….webp">, and through the
//   Web Share API on a browser that shares files.
import { linkOfTape } from "./tape_link.js";

// Longer links are cut by some of the apps a link is shared through.
const MAX_LINK_BYTES = 64 * 1024;
const CLIP_SECONDS = 10;
const CLIP_WORKER = "clip_worker.js";
const TAPE_NAME = "zodavezo.tape";
const CLIP_NAME = "zodavezo-clip.webp";
const BYTES_PER_KB = 1024;

const kilobytes = (bytes) => Math.ceil(bytes / BYTES_PER_KB);

function control(text, action) {
  const button = document.createElement("button");
  button.type = "button";
  button.className = "screen";
  button.dataset.action = action;
  button.textContent = text;
  return button;
}

function anchor(text, href, attributes = {}) {
  const a = document.createElement("a");
  a.textContent = text;
  a.href = href;
  Object.assign(a, attributes);
  return a;
}

const blobAddress = (bytes, type) => URL.createObjectURL(new Blob([bytes], { type }));

// Offers the link to the player's apps, else puts it on the clipboard;
// says which, or that the link is there to copy.
async function handOver(href) {
  if (navigator.share) {
    try {
      await navigator.share({ title: "A run of Zodavezo", url: href });
      return "";
    } catch (error) {
      if (error.name === "AbortError") return "";
    }
  }
  try {
    await navigator.clipboard.writeText(href);
    return " (copied)";
  } catch {
    return " (copy it from here)";
  }
}

async function share(tapeBytes, say) {
  const bytes = await tapeBytes();
  if (bytes.length === 0) return say("Nothing has been recorded yet.");
  const href = await linkOfTape(bytes, location.href);
  if (href.length > MAX_LINK_BYTES) {
    return say(`This run's link would take ${kilobytes(href.length)} KB, more than the ` +
               `${kilobytes(MAX_LINK_BYTES)} KB a link can be trusted to carry: `,
               anchor("save its tape", blobAddress(bytes), { download: TAPE_NAME }),
               " and share the file.");
  }
  const link = anchor("Link to this run", href, { id: "share-link" });
  say(link);
  link.after(await handOver(href));
}

// The clip maker runs in its own worker; a clip asked for twice is made
// once at a time.
function makeClip(bytes, say) {
  return new Promise((resolve, reject) => {
    const worker = new Worker(CLIP_WORKER);
    const finish = () => worker.terminate();
    worker.onmessage = ({ data }) => {
      if (data.type === "progress") {
        say(data.stage === "reading" ? "Making the clip: reading the run…"
          : `Making the clip: ${Math.floor(data.done * 100)} %`);
      } else {
        finish();
        if (data.type === "clip") resolve(data);
        else reject(new Error(data.message));
      }
    };
    worker.onerror = (event) => {
      finish();
      reject(new Error(event.message || "the clip maker did not start"));
    };
    worker.postMessage({ tape: bytes, lastSeconds: CLIP_SECONDS });
  });
}

function offerClip({ bytes, from }, say) {
  const file = new File([bytes], CLIP_NAME, { type: "image/webp" });
  const link = anchor(`Save the clip (${kilobytes(bytes.length)} KB)`, URL.createObjectURL(file),
                      { id: "clip-link", download: CLIP_NAME });
  link.dataset.from = from;
  const parts = [link];
  if (navigator.canShare && navigator.canShare({ files: [file] })) {
    const send = control("Share the clip", "share-clip");
    send.addEventListener("click", () => navigator.share({ files: [file] }).catch(() => {}));
    parts.push(" ", send);
  }
  say(...parts);
}

async function clip(tapeBytes, say) {
  const bytes = await tapeBytes();
  if (bytes.length === 0) return say("Nothing has been recorded yet.");
  say("Making the clip…");
  offerClip(await makeClip(bytes, say), say);
}

// Both controls, and the line where their results show, in #sharing.
// tapeBytes() gives the run's tape as it is at the click (or a promise of
// it).
export function offerSharing(tapeBytes) {
  const place = document.getElementById("sharing");
  const shown = document.createElement("span");
  const say = (...parts) => shown.replaceChildren(" ", ...parts);
  const bytesNow = async () => tapeBytes();
  const run = (job, button) => async () => {
    // Keys go to the game, never to a focused button (Space would press it).
    button.blur();
    button.disabled = true;
    try {
      await job(bytesNow, say);
    } catch (error) {
      say(`That did not work: ${error.message}`);
    } finally {
      button.disabled = false;
    }
  };
  const shareButton = control("Share this run", "share");
  const clipButton = control("Save a clip", "clip");
  shareButton.addEventListener("click", run(share, shareButton));
  clipButton.addEventListener("click", run(clip, clipButton));
  place.replaceChildren(shareButton, " ", clipButton, shown);
  place.hidden = false;
}
