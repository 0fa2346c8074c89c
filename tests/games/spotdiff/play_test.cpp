// The shipped levels played in the headless host through real pointer presses.
#include "games/spotdiff/hint.h"
#include "games/spotdiff/navigation.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "platform/core/store.h"
#include "tests/games/spotdiff/fixture.h"

namespace spot_test {
namespace {

// After one frame Back cannot be found; after the finish message the loader is gone and Back is
// there. find passes over inactive objects, so a null result here means hidden and not necessarily
// absent.
TEST_F(Pack, PictureReachesBothCopiesAndTheBackButtonShowsAgain) {
    ASSERT_TRUE(host.load("spot3"));
    host.step();
    EXPECT_FALSE(host.engine().find("Back"));  // hidden until the picture is in place
    ASSERT_TRUE(waitForEnd());
    auto* top = host.engine().find("Picture top")->getComponent<gp::SpriteRenderer>();
    auto* bottom = host.engine().find("Picture bottom")->getComponent<gp::SpriteRenderer>();
    ASSERT_TRUE(top->sprite && top->sprite->texture);
    EXPECT_EQ(top->sprite, bottom->sprite);
    EXPECT_EQ(top->sprite->texture->width(), 1080);
    EXPECT_FALSE(host.engine().find("Picture loader"));
    EXPECT_TRUE(host.engine().find("Back"));
}

TEST_F(Pack, DownloadErrorShowsTheReasonAndTheRetryButton) {
    ASSERT_TRUE(host.load("spot2"));
    auto* loader = host.engine().findObjectOfType<games::spotdiff::lumpixf30>();
    // The address is replaced after the load but before the first frame is stepped, so the
    // download that follows uses the bad one.
    loader->url = gp::pictureUrl("no_such_picture.png");
    // waitForEnd looks only for the finish message, which is logged after a failed download as
    // well, so true does not mean that a picture arrived.
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(loader->statusTxt);
    // rfind with position 0 can match only at the very start, so this checks the prefix and leaves
    // the reason after it open.
    EXPECT_EQ(loader->statusTxt->text.rfind("Got error : ", 0), 0u) << loader->statusTxt->text;
    EXPECT_TRUE(host.engine().find("Retry"));
    EXPECT_FALSE(host.engine().find("Back"));
    tapButton("Retry");
    EXPECT_EQ(host.engine().activeSceneName(), "spot2");
    // Retry loads the scene again, so the loader has to be looked up afresh; the new one carries
    // the scene's own address instead of the one set above.
    EXPECT_EQ(host.engine().findObjectOfType<games::spotdiff::lumpixf30>()->url,
              gp::pictureUrl("spot_02.png"));
}

// Difference d owns children 2d on the top copy and 2d + 1 on the bottom copy, and star 10 + d.
// Spot 5 therefore belongs to d = 2: spots 4 and 5 get their marks and child 12 lights up.
TEST_F(Pack, AFoundPairShowsBothMarksAndLightsOneStarOnce) {
    ASSERT_TRUE(openLevel(1));
    tapSpot(5);  // the bottom copy's spot of the third difference
    EXPECT_TRUE(marked(4));
    EXPECT_TRUE(marked(5));
    EXPECT_TRUE(child(12)->activeSelf());
    EXPECT_EQ(litStars(), 1);
    for (int spot : {4, 5}) {
        tapSpot(spot);
        EXPECT_EQ(litStars(), 1);
        EXPECT_EQ(area().live1->activeSelf(), true) << "a found spot is no miss";
    }
    for (int i = 0; i < 10; ++i) {
        if (i != 4 && i != 5) {
            EXPECT_FALSE(marked(i)) << i;
        }
    }
}

TEST_F(Pack, HintPointsAtTheFirstOpenPairOnTheSameCopyUntilAllAreFound) {
    ASSERT_TRUE(openLevel(4));
    GameObject* marker = child(15);
    tapSpot(0);
    // Pair 0 is found, so the first open pair is children 2 and 3, and a draw of 2 picks child 3.
    // The draw must be scripted before the tap that uses it.
    host.script({2});  // the bottom copy
    tapHint();
    ASSERT_TRUE(marker->activeSelf());
    EXPECT_EQ(marker->transform().position(), child(3)->transform().position());
    EXPECT_TRUE(child(16)->getComponent<gp::SpriteRenderer>()->enabled());
    auto* h = level()->getComponent<games::spotdiff::hint>();
    tapHint();  // while the marker shows: no new draw, the same copy
    EXPECT_EQ(h->bt, 2);
    EXPECT_EQ(marker->transform().position(), child(3)->transform().position());

    // The marker hides itself; with every pair found the hint does nothing.
    host.stepUntil([&] { return !marker->activeSelf(); }, 200);
    ASSERT_FALSE(marker->activeSelf());
    host.step();
    EXPECT_FALSE(child(16)->getComponent<gp::SpriteRenderer>()->enabled());
    // With pair 0 found at the start, one spot from each of the other four pairs completes the
    // set.
    for (int spot : {2, 4, 6, 8}) tapSpot(spot);
    tapHint();
    EXPECT_FALSE(marker->activeSelf());
}

TEST_F(Pack, WrongTapsCostTheLivesInOrderThenOpenTheReloadPanelWithoutAShake) {
    ASSERT_TRUE(openLevel(6));
    auto& a = area();
    const gp::Ref<GameObject> lives[3] = {a.live1, a.live2, a.live3};
    for (int i = 0; i < 3; ++i) {
        tapMiss();
        // After miss i only the lives with j > i remain: the first miss puts out live1 and leaves
        // live2 and live3.
        for (int j = 0; j < 3; ++j) EXPECT_EQ(lives[j]->activeSelf(), j > i) << i << " " << j;
        EXPECT_TRUE(a.camVibrate);
        EXPECT_FALSE(a.reloadPanl->activeSelf());
        // tapMiss goes through the camera to find its screen point, so the next tap waits for the
        // shake to end. The limit of 40 frames keeps an endless shake from hanging the test.
        host.stepUntil([&] { return !a.camVibrate; }, 40);
    }
    tapMiss();
    EXPECT_TRUE(a.reloadPanl->activeSelf());
    EXPECT_FALSE(a.camVibrate);
    EXPECT_EQ(a.cam->transform().position(), vec3(0, 0, -10));
    EXPECT_EQ(litStars(), 0);
}

TEST_F(Pack, AShakeStartedDuringAShakeKeepsItsSixteenFrames) {
    ASSERT_TRUE(openLevel(7));
    auto& a = area();
    // Converted once while the camera is at rest, because the same screen point is pressed again
    // in the middle of the shake.
    const vec2 miss =
        screenOf({0, (content::spotdiff::kTopCopyY + content::spotdiff::kBottomCopyY) / 2, 0});
    host.press(miss);
    host.step();
    host.release();
    host.step(4);
    EXPECT_EQ(a.bt, 5);
    host.press(miss);  // the camera has moved: press where the area still is
    host.step();
    EXPECT_FALSE(a.live2->activeSelf());
    // One frame with the first press and four after its release make 5, and the second press adds
    // the sixth. The miss costs a life, but the count runs on instead of starting over.
    EXPECT_EQ(a.bt, 6);
    host.release();
    // Starts at the six frames already stepped, so the total covers the whole shake.
    int frames = 6;
    while (a.camVibrate && frames < 100) {
        host.step();
        ++frames;
    }
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(a.bt, 0);
    EXPECT_EQ(a.cam->transform().position(), vec3(0, 0, -10));
}

TEST_F(Pack, TheBlockerIsOnExactlyWhileTheConfirmOrWinPanelIsOpen) {
    ASSERT_TRUE(openLevel(8));
    auto* box = host.engine().find("Blocker")->getComponent<gp::BoxCollider2D>();
    EXPECT_FALSE(box->enabled());
    tapButton("Back");
    ASSERT_TRUE(manager().rusurePanl->activeSelf());
    // The collider is read one frame after each panel change, which gives the blocker an update in
    // which to follow the panel.
    host.step();
    EXPECT_TRUE(box->enabled());
    tapSpot(0);
    EXPECT_FALSE(marked(0));
    tapButton("Stay");
    host.step();
    EXPECT_FALSE(box->enabled());
    manager().winpanl->setActive(true);
    host.step();
    EXPECT_TRUE(box->enabled());
    manager().winpanl->setActive(false);
    area().reloadPanl->setActive(true);  // the reload panel is not watched
    host.step();
    EXPECT_FALSE(box->enabled());
}

TEST_F(Pack, PlayedFromTheMenuAllFiveFoundOpenTheWinPanelAfterTwoSeconds) {
    ASSERT_TRUE(host.load(0));
    host.step();
    tapButton("Level 5");
    ASSERT_EQ(host.engine().activeSceneName(), "spot5");
    ASSERT_TRUE(waitForEnd());
    // The copies alternate from pair to pair, so the taps go to children 0, 3, 4, 7 and 8.
    for (int pair = 0; pair < 5; ++pair) tapSpot(pair % 2 ? 2 * pair + 1 : 2 * pair);
    EXPECT_EQ(litStars(), 5);
    // The two waits bracket the limit: at 1.9 s the panel must still be closed, and by 2.1 s it
    // must be open.
    host.stepSeconds(1.9);
    EXPECT_FALSE(manager().winpanl->activeSelf());
    host.stepSeconds(0.2);
    EXPECT_TRUE(manager().winpanl->activeSelf());
    EXPECT_TRUE(area().live3->activeSelf()) << "no tap missed";
    // Every button of the panel sits on its card, the column close under the title.
    gp::Transform* card = manager().winpanl->transform().child(0);
    const gp::Rect cardRect = gp::screenRect(card->gameObject());
    const gp::Rect title = gp::screenRect(card->find("Title")->gameObject());
    for (const char* name : {"Replay", "Next", "Menu"}) {
        SCOPED_TRACE(name);
        gp::Transform* b = card->find(name);
        ASSERT_NE(b, nullptr);
        const gp::Rect r = gp::screenRect(b->gameObject());
        // Screen y grows upward: a button's lower edge may not drop below the card's, and its
        // upper edge may not pass the lower edge of the title.
        EXPECT_GE(r.min.y, cardRect.min.y);
        EXPECT_LE(r.max().y, title.min.y);
    }
    EXPECT_LE(title.min.y - gp::screenRect(card->find("Replay")->gameObject()).max().y, 60);
    tapButton("Menu");
    EXPECT_EQ(host.engine().activeSceneName(), "tmenu");
}

TEST_F(Pack, TheMenuShowsOnlyItsHeadingAndButtons) {
    ASSERT_TRUE(host.load(0));
    host.step();
    // Nothing drawn in the scene's world over or under the heading: no lines, no sprites.
    EXPECT_EQ(host.engine().findObjectOfType<gp::LineRenderer>(), nullptr);
    EXPECT_EQ(host.engine().findObjectOfType<gp::SpriteRenderer>(), nullptr);
}

// Every place the pack's code navigates to.
TEST_F(Pack, NavigationTargets) {
    ASSERT_TRUE(host.load("spot9"));
    host.step();
    auto* w = host.engine().findObjectOfType<games::spotdiff::winr>();
    w->reloadra();
    host.step();
    // Nothing has stored "scn" yet, so the replay lands on scene 0. Once Again has stored 9 below,
    // the same call lands on scene 9.
    EXPECT_EQ(host.engine().activeSceneIndex(), 0) << "replay before any restart";

    ASSERT_TRUE(host.load("spot9"));
    host.step();
    // find passes over inactive objects, so the panel is opened first to make its Again button
    // reachable.
    area().reloadPanl->setActive(true);
    host.step();
    gp::GameObject* again = host.engine().find("Again");  // on the reload panel
    ASSERT_NE(again, nullptr);
    again->getComponent<gp::Button>()->click();
    host.step();
    EXPECT_EQ(gp::Prefs::getInt("scn"), 9);
    EXPECT_EQ(host.engine().activeSceneName(), "spot9");
    host.step();
    host.engine().findObjectOfType<games::spotdiff::winr>()->reloadra();
    host.step();
    EXPECT_EQ(host.engine().activeSceneIndex(), 9);

    struct Draw {
        double scripted;
        int lands;
    };
    // A scripted draw is the index of the scene that opens: 15 lands on scene 15. The component is
    // looked up in each pass because the previous one went away with its scene.
    for (Draw d : {Draw{1, 1}, Draw{15, 15}}) {
        host.script({d.scripted});
        host.engine().findObjectOfType<games::spotdiff::winr>()->nextra();
        host.step();
        EXPECT_EQ(host.engine().activeSceneIndex(), d.lands);
    }
    for (Draw d : {Draw{1, 1}, Draw{30, 30}}) {
        host.step();
        host.script({d.scripted});
        host.engine().findObjectOfType<games::spotdiff::skip>()->loadRandmScn();
        host.step();
        EXPECT_EQ(host.engine().activeSceneIndex(), d.lands);
    }
    host.step();
    // Every skipra of a level sits on a panel that is hidden now.
    host.engine().findObjectsOfType<games::spotdiff::skipra>(true).front()->toMenu();
    host.step();
    EXPECT_EQ(host.engine().activeSceneName(), "tmenu");
    host.step();
    tapButton("Level 12");  // kontisin
    EXPECT_EQ(host.engine().activeSceneIndex(), 12);
}

// Keep must close the question and leave the values alone, while Erase must lead to the reset
// scene. The final check is on the whole store, so one leftover key of the three set here would
// fail it.
TEST_F(Pack, ProgressIsErasedOnlyThroughTheResetConfirm) {
    gp::Prefs::setInt("scn", 4);
    gp::Prefs::setInt("lvlcomplete", 7);
    gp::Prefs::setString("file", "words3");
    ASSERT_TRUE(host.load("tmenu"));
    host.step();
    tapButton("Reset");
    EXPECT_TRUE(host.engine().find("ResetConfirm"));
    tapButton("Keep");
    EXPECT_FALSE(host.engine().find("ResetConfirm"));
    EXPECT_EQ(gp::Prefs::getInt("lvlcomplete"), 7);
    tapButton("Reset");
    tapButton("Erase");
    host.step();
    EXPECT_EQ(host.engine().activeSceneName(), content::spotdiff::kReset);
    EXPECT_TRUE(host.engine().store().entries().empty());
}

}  // namespace
}  // namespace spot_test

namespace spot_test {
namespace {

// Each level's five differences can be found by taps alone: every spot takes its own tap, on
// the copy it belongs to.
TEST_F(Pack, EveryLevelIsWonByTappingItsFiveDifferences) {
    // One frame is stepped after each load with no wait for the picture, so the spots must take
    // taps without it.
    for (int n = 1; n <= content::spotdiff::kLevels; ++n) {
        ASSERT_TRUE(host.load("spot" + std::to_string(n)));
        host.step();
        for (int pair = 0; pair < 5; ++pair) {
            const float yTop = child(2 * pair)->transform().position().y;
            const float yBottom = child(2 * pair + 1)->transform().position().y;
            EXPECT_GT(yTop, 0.3f) << n;
            EXPECT_LT(yBottom, 0.5f) << n;
            // The copy alternates with both level and pair: level 1 taps children 1, 2, 5, 6 and
            // 9, and level 2 taps 0, 3, 4, 7 and 8.
            tapSpot(2 * pair + (n + pair) % 2);
            EXPECT_EQ(litStars(), pair + 1) << "level " << n << ", difference " << pair;
        }
        // Lives go out in order beginning with live1, so this one check covers all five taps of
        // the level.
        EXPECT_TRUE(area().live1->activeSelf()) << "level " << n << ": a tap missed";
    }
}

}  // namespace
}  // namespace spot_test
