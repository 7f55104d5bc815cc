// The page around the game: the canvas, the loading text, full screen and landscape on the first tap, the
// service worker that keeps the game playable offline. The game reads its options from the query string
// (pre.js, inside prankster.js).
"use strict";

var statusBox = document.getElementById("status");
var canvas = document.getElementById("canvas");

var Module = {
  canvas: canvas,
  setStatus: function (text) {
    if (text) statusBox.textContent = text.replace(/\(([0-9]+)\/([0-9]+)\)/, function (_, a, b) {
      return Math.round((100 * a) / b) + " %";
    });
  },
  onRuntimeInitialized: function () { statusBox.style.display = "none"; },
  // The game's first frame has been drawn: the start-up time scripts/bench reports ends here.
  pkFirstFrame: function () { window.pkFirstFrameAt = performance.now(); },
  pkFinished: function (code) {
    statusBox.style.display = "flex";
    statusBox.textContent = code === 0 ? "The game has ended. Reload to play again."
                                       : "The game stopped (exit " + code + "). Reload to play again.";
    console.log("prankster: exit " + code);
  },
};
window.onerror = function (message) {
  statusBox.style.display = "flex";
  statusBox.textContent = "The game could not run here: " + message;
};

// Browsers grant full screen, an orientation lock and sound only in answer to a tap, so the first one asks
// for all three (sound: SDL resumes its audio on the same tap). Where a browser refuses, play goes on.
function enterPlayMode() {
  var root = document.documentElement;
  var request = root.requestFullscreen || root.webkitRequestFullscreen;
  if (request && !document.fullscreenElement && !document.webkitFullscreenElement) {
    var done = request.call(root, { navigationUI: "hide" });
    var lock = function () {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock("landscape").catch(function () {});
    };
    if (done && done.then) done.then(lock, function () {}); else lock();
  }
}
canvas.addEventListener("touchend", enterPlayMode, { once: true });
canvas.addEventListener("mouseup", enterPlayMode, { once: true });
// Nothing of the page may scroll or zoom while a finger is on the game.
document.addEventListener("touchmove", function (e) { e.preventDefault(); }, { passive: false });
document.addEventListener("gesturestart", function (e) { e.preventDefault(); });

if ("serviceWorker" in navigator && window.isSecureContext) {
  window.addEventListener("load", function () {
    navigator.serviceWorker.register("sw.js").catch(function (err) {
      console.warn("offline copy unavailable: " + err);
    });
  });
}
