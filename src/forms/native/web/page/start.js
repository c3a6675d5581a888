// The start: the stage before the module runs, and the fonts before the
// layout measures its first text.

// While the module downloads and compiles off the main thread, the page
// can already decode the fonts and ask for the decimal separator (the
// browser's first Intl call loads its locale data, some tens of ms).
setTimeout(function () {
  VT.decimalSeparator();
  if (typeof VT_FONTS !== 'undefined') VT.loadFonts();
}, 0);

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  VT.init();
  if (typeof VT_FONTS === 'undefined') return;
  addRunDependency('vt-fonts');
  VT.loadFonts().then(function () { removeRunDependency('vt-fonts'); },
                      function (e) { console.error('fonts', e); removeRunDependency('vt-fonts'); });
});
