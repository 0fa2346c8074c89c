// Test backend of the web view plugin: records every call; tests send the call-backs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services/webview.h"

namespace gp {

class RecordingWebView : public WebViewPlugin {
public:
    /// Every call with its arguments, e.g. "Init(WebViewObject,false,)", "SetVisibility(true)".
    std::vector<std::string> calls;
    std::string objectName;
    bool destroyed = false;
    int rootHeight = 1920, visibleHeight = 1920;
    int progressValue = 0;

    void Init(const std::string& objectName, bool transparent, const std::string& ua) override;
    void SetMargins(int left, int top, int right, int bottom) override;
    void SetVisibility(bool visible) override;
    void SetAlertDialogEnabled(bool enabled) override;
    bool SetURLPattern(const std::string& allow, const std::string& deny,
                       const std::string& hook) override;
    void LoadURL(const std::string& url) override;
    void LoadHTML(const std::string& html, const std::string& baseUrl) override;
    void EvaluateJS(const std::string& js) override;
    int progress() override;
    bool canGoBack() override;
    bool canGoForward() override;
    void GoBack() override;
    void GoForward() override;
    void AddCustomHeader(const std::string& key, const std::string& value) override;
    std::string GetCustomHeaderValue(const std::string& key) override;
    void RemoveCustomHeader(const std::string& key) override;
    void ClearCustomHeader() override;
    void ClearCookies() override;
    void SaveCookies() override;
    std::string GetCookies(const std::string& url) override;
    void SetBasicAuthInfo(const std::string& userName, const std::string& password) override;
    void OnApplicationPause(bool paused) override;
    void Destroy() override;
    int rootViewHeight() override { return rootHeight; }
    int visibleFrameHeight() override { return visibleHeight; }

    /// Calls whose text starts with prefix, in order.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const;
};

class RecordingWebViewPlatform : public WebViewPlatform {
public:
    bool available = true;
    std::vector<std::shared_ptr<RecordingWebView>> views;
    bool IsWebViewAvailable() override { return available; }
    std::shared_ptr<WebViewPlugin> create() override;
    /// The newest view, or nullptr.
    RecordingWebView* last() const { return views.empty() ? nullptr : views.back().get(); }
    /// Sends a call-back to the newest view's wrapper, as the native view would.
    bool send(Engine& engine, const std::string& method, const std::string& arg);
};

}  // namespace gp
