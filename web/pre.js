// Runs before gamepack's main in the page: mounts the lasting store, fetches a replay named by
// the page's address, and installs the page's hooks (back gesture, sound after the first tap).
// The build passes it to emcc with --pre-js.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var params = new URLSearchParams(window.location.search);

  // The saved settings live on IDBFS at /data. The first scene waits for the copy from the
  // browser's storage; a browser that refuses it keeps the settings for this visit only.
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('gamepack-store');
  FS.syncfs(true, function (err) {
    if (err) {
      Module.gpStoreError = String(err && err.message || err);
      console.error('store: cannot read the browser\'s saved data (' + Module.gpStoreError +
                    '); progress is kept for this visit only');
    }
    removeRunDependency('gamepack-store');
  });

  // ?replay=FILE: a replay file served beside the page, read into /replay before main.
  var replay = params.get('replay');
  if (replay !== null) {
    if (!/^[A-Za-z0-9._-]+(\/[A-Za-z0-9._-]+)*$/.test(replay) || /(^|\/)\.\.?(\/|$)/.test(replay)) {
      Module.gpReplayError = 'replay: "' + replay + '" is not a file beside the page';
    } else {
      addRunDependency('gamepack-replay');
      fetch(replay, {cache: 'no-store'}).then(function (r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.text();
      }).then(function (text) {
        FS.mkdir('/replay');
        FS.writeFile('/replay/replay.txt', text);
      }).catch(function (e) {
        Module.gpReplayError = 'replay: cannot fetch ' + replay + ' (' + e.message + ')';
      }).finally(function () {
        removeRunDependency('gamepack-replay');
      });
    }
  }
});

// Writes to the store are copied to the browser's storage; writes during a copy start one
// more copy when it ends, so the last write always reaches it.
Module.gpFlush = function () {
  if (Module.gpFlushing) {
    Module.gpFlushAgain = true;
    return;
  }
  Module.gpFlushing = true;
  FS.syncfs(false, function (err) {
    Module.gpFlushing = false;
    if (err) console.error('store: cannot save to the browser\'s storage (' + (err.message || err) + ')');
    if (Module.gpFlushAgain) {
      Module.gpFlushAgain = false;
      Module.gpFlush();
    }
  });
};

// Browsers let a page make sound only after the player has touched it.
Module.gpGesture = false;
(function () {
  function gesture() {
    Module.gpGesture = true;
    var sdl = Module['SDL2'];
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, gesture, {capture: true});
  });
})();

// The browser's back gesture is the phone's back key: it opens (or closes) the confirm dialog
// instead of leaving the page.
Module.gpTrapBack = function () {
  history.pushState({gamepack: true}, '');
  window.addEventListener('popstate', function () {
    history.pushState({gamepack: true}, '');
    if (Module._gp_web_back) Module._gp_web_back();
  });
};
