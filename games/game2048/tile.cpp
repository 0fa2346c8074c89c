// 2048 cells: finding their parts, showing and hiding a number, styles and animation triggers.
#include "games/game2048/tile.h"

#include <bit>
#include <charconv>

#include "platform/core/log.h"
#include "platform/core/short_text.h"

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

namespace {
// The decimal text of a style's number, made when a style first shows it (or shows another).
struct Digits {
    int number = 0;
    uint8_t length = 0;
    char text[15] = {};
};
// One per style of the table, filled in as styles are first shown: plain data, so a look-up
// needs no guard of a local static.
constinit Digits g_digits[16] = {};

void fillDigits(Digits& d, int number) {
    d.number = number;
    d.length =
        static_cast<uint8_t>(std::to_chars(d.text, d.text + sizeof d.text, number).ptr - d.text);
}
}  // namespace

void Tile2048::writeStyle(int index, Text* text, Image* image) {
    TileStyleHolder2048* holder = TileStyleHolder2048::Instance.get();
    if (!holder || index < 0 || index >= 16 ||
        holder->TileStyles.begin() + index >= holder->TileStyles.end()) [[unlikely]] {
        writeStyleOffTable(index, text, image);
        return;
    }
    const TileStyle& s = holder->TileStyles[static_cast<size_t>(index)];
    if (text) {
        Digits& d = g_digits[index];
        if (d.length == 0 || d.number != s.Number) [[unlikely]]
            fillDigits(d, s.Number);
        setShortText(text->text, {d.text, d.length});
        text->color = s.TextColor;
    }
    if (image) image->color = s.TileColor;
}

void Tile2048::writeStyleOffTable(int index, Text* text, Image* image) {
    TileStyleHolder2048* holder = TileStyleHolder2048::Instance.get();
    if (!holder || index < 0 || static_cast<size_t>(index) >= holder->TileStyles.size()) {
        Log::error("Tile2048: style " + std::to_string(index) +
                   " is missing from the style holder; the cell keeps its look");
        return;
    }
    // A holder with more styles than the table: the digits are made each time.
    const TileStyle& s = holder->TileStyles[static_cast<size_t>(index)];
    if (text) {
        Digits d;
        fillDigits(d, s.Number);
        setShortText(text->text, {d.text, d.length});
        text->color = s.TextColor;
    }
    if (image) image->color = s.TileColor;
}

void Tile2048::setNumber(int value) {
    // The board writes every changed cell on every move: as SetEmpty, ApplyStyle and SetVisible
    // would, with each part switched only when its state changes.
    number = value;
    Text* text = TileText.get();
    Image* image = TileImage.get();
    if (value == 0) {
        show(text, false);
        show(image, false);
        return;
    }
    if (int index = styleIndexOf2048(value); index >= 0) [[likely]]
        writeStyle(index, text, image);
    else
        ApplyStyle(value);  // logs, and shows numbers past the table in the last style
    show(text, true);
    show(image, true);
}

void Tile2048::ApplyStyleFromHolder(int index) {
    writeStyle(index, TileText.get(), TileImage.get());
}

void Tile2048::PlayMergeAnimation() {
    if (auto* a = anim.get()) a->setTrigger(mergeTrigger_);
}

void Tile2048::PlayAppearAnimation() {
    if (auto* a = anim.get()) a->setTrigger(appearTrigger_);
}

}  // namespace games::game2048
