// The one file carries its module as a data: address, which emscripten
// would fetch(); Chromium answers that fetch only once it has read the whole
// document, the recording after the script included (about 0.4 s). Decoded
// here, the module compiles at once, and the page asks for nothing at all.
// Where the browser decodes base64 itself (Uint8Array.fromBase64), that is
// one call rather than a loop over atob's string (1.1 MB of base64: 117
// against 5 ms in Firefox, 59 against 38 in Chromium, on a busy machine).
Module.instantiateWasm = function (imports, done) {
  var prefix = 'data:application/octet-stream;base64,';
  var bytes = typeof Uint8Array.fromBase64 === 'function' && wasmBinaryFile.indexOf(prefix) === 0
    ? Uint8Array.fromBase64(wasmBinaryFile.slice(prefix.length)) : tryParseAsDataURI(wasmBinaryFile);
  WebAssembly.instantiate(bytes, imports).then(function (r) {
    done(r.instance, r.module);
  }, function (e) {
    err('failed to prepare wasm: ' + e);
    abort(e);
  });
  return {};
};
