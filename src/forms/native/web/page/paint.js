// Painting: each form and group box has a canvas the framework paints on.
// The C++ side opens a paint of a windowed control over a few rectangles,
// draws, and closes it; everything is in layout pixels, drawn at the scale.

VT.canvases = {};  // windowed control id -> {canvas, ctx, w, h}
VT.pictures = new Map();
VT.cur = null;     // the context of the paint that is open

VT.addCanvas = function (id, parent) {
  var c = document.createElement('canvas');
  c.className = 'vt-canvas';
  parent.appendChild(c);
  VT.canvases[id] = { canvas: c, ctx: c.getContext('2d'), w: 0, h: 0 };
};
VT.sizeCanvas = function (id) {
  var c = VT.canvases[id];
  var s = VT.scale();
  c.canvas.style.width = c.w + 'px';
  c.canvas.style.height = c.h + 'px';
  c.canvas.width = Math.max(1, Math.round(c.w * s));
  c.canvas.height = Math.max(1, Math.round(c.h * s));
};

// A layout rectangle in device pixels, each edge scaled and rounded on its
// own: neighbours stay neighbours, at any scale, with no seam.
VT.snap = function (l, t, w, h) {
  var s = VT.scale();
  var x0 = Math.round(l * s), y0 = Math.round(t * s);
  return [x0, y0, Math.round((l + w) * s) - x0, Math.round((t + h) * s) - y0];
};
// opaque: what is painted fills every area first (a form's background), so
// nothing need be cleared.
VT.beginPaint = function (id, rects, opaque) {
  var c = VT.canvases[id];
  if (!c) return false;
  if (VT.testing.onPaint) VT.testing.onPaint(id, VT.frameTime);
  var ctx = c.ctx;
  ctx.save();
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.beginPath();
  var device = [];
  for (var i = 0; i < rects.length; i += 4) {
    var r = VT.snap(rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
    device.push(r);
    ctx.rect(r[0], r[1], r[2], r[3]);
  }
  ctx.clip();
  // Group boxes are transparent: what was there goes.
  if (!opaque) device.forEach(function (r) { ctx.clearRect(r[0], r[1], r[2], r[3]); });
  VT.cur = ctx;
  return true;
};
VT.endPaint = function () {
  if (!VT.cur) return;
  VT.cur.restore();
  VT.present(VT.cur.canvas);
  VT.cur = null;
};

// The browser hands every 2D canvas on the page to its compositor again
// with each frame, changed or not (Chromium, software compositing), and
// the running demonstration changes one. A canvas other than the main
// form's is drawn on unseen and shown through a copy of its pixels on a
// bitmap canvas beside it, which costs a frame nothing while it stays:
// only where its pixels are the device's one for one, as a browser may
// smooth a scaled bitmap otherwise than a scaled canvas (Firefox at 125 %).
// now: make the first copy now rather than at an idle moment.
VT.present = function (c, now) {
  var main = VT.canvases[VT.main];
  if (main && c === main.canvas && !c._shown) return;  // every frame of a run
  var s = VT.scale();
  var exact = c.width === parseFloat(c.style.width) * s && c.height === parseFloat(c.style.height) * s;
  if ((main && c === main.canvas) || !exact || typeof OffscreenCanvas !== 'function' || !c.isConnected) {
    if (c._shown) { c._shown.remove(); c._shown = null; c.style.display = ''; }
    return;
  }
  // The first copy waits for an idle moment: the first frame has a dozen
  // canvases to draw, and each shows itself until then.
  if (!c._shown && !now) { VT.presentLater(c); return; }
  VT.copyToShown(c);
};
VT.copyToShown = function (c) {
  var shown = c._shown;
  if (!shown) {
    shown = c._shown = document.createElement('canvas');
    shown.className = c.className;
    shown.setAttribute('aria-hidden', 'true');
    c.after(shown);
    c.style.display = 'none';
  }
  shown.width = c.width; shown.height = c.height;
  shown.style.width = c.style.width; shown.style.height = c.style.height;
  var copy = new OffscreenCanvas(c.width, c.height), x = copy.getContext('2d');
  x.globalCompositeOperation = 'copy';
  x.drawImage(c, 0, 0);
  shown.getContext('bitmaprenderer').transferFromImageBitmap(copy.transferToImageBitmap());
};
// f at an idle moment (within options.timeout ms, where given); at once
// after other tasks where the browser has no idle callbacks (Safari).
VT.idle = function (f, options) {
  return window.requestIdleCallback ? window.requestIdleCallback(f, options) : setTimeout(f, 0);
};
VT.presentDue = new Set();
VT.presentLater = function (c) {
  if (VT.presentDue.has(c)) return;
  VT.presentDue.add(c);
  if (VT.presentDue.size > 1) return;
  var idle = VT.idle;
  // One canvas an idle moment; within a second whatever comes.
  var next = function () {
    if (VT.halted) return;
    var c = VT.presentDue.values().next().value;
    if (!c) return;
    VT.presentDue.delete(c);
    // Painted or resized meanwhile, it may no longer qualify: present decides.
    VT.present(c, true);
    if (VT.presentDue.size) idle(next, { timeout: 1000 });
  };
  idle(next, { timeout: 1000 });
};
VT.fillRect = function (l, t, w, h, color) {
  var c = VT.cur, r = VT.snap(l, t, w, h);
  c.fillStyle = color;
  c.fillRect(r[0], r[1], r[2], r[3]);
};

// Pictures go through a scratch canvas, once each: putImageData knows no
// transform.
VT.picture = function (key, w, h, pixels) {
  var p = VT.pictures.get(key);
  if (!p) {
    p = document.createElement('canvas');
    p.width = w; p.height = h;
    var img = new ImageData(w, h);
    var d = img.data;
    for (var i = 0; i < w * h; ++i) {
      // 0xAARRGGBB in memory is B, G, R, A.
      d[4 * i] = pixels[4 * i + 2];
      d[4 * i + 1] = pixels[4 * i + 1];
      d[4 * i + 2] = pixels[4 * i];
      d[4 * i + 3] = 255;
    }
    p.getContext('2d').putImageData(img, 0, 0);
    VT.pictures.set(key, p);
    VT.settle(p, function (b) { VT.pictures.set(key, b); });
  }
  return p;
};

// A picture drawn from a canvas is copied out of it at each draw (a
// snapshot); from an ImageBitmap of the same pixels it is not. The bitmap
// comes a little later, so the canvas serves until then.
VT.settle = function (canvas, replace) {
  if (typeof createImageBitmap === 'function') createImageBitmap(canvas).then(replace, function () {});
};

// `p` is the picture's drawing at k times its layout size.
VT.draw = function (p, x, y, sl, st, sw, sh, k) {
  var c = VT.cur, r = VT.snap(x, y, sw, sh);
  c.imageSmoothingEnabled = r[2] !== sw * k || r[3] !== sh * k;
  c.drawImage(p, sl * k, st * k, sw * k, sh * k, r[0], r[1], r[2], r[3]);
};

// Painting at the display's frames: everything invalidated since the last
// frame (by any number of timer events) goes into one paint at the next
// animation frame, the buttons' and group boxes' captions included. A
// hidden page gets no frames and paints nothing until it is shown again.
VT.frameRequested = false;
VT.frameTime = null;  // the frame being painted (its rAF time), or null
VT.captionsDue = new Set();
VT.requestFrame = function () {
  if (VT.frameRequested || VT.halted) return;
  VT.frameRequested = true;
  if (!document.hidden) requestAnimationFrame(VT.frame);
};
// Firefox still gives a hidden page a frame now and then: it waits too.
document.addEventListener('visibilitychange', function () {
  if (!document.hidden && VT.frameRequested) requestAnimationFrame(VT.frame);
});
VT.frame = function (t) {
  if (!VT.frameRequested || document.hidden) return;
  // Not before the page has every element the program made: the queue asks
  // for the frame again once it is done (a frame asked for meanwhile would
  // come between its slices, one slice a frame).
  if (VT.queued()) return;
  // What the timers invalidate here is painted here: frameRequested stays
  // set until the paint is done, so they ask for no other frame.
  VT.frameTime = t;
  try {
    VT.wakeFrameTimers();
    var due = Array.from(VT.captionsDue);
    VT.captionsDue.clear();
    due.forEach(VT.drawCaptionNow);
    VT.program.paint_pending(0);
  } finally {
    VT.frameTime = null;
    VT.frameRequested = false;
  }
  if (VT.frameTimers.size) VT.requestFrame();
};
