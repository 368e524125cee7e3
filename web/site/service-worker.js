// Keeps the site's files, so that after the first visit the program starts
// with no network round trip at all, and offline. Every request is answered
// from the kept copy first; the network is asked only for what is not kept.
//
// How an update arrives: on every visit the browser fetches this script in
// the background. The build writes the site's files and a version made of
// their contents into it, so a changed site is a changed script: the new
// worker keeps the new files while the old page runs on, takes over, and
// drops the old copy; the next visit starts the new site.

// Written by the build (web/build_site.py): the files to keep and their version.
const FILES = [];
const VERSION = "";
const CACHE = `ueberholen-${VERSION}`;
const PAGE = new URL("./", self.location).href;

self.addEventListener("install", (event) => {
  // no-cache: the files of this version, not an older copy from the browser's cache.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: "no-cache" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith("ueberholen") && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    // The page is kept once, as "./", and also answers as index.html.
    const url = new URL(request.url);
    url.search = "";
    const kept = await cache.match(url.href === `${PAGE}index.html` ? PAGE : url.href);
    return kept ?? fetch(request);
  }));
});
