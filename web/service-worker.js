// Keeps the site playable offline once loaded. Its own files only, named in
// the lists below, which the build writes with a cache name of its own
// (a hash of the files): a new site is a new worker, whose cache replaces
// the old one. The installed files are fetched when the worker installs;
// the ones on demand (large files a page may never need) are kept once a
// page asks for them. The network comes first, so that a new site is taken
// as soon as it is served; the copies answer when there is no network.
// Anything else (tapes opened by link, other sites) passes by untouched.
"use strict";
const CACHE = "zodavezo-@SITE_HASH@";
const INSTALLED = "@SITE_INSTALLED@".split(" ");
const ON_DEMAND = "@SITE_ON_DEMAND@".split(" ").filter((name) => name !== "");

const scope = new URL(self.registration.scope);

// The listed name of a request's file ("./" for the page itself, whatever
// its ?query), or null for anything the worker leaves alone.
function listedName(request) {
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== scope.origin ||
      !url.pathname.startsWith(scope.pathname)) {
    return null;
  }
  const name = url.pathname.slice(scope.pathname.length) || "./";
  return INSTALLED.includes(name) || ON_DEMAND.includes(name) ? name : null;
}

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(INSTALLED)));
  self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name !== CACHE)
                                        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

async function fresh(request, name) {
  const key = new URL(name, scope).href;
  try {
    const response = await fetch(request);
    if (response.ok && response.type === "basic") {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(key, copy));
    }
    return response;
  } catch (error) {
    const kept = await caches.match(key, { cacheName: CACHE });
    if (kept) return kept;
    throw error;
  }
}

self.addEventListener("fetch", (event) => {
  const name = listedName(event.request);
  if (name !== null) event.respondWith(fresh(event.request, name));
});
