// The pipe boards reach the ad manager only through its shared instance, which may be absent.
#include "games/pipe/adlink.h"

#include "ads/ad_manager.h"

namespace games::pipe::ads {

void requestInterstitial() {
    ::ads::adManager::requestInterstitialIfAny();
}

void showInterstitial() {
    ::ads::adManager::showIfAny();
}

}  // namespace games::pipe::ads
