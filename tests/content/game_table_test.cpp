// The game table: a game added by one entry gets its scenes and its main menu button.
#include "content/game_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "content/ui_kit.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/host/headless.h"
#include "platform/media/ui.h"

namespace {

// Hands back the scenes of the first pack, after checking that it is the default one. Entries that
// name a pack of their own do not appear in it.
gp::SceneList defaultPack(const content::GameTable& table) {
    auto packs = content::packScenes(table);
    EXPECT_FALSE(packs.empty());
    EXPECT_EQ(packs.front().name, content::kDefaultPack);
    return packs.front().scenes;
}

// Adds a made-up game to a copy, so the shipped table stays as it is for the other tests. Each
// scene creates a marker object by which a test can tell that its function really ran.
content::GameTable withKites() {
    content::GameTable table = content::games();
    table.push_back({.name = "kites",
                     .caption = "Kites",
                     .color = content::kit::kOrange,
                     .addScenes =
                         [](gp::SceneList& l) {
                             l.add("kitemenu", [] { gp::createObject("kite menu marker"); });
                             l.add("kite1", [] { gp::createObject("kite level marker"); });
                         },
                     .opens = "kitemenu"});
    return table;
}

}  // namespace

TEST(GameTable, ShippedTableBuildsWithoutClashesAndStartsWithTheShell) {
    gp::Log::clear();
    gp::SceneList list = defaultPack(content::games());
    // The log was cleared just before, so any line here came from building the scenes, and each
    // becomes a failure that carries its text.
    for (const auto& line : gp::Log::lines()) ADD_FAILURE() << line.text;
    EXPECT_EQ(list.indexOf("start"), 0);
    EXPECT_EQ(list.indexOf("mainmenu"), 1);
    // A missing scene has index -1, so this one comparison checks both that the scene exists and
    // that it follows the two shell scenes.
    for (const char* scene : {"pmenu", "2048", "barrelmenu", "barrel12", "demo", "words"})
        EXPECT_GE(list.indexOf(scene), 2) << scene;
}

TEST(GameTable, MadeUpGameGetsItsScenesAndAMenuButtonThatOpensIt) {
    gp::HeadlessHost host;
    content::GameTable table = withKites();
    host.setScenes(defaultPack(table));
    ASSERT_GE(host.scenes().indexOf("kitemenu"), 2);
    // Scenes keep the order in which addScenes added them, with nothing in between.
    EXPECT_EQ(host.scenes().indexOf("kite1"), host.scenes().indexOf("kitemenu") + 1);

    ASSERT_TRUE(host.load("mainmenu"));
    host.step(2);  // the grid lays its buttons out
    gp::GameObject* go = host.engine().find("Go kites");
    ASSERT_NE(go, nullptr);
    ASSERT_NE(go->getComponent<gp::Button>(), nullptr);
    // The caption is the button's first child, so another child placed before it would break this
    // lookup.
    gp::Transform* caption = go->transform().child(0);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->gameObject()->getComponent<gp::Text>()->text, "Kites");
    // Every tile and button lies on the screen below the banner strip, with a clear gap to
    // every other (at least 24 of the 1080 pixels: 12 in the 540-pixel window).
    std::vector<std::string> names = {"StartScreen", "Quit", "MoreGames", "Settings", "Back"};
    // An entry with an empty caption is passed over, so the menu need not have a button for it.
    for (const content::GameEntry& g : table)
        if (!g.caption.empty()) names.push_back("Go " + g.name);
    // y grows upwards, so the banner strip takes the top of the screen and the buttons must end
    // below this height.
    const float screenTop = content::kit::kScreenHeight - content::kit::kBannerStrip;
    std::vector<std::pair<std::string, gp::Rect>> seen;
    for (const std::string& name : names) {
        gp::GameObject* b = host.engine().find(name);
        ASSERT_NE(b, nullptr) << name;
        const gp::Rect r = gp::screenRect(b);
        EXPECT_GE(r.min.x, 0) << name;
        EXPECT_GE(r.min.y, 0) << name;
        EXPECT_LE(r.max().x, content::kit::kScreenWidth) << name;
        EXPECT_LE(r.max().y, screenTop) << name;
        // Comparing with the rectangles seen so far checks each pair once.
        for (const auto& [other, o] : seen) {
            // Each term is the distance by which one rectangle lies beyond the other on one side,
            // negative where they overlap on that axis. The largest counts, because being clear on
            // one axis is enough. Two buttons in one row at x 0 to 500 and 524 to 1000 give 24 and
            // pass, though their y terms are negative.
            const float gap = std::max({r.min.x - o.max().x, o.min.x - r.max().x,
                                        r.min.y - o.max().y, o.min.y - r.max().y});
            EXPECT_GE(gap, 24) << name << " and " << other;
        }
        seen.push_back({name, r});
    }

    // The rectangle is taken afresh at the tap, and its centre is in the same coordinates that the
    // host's tap expects.
    host.tap(gp::screenRect(go).center());
    ASSERT_TRUE(host.stepUntil([&] { return host.engine().activeSceneName() == "kitemenu"; }, 10));
    EXPECT_NE(host.engine().find("kite menu marker"), nullptr);
}

// The shipped table already has a scene "words". A second one must leave a single entry in the
// list and log an error that names it, so the clash does not go unnoticed.
TEST(GameTable, SecondSceneOfTheSameNameIsRefusedWithAnError) {
    gp::Log::clear();
    content::GameTable table = content::games();
    table.push_back({.name = "realwords",
                     .caption = "Real words",
                     .addScenes = [](gp::SceneList& l) { l.add("words", [] {}); },
                     .opens = "words"});
    gp::SceneList list = defaultPack(table);
    int count = 0;
    // The comparison adds 1 for each match and 0 otherwise.
    for (const auto& e : list.entries()) count += e.name == "words";
    EXPECT_EQ(count, 1);
    bool logged = false;
    for (const auto& line : gp::Log::lines())
        logged |= line.level == gp::LogLevel::Error &&
                  line.text.find("\"words\" is already scene") != std::string::npos;
    EXPECT_TRUE(logged);
}

// Scene indices start at 0 again in each pack, so tmenu is 0 and spot30 is 30, and the default
// pack does not know these names. With `opens` left empty, the button leads to the first scene of
// the pack.
TEST(GameTable, GameInAPackOfItsOwnGetsItsOwnIndicesAndItsButtonSwitchesPack) {
    content::GameTable table = content::games();
    table.push_back({.name = "spots",
                     .caption = "Spots",
                     .addScenes =
                         [](gp::SceneList& l) {
                             l.add("tmenu", [] { gp::createObject("spots menu marker"); });
                             for (int n = 1; n <= 30; ++n) l.add("spot" + std::to_string(n), [] {});
                         },
                     .opens = "",
                     .pack = "spots"});
    auto packs = content::packScenes(table);
    // Packs come in table order: the new entry's is the last.
    ASSERT_GE(packs.size(), 2u);
    EXPECT_EQ(packs.back().name, "spots");
    EXPECT_EQ(packs.back().scenes.indexOf("tmenu"), 0);
    EXPECT_EQ(packs.back().scenes.indexOf("spot30"), 30);
    EXPECT_EQ(packs[0].scenes.indexOf("spot1"), -1);

    gp::HeadlessHost host;
    host.setPacks(packs);
    ASSERT_TRUE(host.load("mainmenu"));
    host.step(2);
    gp::GameObject* go = host.engine().find("Go spots");
    ASSERT_NE(go, nullptr);
    host.tap(gp::screenRect(go).center());
    // The pack's name is awaited because the scene index alone says nothing about which pack is
    // active.
    ASSERT_TRUE(host.stepUntil([&] { return host.engine().packName() == "spots"; }, 10));
    EXPECT_EQ(host.engine().activeSceneIndex(), 0);
    EXPECT_NE(host.engine().find("spots menu marker"), nullptr);
}

TEST(GameTable, EveryTileShowsItsPictureAndTheProgressItsGameKeeps) {
    gp::HeadlessHost host;
    // Progress is worked out from stored values, so values left by an earlier test would change
    // the lines expected below.
    gp::Prefs::deleteAll();
    gp::Prefs::setInt("HighScore", 512);
    // The two board keys are added up: 2 and 1 make the "3 boards won" of the pipe tile.
    gp::Prefs::setInt("4x4", 2);
    gp::Prefs::setInt("5x93", 1);
    gp::Prefs::setInt("lvlcomplete", 4);  // walker levels 1 to 3 done
    // Adds nothing to the 3 levels expected on the walker tile.
    gp::Prefs::setInt("lvlcomplete2", 11);
    gp::Prefs::setInt("barrel1", 1);  // the barrel levels whose win panel showed
    gp::Prefs::setInt("barrel4", 1);
    // Must not be counted: of the three barrel keys only 1 and 4 belong to levels, which gives "2
    // levels done".
    gp::Prefs::setInt("barrel99", 1);  // no such level
    gp::Prefs::setInt("highestscore", 7);
    host.setScenes(content::gamepackScenes());
    ASSERT_TRUE(host.load("mainmenu"));
    host.step(2);
    // Finds a game's tile, walks its children by name and returns the text of the progress line. A
    // missing tile or line is recorded as a failure and yields "?", so the checks of the other
    // games still run. An ASSERT would not compile here, since it returns no value.
    auto progressOf = [&](const std::string& game) {
        gp::GameObject* tile = host.engine().find("Go " + game);
        EXPECT_NE(tile, nullptr) << game;
        if (!tile) return std::string("?");
        for (int i = 0; i < tile->transform().childCount(); ++i) {
            gp::GameObject* c = tile->transform().child(i)->gameObject();
            if (c->name == "Picture") {
                auto* img = c->getComponent<gp::Image>();
                EXPECT_TRUE(img && img->sprite) << game << " has a picture";
            }
            if (c->name == "Progress") return c->getComponent<gp::Text>()->text;
        }
        ADD_FAILURE() << game << " has no progress line";
        return std::string("?");
    };
    EXPECT_EQ(progressOf("2048"), "512 best");
    EXPECT_EQ(progressOf("pipe"), "3 boards won");
    EXPECT_EQ(progressOf("walker"), "3 levels done");
    EXPECT_EQ(progressOf("barrel"), "2 levels done");
    EXPECT_EQ(progressOf("bottles"), "7 best levels");
    EXPECT_EQ(progressOf("sliding"), "");  // nothing solved yet shows nothing
    // The returned text is ignored; the calls are made for the checks inside, on each entry with a
    // caption.
    for (const content::GameEntry& g : content::games())
        if (!g.caption.empty()) progressOf(g.name);
}

TEST(GameTable, ATableLongerThanTheViewScrollsByDragAndHidesTilesOutsideIt) {
    gp::HeadlessHost host;
    content::GameTable table = content::games();
    // Seven more tiles make the grid taller than the view, which the rest of the test depends on.
    for (int k = 1; k <= 7; ++k) {
        const std::string scene = "extra" + std::to_string(k);
        // The scene's name is captured by value, because addScenes runs after this loop has ended
        // and the local string is gone.
        table.push_back({.name = scene,
                         .caption = "Extra " + std::to_string(k),
                         .addScenes = [scene](gp::SceneList& l) { l.add(scene, [] {}); },
                         .opens = scene});
    }
    host.setScenes(defaultPack(table));
    ASSERT_TRUE(host.load("mainmenu"));
    host.step(2);
    gp::GameObject* last = host.engine().find("Go extra7");
    gp::GameObject* first = host.engine().find("Go pipe");
    ASSERT_NE(last, nullptr);
    ASSERT_NE(first, nullptr);
    // A tile outside the view is scaled to 0 and one inside to 1, so the scale tells whether it is
    // shown.
    EXPECT_EQ(last->transform().localScale().x, 0.f);  // below the view
    EXPECT_EQ(first->transform().localScale().x, 1.f);

    // Dragging the grid up brings the last rows in and sends the first row out; the tile the
    // drag began on does not open.
    host.drag({540, 700}, {540, 1400}, 10);
    host.step(2);
    EXPECT_EQ(last->transform().localScale().x, 1.f);
    EXPECT_EQ(first->transform().localScale().x, 0.f);
    // Measured after the scroll, since the drag has moved the tile and the tap below needs its new
    // place.
    const gp::Rect r = gp::screenRect(last);
    EXPECT_GE(r.min.y, 0);
    // Had the drag counted as a press on the tile it began on, another scene would be active by
    // now.
    EXPECT_EQ(host.engine().activeSceneName(), "mainmenu");
    host.tap(r.center());
    EXPECT_TRUE(host.stepUntil([&] { return host.engine().activeSceneName() == "extra7"; }, 10));
}
