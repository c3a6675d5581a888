// The stage: the page's black, the demonstration's form fitted into the
// viewport, full screen, and the end screen once the program is over.

VT.els = {};     // control id -> its element (form div, group box div, button, range, proxy)
VT.main = null;  // the id of the form shown in the middle
VT.stage = null;
VT.fit = 1;
VT.dpr = 1;
VT.scale = function () { return VT.fit * VT.dpr; };

VT.init = function () {
  // The page's main landmark holds the demonstration and what goes with it.
  VT.landmark = document.createElement('main');
  document.body.appendChild(VT.landmark);
  VT.stage = document.createElement('div');
  VT.stage.id = 'vt-stage';
  VT.stage.style.visibility = 'hidden';  // until the start's elements are made (queue.js)
  VT.landmark.appendChild(VT.stage);
  // Full screen from a button in the black margin where there is room, and
  // from a double click or tap on the black, as pages of this kind offer it.
  var full = document.createElement('button');
  full.id = 'vt-fullscreen';
  full.type = 'button';
  // Four corners, drawn: the character for it (U+26F6) is in few fonts.
  var svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
  svg.setAttribute('viewBox', '0 0 24 24');
  svg.setAttribute('width', '24');
  svg.setAttribute('height', '24');
  svg.setAttribute('aria-hidden', 'true');
  var corners = document.createElementNS('http://www.w3.org/2000/svg', 'path');
  corners.setAttribute('d', 'M3 9V3h6M15 3h6v6M21 15v6h-6M9 21H3v-6');
  svg.appendChild(corners);
  full.appendChild(svg);
  full.addEventListener('click', VT.toggleFullscreen);
  VT.landmark.appendChild(full);
  VT.fullButton = full;
  VT.programTextsChanged();
  document.body.addEventListener('dblclick', function (e) { if (e.target === document.body) VT.toggleFullscreen(); });
  window.addEventListener('resize', VT.refit);
  VT.watchRatio();
};

// The program's texts (bridge.js's setProgram) on the page's own controls.
VT.programTextsChanged = function () {
  if (!VT.fullButton) return;
  if (VT.texts.fullScreen) VT.fullButton.setAttribute('aria-label', VT.texts.fullScreen);
  else VT.fullButton.removeAttribute('aria-label');
};

// devicePixelRatio changes with the browser's zoom and between screens.
VT.watchRatio = function () {
  var mq = matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
  mq.addEventListener('change', function () { VT.watchRatio(); VT.refit(); }, { once: true });
};

// Full screen where there is one: not on an iPhone (no full screen for an
// element), nor in a frame that was not allowed it (a learning platform's).
VT.canFullscreen = function () {
  return !!document.documentElement.requestFullscreen && document.fullscreenEnabled !== false;
};

VT.toggleFullscreen = function () {
  if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
  else if (VT.canFullscreen()) document.documentElement.requestFullscreen().catch(function () {});
};

// The demonstration scaled to fit the viewport, proportions kept, in the middle.
VT.refit = function () {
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
  VT.fullButton.style.display = room >= 44 && VT.canFullscreen() ? 'block' : 'none';
  if (changed) {
    for (var id in VT.canvases) VT.sizeCanvas(+id);
    for (var e in VT.els) if (VT.els[e]._caption) VT.drawCaption(VT.els[e]);
    VT.program.scale_changed();
  }
};

VT.createForm = function (id) {
  var el = document.createElement('div');
  el.className = 'vt-form';
  el._w = 0; el._h = 0;
  VT.els[id] = el;
  VT.stage.appendChild(el);
  VT.addCanvas(id, el);
  VT.pointerEvents(id, el);
  VT.addAnnouncer(el);
};

// A maximized form (the full-screen background) is the page itself;
// another is the demonstration in the middle.
VT.showForm = function (id, visible, maximized, color) {
  var el = VT.els[id];
  if (maximized) {
    el.style.display = 'none';
    if (visible) document.body.style.background = color;
    return;
  }
  el.style.display = visible ? 'block' : 'none';
  el.style.background = color;
  if (visible) {
    VT.main = id;
    VT.refit();
    if (VT.revealed) VT.warmUp();
  }
};

// A sentence of the page's own for a while, where everyone sees it and
// screen readers say it.
VT.NOTICE_MS = 10000;
VT.notice = function (text) {
  var n = document.getElementById('vt-notice');
  if (!n) {
    n = document.createElement('div');
    n.id = 'vt-notice';
    n.setAttribute('role', 'alert');
    document.body.appendChild(n);
  }
  n.textContent = text;
  n.hidden = false;
  clearTimeout(VT.noticeTimer);
  VT.noticeTimer = setTimeout(function () { n.hidden = true; }, VT.NOTICE_MS);
};

// The program is over: nothing calls back any more, timers and sound stop,
// full screen is left, and the page says so in the program's words.
VT.halt = function () {
  VT.halted = true;
  VT.stopAllTimers();
  VT.stop();
  if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(function () {});
  VT.stage.style.display = 'none';
  VT.fullButton.style.display = 'none';
  var end = document.createElement('div');
  end.id = 'vt-ended';
  end.setAttribute('role', 'status');
  var p = document.createElement('p');
  p.textContent = VT.texts.ended;
  var b = document.createElement('button');
  b.className = 'vt-button';
  b.textContent = VT.texts.startAgain;
  b.addEventListener('click', function () { location.reload(); });
  end.appendChild(p);
  end.appendChild(b);
  VT.landmark.appendChild(end);
  b.focus();
};
