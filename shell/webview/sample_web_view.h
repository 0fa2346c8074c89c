// The policy page view: makes the web view, loads the page and shows the page's messages.
#pragma once

#include <string>

#include "platform/core/routine.h"
#include "platform/media/ui.h"
#include "platform/scene.h"
#include "shell/settings.h"
#include "shell/webview/web_view_object.h"

namespace shell {

class SampleWebView : public gp::Component {
public:
    std::string Url = policyPageSetting;
    gp::Ref<gp::Text> status;
    gp::Ref<WebViewObject> webViewObject;

    void start() override;
    void DestoryWebView();
    GP_COMPONENT(SampleWebView, Url, status, webViewObject)

private:
    gp::Routine startView();
    void showStatus(const std::string& text);
};

}  // namespace shell
