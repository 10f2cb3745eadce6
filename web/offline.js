// Hands the page's files to the service worker (service_worker.js), which
// keeps them so that the page, once opened, plays without the network. The
// registration waits for the page's load, so that the worker's copy of the
// files does not compete with the game's own start. A page opened from a file
// has no worker, as it has no game.
if ('serviceWorker' in navigator && window.location.protocol !== 'file:') {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('service_worker.js').catch((error) => {
      // The game plays on; only the copy for later is missing.
      console.warn(`PIVRAK will not play offline: ${error.message}`);
    });
  });
}
