// Tells the game that the policy page is up, through the bridge the native view provides.
document.addEventListener("DOMContentLoaded", function () {
  if (window.gamepack && window.gamepack.call) window.gamepack.call("policy page ready");
});
