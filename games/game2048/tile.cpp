// 2048 cells: finding their parts, showing and hiding a number, styles and animation triggers.
#include "games/game2048/tile.h"

#include <charconv>

#include "platform/log.h"

namespace games::game2048 {

Ref<TileStyleHolder2048> TileStyleHolder2048::Instance;

std::string toJson(const TileStyle& s) {
    return "{\"Number\": " + fields::toJson(s.Number) +
           ", \"TileColor\": " + fields::toJson(s.TileColor) +
           ", \"TextColor\": " + fields::toJson(s.TextColor) + "}";
}

void TileStyleHolder2048::awake() {
    Instance = this;
}

int styleIndexOf2048(int num) {
    int index = 0;
    for (int n = 2; n <= 4096; n *= 2, ++index)
        if (n == num) return index;
    return -1;
}

void Tile2048::awake() {
    anim = gameObject()->getComponent<Animator>();
    TileText = gameObject()->getComponentInChildren<Text>(true);
    TileImage.reset();
    for (int i = 0; i < transform().childCount(); ++i) {
        GameObject* child = transform().child(i)->gameObject();
        if (child->name == "NumberedCell") {
            TileImage = child->getComponent<Image>();
            break;
        }
    }
}

void Tile2048::setNumber(int value) {
    number = value;
    if (value == 0) {
        SetEmpty();
        return;
    }
    ApplyStyle(value);
    SetVisible();
}

namespace {
// Enabling runs the engine's enable path; a cell's parts are switched far more often than they
// change state, so skip the call when nothing would change.
void show(Component* c, bool on) {
    if (c && c->enabled() != on) c->setEnabled(on);
}
}  // namespace

void Tile2048::SetEmpty() {
    show(TileText.get(), false);
    show(TileImage.get(), false);
}

void Tile2048::SetVisible() {
    show(TileText.get(), true);
    show(TileImage.get(), true);
}

void Tile2048::ApplyStyle(int num) {
    int index = styleIndexOf2048(num);
    if (index >= 0) {
        ApplyStyleFromHolder(index);
        return;
    }
    Log::error("Check the numbers that you pass to ApplyStyle!");
    // A number past the table (8192 and up) is a real board value: show it in the last style's
    // colours rather than leave the cell showing a number it no longer holds.
    if (num > 4096) {
        TileStyleHolder2048* holder = TileStyleHolder2048::Instance.get();
        if (!holder || holder->TileStyles.empty()) return;
        const TileStyle& last = holder->TileStyles.back();
        if (auto* t = TileText.get()) {
            t->text = std::to_string(num);
            t->color = last.TextColor;
        }
        if (auto* i = TileImage.get()) i->color = last.TileColor;
    }
}

void Tile2048::ApplyStyleFromHolder(int index) {
    TileStyleHolder2048* holder = TileStyleHolder2048::Instance.get();
    if (!holder || index < 0 || index >= static_cast<int>(holder->TileStyles.size())) {
        Log::error("Tile2048: style " + std::to_string(index) +
                   " is missing from the style holder; the cell keeps its look");
        return;
    }
    const TileStyle& s = holder->TileStyles[static_cast<size_t>(index)];
    if (auto* t = TileText.get()) {
        char digits[16];
        auto end = std::to_chars(digits, digits + sizeof digits, s.Number).ptr;
        t->text.assign(digits, end);
        t->color = s.TextColor;
    }
    if (auto* i = TileImage.get()) i->color = s.TileColor;
}

void Tile2048::PlayMergeAnimation() {
    if (auto* a = anim.get()) a->setTrigger("Merge");
}

void Tile2048::PlayAppearAnimation() {
    if (auto* a = anim.get()) a->setTrigger("Appear");
}

}  // namespace games::game2048
