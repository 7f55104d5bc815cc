// Runs inside the game's script before the game starts (linked with --pre-js). It maps the page's query
// string onto the command line, keeps the saves folder /save in IndexedDB, and sends the log to the console.

// "?mode=1&level=1&autoplay" is "--mode 1 --level 1 --autoplay": a name becomes an option, a value its
// argument. The game's own parser checks them and names a bad one.
Module["arguments"] = Module["arguments"] || (function () {
  var args = [];
  new URLSearchParams(location.search).forEach(function (value, name) {
    args.push("--" + name);
    if (value !== "") args.push(value);
  });
  return args;
})();

// The log's lines keep the desktop's format; a warning goes out as one, a failure to start as an error.
Module["print"] = function (line) { console.log(line); };
Module["printErr"] = function (line) {
  if (/^[0-9.]+ warning: /.test(line)) console.warn(line);
  else if (/^prankster: /.test(line)) console.error(line);
  else console.log(line);
};

// The saves: /save is copied from IndexedDB before the game starts and back after every committed write
// (the game calls pkPersist) and when the page is hidden. Copies never overlap: a request during one runs
// another once it is done. pkSaves counts them, so a page (or a test) can tell when a write is durable:
// once a copy that began after it has completed.
Module["pkSaves"] = { requested: 0, started: 0, completed: 0, failed: 0, busy: false, loaded: false };
// A copy lists the folder, waits for IndexedDB, then reads the files: one the game removed meanwhile
// fails that copy, and the next one, which lists the folder anew, is tried at once.
function pkCopySaves(attempt) {
  var s = Module["pkSaves"];
  var upTo = s.requested;
  s.busy = true;
  s.started = upTo;
  FS.syncfs(false, function (err) {
    s.busy = false;
    if (err && (attempt || 0) < 3) {
      pkCopySaves((attempt || 0) + 1);
      return;
    }
    if (err) {
      s.failed++;
      console.warn("saves: could not write to IndexedDB: " + err);
    } else {
      s.completed = upTo;
    }
    if (s.requested > upTo) pkCopySaves();
  });
}
Module["pkPersist"] = function () {
  var s = Module["pkSaves"];
  s.requested++;
  if (!s.busy && s.loaded) pkCopySaves();
};
Module["preRun"] = (Module["preRun"] || []).concat(function () {
  FS.mkdir("/save");
  FS.mount(IDBFS, {}, "/save");
  addRunDependency("pk-saves");
  FS.syncfs(true, function (err) {
    if (err) console.warn("saves: could not read IndexedDB, starting without saved progress: " + err);
    Module["pkSaves"].loaded = true;
    removeRunDependency("pk-saves");
  });
});
document.addEventListener("visibilitychange", function () {
  if (document.visibilityState === "hidden") Module["pkPersist"]();
});
window.addEventListener("pagehide", function () { Module["pkPersist"](); });
