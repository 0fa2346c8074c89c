// Navigation components load the scenes they name, and the loading bar steps before it loads.
#include "shell/navigation.h"

#include <gtest/gtest.h>

#include <functional>

#include "ads/ad_manager.h"
#include "fixture.h"
#include "platform/core/prefs.h"
#include "shell/dialogs.h"
#include "shell/loading.h"
#include "shell/terms.h"

using namespace shelltest;

namespace {

// Index 0 "start", 1 "mainmenu", 2 "here" (where the component runs), 3 "after", then names.
struct Nav {
    gp::HeadlessHost host;
    // Called when "here" is built, not when it is added, so a test can assign it after
    // constructing Nav. It has to be set before "here" is loaded, because calling an empty
    // std::function throws.
    std::function<void()> build;
    Nav() {
        for (const char* n : {"start", "mainmenu"}) host.addScene(n, empty);
        // The lambda keeps a pointer to this Nav and reads build through it at load time, so the
        // Nav has to stay where it is for as long as its host can build "here".
        host.addScene("here", [this] { build(); });
        for (const char* n : {"after", "menu", "submenu", "subsubmenu", "words", "target"})
            host.addScene(n, empty);
    }
};

// Keeps the text an element showed when its scene went away (the last frame is never seen).
class LastText : public gp::Component {
public:
    // Borrowed, not owned: the string has to be alive when the component is destroyed, because
    // onDestroy writes through this pointer. Null turns the copy off.
    std::string* out = nullptr;
    // Reads the Text on the same object without a null check, so this component belongs on an
    // object that has one.
    void onDestroy() override {
        if (out) *out = getComponent<gp::Text>()->text;
    }
    GP_COMPONENT(LastText)
};

// Builds the loading panel, hidden, with a fixed order of children. Under the panel, Caption is 0
// and Bar is 1; under Bar, Percent is 0, Track 1, A 2 and B 3. The bar test picks the parts by
// these positions, so a child added in between shifts what it reads.
gp::GameObject* loadingPanelUnder(gp::Transform* parent) {
    gp::GameObject* p = gp::createObject("Panel", parent);
    p->addComponent<shell::loadingPanl>();
    gp::createObject("Caption", &p->transform());
    gp::GameObject* bar = gp::createObject("Bar", &p->transform());
    // Starts empty, so the fill of 0.1 that the bar test reads later must come from the routine's
    // first step.
    bar->addComponent<gp::Image>()->setFillAmount(0);
    gp::createObject("Percent", &bar->transform())->addComponent<gp::Text>();
    gp::createObject("Track", &bar->transform());
    gp::createObject("A", &bar->transform());
    // A starts visible and B hidden, so one of the two is showing before the first swap.
    gp::createObject("B", &bar->transform())->setActive(false);
    p->setActive(false);
    return p;
}

}  // namespace

// Scripts the random draws, runs the loading routine frame by frame and records each change of the
// percentage, until the scene is replaced. The recorded texts are then compared with the running
// sums of the scripted steps.
TEST(LoadingBar, StepsByRandomAmountsShowsOneHundredLastThenLoads) {
    Nav n;
    gp::GameObject* panelObj = nullptr;
    // A Ref turns false once its object is destroyed, which a raw pointer cannot tell. The loop
    // below depends on that to notice that the scene has gone.
    gp::Ref<gp::Component> runner;
    n.build = [&] {
        gp::GameObject* owner = gp::createObject("Owner");
        runner = owner->addComponent<shell::CC>();
        panelObj = loadingPanelUnder(&owner->transform());
    };
    n.host.load("here");
    panelObj->setActive(true);
    auto* panel = panelObj->getComponent<shell::loadingPanl>();
    auto* bar = panelObj->transform().child(1)->gameObject();
    gp::Ref<gp::Text> text = bar->transform().child(0)->gameObject()->getComponent<gp::Text>();
    gp::Ref<gp::Image> img = bar->getComponent<gp::Image>();
    gp::Ref<gp::GameObject> a = bar->transform().child(2)->gameObject();
    gp::Ref<gp::GameObject> b = bar->transform().child(3)->gameObject();

    // Steps of 10 ... then 9, 10 and 7 (20 ms waits): the last step shows 106 before "100 %".
    for (int i = 0; i < 8; ++i) n.host.script({10, 0.02});
    // The draws are used in pairs, the size of a step and then its wait in seconds. A value added
    // or left out would make a wait count as a step from there on.
    n.host.script({9, 0.02, 10, 0.02, 7, 0.02});
    std::string last;
    // Added to the Percent object itself, since LastText reads the Text beside it. It catches a
    // text set in the same step that destroys the scene, which the loop could not read any more.
    text->gameObject()->addComponent<LastText>()->out = &last;
    // The routine runs up to its first wait inside this call: "10 %" and a fill of 0.1 are
    // expected before the host has made a step. The argument 3 is the build index of "after".
    runner->startRoutine(panel->loadingBar(3));
    std::vector<std::string> texts{text->text};
    std::vector<bool> frameA{a->activeSelf()};
    bool shownBeforeLoad = false;
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.1f);
    while (n.host.engine().activeSceneName() == "here" && texts.size() < 200) {
        n.host.step();
        // The text went away with its scene during this step. What it showed at the end is in
        // last, and it is added only if the loop had not recorded it already.
        if (!text) {
            if (texts.back() != last) texts.push_back(last);
            break;
        }
        // Set from a live text after a completed step, so a "100 %" known only through LastText
        // does not count as having been shown.
        if (text->text == "100 %") shownBeforeLoad = true;
        // Frames spent waiting leave the text as it was and add nothing, so the list holds one
        // entry for each change, whatever the frame rate.
        if (texts.back() != text->text) {
            texts.push_back(text->text);
            // Grows together with texts, except for an entry taken from LastText. The check of the
            // turns below stops before the last entry, so the final "100 %" need not swap the
            // frames.
            frameA.push_back(a->activeSelf());
            EXPECT_NE(a->activeSelf(), b->activeSelf()) << "one frame at a time";
        }
    }
    // Eight steps of 10 reach 80, then 80 + 9 = 89, 89 + 10 = 99 and 99 + 7 = 106. The sum is
    // shown as it is, not capped, and a separate "100 %" follows it.
    std::vector<std::string> want{"10 %", "20 %", "30 %", "40 %", "50 %",  "60 %",
                                  "70 %", "80 %", "89 %", "99 %", "106 %", "100 %"};
    EXPECT_EQ(texts, want);
    EXPECT_TRUE(shownBeforeLoad) << "a frame shows \"100 %\" before the scene goes";
    // The two frames take turns once per step.
    for (size_t i = 1; i + 1 < frameA.size(); ++i) EXPECT_NE(frameA[i], frameA[i - 1]);
    n.host.step(2);
    EXPECT_EQ(n.host.engine().activeSceneIndex(), 3);
}

// This bar needs no runner or call: showing its object starts the filling. Hiding and showing it
// starts again from empty.
TEST(LoadingBar, DecorativeBarFillsFromEmptyEachTimeShownAndLogsAtTheEnd) {
    gp::HeadlessHost host;
    gp::GameObject* p = nullptr;
    host.run([&] {
        p = gp::createObject("Filler");
        gp::createObject("Caption", &p->transform());
        gp::createObject("Bar", &p->transform())->addComponent<gp::Image>();
        p->addComponent<shell::loadingPanla1>();
        // Hidden while the scene is built, so the setActive(true) below is the first showing that
        // the test observes.
        p->setActive(false);
    });
    auto* img = p->transform().child(1)->gameObject()->getComponent<gp::Image>();
    p->setActive(true);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0);
    host.stepUntil([&] { return gp::Log::contains("ys"); }, 2000);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1);
    EXPECT_EQ(gp::Log::count("ys"), 1);
    // The bar is full at this point. It has to read 0 straight after being shown again, with no
    // step in between, so the reset belongs to the showing and not to a later frame.
    p->setActive(false);
    p->setActive(true);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0);
}

namespace {

// One navigation: what the scene holds, what the player (or a button) does, where it ends.
struct Case {
    const char* what;
    const char* startScene;                        // "here" or one of the named scenes
    std::function<void(gp::HeadlessHost&)> setup;  // builds components in the scene
    // May be left empty, as in the loadImages cases, where the component leaves the scene by
    // itself. The runner checks for an empty function before calling it.
    std::function<void(gp::HeadlessHost&)> act;
    const char* arrivesAt;
};

// The Button is in place before the object is returned, so a component added by the caller finds
// it on its own object.
gp::GameObject* withButton(const char* name) {
    gp::GameObject* o = gp::createObject(name);
    auto* r = o->addComponent<gp::UiRect>();
    r->sizeDelta = {200, 200};
    o->addComponent<gp::Button>();
    return o;
}

template <class T>
T* first(gp::HeadlessHost& h) {
    return h.engine().findObjectOfType<T>();
}

// Clicks the Button component directly instead of tapping the screen, so the scenes here need no
// canvas and no layout.
void clickOwn(gp::HeadlessHost& h, const char* name) {
    h.engine().find(name)->getComponent<gp::Button>()->click();
}

}  // namespace

// Runs each row in a new host with the same nine scenes: build the component in the starting
// scene, act, wait until that scene is gone, then compare the name of the scene reached.
TEST(Navigation, EveryComponentArrivesAtItsTarget) {
    const Case cases[] = {
        {"loadScene by name", "here",
         [](auto&) { gp::createObject("c")->addComponent<shell::loadScene>(); },
         [](auto& h) { first<shell::loadScene>(h)->loadSceneWithName("target"); }, "target"},
        {"loadSinName by name", "here",
         [](auto&) { gp::createObject("c")->addComponent<shell::loadSinName>(); },
         [](auto& h) { first<shell::loadSinName>(h)->LoadWithSceneName("target"); }, "target"},
        {"loadSinName with a file name goes to words", "here",
         [](auto&) { gp::createObject("c")->addComponent<shell::loadSinName>(); },
         [](auto& h) { first<shell::loadSinName>(h)->loadwithFileName("pic7"); }, "words"},
        {"own button with a panel", "here",
         [](auto&) {
             gp::GameObject* panel = gp::createObject("Panel");
             panel->setActive(false);
             auto* c = withButton("Go")->addComponent<shell::loadSinWithNameAndLoadingPanl>();
             c->sceneName = "target";
             c->ifLoadingPanl = panel;
         },
         [](auto& h) { clickOwn(h, "Go"); }, "target"},
        {"own button without a panel", "here",
         [](auto&) {
             withButton("Go")->addComponent<shell::loadSinWithNameAndLoadingPanl>()->sceneName =
                 "target";
         },
         [](auto& h) { clickOwn(h, "Go"); }, "target"},
        {"ChngSin from a paused game", "here",
         [](auto&) { gp::createObject("c")->addComponent<shell::ChngSin>(); },
         [](auto& h) {
             // Time is stopped before the change of scene. The check of the time scale at the end
             // of the loop then shows that the component set it back to 1.
             h.engine().setTimeScale(0);
             first<shell::ChngSin>(h)->ChangeScene("target");
         },
         "target"},
        {"reloadThis reloads", "here",
         [](auto&) { withButton("Again")->addComponent<shell::reloadThis>(); },
         [](auto& h) { clickOwn(h, "Again"); }, "here"},
        {"loadImages in subsubmenu",
         "subsubmenu",
         [](auto&) { gp::createObject("c")->addComponent<shell::loadImages>(); },
         {},
         "submenu"},
        {"loadImages in submenu",
         "submenu",
         [](auto&) { gp::createObject("c")->addComponent<shell::loadImages>(); },
         {},
         "menu"},
        {"loadImages elsewhere",
         "here",
         [](auto&) { gp::createObject("c")->addComponent<shell::loadImages>(); },
         {},
         "menu"},
        {"exitf30 goes to the start scene", "here",
         [](auto&) { withButton("Exit")->addComponent<shell::exitf30>(); },
         [](auto& h) { clickOwn(h, "Exit"); }, "start"},
        {"win panel to the main menu", "here",
         [](auto&) {
             // Title comes first, so the loading panel is child 1 here, while it is child 0 in the
             // next case. The order in which the children are created is part of each setup.
             gp::GameObject* w = gp::createObject("Win");
             w->addComponent<shell::winPanlh1>();
             gp::createObject("Title", &w->transform());
             loadingPanelUnder(&w->transform());
         },
         [](auto& h) { first<shell::winPanlh1>(h)->loadMainMenu(); }, "mainmenu"},
        {"win panel to the next scene", "here",
         [](auto&) {
             gp::GameObject* w = gp::createObject("Win");
             w->addComponent<shell::winPanlh1>();
             loadingPanelUnder(&w->transform());
         },
         [](auto& h) { first<shell::winPanlh1>(h)->loadNextScene(); }, "after"},
        {"confirm dialog to the main menu", "here",
         [](auto&) {
             // The children are Dialog at 0, Hud at 1 and the loading panel at 2.
             gp::GameObject* r = gp::createObject("Confirm");
             r->addComponent<shell::rusure>();
             gp::createObject("Dialog", &r->transform())->setActive(false);
             gp::createObject("Hud", &r->transform());
             loadingPanelUnder(&r->transform());
         },
         [](auto& h) { first<shell::rusure>(h)->mainmenu(); }, "mainmenu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gp::HeadlessHost host;
        // Index 0 "start", 1 "mainmenu", 2 "here", 3 "after"; the component is built only on
        // the first build of the starting scene, so arriving anywhere is final.
        bool built = false;
        for (const char* name : {"start", "mainmenu", "here", "after", "menu", "submenu",
                                 "subsubmenu", "words", "target"}) {
            std::string n = name;
            host.addScene(n, [&, n] {
                // Comes before the check of built, so each build of each scene has its own marker,
                // including a second build of the same scene.
                empty();
                if (built || n != c.startScene) return;
                built = true;
                if (c.setup) c.setup(host);
            });
        }
        host.load(c.startScene);
        // Refers to the marker of this particular build. The name of the scene is not enough to
        // see a change: in the reloadThis case it is "here" both before and after.
        gp::Ref<gp::GameObject> marker = host.engine().find("marker");
        host.step();
        if (c.act) c.act(host);
        host.stepUntil([&] { return !marker; }, 600);
        host.step();
        EXPECT_EQ(host.engine().activeSceneName(), c.arrivesAt);
        EXPECT_FLOAT_EQ(host.engine().timeScale(), 1);
    }
}

// Checks what happens before the load takes effect, so there is no step after the two calls: the
// name must already be stored and the panel already visible.
TEST(Navigation, FileNameIsStoredAndOwnButtonShowsItsPanelBeforeLoading) {
    gp::HeadlessHost host;
    gp::GameObject* panel = nullptr;
    host.addScene("here", [&] {
        gp::createObject("c")->addComponent<shell::loadSinName>();
        panel = gp::createObject("Panel");
        panel->setActive(false);
        auto* c = withButton("Go")->addComponent<shell::loadSinWithNameAndLoadingPanl>();
        c->sceneName = "words";
        c->ifLoadingPanl = panel;
    });
    host.addScene("words", empty);
    host.load("here");
    host.step();
    host.engine().findObjectOfType<shell::loadSinName>()->loadwithFileName("pic7");
    EXPECT_EQ(gp::Prefs::getString("file"), "pic7");
    // loadwithFileName has asked for "words" by now, but the scene is replaced no sooner than in a
    // step, so the button can still be found and clicked.
    clickOwn(host, "Go");
    EXPECT_TRUE(panel->activeSelf());
}

// Nothing is clicked: the draw is made by the end of the first step. With a draw of 9 "showad"
// becomes 1, and with 8 it stays at 0.
TEST(Navigation, ReloadThisSetsShowadOnlyOnANine) {
    for (double draw : {9.0, 8.0}) {
        gp::HeadlessHost host;
        host.script({draw});
        host.run([] { withButton("Again")->addComponent<shell::reloadThis>(); });
        host.step();
        EXPECT_EQ(gp::Prefs::getInt("showad"), draw == 9.0 ? 1 : 0) << draw;
    }
}

TEST(Links, OpenTheirAddressOncePerAttachmentAndTheExitButtonEndsTheRunWithTheAds) {
    gp::HeadlessHost host;
    // Put in place before the scene is built, so every address the buttons open is recorded
    // instead of reaching a real browser.
    auto& opened = browser(host);
    host.run([] {
        gp::createObject("adManager")->addComponent<ads::adManager>();
        withButton("Link")->addComponent<shell::openUrl>()->url = "https://example.com/a";
        withButton("More")->addComponent<shell::mgames>()->url = "https://example.com/more";
        withButton("Quit")->addComponent<shell::exit30>();
    });
    host.step();
    gp::GameObject* more = host.engine().find("More");
    // Hiding and showing adds the click handler again without removing the first, so the single
    // click on "More" below opens its address twice.
    more->setActive(false);
    more->setActive(true);  // shown again: attached a second time
    clickOwn(host, "Link");
    clickOwn(host, "More");
    EXPECT_EQ(opened.opened,
              (std::vector<std::string>{"https://example.com/a", "https://example.com/more",
                                        "https://example.com/more"}));
    EXPECT_FALSE(host.engine().quitRequested());
    // The click only requests the end of the run. The ads are removed by runQuit, which the test
    // has to call itself.
    clickOwn(host, "Quit");
    EXPECT_TRUE(host.engine().quitRequested());
    host.engine().runQuit();  // what the app's loop does once the frame ends
    EXPECT_EQ(adNetwork(host).count("destroyBanner"), 1)
        << "the ad manager removes its ads on quit";
    EXPECT_EQ(adNetwork(host).count("destroyInterstitial"), 1);
}

TEST(Terms, PlainPlayButtonHasNoStartCheckAndHidesTheRowItSitsIn) {
    gp::HeadlessHost host;
    // Terms count as accepted before the scene is built, which makes the panel still being visible
    // after the first step meaningful.
    gp::Prefs::setInt("terms", 1);
    gp::GameObject *panel = nullptr, *row = nullptr, *warning = nullptr;
    gp::Toggle* box = nullptr;
    host.run([&] {
        panel = gp::createObject("TermsPanel");
        row = gp::createObject("Row");
        warning = gp::createObject("Warning");
        auto* text = warning->addComponent<gp::Text>();
        warning->setActive(false);
        box = gp::createObject("Box")->addComponent<gp::Toggle>();
        gp::GameObject* b = withButton("Play");
        // Makes Row the button's parent, which is the object the accepted click is expected to
        // hide.
        b->transform().setParent(&row->transform(), false);
        auto* p = b->addComponent<shell::play>();
        p->termspanel = panel;
        p->umstagri = text;
        p->termstogl = box;
    });
    host.step();
    EXPECT_TRUE(panel->activeSelf()) << "only playf30 hides an accepted panel at start";
    // The box is not ticked yet, so the click warns and leaves the row in place although "terms"
    // is stored as 1: the box decides, not the stored value.
    clickOwn(host, "Play");
    EXPECT_TRUE(warning->activeSelf());
    EXPECT_TRUE(row->activeSelf());
    // Cleared so that the 1 read after the next click must have been written by that click.
    gp::Prefs::setInt("terms", 0);
    box->setIsOn(true);
    clickOwn(host, "Play");
    EXPECT_EQ(gp::Prefs::getInt("terms"), 1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(row->activeSelf()) << "the button's parent goes too";
}
