// The program's start makes its forms in one go: a few hundred calls that
// build and place the page's elements. Made at once, they held the main
// thread for one long task (a quarter of a second on a slow laptop), in
// which the page answered nothing. They are kept in order and made after
// the start, in slices of a few ms each; then the captions are drawn, the
// pictures decoded and the forms painted, a caption, a picture or a band of
// a form a slice. The stage stays hidden until all is done, and the first
// frame waits for it. A call made while one of them runs (the program
// answering a change of scale, say) is made at once, as it would have been.
// Once the stage is shown, the calls are the page's own again.

VT.QUEUE_SLICE_MS = 8;
// The calls that change the page's elements and nothing the program reads back.
VT.QUEUED_CALLS = ['createForm', 'createGroupBox', 'createButton', 'createSlider', 'createProxy', 'setProxyRole',
                   'remove', 'showForm', 'setBounds', 'setText', 'setFont', 'setEnabled', 'setVisible', 'setCursor',
                   'setSlider', 'setTabOrder', 'setDrawnTabStops', 'setName', 'setValueText', 'announce', 'told',
                   'halt'];
VT.queue = [];
VT.queueing = true;  // until the first slice: the start's calls all wait
VT.queueDepth = 0;
VT.queueChannel = null;

VT.revealed = false;
VT.painting = true;  // until the first paint is done, a slice at a time

VT.queued = function () {
  return VT.queue.length > 0 || (!VT.revealed && (VT.captionsDue.size > 0 || VT.painting));
};

VT.queuedCalls = {};  // name -> the page's own function
VT.QUEUED_CALLS.forEach(function (name) {
  var call = VT.queuedCalls[name] = VT[name];
  VT[name] = function () {
    if (VT.queueDepth > 0 || (!VT.queueing && !VT.queue.length)) return VT.runQueued(call, arguments);
    VT.queue.push([call, arguments]);
    VT.scheduleQueue();
  };
});

VT.runQueued = function (call, args) {
  ++VT.queueDepth;
  try {
    return call.apply(VT, args);
  } finally {
    --VT.queueDepth;
  }
};

// A task of its own, soon: ahead of frames where the browser can be told
// (scheduler.postTask), else a message to the page itself, untouched by
// the clamping of nested timeouts.
VT.scheduleQueue = function () {
  if (VT.queueScheduled) return;
  VT.queueScheduled = true;
  if (window.scheduler && scheduler.postTask) { scheduler.postTask(VT.runQueue, { priority: 'user-blocking' }); return; }
  if (!VT.queueChannel) {
    VT.queueChannel = new MessageChannel();
    VT.queueChannel.port1.onmessage = VT.runQueue;
  }
  VT.queueChannel.port2.postMessage(0);
};

VT.runQueue = function () {
  VT.queueScheduled = false;
  VT.queueing = false;
  var end = performance.now() + VT.QUEUE_SLICE_MS;
  try {
    while (VT.queued() && performance.now() < end) {
      if (VT.queue.length) {
        var item = VT.queue.shift();
        VT.runQueued(item[0], item[1]);
      } else if (VT.captionsDue.size) {
        var el = VT.captionsDue.values().next().value;
        VT.captionsDue.delete(el);
        VT.drawCaptionNow(el);
      } else {
        VT.painting = !!VT.program.paint_pending(1);
      }
    }
  } finally {
    if (VT.queued()) VT.scheduleQueue();
    else VT.reveal();
  }
};

// The next frame paints the forms before it shows them.
VT.reveal = function () {
  if (VT.revealed || !VT.stage) return;
  VT.revealed = true;
  Object.assign(VT, VT.queuedCalls);
  VT.stage.style.visibility = '';
  if (VT.frameRequested && !document.hidden) requestAnimationFrame(VT.frame);
  if (VT.main !== null) VT.warmUp();
};
