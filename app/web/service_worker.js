// The page's service worker: it keeps the page's files in the browser, so that the game opens and
// plays with no network once it has been opened once. The build writes its files' list and a version
// made from their contents into the copy it puts beside the page (sw.js), so a new build is a new
// service worker: the browser installs it on the next visit (its files fetched anew into a cache of
// its own), it takes over at once and removes the old build's files; the visit after runs the new
// build. The page asks which build serves it (the message 'build') and says once that it was updated.
'use strict';

const kBuild = '@MERGELINE_BUILD@';
const kFiles = [@MERGELINE_FILES@];
const kCachePrefix = 'mergeline-';
const kCache = kCachePrefix + kBuild;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    // Past the browser's HTTP cache: an old build's file must not be kept as the new one's.
    await cache.addAll(kFiles.map((file) => new Request(file, {cache: 'no-cache'})));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(kCachePrefix) && name !== kCache) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    // The page's address carries its options (?seed=7): every address of the page is index.html.
    const kept = request.mode === 'navigate' ? await cache.match('index.html')
                                             : await cache.match(request, {ignoreSearch: true});
    return kept || fetch(request);
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'build' && event.source) event.source.postMessage({build: kBuild});
});
