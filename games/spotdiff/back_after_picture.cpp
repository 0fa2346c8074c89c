// Showing the back button after the picture loader.
#include "games/spotdiff/back_after_picture.h"

namespace games::spotdiff {

void BackAfterPicture::update() {
    if (!loader || loader->activeSelf()) return;
    if (back) back->setActive(true);
    setEnabled(false);
}

}  // namespace games::spotdiff
