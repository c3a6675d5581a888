// After the first frame, before anyone is likely to act: each canvas is
// touched (a pixel copied onto itself: nothing visible changes) in two
// frames running, one canvas at a time; then, in idle moments, the digits
// are drawn into the glyph caches (fonts.js) in every look a text of the
// first frame used, ready for numbers that change. The browser makes a
// canvas's buffers for the compositor in the first frames it changes in
// (at 6x throttling some 70 ms for the form's); without this, the first
// two frames of the first animation paid for it and fell behind real
// time. The canvases go first: on a slow machine the glyphs take seconds
// of idle moments, and an early click should find the form's buffers made.
VT.WARM_FRAMES = 2;
VT.WARM_SLICE_MS = 5;  // the longest an idle slice runs, whatever time is left
// The minus sign made at run time: the linker's minifier would write it
// out as itself, and a script that is all ASCII is read faster.
VT.WARM_CHARACTERS = '0123456789,.-' + String.fromCharCode(0x2212);
// Each glyph that a text of the first frame asked for tells a look (font,
// colour, scale and phase, or a bitmap strike and colour) to warm.
// First each button's caption in its other look, drawn where no one sees
// it: a button that a run enables or disables would otherwise make its
// glyphs in the new colours in the run's first frame.
VT.warmGlyphs = function () {
  var jobs = [], seen = new Set(), unseen = null;
  Object.keys(VT.els).forEach(function (id) {
    var el = VT.els[id];
    if (!el || !el._caption || el._legend) return;
    jobs.push(function () {
      // Glyphs are made whether or not they reach the canvas.
      if (!unseen) { unseen = document.createElement('canvas'); unseen.width = unseen.height = 1; }
      VT.drawCaptionOn(el, unseen.getContext('2d'), !el.disabled);
    });
  });
  VT.outlineGlyphs.forEach(function (g, key) {
    var k = key.split('\u0000');
    var look = [k[0], k[1], k[3], k[4], k[5]].join('\u0000');
    if (seen.has(look)) return;
    seen.add(look);
    for (var ch of VT.WARM_CHARACTERS)
      jobs.push(VT.outlineGlyph.bind(null, k[0], k[1], ch, +k[3], +k[4], +k[5]));
  });
  VT.strikes.forEach(function (st) {
    if (!st) return;
    new Set(Array.from(st.drawn.keys(), function (key) { return key.slice(key.indexOf(' ') + 1); })).forEach(function (color) {
      for (var ch of VT.WARM_CHARACTERS) jobs.push(VT.glyphBlock.bind(null, st, ch.codePointAt(0), color));
    });
  });
  return jobs;
};
VT.warmUp = function () {
  if (VT.warmUp.started) return;
  VT.warmUp.started = true;
  var idle = VT.idle;
  var ids = Object.keys(VT.canvases), i = 0, n = 0;
  var touch = function () {
    if (VT.halted) return;
    // A canvas shown through its bitmap copy (paint.js), or soon to be,
    // never reaches the compositor itself: nothing to warm.
    var warm = function (c) { return c && c.canvas.isConnected && !c.canvas._shown && !VT.presentDue.has(c.canvas); };
    while (i < ids.length && !warm(VT.canvases[ids[i]])) ++i;
    if (i >= ids.length) { idle(glyphs); return; }
    var c = VT.canvases[ids[i]], x = c.ctx;
    x.save();
    x.setTransform(1, 0, 0, 1, 0, 0);
    x.beginPath();
    x.rect(0, 0, 1, 1);
    x.clip();
    x.globalCompositeOperation = 'copy';
    x.imageSmoothingEnabled = false;
    x.drawImage(c.canvas, 0, 0, 1, 1, 0, 0, 1, 1);
    x.restore();
    if (++n >= VT.WARM_FRAMES) { n = 0; ++i; }
    requestAnimationFrame(touch);
  };
  // A few glyphs an idle moment, as long as it lasts.
  var jobs = null;
  var glyphs = function (deadline) {
    if (VT.halted) return;
    if (!jobs) jobs = VT.warmGlyphs();
    var until = performance.now() + VT.WARM_SLICE_MS;
    do { if (jobs.length) jobs.shift()(); }
    while (jobs.length && performance.now() < until && !(deadline && deadline.timeRemaining && deadline.timeRemaining() < 1));
    if (jobs.length) idle(glyphs); else VT.warmUp.done = true;
  };
  // The first frame is painted; the rest comes after it.
  requestAnimationFrame(touch);
};
