// The game table: one entry per game, and the scene lists and main menu built from it.
//
// Adding a game. Put its components in games/<game>/ and its scene builders in content/<game>/,
// with one function that adds its scenes to a list:
//
//     // content/sliding/scenes.cpp
//     namespace content::sliding {
//     void addScenes(gp::SceneList& list) {
//         list.add("slmenu", buildMenu);
//         for (int n = 1; n <= 20; ++n) list.add("slide" + std::to_string(n), [n] { build(n); });
//     }
//     }
//
// then add one line to the table in content/game_table.cpp:
//
//     {.name = "sliding", .caption = "Sliding", .color = kit::kGreen,
//      .addScenes = sliding::addScenes, .opens = "slmenu", .progress = sliding::progress},
//
// The main menu gets a button with the caption and colour that opens `opens`, and shows on it
// what the game's `progress()` (beside its scenes) returns. A game whose levels need build
// indices of their own names a `pack`: its scenes then go into that pack's list (index 0 first,
// in the order it adds them), and its menu button switches to the pack, which loads the pack's
// index 0. Scene names are unique within a pack; a second scene of the same name is
// refused with an error in the log.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/maths.h"
#include "platform/scene.h"

namespace content {

/// The pack every game is in unless it names another: the start scene, the main menu and the
/// shell's scenes live here.
inline constexpr const char* kDefaultPack = "gamepack";

struct GameEntry {
    std::string name{};     // short id, unique in the table
    std::string caption{};  // the main menu button's caption; empty for no button
    gp::Color color = gp::Color::hex(0x2F7DD1);
    std::function<void(gp::SceneList&)> addScenes{};
    std::string opens{};  // the scene the menu button opens (within its pack)
    std::string pack = kDefaultPack;
    /// Optional: what the menu button does instead of opening `opens`.
    std::function<void()> open{};
    /// Optional: the tile's picture, a file of assets/pictures/glyphs (a colour emoji glyph).
    std::string glyph{};
    /// Optional: the player's progress as the tile shows it ("Best 512"); empty shows nothing.
    std::function<std::string()> progress{};
};

using GameTable = std::vector<GameEntry>;

/// The shipped games, in main menu order.
const GameTable& games();

/// The packs of a table: each pack's scene list, the default pack first. The default pack
/// starts with the shell's scenes ("start" at 0, "mainmenu" at 1); every scene of every pack
/// gets the back-key confirm dialog unless it brings its own.
std::vector<gp::ScenePack> packScenes(const GameTable& table);

/// The default pack's scene list of the shipped games.
gp::SceneList gamepackScenes();

/// Builds the main menu: one tile per table entry with a caption (picture, name, progress).
void buildMainMenu(const GameTable& table);

}  // namespace content
