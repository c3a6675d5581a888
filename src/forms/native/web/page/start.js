// The start: the stage before the module runs, and the fonts before the
// layout measures its first text.

// While the module downloads and compiles, the page can already hand the
// fonts to the browser and ask for the decimal separator (for a language
// outside regional.js's table, the browser's first Intl call loads its
// locale data, some tens of ms): each in a task of its own, so that none
// of them holds the main thread for long.
setTimeout(function () {
  if (typeof VT_FONTS !== 'undefined') VT.loadFonts();
  setTimeout(function () {
    VT.warmLocale();
    setTimeout(VT.decimalSeparator, 0);
  }, 0);
}, 0);

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  VT.init();
  if (typeof VT_FONTS === 'undefined') return;
  addRunDependency('vt-fonts');
  VT.loadFonts().then(function () { removeRunDependency('vt-fonts'); },
                      function (e) { console.error('fonts', e); removeRunDependency('vt-fonts'); });
});
