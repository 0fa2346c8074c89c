// The game table, the scene lists of its packs and the main menu built from it.
#include "content/game_table.h"

#include <algorithm>

#include "content/ants/scenes.h"
#include "content/barrel/scenes.h"
#include "content/bottles/scenes.h"
#include "content/demo/scenes.h"
#include "content/game2048/scenes.h"
#include "content/pipe/pipe_content.h"
#include "content/shell/scenes.h"
#include "content/shooter/scenes.h"
#include "content/sounds.h"
#include "content/sliding/scenes.h"
#include "content/spotdiff/scenes.h"
#include "content/ui_kit.h"
#include "content/walker/scenes.h"
#include "content/words/scenes.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "shell/dialogs.h"
#include "shell/navigation.h"
#include "shell/pack_switch.h"

namespace content {

namespace {

void addPlaceholder(gp::SceneList& list, const char* name) {
    list.add(name, [name] { buildPlaceholder(name); });
}

// The picture games' chain of menus.
void addPictureMenus(gp::SceneList& list) {
    for (const char* n : {"menu", "submenu", "subsubmenu"})
        list.add(n, [n] { buildPictureMenu(n); });
}

}  // namespace

const GameTable& games() {
    using namespace kit;
    static const GameTable table = {
        {.name = "pipe",
         .caption = "Pipes",
         .color = kAccent,
         .addScenes = addPipeScenes,
         .opens = "pmenu"},
        {.name = "2048",
         .caption = "2048",
         .color = kOrange,
         .addScenes = add2048Scenes,
         .opens = "2048"},
        {.name = "barrel",
         .caption = "Barrels",
         .color = kRed,
         .addScenes = addBarrelScenes,
         .opens = "barrelmenu"},
        {.name = "ants",
         .caption = "Ant smasher",
         .color = gp::Color::hex(0x8a5527),
         .addScenes = ants::addScenes,
         .opens = ants::kScene},
        {.name = "sliding",
         .caption = "Sliding tiles",
         .color = gp::Color::hex(0x2A9D8F),
         .addScenes = sliding::addScenes,
         .opens = "sliding"},
        {.name = "walker",
         .caption = "Walkers",
         .color = kGreen,
         .addScenes = walker::addScenes,
         .opens = walker::kMenu,
         .pack = walker::kPack},
        // The intro gate's level menus ("lmenu") hand over to the walker pack.
        {.name = "levels", .caption = "", .addScenes = walker::addGateway, .opens = "lmenu"},
        {.name = "spotdiff",
         .caption = "Spot the difference",
         .color = gp::Color::hex(0x7b5cd6),
         .addScenes = spotdiff::addScenes,
         .opens = spotdiff::kMenu,
         .pack = spotdiff::kPack},
        {.name = "menus",
         .caption = "Picture games",
         .color = kInk,
         .addScenes = addPictureMenus,
         .opens = "menu"},
        {.name = "words",
         .caption = "Words",
         .color = kAccent,
         .addScenes = words::addScenes,
         .opens = "words",
         .open =
             [] {
                 // The words scene reads which picture to show from the "file" key.
                 auto* names = gp::Engine::current().findObjectOfType<shell::loadSinName>();
                 if (names) names->loadwithFileName("words1");
             }},
        {.name = "shooter",
         .caption = "Shooter",
         .color = gp::Color::hex(0xE8402F),
         .addScenes = shooter::addScenes,
         .opens = "shootermenu"},
        {.name = "bottles",
         .caption = "Bottle shot",
         .color = gp::Color::hex(0xE63946),
         .addScenes = bottles::addScenes,
         .opens = bottles::kScene},
        {.name = "demo", .caption = "", .addScenes = addDemoScenes, .opens = "demo"},
    };
    return table;
}

namespace {

// The back key (Escape) opens the confirm dialog everywhere: scenes that bring no dialog of
// their own get one on a canvas above theirs, without its corner button (the games have
// their own way back).
gp::SceneList withBackKeyDialogs(const gp::SceneList& list) {
    gp::SceneList out;
    for (const auto& e : list.entries()) {
        auto build = e.build;
        out.add(e.name, [build] {
            sounds::applySetting();
            if (build) build();
            auto& engine = gp::Engine::current();
            if (!engine.findObjectsOfType<shell::rusure>(true).empty()) return;
            gp::Transform* layer = kit::canvas({.name = "BackKeyCanvas", .sortingOrder = 40});
            gp::GameObject* dialog = kit::confirmDialog(layer);
            if (gp::Transform* corner = dialog->transform().child(1))
                corner->gameObject()->setActive(false);
        });
    }
    return out;
}

}  // namespace

std::vector<gp::ScenePack> packScenes(const GameTable& table) {
    std::vector<gp::ScenePack> packs;
    auto listOf = [&packs](const std::string& name) -> gp::SceneList& {
        for (auto& p : packs)
            if (p.name == name) return p.scenes;
        packs.push_back({name, gp::SceneList{}});
        return packs.back().scenes;
    };
    // Build index = position: the start scene first, then the main menu (the confirm dialog and
    // the win panel go to index 1), then the games in table order.
    gp::SceneList& main = listOf(kDefaultPack);
    main.add("start", buildStartScene);
    main.add("mainmenu", [table] { buildMainMenu(table); });
    for (const GameEntry& g : table) {
        if (!g.addScenes) {
            gp::Log::error("game table: " + g.name + " adds no scenes");
            continue;
        }
        g.addScenes(listOf(g.pack.empty() ? kDefaultPack : g.pack));
    }
    for (auto& p : packs) p.scenes = withBackKeyDialogs(p.scenes);
    return packs;
}

gp::SceneList gamepackScenes() {
    return packScenes(games()).front().scenes;
}

void buildMainMenu(const GameTable& table) {
    using namespace kit;
    gp::Transform* c = screen();
    gp::GameObject* nav = gp::createObject("Navigation", c);
    auto* chng = nav->addComponent<shell::ChngSin>();
    gp::Ref<shell::ChngSin> ref = chng;
    nav->addComponent<shell::loadSinName>();

    label(c, {.name = "Title",
              .place = top({1000, 180}, kBannerStrip + 40),
              .text = "gamepack",
              .fontSize = 110,
              .color = kInk,
              .bold = true});
    label(c, {.name = "Subtitle",
              .place = top({1000, 90}, kBannerStrip + 210),
              .text = "Pick a game",
              .fontSize = 56,
              .color = kGrey});

    // Two columns of game buttons between the title and the buttons along the bottom.
    std::vector<const GameEntry*> shown;
    for (const GameEntry& g : table)
        if (!g.caption.empty()) shown.push_back(&g);
    const int rows = static_cast<int>((shown.size() + 1) / 2);
    const float cellH = rows > 6 ? std::max(90.f, 1080.f / rows - 20) : 150;
    gp::GridLayoutGroup* games = grid(c, {.name = "Games",
                                          .place = top({1000, 1100}, kBannerStrip + 330),
                                          .cellSize = {480, cellH},
                                          .spacing = {40, 20},
                                          .columns = 2});
    for (const GameEntry* g : shown) {
        std::function<void()> open = g->open;
        std::string binding = "open " + g->name;
        const bool ownPack = !g->pack.empty() && g->pack != kDefaultPack;
        if (!open && !ownPack) {
            std::string scene = g->opens;
            binding = "ChngSin.ChangeScene(" + scene + ")";
            open = [ref, scene] {
                if (ref) ref->ChangeScene(scene);
            };
        }
        gp::Button* b = button(&games->transform(),
                               {.name = "Go " + g->name,
                                .place = {.anchor = {0, 1}, .size = {480, cellH}},
                                .caption = g->caption,
                                .color = g->color,
                                .fontSize = static_cast<int>(std::min(cellH * 0.42f, 60.f)),
                                .onClick = open,
                                .binding = binding});
        if (ownPack && !open) {
            // A game in a pack of its own opens like another app: the pack's `opens` scene, or
            // its build index 0.
            auto* sw = b->gameObject()->addComponent<shell::PackSwitch>();
            sw->packName = g->pack;
            sw->sceneName = g->opens;
        }
    }

    // One row along the bottom, 40 px apart.
    button(c, {.name = "StartScreen",
               .place = {.anchor = {0, 0}, .size = {280, 110}, .pos = {190, 80}},
               .caption = "Start",
               .color = kGrey,
               .fontSize = 48,
               .radius = 36})
        ->gameObject()
        ->addComponent<shell::exitf30>();
    button(c, {.name = "Quit",
               .place = {.anchor = {0, 0}, .size = {280, 110}, .pos = {890, 80}},
               .caption = "Quit",
               .color = kRed,
               .fontSize = 48,
               .radius = 36})
        ->gameObject()
        ->addComponent<shell::exit30>();
    button(c, {.name = "MoreGames",
               .place = {.anchor = {0, 0}, .size = {340, 110}, .pos = {540, 80}},
               .caption = "More games",
               .color = kGreen,
               .fontSize = 44,
               .radius = 36})
        ->gameObject()
        ->addComponent<shell::mgames>()
        ->url = "https://gamepack.example.com/games";

    confirmDialog(c);
}

}  // namespace content
