// The level picture loader: its notices on the status line, the setup only after the picture is
// shown, and the retry button after a download error.
#include <gtest/gtest.h>

#include "fixture.h"
#include "games/words/callbacks_example.h"
#include "platform/core/log.h"
#include "platform/services/download.h"

namespace {

using namespace wordstest;

class WordLoader : public ::testing::Test {
protected:
    gp::HeadlessHost host;
    void load(const std::string& url) {
        host.frameTime = 0.01f;
        host.addScene("level", [url] {
            buildBoard({{3, 3, "O"}, {3, 4, "K"}});
            gp::Engine::current().find("Starter")->setActive(false);
            gp::Engine::current().find("Board")->getComponent<j8i1>()->url = url;
            gp::GameObject* ui = gp::createObject("Canvas");
            ui->addComponent<gp::Canvas>();
            gp::GameObject* pic = gp::createObject("Picture", &ui->transform());
            pic->addComponent<gp::UiRect>();
            gp::GameObject* status = gp::createObject("statusTxt", &ui->transform());
            status->addComponent<gp::UiRect>();
            gp::GameObject* rb = gp::createObject("rb", &ui->transform());
            rb->addComponent<gp::UiRect>()->sizeDelta = {300, 100};
            auto* button = rb->addComponent<gp::Button>();
            auto* cb = gp::createObject("Loader")->addComponent<CallbacksExample>();
            cb->image = pic->addComponent<gp::Image>();
            cb->statusTxt = status->addComponent<gp::Text>();
            cb->rb = rb;
            cb->loadingSpr = std::make_shared<gp::Texture>(4, 4, gp::Color::gray());
            gp::Ref<CallbacksExample> ref = cb;
            button->onClick.addListener([ref] {
                if (ref) ref->reloadScene();
            });
            rb->setActive(false);
        });
        ASSERT_TRUE(host.load("level"));
    }
    CallbacksExample* loader() { return host.engine().findObjectOfType<CallbacksExample>(); }
    std::string status() { return loader()->statusTxt->text; }
};

TEST_F(WordLoader, ReportsTheDownloadAndStartsTheSetupOnlyOnceThePictureIsShown) {
    // However fast the local file is read, a headless run hands the picture over on the frame
    // after the one that asked for it, so the status line shows the start first.
    load(gp::pictureUrl("words_01.png"));
    std::vector<std::string> seen;
    double loadedAt = -1;
    for (int f = 0; f < 2000 && loadedAt < 0; ++f) {
        host.step();
        const std::string s = status();
        if (seen.empty() || seen.back() != s) seen.push_back(s);
        if (s.empty() && seen.size() > 1) loadedAt = host.engine().time();
        if (loadedAt < 0) {
            EXPECT_TRUE(board(host)->chkString.empty()) << "no setup before";
        }
    }
    ASSERT_GE(loadedAt, 0) << "the picture loads";
    EXPECT_EQ(seen, (std::vector<std::string>{"Download has been started.",
                                              "Download has been completed.", ""}));
    EXPECT_NE(loader()->image->sprite, nullptr);
    EXPECT_TRUE(gp::Log::contains("Operation has been finished."));
    host.stepSeconds(0.55);
    EXPECT_EQ(board(host)->chkString, (std::vector<std::string>{"O", "K"}));
    EXPECT_FALSE(loader()->rb->activeSelf());
}

TEST_F(WordLoader, AnErrorShowsItsTextAndTheRetryButtonWhichReloads) {
    load("ftp://pictures.example/words_01.png");
    ASSERT_TRUE(host.stepUntil([&] { return loader()->rb->activeSelf(); }, 500));
    EXPECT_EQ(status().rfind("Got error : ", 0), 0u) << status();
    EXPECT_GT(status().size(), std::string("Got error : ").size()) << "with the component's text";
    EXPECT_TRUE(gp::Log::contains("Operation has been finished."));
    host.stepSeconds(1);
    EXPECT_TRUE(board(host)->chkString.empty()) << "the level stays in its loading state";

    // A Ref, not an address: the fresh loader may well be allocated where the old one was.
    gp::Ref<CallbacksExample> before = loader();
    gp::Rect r = gp::screenRect(before->rb.get());
    host.tap(r.center());
    host.step(2);
    ASSERT_NE(loader(), nullptr);
    EXPECT_FALSE(before) << "the scene was loaded again";
    // The fresh scene fetches again (and fails again here).
    ASSERT_TRUE(host.stepUntil([&] { return loader()->rb->activeSelf(); }, 500));
    EXPECT_EQ(gp::Log::count("Operation has been finished."), 2);
}

}  // namespace
