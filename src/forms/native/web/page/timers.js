// Timers, by the program's timer ids. One shorter than a frame (the run's
// 10 ms) wakes at the display's frames while the page is shown, just before
// the frame is painted: the framework's timer delivers the events that fell
// due since (TTimer::Wake), so simulated time keeps to wall time with half
// the wake-ups, and a slow device loses frames, not time. While the page is
// hidden, and for longer intervals, setInterval.

VT.FRAME_MS = 1000 / 60;
VT.intervals = {};        // id -> interval (ms) of each running timer
VT.timers = {};           // id -> setInterval's handle
VT.frameTimers = new Set();
VT.startTimer = function (id, ms) {
  VT.stopTimer(id);
  if (VT.testing.heldTimers) { VT.testing.heldTimers.add(id); return; }
  VT.intervals[id] = ms;
  VT.scheduleTimer(id);
};
VT.scheduleTimer = function (id) {
  var ms = VT.intervals[id];
  if (ms < VT.FRAME_MS && !document.hidden) {
    VT.frameTimers.add(id);
    VT.requestFrame();
  } else {
    VT.timers[id] = setInterval(function () { VT.wake(id); }, ms);
  }
};
VT.unscheduleTimer = function (id) {
  VT.frameTimers.delete(id);
  if (id in VT.timers) { clearInterval(VT.timers[id]); delete VT.timers[id]; }
};
VT.stopTimer = function (id) {
  if (VT.testing.heldTimers) VT.testing.heldTimers.delete(id);
  VT.unscheduleTimer(id);
  delete VT.intervals[id];
};
VT.stopAllTimers = function () {
  Object.keys(VT.intervals).forEach(function (id) { VT.stopTimer(+id); });
  if (VT.testing.heldTimers) VT.testing.heldTimers.clear();
};
// Hidden, the page gets no frames: its short timers go to setInterval
// (which the browser slows) and come back on showing.
document.addEventListener('visibilitychange', function () {
  Object.keys(VT.intervals).forEach(function (id) {
    if (VT.intervals[id] >= VT.FRAME_MS) return;
    VT.unscheduleTimer(+id);
    VT.scheduleTimer(+id);
  });
});
// At a frame (paint.js), before its paint: each frame timer once. The
// next frame is asked for after the paint (VT.frame) while any runs.
VT.wakeFrameTimers = function () {
  Array.from(VT.frameTimers).forEach(function (id) { if (VT.frameTimers.has(id)) VT.wake(id); });
};
VT.wake = function (id) {
  if (VT.testing.onWake) VT.testing.onWake(id);
  VT.program.timer(id);
};
