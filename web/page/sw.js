'use strict';
// Keeps the app's files for offline use. Each build writes its own version and
// file list here (scripts/web.sh), so a new build installs a new cache beside
// the old one and, once active, deletes the old one: never a mix of two builds.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'tarot-' + VERSION;

self.addEventListener('install', (event) => {
  // Straight from the server: an HTTP cache must not mix an older file into this build.
  const fresh = FILES.map((f) => new Request(f, { cache: 'reload' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(fresh)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('tarot-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// The app's own files come from the cache (the address's options do not matter
// to them); anything else goes to the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const lookup = request.mode === 'navigate' ? caches.match('./', { cacheName: CACHE, ignoreSearch: true })
                                             : caches.match(request, { cacheName: CACHE, ignoreSearch: true });
  event.respondWith(lookup.then((hit) => hit || fetch(request)));
});
