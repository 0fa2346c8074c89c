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
    Module.gpStoreRead = true;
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
// Nothing is copied before the saved data has been read, which a copy would overwrite.
// Module.gpFlushedAt is the time (performance.now()) the last copy finished.
Module.gpFlush = function () {
  if (!Module.gpStoreRead) return;
  if (Module.gpFlushing) {
    Module.gpFlushAgain = true;
    return;
  }
  Module.gpFlushing = true;
  FS.syncfs(false, function (err) {
    Module.gpFlushing = false;
    if (err) console.error('store: cannot save to the browser\'s storage (' + (err.message || err) + ')');
    else Module.gpFlushedAt = performance.now();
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

// Touches are the game's alone. SDL already cancels the browser's own handling of the touches
// it reads; this also covers the canvas before SDL is up, so a phone never scrolls, zooms or
// sends the mouse events it emulates after a tap (which would reach the game as a second
// press).
(function () {
  var canvas = Module.canvas;
  if (!canvas) return;
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
    canvas.addEventListener(type, function (e) {
      if (e.cancelable) e.preventDefault();
    }, {passive: false});
  });
})();

// Drawing size. The canvas fills its box at the device pixel ratio, so the game is sharp on a
// phone, but never above Module.gpMaxPixels drawn pixels (the game's own 1080 x 1920): past
// that a phone's frame, the whole screen drawn every frame, would go over its budget for
// nothing more to see. SDL reads the ratio from window.devicePixelRatio when it sizes the
// canvas, so the ratio it sees is the capped one.
Module.gpMaxPixels = 1080 * 1920;
(function () {
  var own = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio');
  var read = own && own.get ? function () { return own.get.call(window); }
                            : function () { return 1; };
  if (!own || !own.configurable) return;
  Object.defineProperty(window, 'devicePixelRatio', {
    configurable: true,
    get: function () {
      var real = read() || 1;
      var box = document.getElementById('canvas');
      var w = box ? box.clientWidth : window.innerWidth;
      var h = box ? box.clientHeight : window.innerHeight;
      if (!(w > 0 && h > 0)) return real;
      return Math.min(real, Math.sqrt(Module.gpMaxPixels / (w * h)));
    }
  });
})();

// A changed viewport (a turned phone, the browser's bars or the on-screen keyboard coming and
// going, safe areas moving) resizes the canvas: SDL follows the window's resize event, so every
// change of the canvas's box becomes one.
(function () {
  var pending = false;
  function resized() {
    if (pending) return;
    pending = true;
    requestAnimationFrame(function () {
      pending = false;
      window.dispatchEvent(new Event('resize'));
    });
  }
  if (window.visualViewport) window.visualViewport.addEventListener('resize', resized);
  window.addEventListener('orientationchange', resized);
  if (window.ResizeObserver) {
    var observe = function () {
      var screen = document.getElementById('screen');
      if (screen) new ResizeObserver(resized).observe(screen);
    };
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', observe);
    else observe();
  }
})();

// A hidden page (another app in front, the phone locked) is the game in the background: it
// pauses at once, as on a lost focus, and the store is copied to lasting storage, since a
// hidden page may be closed without another word. Back in front it goes on where it was.
(function () {
  function shown() {
    var hidden = document.visibilityState === 'hidden';
    if (Module._gp_web_visibility) Module._gp_web_visibility(hidden ? 0 : 1);
    if (hidden) Module.gpFlush();
  }
  document.addEventListener('visibilitychange', shown);
  window.addEventListener('pagehide', function () {
    Module.gpFlush();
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

// Making the WebGL context is one of the longest steps of a start (a software GL can take a
// fifth of a second), so it is made while the program downloads and compiles, and handed to it
// (GL_PREINITIALIZED_CONTEXT). Its attributes are the ones SDL's renderer asks for: WebGL 1,
// a depth buffer, no alpha, stencil or antialiasing. A program that starts first, or a browser
// that makes no context here, makes its own as before.
(function () {
  var canvas = Module.canvas;
  if (!canvas || Module.preinitializedWebGLContext) return;
  setTimeout(function () {
    if (Module.calledRun || Module.preinitializedWebGLContext) return;
    try {
      var gl = canvas.getContext('webgl', {alpha: false, depth: true, stencil: false,
                                           antialias: false});
      if (gl) Module.preinitializedWebGLContext = gl;
    } catch (e) {
      console.error('webgl: no early context (' + (e && e.message || e) + ')');
    }
  }, 0);
})();
