'use strict';
// Keeps the app's files for offline use, each under its versioned address
// (name?v=HASH, written here by scripts/web.sh). One cache holds them all: a new
// build adds the files whose address changed and drops those no build of its
// names any more, so a returning visitor downloads only what changed.
//
// Nothing is downloaded twice: the page's own requests pass through here and
// are kept as they arrive; at install only the page's small files are taken,
// from the browser's HTTP cache where the visit has just put them.
// This build: @VERSION@
const SHELL = @SHELL@;
const FILES = new Set(@FILES@.map((f) => new URL(f, self.location).href));
const CACHE = 'tarot-files';

self.addEventListener('install', (event) => {
  const page = new URL('./', self.location);
  event.waitUntil(caches.open(CACHE).then(async (cache) => {
    // The page as the visit that installs this opened it (its address may carry
    // options), from the browser's HTTP cache where that visit put it.
    const open = (await self.clients.matchAll({ type: 'window', includeUncontrolled: true }))
      .map((c) => new URL(c.url)).find((u) => u.origin === page.origin && u.pathname === page.pathname);
    await Promise.all(SHELL.map(async (f) => {
      const url = new URL(f, self.location).href;
      if (f !== './' && await cache.match(url)) return;
      // A versioned address always names the same bytes, so any copy will do; the
      // page itself is fetched afresh at every visit made online (below).
      const response = await fetch(f === './' && open ? open.href : url, { cache: 'force-cache' });
      if (response.ok) await cache.put(url, response);
    }));
  }).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.keys().then((keys) => Promise.all(keys
        .filter((r) => !FILES.has(r.url) && r.url !== new URL('./', self.location).href)
        .map((r) => cache.delete(r)))))
      .then(() => caches.keys())
      .then((names) => Promise.all(names.filter((n) => n.startsWith('tarot-') && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// The page itself: from the network when there is one (so a new build shows at
// once), else the copy kept. A versioned file: the copy kept, else the network,
// kept for next time. Anything else goes to the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    const page = new URL('./', self.location).href;
    event.respondWith(fetch(request).then((response) => {
      if (response.ok && url.pathname === new URL(page).pathname) {
        const copy = response.clone();
        caches.open(CACHE).then((cache) => cache.put(page, copy));
      }
      return response;
    }).catch(() => caches.match(page, { cacheName: CACHE }).then((hit) => hit || Response.error())));
    return;
  }
  if (!FILES.has(url.href) && !url.searchParams.has('v')) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request).then((hit) => hit || fetch(request).then((response) => {
    if (response.ok && response.status === 200) cache.put(request, response.clone());
    return response;
  }))));
});
