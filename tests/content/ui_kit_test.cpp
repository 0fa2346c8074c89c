// The interface kit: end panels cover the scene's controls, whatever order they were made in;
// headings, progress words and mesh objects come out as their definitions say.
#include "content/ui_kit.h"

#include <gtest/gtest.h>

#include <string>

#include "content/kit_mesh.h"
#include "platform/host/headless.h"
#include "platform/media/ui.h"

// The panel is made first and the scene's button second, so creation order alone would put the
// button on top; the panel has to win the tap all the same.
TEST(UiKit, WinPanelTakesTapsOverControlsMadeAfterIt) {
    gp::HeadlessHost host;
    int panelTaps = 0, sceneTaps = 0;
    host.run([&] {
        using namespace content::kit;
        gp::Transform* canvas = screen();
        Card win = winPanel(
            canvas,
            {.buttons = {{.name = "Next", .caption = "Next", .onClick = [&] { ++panelTaps; }}}});
        // A scene control made later, right under the panel's button.
        button(canvas, {.name = "Finish",
                        .place = at({0, 0}, {820, 160}),
                        .caption = "Finish",
                        .onClick = [&] { ++sceneTaps; }});
        // Shown only after both exist, the way an end panel appears over a scene that is already
        // built.
        win.root->setActive(true);
    });
    host.step(1);
    gp::GameObject* next = host.engine().find("Next");
    ASSERT_NE(next, nullptr);
    // Makes sure the two really overlap at the point to be tapped. If the layout changed so that
    // they did not, sceneTaps would stay 0 for the wrong reason.
    ASSERT_TRUE(
        gp::screenRect(host.engine().find("Finish")).contains(gp::screenRect(next).center()));
    host.tap(gp::screenRect(next).center());
    EXPECT_EQ(panelTaps, 1);
    EXPECT_EQ(sceneTaps, 0);
    // Outside the card the backdrop swallows the tap.
    host.tap({540, 1800});
    EXPECT_EQ(sceneTaps, 0);
}

TEST(UiKit, CountTextIsEmptyUntilTheFirstAndWordsOneAndManyApart) {
    struct Case {
        int n;
        const char* text;
    };
    // Zero and below give no text at all, so a tile with nothing won stays blank. The 11 guards
    // against choosing the singular by the last digit: only exactly 1 takes it.
    for (const Case& c : {Case{-2, ""}, Case{0, ""}, Case{1, "1 board won"},
                          Case{2, "2 boards won"}, Case{11, "11 boards won"}})
        EXPECT_EQ(content::kit::countText(c.n, " board won", " boards won"), c.text) << c.n;
}

TEST(UiKit, HeadingMakesABoldTitleAndAPlainSubtitleOnlyWhenThereIsOne) {
    gp::HeadlessHost host;
    host.run([] {
        using namespace content::kit;
        gp::Transform* c = screen();
        heading(c, {.title = "Pipes", .subtitle = "Pick a board", .titleColor = kRed});
        // A second canvas with a title alone, to compare with the full heading on the first.
        gp::Transform* other = canvas({.name = "Other"});
        heading(other, {.title = "Alone"});
    });
    host.step(1);
    // Passes a null object through as a null Text, so the assertions below report it instead of
    // the lookup crashing.
    auto textOf = [&](gp::GameObject* o) { return o ? o->getComponent<gp::Text>() : nullptr; };
    gp::GameObject* canvas = host.engine().find("Canvas");
    ASSERT_NE(canvas, nullptr);
    gp::Text* title = nullptr;
    gp::Text* subtitle = nullptr;
    // Searches the children of this one canvas, because a lookup by name across the scene could
    // return the Title of the other.
    for (int i = 0; i < canvas->transform().childCount(); ++i) {
        gp::GameObject* o = canvas->transform().child(i)->gameObject();
        if (o->name == "Title") title = textOf(o);
        if (o->name == "Subtitle") subtitle = textOf(o);
    }
    ASSERT_NE(title, nullptr);
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(title->text, "Pipes");
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->color, content::kit::kRed);
    EXPECT_EQ(subtitle->text, "Pick a board");
    EXPECT_FALSE(subtitle->bold);
    gp::GameObject* other = host.engine().find("Other");
    ASSERT_NE(other, nullptr);
    // One child means that a heading without a subtitle creates no object for it, not even an
    // empty one.
    ASSERT_EQ(other->transform().childCount(), 1);
    EXPECT_EQ(other->transform().child(0)->gameObject()->name, "Title");
}

TEST(UiKit, MeshObjectTakesItsPoseAndAGlowOnlyWhenGiven) {
    gp::HeadlessHost host;
    host.run([] {
        using namespace content::kit;
        gp::GameObject* rig = gp::createObject("Rig");
        // The parent is moved away from the origin so that a local position can be told from a
        // world one: the arm's {0, 2, 0} has to end up at {10, 2, 0}.
        rig->transform().setPosition({10, 0, 0});
        meshObject({.name = "Arm",
                    .parent = &rig->transform(),
                    .mesh = gp::Mesh::box(gp::vec3(1)),
                    .material = material(gp::Color::white(), gp::Color::black()),
                    .position = {0, 2, 0},
                    .euler = {0, 0, 90},
                    .scale = {1, 3, 1}});
        // Names neither a parent nor a second colour, so what it lacks can be checked against the
        // arm.
        meshObject({.name = "Plain", .material = material(gp::Color::white())});
    });
    gp::GameObject* arm = host.engine().find("Arm");
    gp::GameObject* plain = host.engine().find("Plain");
    ASSERT_NE(arm, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(arm->transform().parent()->gameObject()->name, "Rig");
    EXPECT_NEAR(arm->transform().position().x, 10, 1e-5f);
    EXPECT_NEAR(arm->transform().position().y, 2, 1e-5f);
    EXPECT_NEAR(arm->transform().localEulerAngles().z, 90, 1e-3f);
    EXPECT_EQ(arm->transform().localScale(), gp::vec3(1, 3, 1));
    ASSERT_NE(arm->getComponent<gp::MeshFilter>(), nullptr);
    EXPECT_NE(arm->getComponent<gp::MeshFilter>()->mesh, nullptr);
    auto* armLook = arm->getComponent<gp::MeshRenderer>();
    auto* plainLook = plain->getComponent<gp::MeshRenderer>();
    ASSERT_TRUE(armLook && armLook->sharedMaterial);
    ASSERT_TRUE(plainLook && plainLook->sharedMaterial);
    // What counts is whether a glow was given, not how bright it is: the arm's is black and the
    // property is still set, while the plain material does not have it at all.
    EXPECT_TRUE(armLook->sharedMaterial->hasColor("_EmissionColor"));
    EXPECT_FALSE(plainLook->sharedMaterial->hasColor("_EmissionColor"));
    // With no parent given, the object stays at the root of the scene.
    EXPECT_EQ(plain->transform().parent(), nullptr);
}
