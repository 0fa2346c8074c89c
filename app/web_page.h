// The browser build's ties to its page (web/index.html, web/pre.js).
#pragma once

#include <string>

namespace gp::app::web {

/// The files packed with the page (fonts, the policy page, glyphs and level tables).
inline constexpr const char* kAssetFolder = "/assets";

/// The page address's query, with its "?" ("" when there is none).
std::string pageQuery();
/// Why the page could not get ready for main (the replay it names could not be fetched); empty
/// when it could.
std::string pageError();
/// Whether the player has touched the page (pressed, tapped or typed) yet.
bool gestureSeen();
/// Copies the saved settings to the browser's lasting storage (in the background).
void flushStore();
/// From now on the browser's back gesture comes to the game as the back key.
void trapBack();
/// window.gamepackReady = true: the first scene is built.
void markReady();
/// The run is over: the page says so, with `message` when there is one.
void showEnded(int code, const std::string& message = "");

}  // namespace gp::app::web
