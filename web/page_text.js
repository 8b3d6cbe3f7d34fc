// What the page says about tapes and runs, in its status line (#tape-status),
// and the links it offers.
//
//   say(...parts)                   the status line is these texts and nodes
//   link(text, href, download)      an <a>; with download, a file to save
//   bytesLink(text, bytes, name)    a link that saves these bytes as name
//   ownGameLink()                   "Play a game of your own"

const status = document.getElementById("tape-status");

export const say = (...parts) => status.replaceChildren(...parts);

export function link(text, href, download) {
  const a = document.createElement("a");
  a.textContent = text;
  a.href = href;
  if (download) a.download = download;
  return a;
}

export const bytesLink = (text, bytes, name) =>
  link(text, URL.createObjectURL(new Blob([bytes])), name);

export const ownGameLink = () => link("Play a game of your own", "./");
