// Vedení tepla @VERSION@: the service worker of the served page.
// Copyright © 2026 The Vedení tepla developers. Free software under the GNU
// General Public License, version 2 or later; see licence.txt and
// notices.txt beside this file.
//
// Keeps this version's files, and only them, for offline use: installed on
// the first visit, replaced when a page of another version is published
// (this file then differs, so the browser installs it on the next visit).
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const PREFIX = 'vedeni-tepla ' + self.registration.scope + ' ';
const CACHE = PREFIX + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith(PREFIX) && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// This version's own files from the cache; anything else (another origin,
// a file not of this version) goes to the network untouched.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
