// Linked before the node build of the app: it sees the environment of the shell that started it
// (HOME, XDG_DATA_HOME, ...), as the native executable does, instead of the runtime's made-up one.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
