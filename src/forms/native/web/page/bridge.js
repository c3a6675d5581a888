// The page's side of the web backend, in files by concern, linked in this
// order before the module (CMakeLists.txt): bridge, regional, fonts, paint,
// stage, controls, accessibility, timers, sound, testing, start. The C++
// side calls VT through WebBridge.h; the page calls the program back
// through VT.program.
//
// This file: what both sides name. The values that cross as numbers are
// named here and in WebBridgeNames.h; the program hands its table over as
// it starts and checkBridge stops the page if the two differ.
// A group of named values; a name it does not have throws, rather than
// crossing as undefined (which the module reads as 0).
function vtNamed(group, values) {
  return new Proxy(Object.freeze(values), {
    get: function (t, k) {
      if (typeof k === 'string' && !(k in t)) throw new Error('bridge: the page names no ' + group + '.' + k);
      return t[k];
    },
  });
}

var VT = {
  PointerEvent: vtNamed('PointerEvent', { Entered: 0, Moved: 1, Pressed: 2, Released: 3, Left: 4 }),
  TabStopEvent: vtNamed('TabStopEvent', { FocusLost: 0, FocusCame: 1, KeyDown: 2, KeyUp: 3 }),
  TabStopKey: vtNamed('TabStopKey', { Space: 0x20, Enter: 0x0d }),
  ProxyRole: vtNamed('ProxyRole', { Text: 0, PictureButton: 1, Picture: 2, Heading: 3 }),
  SliderKey: vtNamed('SliderKey', { LineUp: 0, LineDown: 1, PageUp: 2, PageDown: 3, Home: 4, End: 5 }),

  // The program's texts (TApplication's, set by the program): setProgram.
  texts: { title: '', language: '', typicalText: '', fullScreen: '', ended: '', startAgain: '', noSound: '' },
  halted: false,
};

// The groups above, by the names the program gives them.
VT.bridgeGroups = ['PointerEvent', 'TabStopEvent', 'TabStopKey', 'ProxyRole', 'SliderKey'];

// The program's table ({ names: [[group, name, value]...], callbacks: [...] })
// against the page's: every name in both, at the same value, and every
// callback exported. Throws naming the first difference.
VT.checkBridge = function (table, module) {
  var seen = {};
  table.names.forEach(function (n) {
    var group = VT[n[0]], key = n[0] + '.' + n[1];
    if (VT.bridgeGroups.indexOf(n[0]) < 0 || !group || !(n[1] in group))
      throw new Error('bridge: the page does not know ' + key);
    if (group[n[1]] !== n[2])
      throw new Error('bridge: ' + key + ' is ' + n[2] + ' to the program, ' + group[n[1]] + ' to the page');
    seen[key] = true;
  });
  VT.bridgeGroups.forEach(function (g) {
    Object.keys(VT[g]).forEach(function (name) {
      if (!seen[g + '.' + name]) throw new Error('bridge: the program does not know ' + g + '.' + name);
    });
  });
  var names = Object.keys(VT.program).sort().join(' '), theirs = table.callbacks.slice().sort().join(' ');
  if (names !== theirs) throw new Error('bridge: the page calls back ' + names + ', the program takes ' + theirs);
  var m = module || Module;
  table.callbacks.forEach(function (c) {
    if (typeof m['_vt_' + c] !== 'function') throw new Error('bridge: the program exports no _vt_' + c);
  });
};

// Into the program, by the names checkBridge has checked (WebCallbacks.cpp).
// Once it has ended nothing calls in; exit() ends it by throwing ExitStatus
// to its caller (the page has halted it by then): no error of the page's.
VT.program = {};
['paint_pending', 'clicked', 'scrolled', 'scroll_key', 'pointer', 'timer', 'scale_changed', 'tab_stop']
  .forEach(function (name) {
    VT.program[name] = function () {
      if (VT.halted) return 0;
      try {
        return Module['_vt_' + name].apply(null, arguments);
      } catch (e) {
        if (e && e.name === 'ExitStatus') return 0;
        throw e;
      }
    };
  });
Object.freeze(VT.program);

// The program's title, language and texts, as it starts. The shell has the
// title and the language from its first byte: the page touches neither
// unless the program's differ, so that nothing reading it sees a change.
VT.setProgram = function (texts) {
  VT.texts = texts;
  if (document.title !== texts.title) document.title = texts.title;
  if (texts.language && document.documentElement.lang !== texts.language) document.documentElement.lang = texts.language;
  VT.programTextsChanged();
};
