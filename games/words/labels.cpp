// Button numbers and the fill bar.
#include "games/words/labels.h"

#include "platform/core/prefs.h"
#include "platform/media/ui.h"

namespace games::words {

// Labels are written once at start from child order, while the bar reads the saved value again on
// every update.
void numbering::start() {
    for (int n = 1; n <= transform().childCount(); ++n) {
        gp::Transform* b = transform().child(n - 1);
        gp::Transform* inner = b ? b->child(0) : nullptr;
        gp::Transform* label = inner ? inner->child(0) : nullptr;
        if (gp::Text* text = label ? label->gameObject()->getComponent<gp::Text>() : nullptr)
            text->text = std::to_string(n);
    }
}

void ug::update() {
    // The float divisor keeps the fraction: a saved 5 fills 0.25 of the image.
    if (auto* image = getComponent<gp::Image>())
        image->setFillAmount(static_cast<float>(gp::Prefs::getInt("i")) / 20.f);
}

}  // namespace games::words
