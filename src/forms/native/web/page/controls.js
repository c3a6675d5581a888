// The windowed controls' elements: group boxes, buttons and sliders in the
// classic desktop's look (the page's CSS), their captions drawn, and the
// pointer over any windowed control.

VT.parentOf = function (id) { return VT.els[id] || VT.stage; };

VT.createGroupBox = function (id, parentId) {
  var box = document.createElement('div');
  box.className = 'vt-group-box';
  var fs = document.createElement('fieldset');
  fs.className = 'vt-group';
  var legend = document.createElement('legend');
  fs.appendChild(legend);
  box.appendChild(fs);
  box._legend = legend;
  VT.els[id] = box;
  VT.parentOf(parentId).appendChild(box);
  VT.addCanvas(id, box);
  VT.addCaption(box, legend);
  VT.pointerEvents(id, box);
};
VT.createButton = function (id, parentId) {
  var b = document.createElement('button');
  b.className = 'vt-button';
  b.type = 'button';
  b.addEventListener('click', function () { VT.program.clicked(id); });
  VT.addCaption(b, b);
  VT.els[id] = b;
  VT.parentOf(parentId).appendChild(b);
  VT.pointerEvents(id, b);
};
VT.createSlider = function (id, parentId) {
  var r = document.createElement('input');
  r.type = 'range';
  r.className = 'vt-slider';
  r.step = 1;
  r.addEventListener('input', function () { VT.program.scrolled(id, +r.value); });
  // The classic slider's keys: Left and Up go down, Right and Down up, by
  // the control's own steps; the framework moves it.
  var k = VT.SliderKey;
  var keys = { ArrowLeft: k.LineUp, ArrowUp: k.LineUp, ArrowRight: k.LineDown, ArrowDown: k.LineDown,
               PageUp: k.PageUp, PageDown: k.PageDown, Home: k.Home, End: k.End };
  r.addEventListener('keydown', function (e) {
    if (!(e.key in keys)) return;
    e.preventDefault();
    VT.program.scroll_key(id, keys[e.key]);
  });
  VT.els[id] = r;
  VT.parentOf(parentId).appendChild(r);
  // The ticks under the channel, at every Frequency-th position.
  r._ticks = document.createElement('div');
  r._ticks.className = 'vt-ticks';
  r._ticks.setAttribute('aria-hidden', 'true');
  VT.parentOf(parentId).appendChild(r._ticks);
  VT.pointerEvents(id, r);
};
VT.setSlider = function (id, min, max, pos, freq) {
  var r = VT.els[id];
  r.min = min; r.max = max;
  r.value = pos;
  r._freq = freq;
  VT.placeTicks(r);
};
// The thumb's width, as the page's CSS has it (--vt-thumb-width): its
// centre travels from half of it to the width less half of it, and the
// ticks lie under it.
VT.thumbWidth = function () {
  if (VT._thumb === undefined)
    VT._thumb = parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--vt-thumb-width')) || 11;
  return VT._thumb;
};
VT.placeTicks = function (r) {
  var t = r._ticks, n = r._freq > 0 ? Math.floor((r.max - r.min) / r._freq) : 0, thumb = VT.thumbWidth();
  var half = Math.floor(thumb / 2);
  t.style.display = r.style.display;
  t.style.left = r.style.left;
  t.style.top = (parseFloat(r.style.top) + r._h / 2 + 9) + 'px';
  t.style.width = r.style.width;
  t.textContent = '';
  if (!(r._w > thumb) || !(r.max > r.min)) return;
  for (var i = 0; i <= n; ++i) {
    var v = +r.min + i * r._freq;
    var tick = document.createElement('div');
    tick.style.left = Math.round(half + (v - r.min) / (r.max - r.min) * (r._w - thumb)) + 'px';
    t.appendChild(tick);
  }
  // The last position always has its tick, as on the desktop.
  if ((r.max - r.min) % r._freq !== 0) {
    var last = document.createElement('div');
    last.style.left = (r._w - half - 1) + 'px';
    t.appendChild(last);
  }
};

// A button's or a group box's caption is drawn by the canvas's own text
// code (at scale 1 the bitmap glyphs, as the other programs draw them) on a
// canvas of its own; the caption's text stays in the element, unseen, for
// assistive technology. A group box's frame is drawn there too, broken
// where the caption stands.
VT.addCaption = function (el, holder) {
  var c = document.createElement('canvas');
  c.className = 'vt-caption';
  c.setAttribute('aria-hidden', 'true');
  var t = document.createElement('span');
  t.className = 'vt-caption-text';
  holder.appendChild(t);
  el.appendChild(c);
  el._caption = { canvas: c, text: t, font: VT.font('MS Sans Serif', 13, false) };
};
// At the next frame, once however often it changes before it.
VT.drawCaption = function (el) {
  VT.captionsDue.add(el);
  VT.requestFrame();
};
VT.drawCaptionNow = function (el) {
  var cap = el._caption, c = cap.canvas;
  var group = !!el._legend, w = el._w || 0, h = el._h || 0;
  // Inside a button's 2-pixel border; over the whole of a group box.
  var inset = group ? 0 : 2, cw = Math.max(0, w - 2 * inset), ch = Math.max(0, h - 2 * inset);
  var s = VT.scale();
  var dw = Math.max(1, Math.round(cw * s)), dh = Math.max(1, Math.round(ch * s));
  c.style.width = cw + 'px';
  c.style.height = ch + 'px';
  // A canvas given its size again makes its buffers again: a caption that
  // changes only its look (its button enabled or disabled) keeps them.
  if (c.width !== dw || c.height !== dh) { c.width = dw; c.height = dh; }
  else c.getContext('2d').clearRect(0, 0, dw, dh);
  if (cw > 0 && ch > 0) VT.drawCaptionOn(el, c.getContext('2d'), el.disabled);
  VT.present(c);
};
// The caption of `el` on `ctx`, enabled or `disabled`.
VT.drawCaptionOn = function (el, ctx, disabled) {
  var cap = el._caption, text = cap.text.textContent;
  var group = !!el._legend, w = el._w || 0, h = el._h || 0;
  var inset = group ? 0 : 2, cw = Math.max(0, w - 2 * inset), ch = Math.max(0, h - 2 * inset);
  var tw = VT.textWidth(cap.font, text), a = VT.ascent(cap.font), th = a[0] + a[1];
  var saved = VT.cur;
  VT.cur = ctx;
  try {
    if (group) {
      // As the classic group box: a grey line and a white one beside it,
      // the top through the middle of the caption, with a gap for it.
      var top = Math.floor(th / 2), gap = text ? [8, 11 + tw] : [w, w];
      var across = function (from, to, y, color) {
        if (to > from) VT.fillRect(from, y, to - from, 1, color);
      };
      var edges = function (dx, dy, color) {
        across(dx, Math.min(gap[0], w - 1 + dx), top + dy, color);
        across(Math.max(dx, gap[1]), w - 1 + dx, top + dy, color);
        VT.fillRect(dx, top + dy, 1, h - 1 - top, color);
        VT.fillRect(w - 2 + dx, top + dy, 1, h - 1 - top, color);
        VT.fillRect(dx, h - 2 + dy, w - 1, 1, color);
      };
      edges(1, 1, '#ffffff');
      edges(0, 0, '#808080');
      if (text) VT.text(cap.font, '#000000', 9, 0, text, 0, 0, w, h);
    } else {
      // Centred; a disabled caption is etched, grey on white.
      var x = Math.floor((w - tw) / 2) - inset, y = Math.floor((h - th) / 2) - inset;
      if (disabled) VT.text(cap.font, '#ffffff', x + 1, y + 1, text, 0, 0, cw, ch);
      VT.text(cap.font, disabled ? '#808080' : '#000000', x, y, text, 0, 0, cw, ch);
    }
  } finally {
    VT.cur = saved;
  }
};

VT.remove = function (id) {
  var el = VT.els[id];
  if (el && el.parentNode) el.parentNode.removeChild(el);
  delete VT.els[id];
  delete VT.canvases[id];
};

VT.setBounds = function (id, l, t, w, h) {
  var el = VT.els[id];
  if (!el) return;
  el._l = l; el._t = t; el._w = w; el._h = h;
  VT.place(el);
  var c = VT.canvases[id];
  if (c) { c.w = w; c.h = h; VT.sizeCanvas(id); }
  if (el._ticks) VT.placeTicks(el);
  if (el._caption) VT.drawCaption(el);
  if (id === VT.main) VT.refit();
};
// A proxy hidden from assistive technology (a bar, a decoration) is nowhere
// to anyone: moving it would cost the page a style and layout pass on every
// timer event while a bar grows. It is placed once shown.
VT.place = function (el) {
  if (el._l === undefined || (el.className === 'vt-proxy' && el.getAttribute('aria-hidden') === 'true')) return;
  el.style.left = el._l + 'px';
  el.style.top = el._t + 'px';
  el.style.width = el._w + 'px';
  el.style.height = el._h + 'px';
};
// calm: a live reading's, which its proxy says once it is told (VT.told).
VT.setText = function (id, text, calm) {
  var el = VT.els[id];
  if (!el) return;
  if (el._caption) { el._caption.text.textContent = text; VT.drawCaption(el); }
  else if (el.className === 'vt-proxy') { el._text = text; if (!calm) VT.proxyText(el); }
  if (VT.testing.onText) VT.testing.onText(el, text);
};
VT.told = function (id) {
  var el = VT.els[id];
  if (el && el.className === 'vt-proxy') VT.proxyText(el);
};
VT.setFont = function (id, name, height, bold) {
  var el = VT.els[id];
  // A proxy's text is never seen: it keeps the page's legible size.
  if (!el || el.className === 'vt-proxy') return;
  el.style.font = VT.font(name, height, bold);
  if (el._caption) { el._caption.font = VT.font(name, height, bold); VT.drawCaption(el); }
};
VT.setEnabled = function (id, on) {
  var el = VT.els[id];
  if (el && (el.tagName === 'BUTTON' || el.tagName === 'INPUT')) el.disabled = !on;
  if (el && el._caption) VT.drawCaption(el);
};
VT.setVisible = function (id, on) {
  var el = VT.els[id];
  if (el) el.style.display = on ? '' : 'none';
  if (el && el._ticks) el._ticks.style.display = el.style.display;
};
VT.setCursor = function (id, hand) {
  var el = VT.els[id];
  if (el) el.style.cursor = hand ? 'pointer' : '';
};

VT.setTabOrder = function (ids) {
  ids.forEach(function (id) { var el = VT.els[id]; if (el) el.tabIndex = 0; });
  // The DOM's order is the tab order: elements of one parent in the given order.
  ids.forEach(function (id) { var el = VT.els[id]; if (el && el.parentNode) el.parentNode.appendChild(el); });
  VT.setDrawnTabStops(VT.drawnTabStops);
};

// The pointer, in the element's layout pixels whatever the page's scale.
VT.pointerEvents = function (id, el) {
  var at = function (e) {
    var r = el.getBoundingClientRect();
    var x = r.width > 0 ? (e.clientX - r.left) * el.offsetWidth / r.width : 0;
    var y = r.height > 0 ? (e.clientY - r.top) * el.offsetHeight / r.height : 0;
    return [Math.floor(x), Math.floor(y)];
  };
  var P = VT.PointerEvent, pointer = function (event, e) {
    var p = e ? at(e) : [0, 0];
    return VT.program.pointer(id, event, p[0], p[1]);
  };
  el.addEventListener('pointerenter', function (e) { pointer(P.Entered, e); });
  el.addEventListener('pointermove', function (e) { pointer(P.Moved, e); });
  el.addEventListener('pointerleave', function () { pointer(P.Left, null); });
  el.addEventListener('pointerdown', function (e) {
    if (e.button !== 0) return;
    if (pointer(P.Pressed, e)) { e.preventDefault(); try { el.setPointerCapture(e.pointerId); } catch (x) {} }
  });
  el.addEventListener('pointerup', function (e) {
    if (e.button !== 0) return;
    if (pointer(P.Released, e)) e.preventDefault();
  });
};
