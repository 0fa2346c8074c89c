// The series menus read their progress once, before the first frame.
#include "games/walker/menus.h"

#include <initializer_list>
#include <string>

#include "platform/core/log.h"
#include "platform/core/prefs.h"

namespace games::walker {

namespace {

/// Creates the first value on a fresh store, shows button k (listed from 2 up) when the stored
/// build index reaches k + offset, and logs the value.
void showUnlocked(const char* key, int firstValue, int offset,
                  std::initializer_list<const gp::Ref<gp::GameObject>*> buttons) {
    if (gp::Prefs::getInt(key) == 0) gp::Prefs::setInt(key, firstValue);
    const int stored = gp::Prefs::getInt(key);
    int k = 2;
    for (const gp::Ref<gp::GameObject>* b : buttons) {
        if (*b) (*b)->setActive(stored >= k + offset);
        ++k;
    }
    gp::Log::info(std::to_string(stored));
}

}  // namespace

void levels::start() {
    showUnlocked(key, firstValue, 0, {&b2, &b3, &b4, &b5, &b6, &b7, &b8, &b9, &b10});
}

void levels2::start() {
    showUnlocked(key, firstValue, 10,
                 {&b2, &b3, &b4, &b5, &b6, &b7, &b8, &b9, &b10, &b11, &b12, &b13, &b14, &b15});
}

}  // namespace games::walker
