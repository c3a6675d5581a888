// Fonts: the program's two faces (VT_FONTS, Liberation made at build
// time), "MS Sans Serif" at scale 1 from its bitmap strikes
// (VT_BITMAP_FONTS), measures, and drawing a text as the other programs
// place its characters.

VT.family = function (name) {
  if (name === 'Arial Narrow') return '"VT Arial Narrow"';
  return '"VT MS Sans Serif"';
};
VT.font = function (name, height, bold) {
  return (bold ? 'bold ' : '') + height + 'px ' + VT.family(name);
};

// Every text drawn asks for its font's ascent: measured once a font.
VT.ascents = new Map();
VT.ascent = function (font) {
  var a = VT.ascents.get(font);
  if (a) return a;
  var st = VT.strike(font);
  if (st) {
    a = [st.ascent, st.height - st.ascent];
  } else {
    var t = VT.measure(font, 'Hg');
    a = [Math.round(t.fontBoundingBoxAscent), Math.round(t.fontBoundingBoxDescent)];
  }
  VT.ascents.set(font, a);
  return a;
};

// A bitmap-only font ("MS Sans Serif", from Wine's file at build time):
// its strike nearest the font's size, or null for an outline font.
VT.strikes = new Map();
VT.strike = function (font) {
  var st = VT.strikes.get(font);
  if (st !== undefined) return st;
  st = null;
  var m = /^(\d+)px "VT (.*)"$/.exec(font);
  var all = m && typeof VT_BITMAP_FONTS !== 'undefined' ? VT_BITMAP_FONTS[m[2]] : null;
  if (all) {
    var px = +m[1];
    st = all.reduce(function (a, b) { return Math.abs(b.ppem - px) < Math.abs(a.ppem - px) ? b : a; });
    st.outline = font;
    st.drawn = new Map();
  }
  VT.strikes.set(font, st);
  return st;
};

// Above scale 1 a bitmap font is drawn in its outline stand-in, sized so
// that the program's typical text (VT.texts.typicalText) is as wide as in
// the bitmap font.
VT.outlineStandIn = function (st) {
  if (!st.standIn) {
    var px = +/^(\d+)px/.exec(st.outline)[1], sample = VT.texts.typicalText;
    var bitmapWidth = VT.textWidth(st.outline, sample);
    var outlineWidth = VT.measure(st.outline, sample).width;
    var size = outlineWidth > 0 ? px * bitmapWidth / outlineWidth : px;
    st.standIn = size.toFixed(3) + 'px ' + st.outline.replace(/^\d+px /, '');
  }
  return st.standIn;
};

// A glyph's rows as bytes, from its hex, once for all its colours (the
// first frame draws some hundred glyphs: a string parsed at every pixel
// was most of its script's time).
VT.glyphBits = function (g) {
  if (!g.bits) {
    var hex = g[5], bits = new Uint8Array(hex.length >> 1);
    for (var i = 0; i < bits.length; ++i) bits[i] = parseInt(hex.substr(2 * i, 2), 16);
    g.bits = bits;
  }
  return g.bits;
};

// A strike's glyphs in a colour, a block of code points to a canvas, side
// by side a pixel apart: a canvas to each glyph made the first frame's
// hundred glyphs most of its script's time. Null for a block without ink.
VT.GLYPH_BLOCK = 128;
VT.glyphBlock = function (st, cp, color) {
  var block = Math.floor(cp / VT.GLYPH_BLOCK), key = block + ' ' + color;
  var a = st.drawn.get(key);
  if (a !== undefined) return a;
  var from = block * VT.GLYPH_BLOCK, at = [], w = 0, h = 0, k, g;
  for (k = 0; k < VT.GLYPH_BLOCK; ++k) {
    g = st.glyphs[from + k];
    if (g && g[3] > 0 && g[4] > 0) { at[k] = w; w += g[3] + 1; h = Math.max(h, g[4]); }
  }
  a = null;
  if (w > 0) {
    var c = document.createElement('canvas');
    c.width = w; c.height = h;
    var x2 = c.getContext('2d');
    // The colour as the canvas reads it (#rrggbb), the ink put in at once.
    x2.fillStyle = color;
    var rgb = parseInt(x2.fillStyle.slice(1), 16), img = x2.createImageData(w, h), d = img.data;
    for (k = 0; k < VT.GLYPH_BLOCK; ++k) {
      if (at[k] === undefined) continue;
      g = st.glyphs[from + k];
      var pitch = Math.ceil(g[3] / 8), bits = VT.glyphBits(g);
      for (var y = 0; y < g[4]; ++y)
        for (var x = 0; x < g[3]; ++x) {
          if (!(bits[y * pitch + (x >> 3)] & (0x80 >> (x & 7)))) continue;
          var i = 4 * (y * w + at[k] + x);
          d[i] = rgb >> 16; d[i + 1] = rgb >> 8 & 255; d[i + 2] = rgb & 255; d[i + 3] = 255;
        }
    }
    x2.putImageData(img, 0, 0);
    a = { img: c, at: at, from: from };
    var made = a;
    VT.settle(c, function (b) { made.img = b; });
  }
  st.drawn.set(key, a);
  return a;
};

// Setting a context's font parses it anew each time, dearer than the
// measuring: set only when it changes.
VT.measureCtx = null;
VT.measuredFont = null;
VT.measure = function (font, text) {
  if (!VT.measureCtx) VT.measureCtx = document.createElement('canvas').getContext('2d');
  if (VT.measuredFont !== font) VT.measureCtx.font = VT.measuredFont = font;
  return VT.measureCtx.measureText(text);
};

// Characters are placed at their rounded advances, as the hinted fonts of
// the other programs place them: what is measured is what is drawn.
VT.advances = new Map();
VT.advance = function (font, ch) {
  var key = font + '\u0000' + ch;
  var a = VT.advances.get(key);
  if (a === undefined) {
    a = Math.round(VT.measure(font, ch).width);
    VT.advances.set(key, a);
  }
  return a;
};
VT.textWidth = function (font, text) {
  var st = VT.strike(font), w = 0;
  for (var ch of text) {
    var g = st && st.glyphs[ch.codePointAt(0)];
    w += g ? g[0] : VT.advance(font, ch);
  }
  return w;
};

// An outline glyph in a colour at the scale and at the pen's phase (where
// in its device pixel the pen stands), drawn once on a canvas of its own
// as the canvas itself would draw it there; later texts copy it, as they
// copy the bitmap glyphs. A reading's characters are few: a dozen glyphs
// serve every frame of a run.
VT.outlineGlyphs = new Map();
VT.outlineGlyph = function (font, color, ch, s, fx, fy) {
  var key = font + '\u0000' + color + '\u0000' + ch + '\u0000' + s + '\u0000' + fx + '\u0000' + fy;
  var g = VT.outlineGlyphs.get(key);
  if (g !== undefined) return g;
  var m = VT.measure(font, ch);
  // Two device pixels to spare around the ink, for the smoothing.
  var left = Math.ceil(m.actualBoundingBoxLeft * s) + 2, up = Math.ceil(m.actualBoundingBoxAscent * s) + 2;
  var w = left + Math.ceil(m.actualBoundingBoxRight * s) + 3, h = up + Math.ceil(m.actualBoundingBoxDescent * s) + 3;
  g = { canvas: null, left: left, up: up };
  if (w > 0 && h > 0 && ch.trim()) {
    var c = document.createElement('canvas');
    c.width = w; c.height = h;
    var x2 = c.getContext('2d');
    x2.setTransform(s, 0, 0, s, left + fx, up + fy);
    x2.font = font;
    x2.fillStyle = color;
    x2.textBaseline = 'alphabetic';
    x2.fillText(ch, 0, 0);
    g.canvas = c;
    VT.settle(c, function (b) { g.canvas = b; });
  }
  VT.outlineGlyphs.set(key, g);
  return g;
};

// A text on the open paint's canvas (paint.js), clipped, at the scale:
// each character a glyph drawn once (VT.glyphBlock, VT.outlineGlyph). A glyph
// wholly outside the clip is not drawn at all: a frame draws a reading's
// changed digits, not the whole reading.
VT.text = function (font, color, x, y, text, cl, ct, cw, ch) {
  var c = VT.cur;
  var r = VT.snap(cl, ct, cw, ch), s = VT.scale();
  var right = r[0] + r[2], bottom = r[1] + r[3];
  var reaches = function (img, dx, dy) {
    return dx < right && dy < bottom && dx + img.width > r[0] && dy + img.height > r[1];
  };
  c.save();
  c.beginPath();
  c.rect(r[0], r[1], r[2], r[3]);
  c.clip();
  // Glyphs are copied whole pixels to whole pixels.
  c.imageSmoothingEnabled = false;
  var base = y + VT.ascent(font)[0];
  var st = VT.strike(font);
  var outline = st && s !== 1 ? VT.outlineStandIn(st) : font;
  var py = base * s, iy = Math.floor(py), fy = py - iy;
  for (var chr of text) {
    var cp = chr.codePointAt(0), g = st && st.glyphs[cp];
    if (g && s === 1) {
      var a = VT.glyphBlock(st, cp, color), gx = a ? a.at[cp - a.from] : undefined;
      var dx = x + g[1], dy = base - g[2];
      if (gx !== undefined && dx < right && dy < bottom && dx + g[3] > r[0] && dy + g[4] > r[1])
        c.drawImage(a.img, gx, 0, g[3], g[4], dx, dy, g[3], g[4]);
    } else {
      var px = x * s, ix = Math.floor(px), o = VT.outlineGlyph(outline, color, chr, s, px - ix, fy);
      if (o.canvas && reaches(o.canvas, ix - o.left, iy - o.up)) c.drawImage(o.canvas, ix - o.left, iy - o.up);
    }
    x += g ? g[0] : VT.advance(font, chr);
  }
  c.restore();
};

// The fonts as faces of the page, once. The browser decodes their data
// itself: a loop over half a megabyte in a script run once is slow.
VT.fontsLoading = null;
// Each face in a task of its own: a face's data is a long string to hand over.
VT.loadFonts = function () {
  if (!VT.fontsLoading) VT.fontsLoading = Promise.all(VT_FONTS.map(function (f, i) {
    return new Promise(function (resolve) { setTimeout(resolve, 0); }).then(function () {
      var face = new FontFace(f[0], 'url(data:font/ttf;base64,' + f[2] + ')', { weight: f[1] });
      document.fonts.add(face);
      return face.load();
    }).then(function () {
      // The browser readies a face for text when first asked to measure
      // with it: here, in a task of its own, not in the program's start.
      return new Promise(function (resolve) { setTimeout(resolve, 0); }).then(function () {
        VT.measure((f[1] === 'bold' ? 'bold ' : '') + '16px "' + f[0] + '"', 'Hg');
      });
    });
  }));
  return VT.fontsLoading;
};
