// Helpers shared by the shell tests: scene lists, taps on interface elements, service access.
#pragma once

#include <string>

#include "platform/host/headless.h"
#include "platform/media/ui.h"
#include "platform/scene.h"
#include "platform/services/ads_scripted.h"
#include "platform/services/app_services.h"
#include "platform/services/webview_scripted.h"

namespace shelltest {

inline gp::ScriptedAdNetwork& adNetwork(gp::HeadlessHost& h) {
    return *h.engine().service<gp::ScriptedAdNetwork>();
}
inline gp::RecordingWebViewPlatform& webviews(gp::HeadlessHost& h) {
    return *h.engine().service<gp::RecordingWebViewPlatform>();
}
/// Replaces the browser with a recorder and returns it.
inline gp::RecordingBrowser& browser(gp::HeadlessHost& h) {
    auto b = std::make_shared<gp::RecordingBrowser>();
    gp::AppServices::of(h.engine()).setBrowser(b);
    return *b;
}
inline gp::GameObject* find(gp::HeadlessHost& h, const std::string& name) {
    return h.engine().find(name);
}
/// Taps the centre of an interface element as a player would.
inline void tapOn(gp::HeadlessHost& h, const std::string& name) {
    gp::GameObject* o = h.engine().find(name);
    ASSERT_NE(o, nullptr) << name;
    h.tap(gp::screenRect(o).center());
}
/// A scene with a name only (a place to arrive at).
inline void empty() {
    gp::createObject("marker");
}

}  // namespace shelltest
