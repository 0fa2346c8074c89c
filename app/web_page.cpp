// The browser build's ties to its page, as small JavaScript functions.
#include "app/web_page.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/core/log.h"

namespace gp::app::web {
namespace {

// Passes text, flags and calls between the C++ host and the fields and functions the page keeps on
// Module and window. Text from the page arrives in memory allocated by JavaScript, which take()
// copies and frees; text for the page is decoded during the call.
EM_JS(char*, js_page_text, (int which), {
    var s = which == 0 ? (window.location.search || "")
                       : (which == 1 ? Module.gpReplayError : Module.gpStoreError) || "";
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
EM_JS(int, js_gesture_seen, (), { return Module.gpGesture ? 1 : 0; });
// Called without a check, so the page must define gpFlush beforehand; gpEnded below may be absent.
EM_JS(void, js_flush_store, (), { Module.gpFlush(); });
EM_JS(void, js_trap_back, (), { Module.gpTrapBack(); });
EM_JS(void, js_mark_ready, (), { window.gamepackReady = true; });
EM_JS(void, js_show_ended, (int code, const char* message), {
    if (Module.gpEnded) Module.gpEnded(code, UTF8ToString(message));
});

std::string take(char* p) {
    std::string s = p ? p : "";
    std::free(p);
    return s;
}

}  // namespace

std::string pageQuery() {
    // A storage error is only logged and the query is still returned, whereas pageError hands its
    // text to the caller.
    if (std::string e = take(js_page_text(2)); !e.empty())
        Log::error("store: the browser's saved data cannot be read (" + e +
                   "); progress is kept for this visit only");
    return take(js_page_text(0));
}

std::string pageError() {
    return take(js_page_text(1));
}

bool gestureSeen() {
    return js_gesture_seen() != 0;
}

void flushStore() {
    js_flush_store();
}

void trapBack() {
    js_trap_back();
}

void markReady() {
    js_mark_ready();
}

void showEnded(int code, const std::string& message) {
    js_show_ended(code, message.c_str());
}

}  // namespace gp::app::web
