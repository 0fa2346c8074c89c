// Tells the game that the policy page is up, through the bridge the game's view provides. A view
// that puts the bridge in only once the page has loaded (the browser build's frame) gets the
// message then.
(function () {
  var told = false;
  function tell() {
    if (told || !window.gamepack || !window.gamepack.call) return;
    told = true;
    window.gamepack.call("policy page ready");
  }
  document.addEventListener("DOMContentLoaded", tell);
  window.addEventListener("load", function () { setTimeout(tell, 0); });
})();
