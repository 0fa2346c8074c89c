// Links the pipe boards to the ad manager and to the pieces' pointer colliders.
#include "games/pipe/adlink.h"

#include "platform/input.h"
#include "platform/log.h"

namespace pipe::ads {

void requestInterstitial() { gp::Log::info("pipe: interstitial requested"); }

void showInterstitial() { gp::Log::info("pipe: interstitial shown"); }

void disableTapCollider(gp::GameObject& o) {
    for (auto* area : o.getComponents<gp::PointerArea2D>()) area->setEnabled(false);
}

}  // namespace pipe::ads
