// The page's service worker: it keeps the page, its script, wasm and data, the
// manifest and the icons in a cache named for this build, so that a second visit
// starts without the network. The build writes its version in below, from the
// files themselves, so a new build is a new worker with a new cache.
"use strict";
const kVersion = "@FAILSAFE_BUILD_VERSION@";
const kCache = "failsafe-" + kVersion;
const kFiles = [
  "failsafe.html",
  "failsafe.js",
  "failsafe.wasm",
  "failsafe.data",
  "failsafe.webmanifest",
  "icons/failsafe-32.png",
  "icons/failsafe-48.png",
  "icons/failsafe-64.png",
  "icons/failsafe-128.png",
  "icons/failsafe-256.png",
];

self.addEventListener("install", (event) => {
  // Past any HTTP cache: the files must be this build's, all of them.
  const requests = kFiles.map((file) => new Request(file, { cache: "reload" }));
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(requests)));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith("failsafe-") && name !== kCache)
                                        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// A page that runs another build's script would fetch this build's wasm: so the new
// worker takes over only when the page says its own files have all arrived.
self.addEventListener("message", (event) => {
  if (event.data === "take-over") {
    self.skipWaiting();
  }
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(caches.open(kCache).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((cached) => cached || fetch(request))));
});
