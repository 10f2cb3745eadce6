// The page's service worker: it keeps one copy of the page's files, those of
// its own build, and serves them when the network fails, so that a page
// opened once loads and plays offline. While the network answers, the files
// come from it (through the browser's HTTP cache, as without a worker), so
// that a new build is what the next visit plays.
//
// The build writes this file from its template in web/: the names of the
// files beside it, and the build's hash, a SHA-256 over one line
// "NAME SHA256-OF-CONTENTS\n" for each of them in that order. A new build's
// files give a new hash, so a new worker, which the browser fetches at the
// next visit. It keeps its copy under a cache named by its hash only if the
// files it fetched give that hash (not a mix of two builds), then takes over
// and deletes the copies of older builds of the page at this address.

'use strict';

const build = '@PAGE_BUILD@';
const pageFiles = '@PAGE_FILES@'.split(' ');

const scope = self.registration.scope;
// Caches belong to the whole origin: the name holds the page's address, so
// that copies of other pages at other paths are left alone.
const cachePrefix = `PIVRAK ${scope} `;
const cacheName = cachePrefix + build;
const addressOf = (name) => new URL(name, self.location.href).href;
const keptAddresses = new Set(pageFiles.map(addressOf));
const indexAddress = addressOf('index.html');

const hex = (buffer) => Array.from(new Uint8Array(buffer),
    (byte) => byte.toString(16).padStart(2, '0')).join('');
const sha256 = async (data) => hex(await crypto.subtle.digest('SHA-256', data));

// Fetches every file, revalidated with the server (so that no stale copy in
// the HTTP cache is kept, and a file the server says is unchanged is not sent
// again), checks the build's hash over them, and keeps them.
async function keepFiles() {
  const responses = await Promise.all(pageFiles.map(async (name) => {
    const response = await fetch(new Request(name, {cache: 'no-cache'}));
    if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
    return response;
  }));
  let listing = '';
  for (const [index, response] of responses.entries()) {
    listing += `${pageFiles[index]} ${await sha256(await response.clone().arrayBuffer())}\n`;
  }
  if (await sha256(new TextEncoder().encode(listing)) !== build) {
    throw new Error('the files served are not those of this worker\'s build');
  }
  const cache = await caches.open(cacheName);
  await Promise.all(responses.map((response, index) => cache.put(pageFiles[index], response)));
}

// A worker that fails to install is dropped, and the browser tries again at
// a later visit; the one before it serves meanwhile.
self.addEventListener('install', (event) => {
  event.waitUntil(keepFiles().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    await Promise.all(names.filter((name) => name.startsWith(cachePrefix) && name !== cacheName)
        .map((name) => caches.delete(name)));
    await self.clients.claim();
  })());
});

// The page's files from the network, or from the copy when the network
// fails; whatever else the page asks for is not the worker's.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  url.search = '';
  url.hash = '';
  const address = url.href === scope ? indexAddress : url.href;
  if (!keptAddresses.has(address)) return;
  event.respondWith(fetch(event.request).catch(async (failure) => {
    const kept = await caches.match(address, {cacheName});
    if (kept === undefined) throw failure;
    return kept;
  }));
});
