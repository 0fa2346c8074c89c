// The pipe boards' two calls into the shared ad manager and the pieces' tap collider switch.
#pragma once

#include "platform/scene.h"

namespace pipe::ads {
/// Asks the shared ad manager for a new interstitial (nothing when there is none).
void requestInterstitial();
/// Asks the shared ad manager to show its interstitial if it has loaded.
void showInterstitial();
/// Turns off whatever lets taps reach this piece object.
void disableTapCollider(gp::GameObject& pieceObject);
}  // namespace pipe::ads
