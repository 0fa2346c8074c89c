// The game table, the scene lists of its packs and the main menu built from it.
#include "content/game_table.h"

#include <algorithm>

#include "content/ants/scenes.h"
#include "content/barrel/scenes.h"
#include "content/bottles/scenes.h"
#include "content/demo/scenes.h"
#include "content/game2048/scenes.h"
#include "content/pipe/scenes.h"
#include "content/shell/scenes.h"
#include "content/shooter/scenes.h"
#include "content/sliding/scenes.h"
#include "content/spotdiff/scenes.h"
#include "content/ui_kit.h"
#include "content/walker/scenes.h"
#include "content/words/scenes.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/media/ui.h"
#include "platform/services/download.h"
#include "shell/dialogs.h"
#include "shell/navigation.h"
#include "shell/pack_switch.h"
#include "shell/scroll_grid.h"
#include "shell/sounds.h"

namespace content {

namespace {

// The picture games' chain of menus.
void addPictureMenus(gp::SceneList& list) {
    for (const char* n : {"menu", "submenu", "subsubmenu"})
        list.add(n, [n] { buildPictureMenu(n); });
}

// The main menu's measures: three columns of tiles, and the buttons below in the same columns.
constexpr float kTileWidth = 310, kGap = 30, kGridWidth = 3 * kTileWidth + 2 * kGap;
constexpr float kButtonHeight = 110, kBottomMargin = 30;

}  // namespace

const GameTable& games() {
    using namespace kit;
    static const GameTable table = {
        {.name = "pipe",
         .caption = "Pipes",
         .color = kAccent,
         .addScenes = pipe::addScenes,
         .opens = "pmenu",
         .glyph = "glyph_2614.png",
         .progress = pipe::progress},
        {.name = "2048",
         .caption = "2048",
         .color = kOrange,
         .addScenes = game2048::addScenes,
         .opens = "2048",
         .glyph = "glyph_1f3b2.png",
         .progress = game2048::progress},
        {.name = "barrel",
         .caption = "Barrels",
         .color = kRed,
         .addScenes = barrel::addScenes,
         .opens = "barrelmenu",
         .glyph = "glyph_1f381.png",
         .progress = barrel::progress},
        {.name = "ants",
         .caption = "Ant smasher",
         .color = gp::Color::hex(0x8a5527),
         .addScenes = ants::addScenes,
         .opens = ants::kScene,
         .glyph = "glyph_1f41b.png",
         .progress = ants::progress},
        {.name = "sliding",
         .caption = "Sliding tiles",
         .color = gp::Color::hex(0x2A9D8F),
         .addScenes = sliding::addScenes,
         .opens = "sliding",
         .glyph = "glyph_1f9f8.png",
         .progress = sliding::progress},
        {.name = "walker",
         .caption = "Walkers",
         .color = kGreen,
         .addScenes = walker::addScenes,
         .opens = walker::kMenu,
         .pack = walker::kPack,
         .glyph = "glyph_1f34e.png",
         .progress = walker::progress},
        // The intro gate's level menus ("lmenu") hand over to the walker pack.
        {.name = "levels", .caption = "", .addScenes = walker::addGateway, .opens = "lmenu"},
        {.name = "spotdiff",
         .caption = "Differences",
         .color = gp::Color::hex(0x7b5cd6),
         .addScenes = spotdiff::addScenes,
         .opens = spotdiff::kMenu,
         .pack = spotdiff::kPack,
         .glyph = "glyph_1f526.png",
         .progress = spotdiff::progress},
        {.name = "menus",
         .caption = "Picture games",
         .color = kInk,
         .addScenes = addPictureMenus,
         .opens = "menu",
         .glyph = "glyph_1f4f7.png"},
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
             },
         .glyph = "glyph_1f4dd.png",
         .progress = words::progress},
        {.name = "shooter",
         .caption = "Shooter",
         .color = gp::Color::hex(0xE8402F),
         .addScenes = shooter::addScenes,
         .opens = "shootermenu",
         .glyph = "glyph_1f388.png",
         .progress = shooter::progress},
        {.name = "bottles",
         .caption = "Bottle shot",
         .color = gp::Color::hex(0xE63946),
         .addScenes = bottles::addScenes,
         .opens = bottles::kScene,
         .glyph = "glyph_26bd.png",
         .progress = bottles::progress},
        {.name = "demo", .caption = "", .addScenes = demo::addScenes, .opens = "demo"},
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
            shell::sounds::applySetting();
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
    // After the games, so their build indices stay where they were.
    listOf(kDefaultPack).add("settings", buildSettings);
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

    // A run that saves no progress says so where the subtitle would be.
    const bool notice = storeNoticeBanner(c, top({1000, 110}, kBannerStrip + 196));
    heading(c, {.title = "gamepack",
                .subtitle = notice ? "" : "Pick a game",
                .titlePlace = top({1000, 180}, kBannerStrip + 40),
                .subtitlePlace = top({1000, 90}, kBannerStrip + 210),
                .titleSize = 110,
                .subtitleSize = 56,
                .titleColor = kInk,
                .subtitleColor = kGrey});

    // Tiles in three columns between the title and the buttons along the bottom; a table too
    // long for the space scrolls (drag the grid up and down). The buttons below keep to the
    // same columns, margins and gaps, so the whole screen lines up.
    std::vector<const GameEntry*> shown;
    for (const GameEntry& g : table)
        if (!g.caption.empty()) shown.push_back(&g);
    const gp::vec2 tile{kTileWidth, 250};
    const float viewTop = kBannerStrip + 320, viewH = 4 * tile.y + 3 * kGap;
    const int rows = static_cast<int>((shown.size() + 2) / 3);
    const float gridH = std::max(viewH, rows * tile.y + (rows - 1) * kGap);
    gp::GridLayoutGroup* games = grid(c, {.name = "Games",
                                          .place = top({kGridWidth, gridH}, viewTop),
                                          .cellSize = tile,
                                          .spacing = {kGap, kGap},
                                          .columns = 3});
    if (gridH > viewH) {
        // More rows than the view holds: a drag moves the grid, and tiles outside the view hide.
        auto* scroll = games->gameObject()->addComponent<shell::scrollGrid>();
        scroll->range = gridH - viewH;
        scroll->viewTop = viewTop;
        scroll->viewHeight = viewH;
    }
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
        gp::Button* b = button(&games->transform(), {.name = "Go " + g->name,
                                                     .place = {.anchor = {0, 1}, .size = tile},
                                                     .caption = g->caption,
                                                     .color = g->color,
                                                     .fontSize = 36,
                                                     .radius = 36});
        if (open) b->onClick.addListener(open, binding);
        gp::Transform* t = &b->gameObject()->transform();
        // The caption (child 0) sits under the picture, the progress line under the caption.
        if (auto* r = t->child(0)->gameObject()->getComponent<gp::UiRect>()) {
            r->anchorMin = r->anchorMax = {0.5f, 0};
            r->pivot = {0.5f, 0};
            r->sizeDelta = {tile.x - 16, 60};
            r->setAnchoredPosition({0, 62});
        }
        gp::GameObject* pic = element("Picture", t, at({0, 48}, {108, 108}));
        auto* img = pic->addComponent<gp::Image>();
        img->preserveAspect = true;
        if (!g->glyph.empty())
            if (auto tex =
                    gp::ImageDownloads::current().loadNow(gp::picturePath("glyphs/" + g->glyph)))
                img->sprite = gp::Sprite::fromTexture(tex);
        if (!img->sprite) {
            // No picture file: a light disc in the tile's colour.
            auto tex = std::make_shared<gp::Texture>(130, 130, gp::Color::clear());
            tex->fillCircle(65, 65, 60, gp::Color{1, 1, 1, 0.35f});
            img->sprite = gp::Sprite::fromTexture(tex);
        }
        const std::string progress = g->progress ? g->progress() : "";
        label(t, {.name = "Progress",
                  .place = bottom({tile.x - 16, 44}, 16),
                  .text = progress,
                  .fontSize = 30,
                  .color = gp::Color{1, 1, 1, 0.85f},
                  .wrap = false});
        if (ownPack && !open) {
            // A game in a pack of its own opens like another app: the pack's `opens` scene, or
            // its build index 0.
            auto* sw = b->gameObject()->addComponent<shell::PackSwitch>();
            sw->packName = g->pack;
            sw->sceneName = g->opens;
        }
    }

    // Two rows along the bottom: the back button, start and quit in the tiles' three columns,
    // and more games and settings sharing the width above them.
    const float third = kTileWidth, half = (kGridWidth - kGap) / 2;
    const float left = (kScreenWidth - kGridWidth) / 2;
    auto place = [](float x, float width, int row) {
        return Place{.anchor = {0, 0},
                     .pivot = {0, 0},
                     .size = {width, kButtonHeight},
                     .pos = {x, kBottomMargin + row * (kButtonHeight + kGap)}};
    };
    button(c, {.name = "StartScreen",
               .place = place(left + third + kGap, third, 0),
               .caption = "Start",
               .color = kGrey,
               .fontSize = 48,
               .radius = 36})
        ->gameObject()
        ->addComponent<shell::exitf30>();
    button(c, {.name = "Quit",
               .place = place(left + 2 * (third + kGap), third, 0),
               .caption = "Quit",
               .color = kRed,
               .fontSize = 48,
               .radius = 36})
        ->gameObject()
        ->addComponent<shell::exit30>();
    button(c, {.name = "MoreGames",
               .place = place(left, half, 1),
               .caption = "More games",
               .color = kGreen,
               .fontSize = 44,
               .radius = 36})
        ->gameObject()
        ->addComponent<shell::mgames>()
        ->url = "https://gamepack.example.com/games";
    button(c, {.name = "Settings",
               .place = place(left + half + kGap, half, 1),
               .caption = "Settings",
               .color = kInk,
               .fontSize = 44,
               .radius = 36,
               .onClick =
                   [ref] {
                       if (ref) ref->ChangeScene("settings");
                   },
               .binding = "ChngSin.ChangeScene(settings)"});

    // The dialog's back button takes the first column of the bottom row.
    gp::GameObject* dialog = confirmDialog(c);
    if (gp::Transform* back = dialog->transform().child(1))
        if (auto* r = back->gameObject()->getComponent<gp::UiRect>()) {
            const Place p = place(left, third, 0);
            r->anchorMin = r->anchorMax = p.anchor;
            r->pivot = p.pivot;
            r->sizeDelta = p.size;
            r->setAnchoredPosition(p.pos);
            if (auto* img = back->gameObject()->getComponent<gp::Image>())
                img->sprite =
                    roundedSprite(static_cast<int>(third), static_cast<int>(kButtonHeight), 36);
        }
}

}  // namespace content
