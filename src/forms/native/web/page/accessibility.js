// Assistive technology: a graphic control is painted on its parent's
// canvas and has a proxy element there, unseen and letting the pointer
// through, that says what it is (a heading is an element of its level,
// with its text); names and value texts; the form's live region; drawn
// controls the keyboard reaches.

// The readings' calm sentence (the framework's announcer), unseen.
VT.addAnnouncer = function (form) {
  var a = document.createElement('div');
  a.className = 'vt-proxy';
  a.setAttribute('role', 'status');
  a.setAttribute('aria-live', 'polite');
  a.setAttribute('aria-atomic', 'true');
  form.appendChild(a);
  form._announce = a;
};
VT.announce = function (id, text) {
  var el = VT.els[id];
  if (el && el._announce) VT.setTextOf(el._announce, text);
};

// An element's text, in the text node it already has: nothing is written
// while it stays the same, and a change is one node's data, not a new node.
VT.setTextOf = function (el, text) {
  var node = el.firstChild;
  if (node && node === el.lastChild && node.nodeType === Node.TEXT_NODE) {
    if (node.data !== text) node.data = text;
  } else if (el.textContent !== text) {
    el.textContent = text;
  }
};

VT.createProxy = function (id, parentId) {
  var el = VT.proxyElement(id, 'div');
  el._role = -1;
  el._live = false;
  el._tabStop = false;
  VT.els[id] = el;
  VT.parentOf(parentId).appendChild(el);
};

// A proxy's element of the tag, listening as every proxy does.
VT.proxyElement = function (id, tag) {
  var el = document.createElement(tag);
  el.className = 'vt-proxy';
  // Only a picture button listens for clicks (set in setProxyRole): to
  // screen readers an element that listens is "clickable", a text included.
  el._click = function () { VT.program.clicked(id); };
  // A drawn tab stop: the framework draws its focus mark and takes Space
  // and Enter as a push button does.
  var E = VT.TabStopEvent, keys = { ' ': VT.TabStopKey.Space, Enter: VT.TabStopKey.Enter };
  el.addEventListener('focus', function () { VT.program.tab_stop(id, E.FocusCame, 0); });
  el.addEventListener('blur', function () { VT.program.tab_stop(id, E.FocusLost, 0); });
  el.addEventListener('keydown', function (e) {
    if (!(e.key in keys)) return;
    e.preventDefault();
    if (!e.repeat || e.key !== ' ') VT.program.tab_stop(id, E.KeyDown, keys[e.key]);
  });
  el.addEventListener('keyup', function (e) {
    if (e.key !== ' ') return;
    e.preventDefault();
    VT.program.tab_stop(id, E.KeyUp, keys[e.key]);
  });
  return el;
};

// The proxy as an element of another tag (a heading's), in its place.
VT.retag = function (id, tag) {
  var old = VT.els[id];
  if (old.tagName === tag.toUpperCase()) return old;
  var el = VT.proxyElement(id, tag);
  ['_role', '_live', '_tabStop', '_name', '_text', '_l', '_t', '_w', '_h'].forEach(function (k) { el[k] = old[k]; });
  el.style.cssText = old.style.cssText;
  if (old.tabIndex >= 0 && old.hasAttribute('tabindex')) el.tabIndex = old.tabIndex;
  if (old.parentNode) old.parentNode.replaceChild(el, old);
  VT.els[id] = el;
  return el;
};

// What a proxy is may change after it is made (a layout binds the events
// and sets the flags after creating the control).
VT.setProxyRole = function (id, role, live, level) {
  var el = VT.els[id], R = VT.ProxyRole;
  if (!el || (el._role === role && el._live === live && el._level === level)) return;
  // A heading is h1 to h6, the rest a div; one that stops being a heading
  // goes back to a div.
  el = VT.retag(id, role === R.Heading ? 'h' + level : 'div');
  el._level = level;
  el._role = role;
  el._live = live;
  VT.proxyText(el);
  el.removeAttribute('aria-live');
  el.removeAttribute('aria-atomic');
  el.removeAttribute('tabindex');
  el.removeAttribute('aria-hidden');
  if (el._tabStop) el.tabIndex = 0;
  if (role === R.PictureButton) el.addEventListener('click', el._click);
  else el.removeEventListener('click', el._click);
  if (role === R.PictureButton) {
    el.setAttribute('role', 'button');
  } else if (role === R.Heading) {
    el.removeAttribute('role');
  } else if (role === R.Picture) {
    VT.pictureRole(el);
  } else if (live) {
    // A reading: the form's live region tells of it, not the reading itself.
    el.setAttribute('role', 'status');
    el.setAttribute('aria-live', 'off');
  } else {
    el.removeAttribute('role');
  }
  VT.place(el);
};

// A picture without a name is decoration.
VT.pictureRole = function (el) {
  if (el.hasAttribute('aria-label')) {
    el.setAttribute('role', 'img');
    el.removeAttribute('aria-hidden');
    VT.place(el);
  } else {
    el.removeAttribute('role');
    el.setAttribute('aria-hidden', 'true');
  }
};

VT.setName = function (id, name) {
  var el = VT.els[id];
  // A reading's name comes again with each of its texts.
  if (!el || el._name === name) return;
  el._name = name;
  if (name) el.setAttribute('aria-label', name); else el.removeAttribute('aria-label');
  if (el._role === VT.ProxyRole.Picture) VT.pictureRole(el);
  VT.proxyText(el);
};

// A proxy's text: what it shows; a heading's its name where it has one (a
// picture of a title), as text rather than a label, for whatever reads
// the page.
VT.proxyText = function (el) {
  var heading = el._role === VT.ProxyRole.Heading, text = heading && el._name ? el._name : el._text || '';
  if (heading) el.removeAttribute('aria-label');
  else if (el._name && el.getAttribute('aria-label') !== el._name) el.setAttribute('aria-label', el._name);
  VT.setTextOf(el, text);
};
VT.setValueText = function (id, text) {
  var el = VT.els[id];
  if (!el) return;
  if (text) el.setAttribute('aria-valuetext', text); else el.removeAttribute('aria-valuetext');
};

// The drawn controls the keyboard reaches, after all the windowed ones.
VT.drawnTabStops = [];
VT.setDrawnTabStops = function (ids) {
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
};
