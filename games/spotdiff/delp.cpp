/*
 * Wipes the whole preference store when the component starts.
 */
#include "games/spotdiff/delp.h"

#include "platform/store.h"

namespace games::spotdiff {

void delp::start() {
    gp::Prefs::deleteAll();
}

}  // namespace games::spotdiff
