// The page offline: every file of the page and of its copy of the package (the .wasm included)
// is stored when this worker installs, and each request goes to the network first, its answer
// refreshing the store, and to the store when the network does not answer. So a page opened
// once opens and solves again without a network. The build writes the list of files and the
// version in below.

const VERSION = '@PROJECT_VERSION@';
const FILES = '@VINTARO_OFFLINE_FILES@'.split(';');
const STORE = `vintaro-${VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(STORE)
      .then((store) => store.addAll(['./', ...FILES].map((file) => new Request(file, { cache: 'reload' }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith('vintaro-') && name !== STORE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

async function answer(request) {
  try {
    const response = await fetch(request);
    if (response.ok && new URL(request.url).origin === self.location.origin) {
      const store = await caches.open(STORE);
      await store.put(request, response.clone());
    }
    return response;
  } catch (offline) {
    const stored = await caches.match(request, { ignoreSearch: true });
    if (stored !== undefined) return stored;
    throw offline;
  }
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(answer(event.request));
});
