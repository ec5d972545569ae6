// Linked before the node build of the app: it sees the environment of the shell that started it
// (HOME, XDG_DATA_HOME, ...), as the native executable does, instead of the runtime's made-up one.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
// The program is read from the file beside this script. Left to itself the runtime hands the file's
// path to fetch wherever node has one (node 18 and later), and fetch takes no path.
if (!Module['wasmBinary']) {
  Module['wasmBinary'] = require('fs').readFileSync(require('path').join(__dirname, 'mergeline.wasm'));
}
