// Sound: the recording through Web Audio, from the module or from outside
// it (VT_OUTSIDE, made by the build).

// A resource the module does not carry: its bytes, fetched once, when
// first needed. A page of one file carries it in an element of its own, as
// base64, gzipped where it says so (the recording: a third of it is
// silence); a served page has it beside itself.
// Base64's bytes: one call where the browser has it, far faster than a
// loop over atob's string (1.1 MB: 117 against 5 ms in Firefox).
VT.base64Bytes = function (text) {
  if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text);
  var bin = atob(text), bytes = new Uint8Array(bin.length);
  for (var i = 0; i < bin.length; ++i) bytes[i] = bin.charCodeAt(i);
  return bytes;
};

VT.outside = function (key) {
  var o = VT.outsideBytes || (VT.outsideBytes = new Map());
  if (!o.has(key)) {
    var el = document.getElementById('vt-data:' + key);
    var got = el ? Promise.resolve().then(function () {
      var bytes = VT.base64Bytes(el.textContent.trim());
      if (el.getAttribute('data-encoding') !== 'gzip') return bytes.buffer;
      // Safari before 16.4, Firefox before 113: silence, said in words.
      if (typeof DecompressionStream === 'undefined') {
        VT.notice(VT.texts.noSound);
        throw new Error(key + ': this browser has no DecompressionStream');
      }
      return new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'))).arrayBuffer();
    }) : fetch(VT_OUTSIDE[key]).then(function (r) {
      if (!r.ok) throw new Error(key + ': ' + r.status);
      return r.arrayBuffer();
    });
    got.catch(function () { o.delete(key); });
    o.set(key, got);
  }
  return o.get(key);
};
VT.playOutside = function (key) {
  if (typeof VT_OUTSIDE === 'undefined' || !(key in VT_OUTSIDE)) return 0;
  VT.play(null, function () { return VT.outside(key); });
  return 1;
};

// The recording: decoded on its first play, then played from the start
// each time. bytes: in the module; or, when null, load() promises them.
VT.audio = null;
VT.play = function (bytes, load) {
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
};
VT.stop = function () {
  var a = VT.audio;
  if (!a) return;
  ++a.token;
  if (a.source) { try { a.source.stop(); } catch (e) {} a.source.disconnect(); a.source = null; }
};
