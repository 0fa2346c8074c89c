// The settings screen: sound and full screen flip and show their state, the sound setting is
// saved, and "Reset all progress" erases progress only after the confirm.
#include <gtest/gtest.h>

#include "content/game_table.h"
#include "platform/core/prefs.h"
#include "platform/host/headless.h"
#include "platform/media/ui.h"
#include "platform/services/app_services.h"
#include "shell/sounds.h"

namespace {

// Starts from wholly empty prefs, without even the accepted terms; a test that needs a key sets it
// itself before loading the scene.
class Settings : public ::testing::Test {
protected:
    gp::HeadlessHost host;
    void SetUp() override {
        gp::Prefs::deleteAll();
        host.setScenes(content::gamepackScenes());
    }
    /// Any object of the scene by name, hidden ones too.
    gp::GameObject* find(const std::string& name) {
        // A name that is not found is recorded as a failure here. shown() then returns false, and
        // without that record a misspelt name would pass every "is not shown" check.
        for (gp::GameObject* o : host.engine().objects())
            if (o->name == name) return o;
        ADD_FAILURE() << "no " << name;
        return nullptr;
    }
    bool shown(const std::string& name) {
        // Looks at the object's own flag only, so a hidden parent does not matter here; tap() is
        // stricter and wants the whole chain of parents active.
        gp::GameObject* o = find(name);
        return o && o->activeSelf();
    }
    void tap(const std::string& name) {
        gp::GameObject* o = find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->activeInHierarchy()) << name;
        host.tap(gp::screenRect(o).center());
    }
    std::string caption(const std::string& name) {
        // The button's first child has to carry the Text; nothing is checked on the way, so use
        // this only for buttons built like that.
        return find(name)->transform().child(0)->gameObject()->getComponent<gp::Text>()->text;
    }
};

}  // namespace

TEST_F(Settings, ReachedFromTheMainMenuAndTheTogglesFlipTheirSetting) {
    ASSERT_TRUE(host.load("mainmenu"));
    host.step(2);
    tap("Settings");
    ASSERT_TRUE(host.stepUntil([&] { return host.engine().activeSceneName() == "settings"; }, 10));
    host.step();
    EXPECT_EQ(caption("Sound"), "Sound: On");
    tap("Sound");
    EXPECT_EQ(caption("Sound"), "Sound: Off");
    // The stored flag is the reverse of the caption: 1 means sound off. With the key absent, as at
    // the start of this test, the sound is on.
    EXPECT_EQ(gp::Prefs::getInt(shell::sounds::kSoundOffKey), 1);
    EXPECT_FALSE(shell::sounds::soundOn());
    tap("FullScreen");
    EXPECT_TRUE(gp::AppServices::current().fullScreen());
    EXPECT_EQ(caption("FullScreen"), "Full screen: On");
    tap("Home");
    ASSERT_TRUE(host.stepUntil([&] { return host.engine().activeSceneName() == "mainmenu"; }, 10));
}

TEST_F(Settings, ResetAsksFirstThenErasesProgressButKeepsTermsAndSound) {
    // Two keys that have to survive the reset and two progress keys that have to go, all set
    // before the scene loads.
    gp::Prefs::setInt("terms", 1);
    gp::Prefs::setInt(shell::sounds::kSoundOffKey, 1);
    gp::Prefs::setInt("HighScore", 2048);
    gp::Prefs::setInt("lvlcomplete", 5);
    ASSERT_TRUE(host.load("settings"));
    host.step();
    EXPECT_FALSE(shown("ResetConfirm"));
    tap("ResetProgress");
    EXPECT_TRUE(shown("ResetConfirm"));
    tap("Cancel");
    EXPECT_FALSE(shown("ResetConfirm"));
    EXPECT_EQ(gp::Prefs::getInt("HighScore"), 2048) << "cancel keeps everything";
    // The dialog is opened a second time, which also shows that cancelling leaves the reset button
    // working.
    tap("ResetProgress");
    tap("Reset");
    EXPECT_FALSE(shown("ResetConfirm"));
    EXPECT_TRUE(shown("ResetDone"));
    EXPECT_FALSE(gp::Prefs::hasKey("HighScore"));
    EXPECT_FALSE(gp::Prefs::hasKey("lvlcomplete"));
    EXPECT_EQ(gp::Prefs::getInt("terms"), 1);
    // Still 1, so the reset did not turn the sound back on.
    EXPECT_EQ(gp::Prefs::getInt(shell::sounds::kSoundOffKey), 1);
}
