// Interface data the games lean on: button listeners through a real tap, image fill limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/host/headless.h"
#include "platform/media/ui.h"

using namespace gp;

namespace {

struct ButtonScene {
    Ref<Button> button;
    vec2 centre{0};
    void build() {
        auto* canvas = createObject("Canvas");
        canvas->addComponent<Canvas>();
        canvas->addComponent<UiRect>()->stretch();
        auto* b = createObject("Button", &canvas->transform());
        b->addComponent<UiRect>()->sizeDelta = {300, 120};
        b->addComponent<Image>();
        button = b->addComponent<Button>();
    }
};

}  // namespace

TEST(Button, ListenersRunOncePerAddAndRemovedOnesStop) {
    HeadlessHost host;
    ButtonScene s;
    host.run([&] { s.build(); });
    host.step();
    vec2 centre = screenRect(s.button->gameObject()).center();

    int a = 0, b = 0;
    auto countA = [&] { ++a; };
    s.button->onClick.addListener(countA);
    uint64_t second = s.button->onClick.addListener(countA);  // the same function again
    uint64_t other = s.button->onClick.addListener([&] { ++b; });

    host.tap(centre);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);

    EXPECT_TRUE(s.button->onClick.removeListener(second));
    EXPECT_TRUE(s.button->onClick.removeListener(other));
    EXPECT_FALSE(s.button->onClick.removeListener(other));  // already gone
    host.tap(centre);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 1);

    // A tap beside the button and a press dragged off it before release do not click.
    host.tap(centre + vec2(400, 0));
    host.press(centre);
    host.step();
    host.moveTo(centre + vec2(0, 500));
    host.step();
    host.release();
    host.step();
    EXPECT_EQ(a, 3);
}

TEST(Image, FillAmountIsHeldToZeroOne) {
    HeadlessHost host;
    Ref<Image> image;
    host.run([&] { image = createObject("Bar")->addComponent<Image>(); });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in, out;
    } cases[] = {{0.25f, 0.25f}, {-0.5f, 0.f}, {1.5f, 1.f}, {0.f, 0.f},
                 {1.f, 1.f},     {inf, 1.f},   {-inf, 0.f}};
    for (auto c : cases) {
        image->setFillAmount(c.in);
        EXPECT_FLOAT_EQ(image->fillAmount(), c.out) << "set " << c.in;
    }
    image->setFillAmount(nan);
    EXPECT_TRUE(image->fillAmount() >= 0.f && image->fillAmount() <= 1.f);
}

TEST(UiLayout, AParentsScaleReachesItsFixedSizeChildrenAndTheirTexts) {
    HeadlessHost host;
    host.addScene("layout", [] {
        auto* canvas = createObject("Canvas");
        canvas->addComponent<Canvas>();
        canvas->addComponent<UiRect>()->stretch();
        // A 400 x 400 logo at the centre, and a fixed-size caption anchored under it.
        auto* logo = createObject("Logo", &canvas->transform());
        logo->addComponent<UiRect>()->sizeDelta = {400, 400};
        auto* name = createObject("Name", &logo->transform());
        auto* r = name->addComponent<UiRect>();
        r->anchorMin = r->anchorMax = {0.5f, 0};
        r->pivot = {0.5f, 1};
        r->sizeDelta = {600, 100};
        r->setAnchoredPosition({0, -40});
        name->addComponent<Text>()->text = "gamepack";
    });
    ASSERT_TRUE(host.load("layout"));
    host.step();
    GameObject* logo = host.engine().find("Logo");
    GameObject* name = host.engine().find("Name");
    ASSERT_TRUE(logo && name);

    Rect full = canvasRect(name);
    EXPECT_NEAR(full.size.x, 600, 1e-3);
    EXPECT_NEAR(full.max().y, 960 - 200 - 40, 1e-3);

    logo->transform().setLocalScale(vec3(0.25f));
    Rect small = canvasRect(name);
    // Everything shrinks towards the logo's centre (540, 960), the caption's gap included.
    EXPECT_NEAR(small.size.x, 150, 1e-3);
    EXPECT_NEAR(small.size.y, 25, 1e-3);
    EXPECT_NEAR(small.center().x, 540, 1e-3);
    EXPECT_NEAR(small.max().y, 960 - 50 - 10, 1e-3);
    // The laid-out size stays what the layout asked for, so a text can tell how much it grew.
    EXPECT_NEAR(name->getComponent<UiRect>()->size().x, 600, 1e-3);
}
