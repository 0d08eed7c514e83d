// Keeps the game for playing offline. Each build writes its own number and file list
// in here (scripts/web_package.py), so a new build served is a new worker: it fetches
// the new files beside the old ones while the old build plays on, then takes over and
// drops the old copy. Requests for the game's files are answered from the copy first;
// anything else goes to the network as usual.
"use strict";
const BUILD = "@BUILD@";
const FILES = @FILES@;
const CACHE = "inkway-" + BUILD;

self.addEventListener("install", (event) => {
  // "no-cache": the server is asked whether each file changed; it answers "not
  // modified" for those the page has just downloaded.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("inkway-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page under any query (?script=...) is the one page.
  const page = request.mode === "navigate";
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(page ? "./" : request, { ignoreSearch: page }).then((hit) => hit || fetch(request))));
});
