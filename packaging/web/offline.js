// The served page keeps itself for offline use through its service worker
// (sw.js beside it). From disk (file://) there is none to register.
(function () {
  if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
  var sw = navigator.serviceWorker;
  // A newer version took over on this visit: show it at once, unless the
  // demonstration is already in use.
  var updating = !!sw.controller, used = false;
  var use = function () { used = true; };
  addEventListener('pointerdown', use, { capture: true, once: true });
  addEventListener('keydown', use, { capture: true, once: true });
  sw.addEventListener('controllerchange', function () {
    if (updating && !used) location.reload();
    updating = true;
  });
  var register = function () {
    sw.register('sw.js').catch(function (e) { console.warn('service worker', e); });
  };
  if (document.readyState === 'complete') register(); else addEventListener('load', register);
})();
