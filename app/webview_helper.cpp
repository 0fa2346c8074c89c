// gamepack-webview: shows one web page for the game in a WebKitGTK window, driven over a pipe.
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/services/webview_protocol.h"

namespace {

int g_fd = -1;
GtkWidget* g_window = nullptr;
WebKitWebView* g_view = nullptr;
std::string g_in;
GRegex* g_allow = nullptr;
GRegex* g_deny = nullptr;
GRegex* g_hook = nullptr;
int g_margins[4] = {0, 0, 0, 0};  // left, top, right, bottom in game pixels
int g_screen[2] = {1080, 1920};
int g_frame[4] = {0, 0, 0, 0};  // the game's screen on the desktop: x, y, width, height
// The page the game asked for. The view follows no other navigation: the target of every
// navigation goes to the game first (CallOnStarted), which sends foreign pages to the browser.
std::string g_allowed;
bool g_loadPending = false;  // the next plain navigation is the game's own load
// A press of a mouse button, a touch or a key in the view since the last page handed to the
// browser: each one lets one navigation that follows it leave for the browser. Whatever the
// page does in between (scripts, timers, refreshes, frames), it cannot open the browser twice.
bool g_tapUnspent = false;

using gp::webview_protocol::escapeField;
using gp::webview_protocol::unescapeField;

// Sends one line: the method, a tab and the escaped argument. write() may take only part of it, so
// the loop goes on from `off` until the whole line is out; a failed write ends the main loop, as
// there is no game left to serve.
void sendLine(const std::string& method, const std::string& arg) {
    if (g_fd < 0) return;
    std::string line = method + "\t" + escapeField(arg) + "\n";
    size_t off = 0;
    while (off < line.size()) {
        ssize_t n = write(g_fd, line.data() + off, line.size() - off);
        if (n <= 0) {
            gtk_main_quit();
            return;
        }
        off += static_cast<size_t>(n);
    }
}

// Reports progress in percent and the two history flags: a page half loaded, with a page behind it
// and none ahead, gives 50, 1 and 0. These are plain numbers, so nothing needs escaping.
void sendState() {
    if (!g_view || g_fd < 0) return;
    std::string line = "State\t" +
                       std::to_string(static_cast<int>(
                           webkit_web_view_get_estimated_load_progress(g_view) * 100)) +
                       "\t" + (webkit_web_view_can_go_back(g_view) ? "1" : "0") + "\t" +
                       (webkit_web_view_can_go_forward(g_view) ? "1" : "0") + "\n";
    if (write(g_fd, line.data(), line.size()) < 0) gtk_main_quit();
}

// The game's screen is taken as a portrait area 90 % of the monitor's height, centred; the
// margins (in game pixels, negative ones reach past the edges) cut the view out of it.
void place() {
    if (!g_window) return;
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
    if (!monitor && display) monitor = gdk_display_get_monitor(display, 0);
    GdkRectangle area{0, 0, 1280, 1024};
    if (monitor) gdk_monitor_get_workarea(monitor, &area);
    // With the default 1080 x 1920 screen and a 1280 x 1024 work area the scale is 1024 * 0.9 /
    // 1920 = 0.48, so the game's area is 518.4 x 921.6 at (380.8, 51.2). A top margin of 100 then
    // moves the view down by 48 and makes it 48 shorter.
    double scale = area.height * 0.9 / std::max(1, g_screen[1]);
    double gameW = g_screen[0] * scale, gameH = g_screen[1] * scale;
    double gx = area.x + (area.width - gameW) / 2, gy = area.y + (area.height - gameH) / 2;
    if (g_frame[2] > 0 && g_frame[3] > 0) {
        // The game told us where its screen is: line up with it.
        gx = g_frame[0], gy = g_frame[1], gameW = g_frame[2], gameH = g_frame[3];
        scale = gameW / std::max(1, g_screen[0]);
        // The cuts below now work against the game's screen instead of the monitor.
        area = {static_cast<int>(gx), static_cast<int>(gy), static_cast<int>(gameW),
                static_cast<int>(gameH)};
    }
    double x = gx + g_margins[0] * scale, y = gy + g_margins[1] * scale;
    double w = gameW - (g_margins[0] + g_margins[2]) * scale;
    double h = gameH - (g_margins[1] + g_margins[3]) * scale;
    // Margins may reach past the edges, as on a phone; a phone's screen cuts the view there,
    // so the desktop cuts it at the game's screen (or the monitor).
    if (x < area.x) {
        // The width shrinks by the part cut off, so this must come before x is moved. With a frame
        // at x 100, 540 wide, scale 0.5 and a left margin of -40, x is 80 and w 560; the cut gives
        // 100 and 540.
        w -= area.x - x;
        x = area.x;
    }
    // Uses x as already moved, so the right edge is measured from where the view really starts.
    w = std::min(w, area.x + area.width - x);
    if (y < area.y) {
        h -= area.y - y;
        y = area.y;
    }
    h = std::min(h, area.y + area.height - y);
    gtk_window_move(GTK_WINDOW(g_window), static_cast<int>(x), static_cast<int>(y));
    // Margins that meet or cross give a zero or negative size, which GTK refuses; 50 pixels is the
    // least the view gets.
    gtk_window_resize(GTK_WINDOW(g_window), std::max(50, static_cast<int>(w)),
                      std::max(50, static_cast<int>(h)));
}

void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    const char* uri = webkit_web_view_get_uri(view);
    std::string u = uri ? uri : "";
    // CallOnLoaded goes out before the State line of the same event, and the other load events
    // send State alone.
    if (event == WEBKIT_LOAD_FINISHED) sendLine("CallOnLoaded", u);
    sendState();
}

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
    sendLine("CallOnError",
             std::string(uri ? uri : "") + ": " + (error ? error->message : "load failed"));
    // FALSE leaves the failure to WebKit's default handling, which shows its own error page.
    return FALSE;
}

// The address without its fragment (#...), to tell a jump within the page from a new page.
std::string withoutFragment(const std::string& uri) {
    return uri.substr(0, uri.find('#'));
}

gboolean onUserInput(GtkWidget*, GdkEvent*, gpointer) {
    g_tapUnspent = true;
    return FALSE;  // the view handles the input as usual
}

gboolean onDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        auto* r = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        WebKitURIResponse* resp = webkit_response_policy_decision_get_response(r);
        guint status = webkit_uri_response_get_status_code(resp);
        if (status >= 400) sendLine("CallOnHttpError", std::to_string(status));
        // What the view cannot show would be saved as a download: the view saves nothing.
        if (!webkit_response_policy_decision_is_mime_type_supported(r)) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        return FALSE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (!uri) return FALSE;
    if (g_hook && g_regex_match(g_hook, uri, GRegexMatchFlags(0), nullptr)) {
        sendLine("CallOnHooked", uri);
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    bool denied = g_deny && g_regex_match(g_deny, uri, GRegexMatchFlags(0), nullptr);
    bool allowed = g_allow && g_regex_match(g_allow, uri, GRegexMatchFlags(0), nullptr);
    if (denied && !allowed) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    // The target, not the view's current address: for a link or a script the page starts, the
    // current address is still the game's page.
    std::string target = uri;
    const bool inView = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION;
    bool ownLoad =
        inView && g_loadPending &&
        webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_OTHER;
    if (ownLoad) {
        g_loadPending = false;
        g_allowed = target;  // as WebKit writes it
    }
    if (inView && target == g_allowed) {
        sendLine("CallOnStarted", target);
        return FALSE;
    }
    // A server's redirect of the page the view is loading: only the game's own loads get that
    // far, since the view starts no other navigation. It is followed in the view.
    if (inView && webkit_navigation_action_is_redirect(action)) {
        g_allowed = target;
        return FALSE;
    }
    // A jump to an anchor of the page being shown scrolls the view, whoever starts it.
    const char* shown = webkit_web_view_get_uri(view);
    if (inView && shown && target.find('#') != std::string::npos &&
        withoutFragment(target) == withoutFragment(shown))
        return FALSE;
    // Anything else leaves for the browser (through the game) only when a person asked for it:
    // a tap or key in the view that WebKit counts as the navigation's cause, one page per tap.
    // A page's own navigations (scripts, refreshes, forms it submits, its frames) are dropped.
    if (webkit_navigation_action_is_user_gesture(action) && g_tapUnspent) {
        g_tapUnspent = false;
        sendLine("CallOnStarted", target);
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

void onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    char* text = jsc_value_to_string(value);
    sendLine("CallFromJS", text ? text : "");
    // The string is a new copy that belongs to the caller; `value` belongs to `result` and is not
    // released here.
    g_free(text);
}

// Gives nullptr for an empty pattern and also for one that does not compile, so both count as
// unset. The patterns are searched for anywhere in the address unless they carry their own
// anchors.
GRegex* compile(const std::string& pattern) {
    if (pattern.empty()) return nullptr;
    GError* err = nullptr;
    GRegex* re = g_regex_new(pattern.c_str(), GRegexCompileFlags(0), GRegexMatchFlags(0), &err);
    if (err) g_error_free(err);
    return re;
}

// Accepts a whole decimal number from -100000 to 100000 and leaves `out` alone otherwise: "12px"
// fails on the rest after the digits, and a number too long for strtol comes back as its limit and
// fails the range.
bool toInt(const std::string& s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || v < -100000 || v > 100000) return false;
    out = static_cast<int>(v);
    return true;
}

// Carries out one message. f[0] is the method and counts towards n, so SetMargins with its six
// numbers has n == 7. A message with an unknown name or the wrong number of fields falls through
// without effect.
void handle(const std::vector<std::string>& f) {
    const std::string& m = f[0];
    size_t n = f.size();
    if (m == "Init" && n == 4) {
        // An empty field keeps WebKit's own user agent.
        if (!f[3].empty())
            webkit_settings_set_user_agent(webkit_web_view_get_settings(g_view), f[3].c_str());
        gtk_window_set_title(GTK_WINDOW(g_window), "gamepack");
    } else if (m == "SetMargins" && n == 7) {
        // All six numbers are parsed before the first is stored, so a bad one leaves the old
        // layout whole.
        int v[6];
        for (int i = 0; i < 6; ++i)
            if (!toInt(f[i + 1], v[i])) return;
        for (int i = 0; i < 4; ++i) g_margins[i] = v[i];
        // A screen size that is not positive keeps the former one, while the margins still change.
        if (v[4] > 0 && v[5] > 0) {
            g_screen[0] = v[4];
            g_screen[1] = v[5];
        }
        place();
    } else if (m == "Frame" && n == 5) {
        int v[4];
        for (int i = 0; i < 4; ++i)
            if (!toInt(f[i + 1], v[i])) return;
        if (v[2] <= 0 || v[3] <= 0) return;
        for (int i = 0; i < 4; ++i) g_frame[i] = v[i];
        place();
    } else if (m == "SetVisibility" && n == 2) {
        // main never shows the window, so it stays hidden until this message; show_all is needed
        // because the view inside has not been shown either.
        if (f[1] == "1")
            gtk_widget_show_all(g_window);
        else
            gtk_widget_hide(g_window);
    } else if (m == "LoadURL" && n == 2) {
        // Only web pages and local files; anything else the page could ask for is refused.
        if (f[1].rfind("http://", 0) == 0 || f[1].rfind("https://", 0) == 0 ||
            f[1].rfind("file://", 0) == 0) {
            // Both are set before the load starts, since onDecidePolicy reads them when WebKit
            // asks about this navigation.
            g_allowed = f[1];
            g_loadPending = true;
            webkit_web_view_load_uri(g_view, f[1].c_str());
        } else {
            sendLine("CallOnError", "refused address: " + f[1]);
        }
    } else if (m == "LoadHTML" && n == 3) {
        g_allowed = f[2].empty() ? "about:blank" : f[2];
        g_loadPending = true;
        // Without a base address WebKit takes about:blank, the same value g_allowed got above.
        webkit_web_view_load_html(g_view, f[1].c_str(), f[2].empty() ? nullptr : f[2].c_str());
    } else if (m == "EvaluateJS" && n == 2) {
        // The script's result is not collected; a page that has something to tell the game calls
        // the bridge set up in main.
        webkit_web_view_evaluate_javascript(g_view, f[1].c_str(), -1, nullptr, nullptr, nullptr,
                                            nullptr, nullptr);
    } else if (m == "GoBack" || m == "GoForward") {
        // History holds only pages the game loaded; the target becomes the allowed page.
        WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(g_view);
        WebKitBackForwardListItem* item = m == "GoBack"
                                              ? webkit_back_forward_list_get_back_item(list)
                                              : webkit_back_forward_list_get_forward_item(list);
        if (!item) return;
        // A step through history is not of type OTHER, so it cannot pass as the game's own load;
        // it gets through only because its address is stored here first.
        g_allowed = webkit_back_forward_list_item_get_uri(item);
        webkit_web_view_go_to_back_forward_list_item(g_view, item);
    } else if (m == "SetURLPattern" && n == 4) {
        // The pointers are cleared after the release because compile() may give nothing for a
        // slot, and the tests in onDecidePolicy rely on nullptr for that.
        for (GRegex** re : {&g_allow, &g_deny, &g_hook})
            if (*re) g_regex_unref(*re), *re = nullptr;
        g_allow = compile(f[1]);
        g_deny = compile(f[2]);
        g_hook = compile(f[3]);
    } else if (m == "ClearCookies") {
        WebKitWebsiteDataManager* data =
            webkit_web_context_get_website_data_manager(webkit_web_view_get_context(g_view));
        // A time span of 0 means cookies of any age. The clearing runs in the background and
        // nothing reports its end.
        webkit_website_data_manager_clear(data, WEBKIT_WEBSITE_DATA_COOKIES, 0, nullptr, nullptr,
                                          nullptr);
    } else if (m == "Destroy") {
        // Only leaves the main loop; main then returns and the process takes the window with it.
        gtk_main_quit();
    }
    // Headers, basic auth, alert and pause settings have no use on the desktop; ignored.
}

// Reads once for each wake-up; the loop calls again while data is left. After a hang-up the bytes
// still waiting are read and handled first, and the loop ends when read() returns 0.
gboolean onInput(GIOChannel*, GIOCondition cond, gpointer) {
    char buf[4096];
    ssize_t n = read(g_fd, buf, sizeof buf);
    if (n <= 0 || (cond & (G_IO_HUP | G_IO_ERR))) {
        if (n <= 0) {
            gtk_main_quit();
            return FALSE;
        }
    }
    g_in.append(buf, static_cast<size_t>(n));
    size_t nl;
    // One read may bring several lines or a piece of one: "SetVisi" stays in g_in until "bility",
    // a tab, "1" and a newline arrive.
    while ((nl = g_in.find('\n')) != std::string::npos) {
        std::string line = g_in.substr(0, nl);
        g_in.erase(0, nl + 1);
        std::vector<std::string> fields;
        size_t start = 0, p;
        bool ok = true;
        std::string field;
        while (true) {
            // Splitting comes before unescaping, so a tab that unescaping yields stays inside its
            // field. Empty fields are kept: SetURLPattern with only its second pattern set still
            // splits into four fields, the count handle() asks for.
            p = line.find('\t', start);
            std::string raw =
                line.substr(start, p == std::string::npos ? std::string::npos : p - start);
            if (!unescapeField(raw, field)) ok = false;
            fields.push_back(field);
            if (p == std::string::npos) break;
            start = p + 1;
        }
        // One field that cannot be unescaped drops its whole line; the lines after it are still
        // handled.
        if (ok && !fields.empty()) handle(fields);
    }
    if (g_in.size() > (1u << 22)) g_in.clear();  // a runaway line is dropped
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--fd") == 0) g_fd = std::atoi(argv[i + 1]);
    if (g_fd < 0) {
        std::fprintf(stderr, "gamepack-webview: started by the game only (--fd N)\n");
        return 2;
    }
    if (!gtk_init_check(&argc, &argv)) {
        sendLine("CallOnError", "no display for the web view");
        return 1;
    }
    g_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(g_window), FALSE);
    gtk_window_set_keep_above(GTK_WINDOW(g_window), TRUE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(g_window), TRUE);
    gtk_window_set_default_size(GTK_WINDOW(g_window), 600, 800);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler(content, "gamepack");
    g_signal_connect(content, "script-message-received::gamepack", G_CALLBACK(onScriptMessage),
                     nullptr);
    // The bridge every page gets: window.gamepack.call(text) reaches the game as CallFromJS.
    WebKitUserScript* bridge = webkit_user_script_new(
        "window.gamepack = { call: function (m) { "
        "window.webkit.messageHandlers.gamepack.postMessage(String(m)); } };",
        WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
        nullptr);
    webkit_user_content_manager_add_script(content, bridge);
    webkit_user_script_unref(bridge);

    g_view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(content));
    g_signal_connect(g_view, "load-changed", G_CALLBACK(onLoadChanged), nullptr);
    g_signal_connect(g_view, "load-failed", G_CALLBACK(onLoadFailed), nullptr);
    g_signal_connect(g_view, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr);
    for (const char* input : {"button-press-event", "key-press-event", "touch-event"})
        g_signal_connect(g_view, input, G_CALLBACK(onUserInput), nullptr);
    gtk_container_add(GTK_CONTAINER(g_window), GTK_WIDGET(g_view));
    g_signal_connect(g_window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    GIOChannel* ch = g_io_channel_unix_new(g_fd);
    g_io_add_watch(ch, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), onInput, nullptr);
    gtk_main();
    return 0;
}
