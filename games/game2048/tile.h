// One 2048 cell and the table of looks (one style per power of two from 2 to 4096).
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/animation.h"
#include "platform/media/ui.h"
#include "platform/scene.h"

namespace games::game2048 {

// The game is written against the engine layer; its names read unqualified here.
using namespace ::gp;

/// The look of one number: the text it shows and the colours of the tile and the text.
struct TileStyle {
    int Number = 0;
    Color TileColor = Color::white();
    Color TextColor = Color::black();
};
std::string toJson(const TileStyle& s);

class TileStyleHolder2048 : public Component {
public:
    /// The holder that was created last; every cell reads its styles through it.
    static Ref<TileStyleHolder2048> Instance;
    /// Twelve styles in order: 2, 4, 8, ... 4096.
    std::vector<TileStyle> TileStyles;

    void awake() override;
    GP_COMPONENT(TileStyleHolder2048, Instance, TileStyles)
};

class Tile2048 : public Component {
public:
    bool mergedThisTurn = false;
    int indRow = 0;
    int indCol = 0;

    void awake() override;

    int Number() const { return number; }
    /// 0 empties the cell; any other number styles it and shows it.
    void setNumber(int value);

    void SetEmpty();
    void SetVisible();
    void ApplyStyle(int num);
    void ApplyStyleFromHolder(int index);
    void PlayMergeAnimation();
    void PlayAppearAnimation();

    GP_COMPONENT(Tile2048, mergedThisTurn, indRow, indCol, number, TileText, TileImage, anim)

private:
    /// ApplyStyleFromHolder on parts already looked up.
    void writeStyle(int index, Text* text, Image* image);
    void writeStyleOffTable(int index, Text* text, Image* image);
    int number = 0;
    Ref<Text> TileText;
    Ref<Image> TileImage;
    Ref<Animator> anim;
    // Resolved on the cell's animator the first time each is played.
    AnimatorTriggerId mergeTrigger_{"Merge"};
    AnimatorTriggerId appearTrigger_{"Appear"};
};

/// Style index of a number of the table (2 -> 0 ... 4096 -> 11), or -1 for any other number.
inline int styleIndexOf2048(int num) {
    auto n = static_cast<unsigned>(num);
    if (num < 2 || num > 4096 || (n & (n - 1)) != 0) return -1;
    return std::countr_zero(n) - 1;
}

}  // namespace games::game2048
