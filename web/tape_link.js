// A run in a link: the page's own address with the tape in its fragment,
// `#tape=` followed by the tape's bytes compressed with gzip (RFC 1952) and
// written in base64url without padding. The fragment never reaches a server,
// so a link shares a run without hosting a file.
//
//   import { TAPE_FRAGMENT, LinkError, linkOfTape, tapeOfLink } from "./tape_link.js";
//   const href = await linkOfTape(bytes, location.href);  // the page's address, #tape=…
//   try {
//     const bytes = await tapeOfLink(location.hash);       // "#tape=…" or "tape=…"
//   } catch (error) {
//     if (error instanceof LinkError) say(error.message); // why the link is damaged
//   }
//
// Whether the bytes are a tape the game takes is the game's to say: it
// refuses anything else with its own message, as for a tape file.

export const TAPE_FRAGMENT = "tape=";
// A tape larger than any the page records: a link cannot make the page
// inflate more than this (a gzip stream can grow a thousandfold).
const MAX_TAPE_BYTES = 64 << 20;
const GZIP_MAGIC = [0x1f, 0x8b];
const GZIP_HEADER_BYTES = 10;
const BYTES_PER_BTOA = 0x8000;  // String.fromCharCode takes this many arguments safely

// Why a link gives no tape, in words for the player.
export class LinkError extends Error {}

export const DAMAGE = {
  empty: "the link holds no tape: nothing follows #tape=",
  cut: "the link is cut short: the compressed tape in it stops before its end",
  characters: "the link holds characters that no run's link has",
  notGzip: "the link does not hold a gzip-compressed tape",
  tooLarge: "the link's tape is larger than any tape",
};

function base64url(bytes) {
  let text = "";
  for (let at = 0; at < bytes.length; at += BYTES_PER_BTOA) {
    text += String.fromCharCode(...bytes.subarray(at, at + BYTES_PER_BTOA));
  }
  return btoa(text).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

function bytesOfBase64url(text) {
  const bad = text.search(/[^A-Za-z0-9_-]/);
  if (bad >= 0) {
    throw new LinkError(`${DAMAGE.characters} ("${text[bad]}" at character ${bad + 1} of its tape)`);
  }
  // Four characters carry three bytes; one left over carries none whole.
  if (text.length % 4 === 1) throw new LinkError(DAMAGE.cut);
  const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
  return Uint8Array.from(binary, (char) => char.charCodeAt(0));
}

async function gzip(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream("gzip"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

function checkGzipHeader(bytes) {
  const magic = bytes.subarray(0, GZIP_MAGIC.length);
  if (magic.some((byte, i) => byte !== GZIP_MAGIC[i])) throw new LinkError(DAMAGE.notGzip);
  if (bytes.length < GZIP_HEADER_BYTES) throw new LinkError(DAMAGE.cut);
}

// Reads the inflated stream as it comes, and stops it once it passes the
// largest tape.
async function readBounded(reader, parts) {
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) return;
    size += value.length;
    if (size > MAX_TAPE_BYTES) {
      await reader.cancel();
      throw new LinkError(DAMAGE.tooLarge);
    }
    parts.push(value);
  }
}

// A gzip stream that stops early fails only when closed, at its missing
// end; one with wrong data fails on the data itself.
async function gunzip(bytes) {
  checkGzipHeader(bytes);
  const stream = new DecompressionStream("gzip");
  const writer = stream.writable.getWriter();
  const parts = [];
  const reading = readBounded(stream.readable.getReader(), parts);
  reading.catch(() => {});  // awaited below, after the writes say where it failed
  let damage = DAMAGE.notGzip;
  try {
    await writer.write(bytes);
    damage = DAMAGE.cut;
    await writer.close();
    await reading;
  } catch {
    await reading.catch((error) => {
      if (error instanceof LinkError) damage = error.message;
    });
    throw new LinkError(damage);
  }
  return new Uint8Array(await new Blob(parts).arrayBuffer());
}

// The link of a tape: `pageAddress` without its query (a link replays; it
// does not record) and with the tape as its fragment.
export async function linkOfTape(bytes, pageAddress) {
  const url = new URL(pageAddress);
  url.search = "";
  url.hash = TAPE_FRAGMENT + base64url(await gzip(bytes));
  return url.href;
}

// The tape of a link's fragment ("#tape=…", with or without the "#").
export async function tapeOfLink(fragment) {
  const text = fragment.replace(/^#/, "");
  if (!text.startsWith(TAPE_FRAGMENT)) throw new LinkError("the link holds no tape");
  const encoded = text.slice(TAPE_FRAGMENT.length);
  if (encoded.length === 0) throw new LinkError(DAMAGE.empty);
  return gunzip(bytesOfBase64url(encoded));
}
