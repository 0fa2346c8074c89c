// The pipe boards reach the ad manager only through its shared instance, which may be absent.
#include "games/pipe/adlink.h"

#include "ads/adManager.h"

namespace pipegame::ads {

void requestInterstitial() {
    gp::adManager::requestInterstitialIfAny();
}

void showInterstitial() {
    gp::adManager::showIfAny();
}

}  // namespace pipegame::ads
