// Fireworks, pulse, button numbers and the fill bar.
#include "games/words/effects.h"

#include <gtest/gtest.h>

#include "games/words/labels.h"
#include "platform/core/prefs.h"
#include "platform/host/headless.h"
#include "platform/media/sound.h"
#include "platform/media/ui.h"

namespace {

using namespace games::words;

// Each burst gets its own clip name, so a test can count the plays of one burst alone. The bursts
// are created in index order under the parent, which is why the tests can take child(b) for burst
// b, and they start inactive, so the first firing is the one that shows them.
firwa* buildFireworks() {
    gp::GameObject* o = gp::createObject("Fireworks");
    for (int b = 0; b < 4; ++b) {
        gp::GameObject* burst = gp::createObject("Burst " + std::to_string(b), &o->transform());
        burst->addComponent<gp::AudioSource>()->clip =
            gp::AudioClip::tone(440, 0.1f, 0.5f, "burst " + std::to_string(b));
        burst->setActive(false);
    }
    return o->addComponent<firwa>();
}

TEST(WordFireworks, ACounterAtFiftyNineFiresOnTheFirstFrameAndRestartsAtOne) {
    // The ten scripted draws are used strictly in order: four starting counters, then burst 0's
    // threshold, x and y, then one threshold each for bursts 1 to 3. A burst that doesn't fire
    // draws no position, so an extra or missing draw in the component would shift every value
    // after it.
    gp::HeadlessHost host;
    // Start: bt 59, gt 0, yt 0, rt 0. Frame 1: burst 0's threshold 59 (60 > 59 fires) at
    // (1.5, -3.25); bursts 1, 2, 3 draw their top thresholds.
    host.script({59, 0, 0, 0, 59, 1.5, -3.25, 79, 69, 59});
    firwa* fw = nullptr;
    host.run([&] { fw = buildFireworks(); });
    host.step();
    gp::Transform& t = fw->transform();
    // The counter goes from 59 to 60, passes its threshold and restarts at 1, not 0.
    EXPECT_EQ(fw->bt, 1);
    EXPECT_EQ(fw->yt, 1) << "burst 1 stays: 1 is not above 79";
    EXPECT_TRUE(t.child(0)->gameObject()->activeSelf());
    EXPECT_EQ(t.child(0)->position(), gp::vec3(1.5f, -3.25f, 0));
    for (int b = 1; b < 4; ++b) EXPECT_FALSE(t.child(b)->gameObject()->activeSelf());
    auto* audio = gp::RecordingAudioOutput::of(host.engine());
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->playCount("burst 0"), 1);

    // The next firing hides it again, silently, at another place.
    fw->bt = 89;
    // The starting counters are already drawn, so six values are enough for this frame. Burst 0
    // goes from 89 to 90, which is above 40, and takes (0.5, 4); the other three draw thresholds
    // they don't reach.
    host.script({40, 0.5, 4, 79, 69, 59});
    host.step();
    EXPECT_FALSE(t.child(0)->gameObject()->activeSelf());
    EXPECT_EQ(t.child(0)->position(), gp::vec3(0.5f, 4, 0));
    EXPECT_EQ(audio->playCount("burst 0"), 1);
}

// After a firing the counter stands at 1, so a threshold of 40 is passed 40 frames later, when 41
// > 40. That is where the lower bound on the gaps comes from.
TEST(WordFireworks, EachBurstFiresWithinItsRange) {
    gp::HeadlessHost host;
    host.seed(5);
    firwa* fw = nullptr;
    host.run([&] { fw = buildFireworks(); });
    // Frames between firings, per burst: at most the top of its range plus one.
    const int tops[] = {89, 79, 69, 59};
    // The shortest gaps start at 999, above any gap the ranges allow, so the first measured gap
    // replaces it.
    int last[4] = {0, 0, 0, 0}, longest[4] = {0, 0, 0, 0}, shortest[4] = {999, 999, 999, 999};
    int fired[4] = {0, 0, 0, 0};
    bool was[4] = {false, false, false, false};
    for (int f = 1; f <= 3000; ++f) {
        host.step();
        for (int b = 0; b < 4; ++b) {
            bool now = fw->transform().child(b)->gameObject()->activeSelf();
            // A firing flips the burst between shown and hidden, so a change in either direction
            // counts as one firing.
            if (now != was[b]) {
                // The first firing only sets the starting point: its delay depends on the random
                // starting counter and isn't a full gap.
                if (fired[b]++ > 0) {
                    longest[b] = std::max(longest[b], f - last[b]);
                    shortest[b] = std::min(shortest[b], f - last[b]);
                }
                last[b] = f;
                was[b] = now;
            }
        }
    }
    for (int b = 0; b < 4; ++b) {
        EXPECT_LE(longest[b], tops[b] + 1) << "burst " << b;
        EXPECT_GE(shortest[b], 40) << "burst " << b;
        // Only the place of the last firing is checked, since a burst keeps its position until it
        // fires again.
        gp::vec3 p = fw->transform().child(b)->position();
        EXPECT_LE(std::abs(p.x), 2.f);
        EXPECT_LE(std::abs(p.y), 4.f);
    }
    EXPECT_GT(fired[3], fired[0]) << "the shorter range fires more often";
}

TEST(WordPulse, SweepsBetweenTheScalesAndBack) {
    gp::HeadlessHost host;
    // Quarter seconds are exact in binary, so the summed time carries no rounding error into the
    // comparisons.
    host.frameTime = 0.25f;
    alldn* pulse = nullptr;
    host.run([&] {
        pulse = gp::createObject("Pulse")->addComponent<alldn>();
        pulse->initialscale = gp::vec3(1);
        pulse->wantscale = gp::vec3(2, 3, 1);
        pulse->secondsForOneLength = 1;
    });
    const float expected[] = {1.25f, 1.5f, 1.75f, 2, 1.75f, 1.5f};  // times 0.25 .. 1.5
    // One sweep takes 1 s: at 0.75 s x is 1 + 0.75 = 1.75, at 1 s it reaches 2, and at 1.25 s it
    // is back at 1.75.
    for (float x : expected) {
        host.step();
        EXPECT_FLOAT_EQ(pulse->transform().localScale().x, x) << "at " << host.engine().time();
    }
}

TEST(WordLabels, NumberingNumbersEveryChildAndAnEmptyRowIsFine) {
    gp::HeadlessHost host;
    std::vector<gp::Text*> texts;
    host.run([&] {
        gp::GameObject* row = gp::createObject("Row");
        row->addComponent<numbering>();
        for (int n = 0; n < 3; ++n) {
            // The text sits two levels below the numbered child, as Button, Face, Label, so the
            // numbering has to reach through the face to find it.
            gp::GameObject* b = gp::createObject("Button", &row->transform());
            gp::GameObject* face = gp::createObject("Face", &b->transform());
            texts.push_back(
                gp::createObject("Label", &face->transform())->addComponent<gp::Text>());
        }
        gp::createObject("Empty")->addComponent<numbering>();
    });
    host.step();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->text, "1");
    EXPECT_EQ(texts[2]->text, "3");
}

TEST(WordLabels, TheFillBarShowsTheSavedIOutOfTwenty) {
    struct Case {
        int i;
        float fill;
    } cases[] = {{10, 0.5f}, {20, 1}, {35, 1}, {0, 0}, {-4, 0}, {3, 0.15f}};
    // The fill is i / 20 held between 0 and 1: 3 gives 0.15, 35 stops at 1 and -4 at 0. The value
    // is saved before the bar is created, so it is there whenever the component reads it.
    for (const Case& k : cases) {
        gp::HeadlessHost host;
        gp::Prefs::setInt("i", k.i);
        gp::Image* image = nullptr;
        host.run([&] {
            gp::GameObject* o = gp::createObject("ug");
            image = o->addComponent<gp::Image>();
            image->fillMethod = gp::FillMethod::Horizontal;
            o->addComponent<ug>();
        });
        host.step();
        EXPECT_FLOAT_EQ(image->fillAmount(), k.fill) << "i = " << k.i;
    }
}

}  // namespace
