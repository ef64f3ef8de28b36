// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The save folders of a page, kept in the browser's IndexedDB through emscripten's IDBFS: linked
// before every program that links the engine (--pre-js). The folder is mounted and loaded before
// main, so that a game's first frame reads what an earlier visit saved; what the game writes
// there is written back to IndexedDB when the file is closed. Module.thrimbleSaves says how it
// stands, for the engine's saveFolder (web/SystemStorage.cpp) and for the page's tests.
//
// When to write back: a save is whole when its file is closed, so each close of a file written
// in the folder (and each file removed or renamed there) starts a write-back, at most one at a
// time and one more after it for whatever changed meanwhile. Writing back at intervals instead
// would store a file half written, and would read the whole store every time for nothing, as a
// game saves seldom. A file kept open and never closed is written back when the page is hidden
// or left (visibilitychange, pagehide), the last moment a page is sure to have; a write-back
// started there may not finish if the page is closed at once, which the write at each close
// makes rare.
(function () {
  // Where the engine's POSIX side looks for the user's data: HOME is /home/web_user in
  // emscripten's environment, and XDG_DATA_HOME is unset.
  var root = "/home/web_user/.local/share";
  // A browser whose storage hangs would hold the game back for ever: past this, it plays
  // without it.
  var loadLimitMs = 5000;
  // loadMs: how long the load held main back, for whoever measures the page.
  var saves = Module.thrimbleSaves = {
    root: root, state: "loading", problem: "", writes: 0, writing: false, again: false,
    loadMs: 0
  };

  function refuse(problem) {
    if (saves.state == "refused")
      return;
    var wasKept = saves.state == "kept";
    saves.state = "refused";
    saves.problem = problem;
    saves.writing = false;
    // Before the game has a folder, saveFolder says it; afterwards the engine's log does, or
    // the console when the game's log is closed.
    if (!wasKept)
      return;
    var say = Module["_thrimbleSavesRefused"];
    var said = typeof say == "function" && say();
    if (!said)
      console.warn("Thrimble: saves are not kept: " + problem);
  }

  function described(error) {
    if (!error)
      return "IndexedDB did not say why";
    if (!error.name || !error.message || error.message == error.name)
      return error.name || error.message || String(error);
    return error.name + ": " + error.message;
  }

  // IDBFS loses why the database did not open (its handler passes on this.error, undefined
  // where it stands) and fails further on: a second opening of the same database says why.
  function explained(error, then) {
    var request;
    try {
      request = indexedDB.open(root);
    } catch (thrown) {
      return then(thrown);
    }
    request.onsuccess = function () {
      request.result.close();
      then(error);
    };
    request.onerror = function (event) {
      event.preventDefault();
      then(request.error || error);
    };
  }

  function writeBack() {
    if (saves.state != "kept")
      return;
    if (saves.writing) {
      saves.again = true;
      return;
    }
    saves.writing = true;
    FS.syncfs(false, function (error) {
      if (saves.state != "kept")
        return;
      saves.writing = false;
      if (error) {
        refuse("the browser refused its storage (" + described(error) + ")");
        return;
      }
      ++saves.writes;
      if (saves.again) {
        saves.again = false;
        writeBack();
      }
    });
  }

  function inFolder(path) {
    return typeof path == "string" && path.indexOf(root + "/") == 0;
  }

  // Every change of the folder's files reaches FS through these calls, from C's close, unlink,
  // rename and rmdir alike.
  function watch(name, touches) {
    var plain = FS[name];
    FS[name] = function () {
      var result = plain.apply(this, arguments);
      if (touches.apply(null, arguments))
        writeBack();
      return result;
    };
  }

  function watchChanges() {
    // Written when opened for writing or reading and writing (O_WRONLY 1, O_RDWR 2).
    watch("close", function (stream) { return inFolder(stream.path) && (stream.flags & 3) != 0; });
    watch("unlink", inFolder);
    watch("rmdir", inFolder);
    watch("rename", function (from, to) { return inFolder(from) || inFolder(to); });
    if (typeof document == "object") {
      document.addEventListener("visibilitychange", function () {
        if (document.visibilityState == "hidden")
          writeBack();
      });
      window.addEventListener("pagehide", writeBack);
    }
    // IDBFS passes on no failure of a write-back's transaction: a quota hit aborts it, and its
    // callback never comes. The abort reaches the database, here.
    var db = IDBFS.dbs[root];
    if (db)
      db.addEventListener("abort", function (event) {
        var transaction = event.target;
        refuse("the browser refused its storage (" + described(transaction.error) + ")");
      });
  }

  function load() {
    FS.mkdirTree(root);
    // IDBFS asserts, and so stops the program, when there is no IndexedDB at all (a browser
    // with it turned off, node).
    var available = false;
    try {
      available = typeof indexedDB == "object" && indexedDB !== null;
    } catch (error) {
      saves.problem = "the browser refused its storage (" + described(error) + ")";
    }
    if (!available) {
      saves.state = "refused";
      saves.problem = saves.problem || "the browser offers no IndexedDB";
      return;
    }
    FS.mount(IDBFS, {}, root);
    var began = Date.now();
    addRunDependency("thrimble-saves");
    var answered = false;
    var limit = setTimeout(function () {
      answered = true;
      saves.state = "refused";
      saves.problem = "the browser's storage did not answer in " + loadLimitMs / 1000 + " s";
      removeRunDependency("thrimble-saves");
    }, loadLimitMs);
    FS.syncfs(true, function (error) {
      if (answered)
        return;
      answered = true;
      clearTimeout(limit);
      saves.loadMs = Date.now() - began;
      if (!error) {
        saves.state = "kept";
        watchChanges();
        removeRunDependency("thrimble-saves");
        return;
      }
      explained(error, function (reason) {
        saves.state = "refused";
        saves.problem = "the browser refused its storage (" + described(reason) + ")";
        removeRunDependency("thrimble-saves");
      });
    });
  }

  if (typeof Module.preRun == "function")
    Module.preRun = [Module.preRun];
  Module.preRun = Module.preRun || [];
  Module.preRun.push(load);
})();
