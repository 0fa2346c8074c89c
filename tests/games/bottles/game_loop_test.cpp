// The throw game's loop: the celebration, the box's move, the miss paths and the placement bands.
#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "platform/services/app_services.h"

namespace {

using bottles_test::Throw;
namespace gb = games::bottles;

// Setting spawner starts the celebration without a hit. When it ends, the level count and the text
// go up by one and the ball moves on 200 along z, to the value in j.
TEST(BottlesCelebration, FirstRunsThirtyEightFramesLaterOnesThirtySix) {
    Throw t;
    t.ball->spawner = true;
    EXPECT_EQ(t.framesToLevelChange(), 38);
    EXPECT_EQ(t.ball->levelCounter, 1);
    EXPECT_EQ(t.ball->j, 200);
    EXPECT_EQ(t.ball->score->text, "01");
    EXPECT_EQ(t.ball->transform().position(), gp::vec3(0, 0, 200));
    EXPECT_TRUE(t.ball->mousepress);
    // The celebration stops once the flag is clear.
    EXPECT_EQ(t.framesToLevelChange(60), -1);
    t.ball->spawner = true;
    EXPECT_EQ(t.framesToLevelChange(), 36);
    EXPECT_EQ(t.ball->score->text, "02");
}

TEST(BottlesCelebration, BoxMovesOnlyAfterAPlayerHitFromFrameTwelve) {
    Throw t;
    gp::vec3 start = t.box->transform().position();
    // The second ball alone: the level changes, the box stays.
    t.second->ihitbottle = true;
    // The box's own trigger handler is not called here, so the level changes while the box has no
    // reason to move.
    t.ball->camerafollow = true;
    EXPECT_EQ(t.framesToLevelChange(), 38);
    EXPECT_EQ(t.box->transform().position(), start);

    // The ball enters the box's trigger: it breaks, drops away, and moves on from i = 12.
    t.ball->camerafollow = true;
    // Both handlers are called by hand, since an overlap would concern the box and the ball alike.
    t.box->onTriggerEnter(*t.ball->getComponent<gp::Collider>());
    t.ball->onTriggerEnter(*t.box->getComponent<gp::Collider>());
    EXPECT_EQ(t.box->transform().position().y, start.y - 100);
    int frames = 0;
    // The limit of 100 ends the loop if the flag never comes, and the count below then fails.
    while (!t.ball->moveBottle && frames < 100) {
        t.host.step(1);
        ++frames;
    }
    EXPECT_EQ(frames, 11);  // i runs from 2: the 11th frame starts with i = 12
    // The flag is set in one frame and the box's move is checked after the next, so the result
    // does not depend on which of the two updates first.
    t.host.step(1);
    gp::vec3 p = t.box->transform().position();
    EXPECT_GE(p.z, 200 + 20 - 0.01f);
    EXPECT_LE(p.z, 200 + 25 + 0.01f);
    EXPECT_FALSE(t.box->mara);
    // The box was placed at its old j of 200 plus 20 to 25, and j then went up by 200 for the next
    // move. The level won by the second ball did not advance it.
    EXPECT_EQ(t.box->j, 400);
}

// Setting amimove stands for a miss. With 50 stars the button appears without the score panel, and
// taking the chance costs all 50, keeps the level count and puts the ball back at z = j.
TEST(BottlesMiss, FiftyStarsBuyTheChance) {
    Throw t;
    t.ball->star = 50;
    t.ball->levelCounter = 3;
    t.ball->j = 600;
    t.ball->amimove = true;
    t.host.step(1);
    EXPECT_TRUE(t.chance->activeSelf());
    EXPECT_FALSE(t.panel->activeSelf());
    // A player who leaves now keeps the new best.
    EXPECT_EQ(gp::Prefs::getInt(gb::kHighestScoreKey), 3);
    t.ball->OneMoreChance();
    t.host.step(1);
    EXPECT_EQ(t.ball->star, 0);
    EXPECT_EQ(t.ball->stars->text, "00");
    EXPECT_FALSE(t.ball->amimove);
    EXPECT_FALSE(t.chance->activeSelf());
    EXPECT_EQ(t.ball->transform().position(), gp::vec3(0, 0, 600));
    EXPECT_EQ(t.ball->levelCounter, 3);
}

// One star short of the price, the panel appears together with the button. The request stays
// pending in omc, and no stars are taken.
TEST(BottlesMiss, FortyNineStarsShowTheScorePanelAndSaveABetterBest) {
    Throw t;
    gp::Prefs::setInt(gb::kHighestScoreKey, 4);
    t.ball->star = 49;
    t.ball->levelCounter = 3;
    t.ball->amimove = true;
    t.ball->OneMoreChance();
    t.host.step(2);
    EXPECT_TRUE(t.panel->activeSelf());
    EXPECT_TRUE(t.chance->activeSelf());
    // Level 3 is below the stored 4, so the better value stays; the 5 set further down replaces
    // it.
    EXPECT_EQ(gp::Prefs::getInt(gb::kHighestScoreKey), 4);
    // No ad manager: the chance waits.
    EXPECT_TRUE(t.ball->omc);
    EXPECT_EQ(t.ball->star, 49);
    t.ball->levelCounter = 5;
    t.host.step(1);
    EXPECT_EQ(gp::Prefs::getInt(gb::kHighestScoreKey), 5);
}

struct AdCase {
    bool network;
    bool loaded;
    bool granted;
};

TEST(BottlesMiss, AdPaidChanceNeedsNetworkAndALoadedInterstitial) {
    for (AdCase c :
         {AdCase{true, true, true}, AdCase{false, true, false}, AdCase{true, false, false}}) {
        SCOPED_TRACE(testing::Message() << "network " << c.network << " loaded " << c.loaded);
        Throw t(true);
        auto& net = t.ads();
        if (c.loaded) net.finishInterstitial(true);
        gp::AppServices::current().setNetworkReachable(c.network);
        size_t created = net.interstitials.size();
        t.ball->star = 10;
        t.ball->j = 200;
        t.ball->mousepress = false;  // in flight
        t.ball->amimove = true;
        t.ball->OneMoreChance();
        t.host.step(3);
        EXPECT_EQ(net.interstitialsShown(), c.granted ? 1 : 0);
        EXPECT_EQ(t.ball->omc, !c.granted);
        EXPECT_EQ(t.panel->activeSelf(), !c.granted);
        EXPECT_EQ(t.ball->amimove, !c.granted);
        EXPECT_EQ(t.ball->mousepress, c.granted);
        // A granted chance takes its button away; a refused one leaves it to press again.
        EXPECT_EQ(t.chance->activeSelf(), !c.granted);
        // The used interstitial is followed by a request for the next one.
        EXPECT_EQ(net.interstitials.size(), created + (c.granted ? 1 : 0));
        if (c.granted) {
            EXPECT_EQ(t.ball->transform().position(), gp::vec3(0, 0, 200));
            EXPECT_EQ(t.ball->star, 10);
        }
    }
}

// The y limits are world heights, while zNear and zFar are distances beyond the box's j.
struct Band {
    int levelCounter;
    float yMin, yMax, zNear, zFar;
};

// Neighbouring rows such as 1 and 2 or 9 and 10 pin down where a band changes; 12 and 40 share
// theirs, so the last one holds for high levels.
TEST(BottlesBox, PlacementBandsFollowTheLevelCount) {
    const Band bands[] = {{0, -19, 15, 20, 25}, {1, -19, 15, 20, 25},  {2, -21, 18, 22, 27},
                          {3, -21, 18, 22, 27}, {5, -22, 20, 30, 40},  {6, -23, 21, 32, 45},
                          {9, -24, 22, 37, 48}, {10, -24, 23, 40, 55}, {12, -24, 24, 30, 72},
                          {40, -24, 24, 30, 72}};
    for (const Band& b : bands) {
        SCOPED_TRACE(b.levelCounter);
        Throw t;
        t.ball->levelCounter = b.levelCounter;
        t.ball->moveBottle = true;
        float lowY = 1e9f, highY = -1e9f, nearZ = 1e9f, farZ = -1e9f;
        for (int k = 0; k < 40; ++k) {
            // A placement clears mara and adds 200 to j. Setting both again makes every frame a
            // new placement from the same base, so all 40 samples can be compared.
            t.box->j = 200;
            t.box->mara = true;
            t.host.step(1);
            gp::vec3 p = t.box->transform().position();
            lowY = std::min(lowY, p.y), highY = std::max(highY, p.y);
            nearZ = std::min(nearZ, p.z - 200), farZ = std::max(farZ, p.z - 200);
        }
        EXPECT_GE(lowY, b.yMin);
        EXPECT_LE(highY, b.yMax);
        EXPECT_GE(nearZ, b.zNear);
        EXPECT_LE(farZ, b.zFar);
        // Spread over most of the band, so a wrong band does not pass.
        EXPECT_GT(highY - lowY, 0.6f * (b.yMax - b.yMin));
        EXPECT_GT(farZ - nearZ, 0.6f * (b.zFar - b.zNear));
    }
}

TEST(BottlesBall, StartTextsAndTwoDigitFormat) {
    Throw t;
    EXPECT_EQ(t.ball->highscore->text, "High Score:0");
    EXPECT_EQ(t.ball->stars->text, "00");
    // Two digits are the least, not the most: 7 gets a leading zero and 123 stays whole.
    EXPECT_EQ(gb::twoDigits(7), "07");
    EXPECT_EQ(gb::twoDigits(123), "123");
}

}  // namespace
