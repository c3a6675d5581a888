// Timers: setInterval, by the program's timer ids.

VT.timers = {};
VT.startTimer = function (id, ms) {
  VT.stopTimer(id);
  if (VT.testing.heldTimers) { VT.testing.heldTimers.add(id); return; }
  VT.timers[id] = setInterval(function () { VT.wake(id); }, ms);
};
VT.stopTimer = function (id) {
  if (VT.testing.heldTimers) VT.testing.heldTimers.delete(id);
  if (id in VT.timers) { clearInterval(VT.timers[id]); delete VT.timers[id]; }
};
VT.stopAllTimers = function () {
  for (var id in VT.timers) clearInterval(VT.timers[id]);
  VT.timers = {};
  if (VT.testing.heldTimers) VT.testing.heldTimers.clear();
};
VT.wake = function (id) {
  if (VT.testing.onWake) VT.testing.onWake(id);
  VT.program.timer(id);
};
