// The word grid board: lays out a level's letters, scrambles and reveals the tiles, checks the
// letters in place and runs the win sequence.
#pragma once

#include <string>
#include <vector>

#include "games/words/array_layouti1.h"
#include "platform/core/routine.h"
#include "platform/media/ui.h"
#include "platform/scene.h"

namespace games::words {

class j8i1 : public gp::Component {
public:
    /// The level picture's address.
    std::string url;
    ArrayLayouti1 data;
    /// The slot grid: 49 slots at the tiles' places, in the same order.
    gp::Ref<gp::GameObject> friend_;
    gp::Ref<gp::GameObject> winPanl;
    /// The board of the current scene.
    static gp::Ref<j8i1> j8i1instance;
    std::vector<std::string> chkString;
    std::vector<gp::vec3> helpChkPos;
    int32_t i = 0, j = 0;
    /// Letters in place at the last check.
    int32_t k = 0;
    /// The normal tile colour.
    gp::Color c = gp::Color::white();

    void awake() override;
    void start() override;

    /// The board setup: lay out, detach the rest, scramble, reveal. Runs on the picture loader.
    gp::Routine awakeHelp();
    void check();
    gp::Routine checkHelp(gp::Ref<gp::GameObject> g);
    gp::Routine win();
    gp::Routine winHelp(gp::Ref<gp::GameObject> g);
    void justLoadScene();

    // `friend` is a keyword here; the inspector still shows the field under its scene name.
    const char* typeName() const override { return "j8i1"; }
    std::unique_ptr<gp::Component> clone() const override { return std::make_unique<j8i1>(*this); }
    void visitFields(gp::FieldVisitor& visitor) override {
        gp::fields::visit(visitor, "url", url);
        gp::fields::visit(visitor, "data", data);
        gp::fields::visit(visitor, "friend", friend_);
        gp::fields::visit(visitor, "winPanl", winPanl);
        gp::fields::visit(visitor, "chkString", chkString);
        gp::fields::visit(visitor, "helpChkPos", helpChkPos);
        gp::fields::visit(visitor, "i", i);
        gp::fields::visit(visitor, "j", j);
        gp::fields::visit(visitor, "k", k);
        gp::fields::visit(visitor, "c", c);
    }
};

/// Tile colours of the effects.
inline constexpr gp::Color kLockedGreen = gp::Color::hex(0x2E9E4F);
inline constexpr gp::Color kWinCyan = gp::Color::hex(0x14A7C0);

// A tile's parts: its letter holder (child 0) and the letter text on the holder's child 0.
gp::GameObject* letterHolder(gp::GameObject* tile);
gp::Text* letterText(gp::GameObject* tile);
/// Turns the tile's 2D box collider on or off (a missing tile or collider is skipped).
void setTileCollider(gp::GameObject* tile, bool on);

}  // namespace games::words
