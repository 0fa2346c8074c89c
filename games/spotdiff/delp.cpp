/*
 * Erases all stored preferences, "123" and "scn" included, when it starts.
 */
#include "games/spotdiff/delp.h"

#include "platform/core/prefs.h"

namespace games::spotdiff {

void delp::start() {
    gp::Prefs::deleteAll();
}

}  // namespace games::spotdiff
