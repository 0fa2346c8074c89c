// The page's service worker: keeps one build's files (the page, the program, its packed data,
// the level pictures and the policy page) so that a page opened once plays without a network.
// The build writes the version and the file list (cmake/web_offline.cmake); a new build is a
// new cache, and the old one goes once the new is complete.
"use strict";
const VERSION = "@GP_WEB_VERSION@";
const CACHE = "gamepack-" + VERSION;
const FILES = [@GP_WEB_FILES@];
const SCOPE = self.registration.scope;
const PAGE = new URL("index.html", SCOPE).href;

self.addEventListener("install", (event) => {
    // All or nothing: a cache that misses a file would fail a game later, without a network.
    event.waitUntil(caches.open(CACHE)
        .then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: "reload"}))))
        .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((n) => n.startsWith("gamepack-") && n !== CACHE)
            .map((n) => caches.delete(n))))
        .then(() => self.clients.claim()));
});

// The page answers its own addresses, whatever their parameters (they change nothing in the
// file); the other files answer their own address. Anything else goes to the network.
self.addEventListener("fetch", (event) => {
    const request = event.request;
    if (request.method !== "GET") return;
    const url = new URL(request.url);
    if (url.origin !== self.location.origin) return;
    const file = url.origin + url.pathname;
    const page = file === PAGE || file === SCOPE;
    event.respondWith(caches.open(CACHE)
        .then((cache) => cache.match(page ? PAGE : request, {ignoreSearch: page}))
        .then((hit) => hit || fetch(request)));
});
