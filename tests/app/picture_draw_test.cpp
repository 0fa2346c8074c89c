// A shipped level picture fetched into an interface image is what the player sees on screen,
// fading in from the placeholder.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/draw.h"
#include "platform/host/headless.h"
#include "platform/media/ui.h"
#include "platform/services/download.h"

namespace {

TEST(PictureOnScreen, ShippedPictureFadesInOverThePlaceholder) {
    gp::HeadlessHost host;
    gp::Image* image = nullptr;
    host.run([&] {
        auto* canvas = gp::createObject("Canvas");
        canvas->addComponent<gp::Canvas>();
        auto* o = gp::createObject("picture", &canvas->transform());
        o->addComponent<gp::UiRect>()->sizeDelta = {720, 720};
        image = o->addComponent<gp::Image>();
    });
    // A grey placeholder, then the cat of the first word level.
    gp::PictureDef def;
    def.url = gp::pictureUrl("words_01.png");
    def.target = image;
    def.loadingPlaceholder = std::make_shared<gp::Texture>(8, 8, gp::Color::gray());
    def.fadeIn = 0.8f;
    bool loaded = false;
    def.onLoaded = [&] { loaded = true; };
    gp::downloadPicture(def);

    gp::app::OffscreenPicture pic;
    ASSERT_TRUE(pic.ok());
    pic.draw(host.engine());                 // the placeholder shows from the call on
    gp::Color before = pic.pixel(540, 960);  // the image sits in the middle of the screen
    EXPECT_NEAR(before.r, 0.5f, 0.05f);
    EXPECT_NEAR(before.b, 0.5f, 0.05f);

    // Bounded wait for the worker; then the fade runs on frame time.
    for (int i = 0; i < 3000 && !loaded; ++i) {
        host.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(loaded);
    pic.draw(host.engine());
    // The middle of the picture is the cat's orange face.
    gp::Color after = pic.pixel(540, 960);
    gp::Color source = image->sprite->texture->pixel(360, 360);
    EXPECT_NEAR(after.r, source.r, 0.05f);
    EXPECT_NEAR(after.g, source.g, 0.05f);
    EXPECT_NEAR(after.b, source.b, 0.05f);
    EXPECT_GT(after.r, after.b + 0.3f);
}

}  // namespace
