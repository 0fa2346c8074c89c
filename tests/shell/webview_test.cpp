// The web view wrapper: plugin calls, the keyboard margin rule, resume hiding, destruction.
#include <gtest/gtest.h>

#include "fixture.h"
#include "shell/webview/WebViewObject.h"

using namespace shelltest;

namespace {

struct Wrapper {
    gp::HeadlessHost host;
    shell::WebViewObject* view = nullptr;
    gp::RecordingWebView* plugin = nullptr;
    Wrapper() {
        host.run([this] { view = gp::createObject("WebViewObject")->addComponent<shell::WebViewObject>(); });
        view->Init();
        plugin = webviews(host).last();
    }
    std::vector<std::string> margins() const { return plugin->callsStartingWith("SetMargins"); }
};

}  // namespace

TEST(WebViewObject, DoesNothingBeforeInitAndNamesItsObjectToThePlugin) {
    gp::HeadlessHost host;
    shell::WebViewObject* view = nullptr;
    host.run([&] { view = gp::createObject("WebViewObject")->addComponent<shell::WebViewObject>(); });
    view->SetVisibility(true);
    view->LoadURL("https://example.com/");
    EXPECT_FALSE(view->GetVisibility());
    EXPECT_FALSE(view->SetURLPattern("a", "b", "c"));
    EXPECT_EQ(view->GetCookies("x"), "");
    EXPECT_EQ(view->Progress(), 0);
    EXPECT_TRUE(webviews(host).views.empty());

    view->Init();
    auto* plugin = webviews(host).last();
    ASSERT_NE(plugin, nullptr);
    view->LoadURL("");
    view->LoadHTML("", "");
    view->LoadHTML("<p>hi</p>", "");
    EXPECT_EQ(plugin->calls, (std::vector<std::string>{"Init(WebViewObject,false,)", "LoadHTML(<p>hi</p>,)"}));
}

TEST(WebViewObject, KeyboardRuleResendsMarginsOnAChangeAndWhileItStaysVisible) {
    Wrapper w;
    w.plugin->rootHeight = 1920;
    w.plugin->visibleHeight = 1200;  // a 720 pixel keyboard
    w.view->SetMargins(-180, 216, -180, 216);
    struct Step {
        const char* arg;
        const char* resent;  // nullptr: nothing sent
    };
    const Step steps[] = {
        {"false", nullptr},                          // same as before: nothing
        {"true", "SetMargins(-180,216,-180,720)"},   // shown: bottom lifted over the keyboard
        {"true", "SetMargins(-180,216,-180,720)"},   // still shown: sent again
        {"TRUE", "SetMargins(-180,216,-180,216)"},   // only exactly "true" counts as shown
        {"false", nullptr},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.arg);
        size_t before = w.margins().size();
        ASSERT_TRUE(webviews(w.host).send(w.host.engine(), "SetKeyboardVisible", s.arg));
        auto after = w.margins();
        if (!s.resent) {
            EXPECT_EQ(after.size(), before);
        } else {
            ASSERT_EQ(after.size(), before + 1);
            EXPECT_EQ(after.back(), s.resent);
        }
    }
}

TEST(WebViewObject, MarginsFromACentreAndScaleAndRelativeOnesOnTheSameResolution) {
    Wrapper w;
    w.view->SetCenterPositionWithScale({0, 0}, {540, 960});
    w.view->SetMargins(10, 20, 30, 40, true);
    EXPECT_EQ(w.margins(), (std::vector<std::string>{"SetMargins(270,480,270,480)",
                                                      "SetMargins(10,20,30,40)"}));
    EXPECT_EQ(w.view->mMarginLeft, 10);
    EXPECT_EQ(w.view->mMarginBottom, 40);
}

TEST(WebViewObject, ResumeHidesTheViewAndRestoresItHalfASecondLater) {
    Wrapper w;
    w.view->SetVisibility(true);
    w.plugin->calls.clear();
    w.view->onApplicationPause(true);
    w.view->onApplicationPause(false);
    EXPECT_EQ(w.plugin->calls, (std::vector<std::string>{"OnApplicationPause(true)", "SetVisibility(false)",
                                                         "OnApplicationPause(false)"}));
    w.host.stepSeconds(0.4);
    EXPECT_EQ(w.plugin->callsStartingWith("SetVisibility").size(), 1u);
    w.host.stepSeconds(0.2);
    EXPECT_EQ(w.plugin->calls.back(), "SetVisibility(true)");
    EXPECT_EQ(w.view->mResumedTimestamp, 0);
    EXPECT_TRUE(w.view->GetVisibility());
}

TEST(WebViewObject, DestroyingItDestroysTheNativeViewAndUnknownCallsAreRefused) {
    Wrapper w;
    EXPECT_FALSE(webviews(w.host).send(w.host.engine(), "RunAnything", "x"));
    w.host.engine().destroy(w.view->gameObject());
    w.host.step();
    EXPECT_TRUE(w.plugin->destroyed);
    EXPECT_EQ(w.plugin->calls.back(), "Destroy()");
    EXPECT_FALSE(webviews(w.host).send(w.host.engine(), "CallFromJS", "late"));
}
