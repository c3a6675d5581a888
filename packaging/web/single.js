// The one file carries its module as a data: address, which emscripten
// would fetch(); Chromium answers that fetch only once it has read the whole
// document, the recording after the script included (about 0.4 s). Decoded
// here, the module compiles at once, and the page asks for nothing at all.
// The base64 as the page decodes its other data (sound.js).
Module.instantiateWasm = function (imports, done) {
  var prefix = 'data:application/octet-stream;base64,';
  var bytes = wasmBinaryFile.indexOf(prefix) === 0
    ? VT.base64Bytes(wasmBinaryFile.slice(prefix.length)) : tryParseAsDataURI(wasmBinaryFile);
  WebAssembly.instantiate(bytes, imports).then(function (r) {
    done(r.instance, r.module);
  }, function (e) {
    err('failed to prepare wasm: ' + e);
    abort(e);
  });
  return {};
};
