// The page as its tests and benchmarks see it (as QtTesting.h is for the Qt
// backend): what they may read and hold, so that they need none of the
// page's own fields. Not used by the page itself.
VT.testing = {
  // The program has shown its main form, the page has made every element
  // the program asked for, and the program has not ended.
  ready: function () { return VT.main !== null && !VT.halted && !VT.queued(); },
  // The program has ended (the end screen is up).
  halted: function () { return VT.halted; },
  // The demonstration's form element, and the canvas the framework paints it on.
  mainForm: function () { return VT.els[VT.main]; },
  mainCanvas: function () { return VT.canvases[VT.main].canvas; },
  // The fit of the demonstration to the viewport (1: layout pixels).
  fit: function () { return VT.fit; },
  // The form's live region (its calm sentence).
  announcer: function () { return VT.els[VT.main]._announce; },
  // What the control of this accessible name shows now (its proxy says a
  // live reading's text only once the live region has told of it).
  shown: function (name) {
    for (var id in VT.els) if (VT.els[id]._name === name) return VT.els[id]._text;
    return undefined;
  },
  // How many ticks a slider's element has under it.
  ticks: function (slider) { return slider._ticks.children.length; },
  // The recording is playing, and how long it is once decoded (s, or 0).
  soundPlaying: function () { return !!(VT.audio && VT.audio.source); },
  soundSeconds: function () { return VT.audio && VT.audio.buffer ? VT.audio.buffer.duration : 0; },
  // The page has fetched a resource from outside the module.
  fetchedOutside: function () { return !!(VT.outsideBytes && VT.outsideBytes.size); },
  // How many of the program's timers are running.
  runningTimers: function () { return Object.keys(VT.intervals).length + (VT.testing.heldTimers ? VT.testing.heldTimers.size : 0); },

  // The timers the program starts from now on wake only when the test says:
  // returns wake(), which wakes each of them once.
  holdTimers: function () {
    VT.testing.heldTimers = new Set();
    return function wake() {
      Array.from(VT.testing.heldTimers).forEach(function (id) { VT.wake(id); });
    };
  },
  heldTimers: null,
  // Hooks: onWake(timer id) before each timer's wake-up; onText(element,
  // text) on each text the program sets; onPaint(canvas's control id,
  // the animation frame's time or null outside a frame) as a paint of a
  // form's or group box's canvas opens.
  onWake: null,
  onText: null,
  onPaint: null,
};
