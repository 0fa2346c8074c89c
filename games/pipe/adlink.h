// The pipe boards' two calls into the shared ad manager.
#pragma once

namespace games::pipe::ads {
/// Asks the shared ad manager for a new interstitial (nothing when the run has none).
void requestInterstitial();
/// Asks the shared ad manager to show its interstitial if it has loaded.
void showInterstitial();
}  // namespace games::pipe::ads
