// The interface kit: end panels cover the scene's controls, whatever order they were made in.
#include <gtest/gtest.h>

#include "content/ui_kit.h"
#include "platform/host/headless.h"
#include "platform/media/ui.h"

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
        win.root->setActive(true);
    });
    host.step(1);
    gp::GameObject* next = host.engine().find("Next");
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(
        gp::screenRect(host.engine().find("Finish")).contains(gp::screenRect(next).center()));
    host.tap(gp::screenRect(next).center());
    EXPECT_EQ(panelTaps, 1);
    EXPECT_EQ(sceneTaps, 0);
    // Outside the card the backdrop swallows the tap.
    host.tap({540, 1800});
    EXPECT_EQ(sceneTaps, 0);
}
