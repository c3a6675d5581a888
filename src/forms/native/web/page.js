// The browser's side of the web backend: the page's elements, the canvas,
// the pointer, the timer, the sound and the fit to the viewport. The C++
// side (WebBackend.cpp) calls VT through EM_JS and is called back through
// the functions it exports (Module._vt_*).
var VT = {
  els: {},        // control id -> its element (form div, fieldset box, button, range)
  canvases: {},   // windowed control id -> {canvas, ctx, w, h}
  main: null,     // the id of the form shown in the middle
  stage: null,
  fit: 1,
  dpr: 1,
  pictures: new Map(),
  measureCtx: null,
  timers: {},
  audio: null,
  halted: false,

  // Into the program. exit() ends it by throwing ExitStatus to its caller
  // (the page has halted it by then): that is no error of the page's.
  call: function (name) {
    try {
      return Module[name].apply(null, Array.prototype.slice.call(arguments, 1));
    } catch (e) {
      if (e && e.name === 'ExitStatus') return 0;
      throw e;
    }
  },

  family: function (name) {
    if (name === 'Arial Narrow') return '"VT Arial Narrow"';
    return '"VT MS Sans Serif"';
  },
  font: function (name, height, bold) {
    return (bold ? 'bold ' : '') + height + 'px ' + VT.family(name);
  },
  scale: function () { return VT.fit * VT.dpr; },

  init: function () {
    document.body.style.margin = '0';
    document.body.style.background = '#000';
    document.body.style.overflow = 'hidden';
    VT.stage = document.createElement('div');
    VT.stage.id = 'vt-stage';
    VT.stage.style.cssText = 'position:absolute;left:0;top:0;transform-origin:0 0;';
    document.body.appendChild(VT.stage);
    VT.measureCtx = document.createElement('canvas').getContext('2d');
    // Full screen from a button in the black margin where there is room, and
    // from a double click or tap on the black, as pages of this kind offer it.
    var full = document.createElement('button');
    full.id = 'vt-fullscreen';
    full.type = 'button';
    full.setAttribute('aria-label', 'Celá obrazovka');
    // Four corners, drawn: the character for it (U+26F6) is in few fonts.
    var svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
    svg.setAttribute('viewBox', '0 0 24 24');
    svg.setAttribute('width', '24');
    svg.setAttribute('height', '24');
    svg.setAttribute('aria-hidden', 'true');
    var corners = document.createElementNS('http://www.w3.org/2000/svg', 'path');
    corners.setAttribute('d', 'M3 9V3h6M15 3h6v6M21 15v6h-6M9 21H3v-6');
    corners.setAttribute('fill', 'none');
    corners.setAttribute('stroke', 'currentColor');
    corners.setAttribute('stroke-width', '2.5');
    svg.appendChild(corners);
    full.appendChild(svg);
    full.style.cssText = 'position:fixed;right:8px;top:8px;width:36px;height:36px;padding:5px;line-height:0;' +
      'color:#ccc;background:#222;border:1px solid #555;border-radius:4px;display:none;';
    full.addEventListener('click', VT.toggleFullscreen);
    document.body.appendChild(full);
    VT.fullButton = full;
    document.body.addEventListener('dblclick', function (e) { if (e.target === document.body) VT.toggleFullscreen(); });
    window.addEventListener('resize', VT.refit);
    VT.watchRatio();
  },

  // devicePixelRatio changes with the browser's zoom and between screens.
  watchRatio: function () {
    var mq = matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
    mq.addEventListener('change', function () { VT.watchRatio(); VT.refit(); }, { once: true });
  },

  toggleFullscreen: function () {
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen().catch(function () {});
  },

  // The demonstration scaled to fit the viewport, proportions kept, in the middle.
  refit: function () {
    if (VT.main === null || VT.halted) return;
    var el = VT.els[VT.main];
    var w = el._w, h = el._h;
    var vw = document.documentElement.clientWidth, vh = document.documentElement.clientHeight;
    var fit = Math.min(vw / w, vh / h);
    if (!(fit > 0)) fit = 1;
    var dpr = window.devicePixelRatio || 1;
    var changed = fit !== VT.fit || dpr !== VT.dpr;
    VT.fit = fit;
    VT.dpr = dpr;
    VT.stage.style.width = w + 'px';
    VT.stage.style.height = h + 'px';
    VT.stage.style.left = ((vw - w * fit) / 2) + 'px';
    VT.stage.style.top = ((vh - h * fit) / 2) + 'px';
    VT.stage.style.transform = 'scale(' + fit + ')';
    // The full screen button only where it covers nothing of the demonstration.
    var room = Math.max(vw - w * fit, vh - h * fit) / 2;
    VT.fullButton.style.display = room >= 44 && document.documentElement.requestFullscreen ? 'block' : 'none';
    if (changed) {
      for (var id in VT.canvases) VT.sizeCanvas(+id);
      for (var e in VT.els) if (VT.els[e]._caption) VT.drawCaption(VT.els[e]);
      VT.call('_vt_scale_changed');
    }
  },

  createForm: function (id) {
    var el = document.createElement('div');
    el.style.cssText = 'position:absolute;left:0;top:0;overflow:hidden;display:none;';
    el._w = 0; el._h = 0;
    VT.els[id] = el;
    VT.stage.appendChild(el);
    VT.addCanvas(id, el);
    VT.pointerEvents(id, el);
    // The readings' calm sentence (the framework's announcer), unseen.
    el._announce = document.createElement('div');
    el._announce.className = 'vt-standin';
    el._announce.setAttribute('role', 'status');
    el._announce.setAttribute('aria-live', 'polite');
    el._announce.setAttribute('aria-atomic', 'true');
    el.appendChild(el._announce);
  },
  announce: function (id, text) {
    var el = VT.els[id];
    if (el && el._announce) el._announce.textContent = text;
  },
  // A maximized form (the full-screen background) is the page itself;
  // another is the demonstration in the middle.
  showForm: function (id, visible, maximized, color) {
    var el = VT.els[id];
    if (maximized) {
      el.style.display = 'none';
      if (visible) document.body.style.background = color;
      return;
    }
    el.style.display = visible ? 'block' : 'none';
    el.style.background = color;
    if (visible) { VT.main = id; VT.refit(); }
  },
  setTitle: function (text) { document.title = text; },

  addCanvas: function (id, parent) {
    var c = document.createElement('canvas');
    c.style.cssText = 'position:absolute;left:0;top:0;';
    parent.appendChild(c);
    VT.canvases[id] = { canvas: c, ctx: c.getContext('2d'), w: 0, h: 0 };
  },
  sizeCanvas: function (id) {
    var c = VT.canvases[id];
    var s = VT.scale();
    c.canvas.style.width = c.w + 'px';
    c.canvas.style.height = c.h + 'px';
    c.canvas.width = Math.max(1, Math.round(c.w * s));
    c.canvas.height = Math.max(1, Math.round(c.h * s));
  },

  createGroupBox: function (id, parentId) {
    var box = document.createElement('div');
    box.style.cssText = 'position:absolute;';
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
  },
  createButton: function (id, parentId) {
    var b = document.createElement('button');
    b.className = 'vt-button';
    b.type = 'button';
    b.addEventListener('click', function () { if (!VT.halted) VT.call('_vt_clicked', id); });
    VT.addCaption(b, b);
    VT.els[id] = b;
    VT.parentOf(parentId).appendChild(b);
    VT.pointerEvents(id, b);
  },
  createSlider: function (id, parentId) {
    var r = document.createElement('input');
    r.type = 'range';
    r.className = 'vt-slider';
    r.addEventListener('input', function () { if (!VT.halted) VT.call('_vt_scrolled', id, +r.value); });
    // The classic slider's keys: Left and Up go down, Right and Down up, by
    // the control's own steps; the framework moves it.
    var keys = { ArrowLeft: 0, ArrowUp: 0, ArrowRight: 1, ArrowDown: 1, PageUp: 2, PageDown: 3, Home: 4, End: 5 };
    r.addEventListener('keydown', function (e) {
      if (!(e.key in keys) || VT.halted) return;
      e.preventDefault();
      VT.call('_vt_scroll_key', id, keys[e.key]);
    });
    VT.els[id] = r;
    VT.parentOf(parentId).appendChild(r);
    // The ticks under the channel, at every Frequency-th position.
    r._ticks = document.createElement('div');
    r._ticks.className = 'vt-ticks';
    r._ticks.setAttribute('aria-hidden', 'true');
    VT.parentOf(parentId).appendChild(r._ticks);
    VT.pointerEvents(id, r);
  },
  // The thumb is 11 px wide (shell.html): its centre travels from 5.5 px to
  // the width less 5.5 px, and the ticks lie under it.
  placeTicks: function (r) {
    var t = r._ticks, n = r._freq > 0 ? Math.floor((r.max - r.min) / r._freq) : 0;
    t.style.display = r.style.display;
    t.style.left = r.style.left;
    t.style.top = (parseFloat(r.style.top) + r._h / 2 + 9) + 'px';
    t.style.width = r.style.width;
    t.textContent = '';
    if (!(r._w > 11) || !(r.max > r.min)) return;
    for (var i = 0; i <= n; ++i) {
      var v = +r.min + i * r._freq;
      var tick = document.createElement('div');
      tick.style.left = Math.round(5 + (v - r.min) / (r.max - r.min) * (r._w - 11)) + 'px';
      t.appendChild(tick);
    }
    // The last position always has its tick, as on the desktop.
    if ((r.max - r.min) % r._freq !== 0) {
      var last = document.createElement('div');
      last.style.left = (r._w - 6) + 'px';
      t.appendChild(last);
    }
  },
  parentOf: function (id) { return VT.els[id] || VT.stage; },
  // A button's or a group box's caption is drawn by the canvas's own text
  // code (at scale 1 the bitmap glyphs, as the other programs draw them)
  // on a canvas of its own; the caption's text stays in the element, unseen,
  // for assistive technology. A group box's frame is drawn there too,
  // broken where the caption stands.
  addCaption: function (el, holder) {
    var c = document.createElement('canvas');
    c.className = 'vt-caption';
    c.setAttribute('aria-hidden', 'true');
    var t = document.createElement('span');
    t.className = 'vt-caption-text';
    holder.appendChild(t);
    el.appendChild(c);
    el._caption = { canvas: c, text: t, font: VT.font('MS Sans Serif', 13, false) };
  },
  drawCaption: function (el) {
    var cap = el._caption, c = cap.canvas, text = cap.text.textContent;
    var group = !!el._legend, w = el._w || 0, h = el._h || 0;
    // Inside a button's 2-pixel border; over the whole of a group box.
    var inset = group ? 0 : 2, cw = Math.max(0, w - 2 * inset), ch = Math.max(0, h - 2 * inset);
    var s = VT.scale();
    c.style.width = cw + 'px';
    c.style.height = ch + 'px';
    c.width = Math.max(1, Math.round(cw * s));
    c.height = Math.max(1, Math.round(ch * s));
    if (!(cw > 0 && ch > 0)) return;
    var tw = VT.textWidth(cap.font, text), a = VT.ascent(cap.font), th = a[0] + a[1];
    var ctx = c.getContext('2d'), saved = VT.cur;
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
        if (el.disabled) VT.text(cap.font, '#ffffff', x + 1, y + 1, text, 0, 0, cw, ch);
        VT.text(cap.font, el.disabled ? '#808080' : '#000000', x, y, text, 0, 0, cw, ch);
      }
    } finally {
      VT.cur = saved;
    }
  },
  // A graphic control is painted on its parent's canvas; for assistive
  // technology it has an element of its own there, unseen and letting the
  // pointer through. kind: 0 a text, 1 a picture that answers clicks (a
  // button), 2 another picture or shape.
  createStandIn: function (id, parentId) {
    var el = document.createElement('div');
    el.className = 'vt-standin';
    el._kind = -1;
    el._live = false;
    el._tabStop = false;
    // Only a picture button listens for clicks (set in setStandIn): to screen
    // readers an element that listens is "clickable", a text included.
    el._click = function () { if (!VT.halted) VT.call('_vt_clicked', id); };
    // A drawn tab stop: the framework draws its focus mark and takes Space
    // and Enter as a push button does.
    var keys = { ' ': 0x20, Enter: 0x0d };
    el.addEventListener('focus', function () { if (!VT.halted) VT.call('_vt_drawn_key', id, 1, 0); });
    el.addEventListener('blur', function () { if (!VT.halted) VT.call('_vt_drawn_key', id, 0, 0); });
    el.addEventListener('keydown', function (e) {
      if (!(e.key in keys) || VT.halted) return;
      e.preventDefault();
      if (!e.repeat || e.key !== ' ') VT.call('_vt_drawn_key', id, 2, keys[e.key]);
    });
    el.addEventListener('keyup', function (e) {
      if (e.key !== ' ' || VT.halted) return;
      e.preventDefault();
      VT.call('_vt_drawn_key', id, 3, keys[e.key]);
    });
    VT.els[id] = el;
    VT.parentOf(parentId).appendChild(el);
  },
  // What a stand-in is may change after it is made (a layout binds the
  // events and sets the flags after creating the control).
  setStandIn: function (id, kind, live) {
    var el = VT.els[id];
    if (!el || (el._kind === kind && el._live === live)) return;
    el._kind = kind;
    el._live = live;
    el.removeAttribute('aria-live');
    el.removeAttribute('aria-atomic');
    el.removeAttribute('tabindex');
    el.removeAttribute('aria-hidden');
    if (el._tabStop) el.tabIndex = 0;
    if (kind === 1) el.addEventListener('click', el._click);
    else el.removeEventListener('click', el._click);
    if (kind === 1) {
      el.setAttribute('role', 'button');
    } else if (kind === 2) {
      VT.pictureRole(el);
    } else if (live) {
      // A reading: the form's live region tells of it, not the reading itself.
      el.setAttribute('role', 'status');
      el.setAttribute('aria-live', 'off');
    } else {
      el.removeAttribute('role');
    }
    VT.place(el);
  },
  remove: function (id) {
    var el = VT.els[id];
    if (el && el.parentNode) el.parentNode.removeChild(el);
    delete VT.els[id];
    delete VT.canvases[id];
  },

  setBounds: function (id, l, t, w, h) {
    var el = VT.els[id];
    if (!el) return;
    el._l = l; el._t = t; el._w = w; el._h = h;
    VT.place(el);
    var c = VT.canvases[id];
    if (c) { c.w = w; c.h = h; VT.sizeCanvas(id); }
    if (el._ticks) VT.placeTicks(el);
    if (el._caption) VT.drawCaption(el);
    if (id === VT.main) VT.refit();
  },
  // A stand-in hidden from assistive technology (a bar, a decoration) is
  // nowhere to anyone: moving it would cost the page a style and layout
  // pass on every timer event while a bar grows. It is placed once shown.
  place: function (el) {
    if (el._l === undefined || (el.className === 'vt-standin' && el.getAttribute('aria-hidden') === 'true')) return;
    el.style.left = el._l + 'px';
    el.style.top = el._t + 'px';
    el.style.width = el._w + 'px';
    el.style.height = el._h + 'px';
  },
  setText: function (id, text) {
    var el = VT.els[id];
    if (!el) return;
    if (el._caption) { el._caption.text.textContent = text; VT.drawCaption(el); }
    else if (el.className === 'vt-standin') el.textContent = text;
  },
  setFont: function (id, name, height, bold) {
    var el = VT.els[id];
    if (!el) return;
    el.style.font = VT.font(name, height, bold);
    if (el._caption) { el._caption.font = VT.font(name, height, bold); VT.drawCaption(el); }
  },
  setEnabled: function (id, on) {
    var el = VT.els[id];
    if (el && (el.tagName === 'BUTTON' || el.tagName === 'INPUT')) el.disabled = !on;
    if (el && el._caption) VT.drawCaption(el);
  },
  setVisible: function (id, on) {
    var el = VT.els[id];
    if (el) el.style.display = on ? '' : 'none';
    if (el && el._ticks) el._ticks.style.display = el.style.display;
  },
  setCursor: function (id, hand) {
    var el = VT.els[id];
    if (el) el.style.cursor = hand ? 'pointer' : '';
  },
  setName: function (id, name) {
    var el = VT.els[id];
    // A reading's name comes again with each of its texts.
    if (!el || el._name === name) return;
    el._name = name;
    if (name) el.setAttribute('aria-label', name); else el.removeAttribute('aria-label');
    if (el._kind === 2) VT.pictureRole(el);
  },
  setValueText: function (id, text) {
    var el = VT.els[id];
    if (!el) return;
    if (text) el.setAttribute('aria-valuetext', text); else el.removeAttribute('aria-valuetext');
  },
  // A picture without a name is decoration.
  pictureRole: function (el) {
    if (el.hasAttribute('aria-label')) {
      el.setAttribute('role', 'img');
      el.removeAttribute('aria-hidden');
      VT.place(el);
    } else {
      el.removeAttribute('role');
      el.setAttribute('aria-hidden', 'true');
    }
  },
  setSlider: function (id, min, max, pos, freq, step, page) {
    var r = VT.els[id];
    r.min = min; r.max = max; r.step = step > 0 ? 1 : 1;
    r.value = pos;
    r._freq = freq; r._page = page;
    VT.placeTicks(r);
  },
  setTabOrder: function (ids) {
    ids.forEach(function (id, i) { var el = VT.els[id]; if (el) el.tabIndex = 0; });
    // The DOM's order is the tab order: elements of one parent in the given order.
    ids.forEach(function (id) { var el = VT.els[id]; if (el && el.parentNode) el.parentNode.appendChild(el); });
    VT.setDrawnTabStops(VT.drawnTabStops);
  },
  // The drawn controls the keyboard reaches, after all the windowed ones.
  drawnTabStops: [],
  setDrawnTabStops: function (ids) {
    VT.drawnTabStops.forEach(function (id) {
      var el = VT.els[id];
      if (el && ids.indexOf(id) < 0) { el._tabStop = false; el.removeAttribute('tabindex'); }
    });
    VT.drawnTabStops = ids;
    ids.forEach(function (id) {
      var el = VT.els[id];
      if (!el || !el.parentNode) return;
      el._tabStop = true;
      el.tabIndex = 0;
      el.parentNode.appendChild(el);
    });
  },

  // The pointer, in the element's layout pixels whatever the page's scale.
  pointerEvents: function (id, el) {
    var at = function (e) {
      var r = el.getBoundingClientRect();
      var x = r.width > 0 ? (e.clientX - r.left) * el.offsetWidth / r.width : 0;
      var y = r.height > 0 ? (e.clientY - r.top) * el.offsetHeight / r.height : 0;
      return [Math.floor(x), Math.floor(y)];
    };
    el.addEventListener('pointerenter', function (e) { if (!VT.halted) { var p = at(e); VT.call('_vt_pointer', id, 0, p[0], p[1]); } });
    el.addEventListener('pointermove', function (e) { if (!VT.halted) { var p = at(e); VT.call('_vt_pointer', id, 1, p[0], p[1]); } });
    el.addEventListener('pointerleave', function (e) { if (!VT.halted) VT.call('_vt_pointer', id, 4, 0, 0); });
    el.addEventListener('pointerdown', function (e) {
      if (VT.halted || e.button !== 0) return;
      var p = at(e);
      if (VT.call('_vt_pointer', id, 2, p[0], p[1])) { e.preventDefault(); try { el.setPointerCapture(e.pointerId); } catch (x) {} }
    });
    el.addEventListener('pointerup', function (e) {
      if (VT.halted || e.button !== 0) return;
      var p = at(e);
      if (VT.call('_vt_pointer', id, 3, p[0], p[1])) e.preventDefault();
    });
  },

  // Painting: the C++ side opens a paint of a windowed control over a few
  // rectangles, draws, and closes it.
  cur: null,
  // A layout rectangle in device pixels, each edge scaled and rounded on
  // its own: neighbours stay neighbours, at any scale, with no seam.
  snap: function (l, t, w, h) {
    var s = VT.scale();
    var x0 = Math.round(l * s), y0 = Math.round(t * s);
    return [x0, y0, Math.round((l + w) * s) - x0, Math.round((t + h) * s) - y0];
  },
  beginPaint: function (id, rects) {
    var c = VT.canvases[id];
    if (!c) return false;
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
    device.forEach(function (r) { ctx.clearRect(r[0], r[1], r[2], r[3]); });
    VT.cur = ctx;
    return true;
  },
  endPaint: function () { if (VT.cur) VT.cur.restore(); VT.cur = null; },
  fillRect: function (l, t, w, h, color) {
    var c = VT.cur, r = VT.snap(l, t, w, h);
    c.fillStyle = color;
    c.fillRect(r[0], r[1], r[2], r[3]);
  },
  // Every text drawn asks for its font's ascent: measured once a font.
  ascents: new Map(),
  ascent: function (font) {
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
  },
  // A bitmap-only font ("MS Sans Serif", from Wine's file at build time):
  // its strike nearest the font's size, or null for an outline font.
  strikes: new Map(),
  strike: function (font) {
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
  },
  // Above scale 1 a bitmap font is drawn in its outline stand-in, sized so
  // that the program's typical text is as wide as in the bitmap font.
  typicalText: 'Rychlost animace',
  standInFont: function (st) {
    if (!st.standIn) {
      var px = +/^(\d+)px/.exec(st.outline)[1];
      var bitmapWidth = VT.textWidth(st.outline, VT.typicalText);
      var outlineWidth = VT.measure(st.outline, VT.typicalText).width;
      st.standIn = (px * bitmapWidth / outlineWidth).toFixed(3) + 'px ' + st.outline.replace(/^\d+px /, '');
    }
    return st.standIn;
  },
  // A glyph of the strike in a colour, once.
  glyph: function (st, cp, color) {
    var key = cp + ' ' + color;
    var c = st.drawn.get(key);
    if (c !== undefined) return c;
    var g = st.glyphs[cp];
    c = null;
    if (g && g[3] > 0 && g[4] > 0) {
      c = document.createElement('canvas');
      c.width = g[3]; c.height = g[4];
      var x2 = c.getContext('2d');
      x2.fillStyle = color;
      var pitch = Math.ceil(g[3] / 8);
      for (var y = 0; y < g[4]; ++y)
        for (var x = 0; x < g[3]; ++x) {
          var byte = parseInt(g[5].substr(2 * (y * pitch + (x >> 3)), 2), 16);
          if (byte & (0x80 >> (x & 7))) x2.fillRect(x, y, 1, 1);
        }
    }
    st.drawn.set(key, c);
    return c;
  },

  // Setting a context's font parses it anew each time, dearer than the
  // measuring: set only when it changes.
  measuredFont: null,
  measure: function (font, text) {
    if (VT.measuredFont !== font) VT.measureCtx.font = VT.measuredFont = font;
    return VT.measureCtx.measureText(text);
  },
  // Characters are placed at their rounded advances, as the hinted fonts of
  // the other programs place them: what is measured is what is drawn.
  advances: new Map(),
  advance: function (font, ch) {
    var key = font + '\u0000' + ch;
    var a = VT.advances.get(key);
    if (a === undefined) {
      a = Math.round(VT.measure(font, ch).width);
      VT.advances.set(key, a);
    }
    return a;
  },
  textWidth: function (font, text) {
    var st = VT.strike(font), w = 0;
    for (var ch of text) {
      var g = st && st.glyphs[ch.codePointAt(0)];
      w += g ? g[0] : VT.advance(font, ch);
    }
    return w;
  },
  text: function (font, color, x, y, text, cl, ct, cw, ch) {
    var c = VT.cur;
    var r = VT.snap(cl, ct, cw, ch), s = VT.scale();
    c.save();
    c.beginPath();
    c.rect(r[0], r[1], r[2], r[3]);
    c.clip();
    c.setTransform(s, 0, 0, s, 0, 0);
    c.font = font;
    c.fillStyle = color;
    c.textBaseline = 'alphabetic';
    var base = y + VT.ascent(font)[0];
    var st = VT.strike(font);
    if (st && s !== 1) c.font = VT.standInFont(st);
    for (var ch of text) {
      var cp = ch.codePointAt(0), g = st && st.glyphs[cp];
      if (g && s === 1) {
        var img = VT.glyph(st, cp, color);
        if (img) c.drawImage(img, x + g[1], base - g[2]);
      } else {
        c.fillText(ch, x, base);
      }
      x += g ? g[0] : VT.advance(font, ch);
    }
    c.restore();
  },
  // Pictures go through a scratch canvas, once each: putImageData knows no
  // transform.
  picture: function (key, w, h, pixels) {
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
    }
    return p;
  },
  draw: function (p, x, y, sl, st, sw, sh) {
    var c = VT.cur, r = VT.snap(x, y, sw, sh);
    c.imageSmoothingEnabled = r[2] !== sw || r[3] !== sh;
    c.drawImage(p, sl, st, sw, sh, r[0], r[1], r[2], r[3]);
  },

  // Soon, in a task of its own: the paints an event left pending. Ahead of
  // the page's loading where the browser can say so: while Chromium reads
  // a long document (the one-file page's recording) a plain timeout waits
  // for the end of it, and the first frame with it.
  soon: function (fn) {
    if (window.scheduler && scheduler.postTask) scheduler.postTask(fn, { priority: 'user-blocking' });
    else setTimeout(fn, 0);
  },

  startTimer: function (id, ms) {
    VT.stopTimer(id);
    VT.timers[id] = setInterval(function () { if (!VT.halted) VT.call('_vt_timer', id); }, ms);
  },
  stopTimer: function (id) {
    if (id in VT.timers) { clearInterval(VT.timers[id]); delete VT.timers[id]; }
  },

  // A resource the module does not carry (VT_OUTSIDE, made by the build):
  // its bytes, fetched once, when first needed. A page of one file carries
  // it in an element of its own, as base64, gzipped where it says so (the
  // recording: a third of it is silence); a served page has it beside itself.
  outside: function (key) {
    var o = VT.outsideBytes || (VT.outsideBytes = new Map());
    if (!o.has(key)) {
      var el = document.getElementById('vt-data:' + key);
      var got = el ? Promise.resolve().then(function () {
        var bin = atob(el.textContent.trim());
        var bytes = new Uint8Array(bin.length);
        for (var i = 0; i < bin.length; ++i) bytes[i] = bin.charCodeAt(i);
        if (el.getAttribute('data-encoding') !== 'gzip') return bytes.buffer;
        return new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'))).arrayBuffer();
      }) : fetch(VT_OUTSIDE[key]).then(function (r) {
        if (!r.ok) throw new Error(key + ': ' + r.status);
        return r.arrayBuffer();
      });
      got.catch(function () { o.delete(key); });
      o.set(key, got);
    }
    return o.get(key);
  },
  playOutside: function (key) {
    if (typeof VT_OUTSIDE === 'undefined' || !(key in VT_OUTSIDE)) return 0;
    VT.play(null, function () { return VT.outside(key); });
    return 1;
  },

  // The recording: decoded on its first play, then played from the start
  // each time. bytes: in the module; or, when null, load() promises them.
  play: function (bytes, load) {
    var a = VT.audio || (VT.audio = { ctx: null, buffer: null, decoding: null, source: null, token: 0 });
    VT.stop();
    var token = ++a.token;
    if (!a.ctx) a.ctx = new (window.AudioContext || window.webkitAudioContext)();
    a.ctx.resume();
    var start = function () {
      if (token !== a.token || VT.halted) return;
      var s = a.ctx.createBufferSource();
      s.buffer = a.buffer;
      s.connect(a.ctx.destination);
      s.start();
      a.source = s;
    };
    if (a.buffer) { start(); return; }
    if (!a.decoding) {
      var data = bytes ? Promise.resolve(bytes.slice().buffer) : load();
      a.decoding = data.then(function (d) { return a.ctx.decodeAudioData(d); }).then(function (b) { a.buffer = b; });
      a.decoding.catch(function (e) { console.error('sound', e); a.decoding = null; });
    }
    a.decoding.then(start, function () {});
  },
  stop: function () {
    var a = VT.audio;
    if (!a) return;
    ++a.token;
    if (a.source) { try { a.source.stop(); } catch (e) {} a.source.disconnect(); a.source = null; }
  },

  // Asked for each number the program writes: an Intl.NumberFormat costs
  // milliseconds to make, so the answer is kept until the languages change.
  decimalSeparator: function () {
    if (VT.decimal === undefined) {
      VT.decimal = VT.regionalDecimal();
      window.addEventListener('languagechange', function () { VT.decimal = undefined; }, { once: true });
    }
    return VT.decimal;
  },
  // The user's language, as the browser is asked to prefer it: Intl's
  // default is the browser's own language, which may differ.
  regionalDecimal: function () {
    try {
      var lang = (navigator.languages && navigator.languages[0]) || navigator.language;
      var parts = new Intl.NumberFormat(lang || undefined).formatToParts(1.5);
      for (var i = 0; i < parts.length; ++i) if (parts[i].type === 'decimal') return parts[i].value.charCodeAt(0);
    } catch (e) {}
    return 46;
  },

  // The program is over: nothing calls back any more, timers and sound
  // stop, full screen is left, and the page says so.
  halt: function () {
    VT.halted = true;
    for (var id in VT.timers) clearInterval(VT.timers[id]);
    VT.timers = {};
    VT.stop();
    if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(function () {});
    VT.stage.style.display = 'none';
    VT.fullButton.style.display = 'none';
    var end = document.createElement('div');
    end.id = 'vt-ended';
    end.setAttribute('role', 'status');
    end.style.cssText = 'position:absolute;left:0;right:0;top:40%;text-align:center;color:#fff;font:20px "VT MS Sans Serif",sans-serif;';
    var p = document.createElement('p');
    p.textContent = 'Demonstrace skončila.';
    var b = document.createElement('button');
    b.className = 'vt-button';
    b.textContent = 'Spustit znovu';
    b.style.cssText = 'font:16px "VT MS Sans Serif",sans-serif;padding:4px 16px;';
    b.addEventListener('click', function () { location.reload(); });
    end.appendChild(p);
    end.appendChild(b);
    document.body.appendChild(end);
    b.focus();
  },
};

// The fonts as faces of the page, once. The browser decodes their data
// itself: a loop over half a megabyte in a script run once is slow.
VT.fontsLoading = null;
VT.loadFonts = function () {
  if (!VT.fontsLoading) VT.fontsLoading = Promise.all(VT_FONTS.map(function (f) {
    var face = new FontFace(f[0], 'url(data:font/ttf;base64,' + f[2] + ')', { weight: f[1] });
    document.fonts.add(face);
    return face.load();
  }));
  return VT.fontsLoading;
};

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
  // The fonts must be there before the layout measures its first text.
  if (typeof VT_FONTS === 'undefined') return;
  addRunDependency('vt-fonts');
  VT.loadFonts().then(function () { removeRunDependency('vt-fonts'); },
                      function (e) { console.error('fonts', e); removeRunDependency('vt-fonts'); });
});
