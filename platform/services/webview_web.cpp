// The browser build's web view: an iframe laid over the game's canvas by the view's margins.
//
// The frame keeps to the page it was given, as the desktop view does: every navigation the page
// starts (a link, a form, window.open) is reported to the game with CallOnStarted and only the
// given page may load; anything else is stopped before it leaves, and the game's policy rule
// sends it to a new tab. A page that leaves by itself (a script, a redirect) is reported the same
// way and blanked. The frame is sandboxed: it cannot navigate the game's page or open pop-ups.
// Each page of the game gets the bridge `window.gamepack.call(text)` (CallFromJS) once it loads.
// Call-backs reach the wrapper between frames, from the platform's frame update.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <deque>
#include <map>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/scene.h"
#include "platform/services/app_services.h"
#include "platform/services/web_services.h"
#include "platform/services/webview.h"

// ---- The page's side: one record per frame in Module.gpFrames ----
// (No backslashes in these bodies: this emcc copies them into JSON unescaped.)

EM_JS(void, gp_frame_js_create, (int handle, int transparent), {
    var all = Module.gpFrames || (Module.gpFrames = {});
    var send = function(method, arg) {
        // Each string ends in a NUL, because gp_frame_call reads both as C strings from one
        // buffer. "CallOnLoaded" takes 12 bytes plus the NUL, so its argument starts at p + 13.
        var nul = String.fromCharCode(0);
        var m = new TextEncoder().encode(method + nul);
        var a = new TextEncoder().encode(String(arg) + nul);
        var p = _gp_frame_text(handle, m.length + a.length);
        if (!p) return;
        HEAPU8.set(m, p);
        HEAPU8.set(a, p + m.length);
        // The C++ side copies both strings before it returns, so the next send may reuse the
        // buffer.
        _gp_frame_call(handle, p, p + m.length);
    };
    var el = document.createElement("iframe");
    el.id = "gamepack-frame-" + handle;
    el.setAttribute("title", "gamepack page");
    el.style.cssText = "position:fixed;border:0;margin:0;padding:0;z-index:10;display:none;" +
                       "left:0;top:0;width:0;height:0;" +
                       (transparent ? "background:transparent;" : "background:#ffffff;");
    var f = {
        el : el,
        send : send,
        m : [ 0, 0, 0, 0 ],
        sw : 1080,
        sh : 1920,
        visible : false,
        modals : true,
        allowed : "",
        reported : "",
        progress : 0,
        blanking : false,
        attached : false,
        keyboard : false,
        allow : null,
        deny : null,
        hook : null
    };
    all[handle] = f;
    f.sandbox = function() {
        // The whole attribute is rewritten, and browsers apply it from the frame's next navigation
        // on, not to the page already shown. allow-same-origin has to stay: guard and the eval
        // call reach into the frame's document.
        el.setAttribute("sandbox", "allow-scripts allow-same-origin allow-forms" +
                                       (f.modals ? " allow-modals" : ""));
    };
    f.sandbox();
    f.place = function() {
        // Margins are in game units. On a 540x1200 canvas with a 1080x1920 game, k is min(0.5,
        // 0.625) = 0.5, so the game area is 540x960 and starts 120 pixels down. A top margin of
        // 100 puts the frame at 170, and with 200 at the bottom its height is 960 - 150 = 810.
        var c = Module.canvas;
        if (!c || !f.visible) return;
        var r = c.getBoundingClientRect();
        var k = Math.min(r.width / f.sw, r.height / f.sh);
        // Written as a negation so that NaN is refused along with the zero of a canvas without a
        // size.
        if (!(k > 0)) return;
        var gw = f.sw * k;
        var gh = f.sh * k;
        var gx = r.left + (r.width - gw) / 2;
        var gy = r.top + (r.height - gh) / 2;
        var x = gx + f.m[0] * k;
        var y = gy + f.m[1] * k;
        var w = gw - (f.m[0] + f.m[2]) * k;
        var h = gh - (f.m[1] + f.m[3]) * k;
        // A negative margin would push the frame out of the game area, so the overhang is cut off.
        // With a left margin of -20 and k = 0.5, x lies 10 pixels too far left; w loses those 10
        // and x returns to gx.
        if (x < gx) {
            w -= gx - x;
            x = gx;
        }
        if (y < gy) {
            h -= gy - y;
            y = gy;
        }
        // Caps the right and bottom edges in the same way; margins that add up to more than the
        // screen give 0 instead of a negative size.
        w = Math.max(0, Math.min(w, gx + gw - x));
        h = Math.max(0, Math.min(h, gy + gh - y));
        el.style.left = x + "px";
        el.style.top = y + "px";
        el.style.width = w + "px";
        el.style.height = h + "px";
    };
    f.scale = function() {
        // Game units per CSS pixel, the inverse of the k in place(). Without a usable canvas the
        // factor is 1.
        var c = Module.canvas;
        var r = c ? c.getBoundingClientRect() : null;
        var k = r ? Math.min(r.width / f.sw, r.height / f.sh) : 0;
        return k > 0 ? 1 / k : 1;
    };
    f.onResize = function() {
        f.place();
        var vv = window.visualViewport;
        if (!vv || !f.visible) return;
        // The visual viewport shrinks when an on-screen keyboard opens, while innerHeight may not.
        // 800 against 500 counts as a keyboard; a difference of 100 or less does not.
        var shown = window.innerHeight - vv.height > 100;
        // Only a change is sent, since one keyboard movement can raise many resize events.
        if (shown != f.keyboard) {
            f.keyboard = shown;
            send("SetKeyboardVisible", shown ? "true" : "false");
        }
    };
    window.addEventListener("resize", f.onResize);
    if (window.visualViewport) window.visualViewport.addEventListener("resize", f.onResize);
    f.decide = function(target, ev) {
        // The hook is tested before the other rules, so a hooked address is stopped even if it is
        // the given page.
        if (f.hook && f.hook.test(target)) {
            send("CallOnHooked", target);
            if (ev) ev.preventDefault();
            return false;
        }
        // allow outranks deny: an address that matches both goes on to the check below. One that
        // matches deny alone is dropped without a call-back.
        var denied = f.deny && f.deny.test(target);
        var allowed = f.allow && f.allow.test(target);
        if (denied && !allowed) {
            if (ev) ev.preventDefault();
            return false;
        }
        var same = target == f.allowed;
        // For its own page the game gets back the text it passed in, not the resolved address, so
        // it can compare the two.
        send("CallOnStarted", same ? f.reported : target);
        if (same) return true;
        // window.open passes no event; it opens nothing itself, so there is nothing to cancel.
        if (ev) ev.preventDefault();
        return false;
    };
    f.guard = function(doc) {
        // A new document brings a new window and loses these hooks, so the load handler calls
        // guard again for each page it accepts.
        var win = doc.defaultView;
        win.gamepack = {call : function(text){send("CallFromJS", String(text));
    }
        };
        win.open = function(u) {
    try {
        // Relative addresses are resolved against the page's base. One that cannot be parsed
        // throws and is ignored, and the caller gets null, as from a blocked pop-up.
        f.decide(new URL(String(u), doc.baseURI).href, null);
    } catch (e) {
    }
    return null;
        };
        // Listening in the capture phase puts this check ahead of handlers on the page's own
        // elements, which could otherwise stop the event first.
        doc.addEventListener("click", function(ev) {
    // The click may land on an element inside the link, such as an image, so the enclosing link is
    // looked up.
    var a = ev.target && ev.target.closest ? ev.target.closest("a[href]") : null;
    if (!a || ev.defaultPrevented) return;
    var same = f.decide(a.href, ev);
    // A link to the given page that names another target would open outside this frame, so it is
    // stopped although decide accepted the address.
    if (same && a.target && a.target != "_self") ev.preventDefault();
        }, true);
        doc.addEventListener("submit", function(ev) {
    var form = ev.target;
    // The attribute is read because a form control named "action" would hide the form.action
    // property. A form without one resolves to the page's base address.
    f.decide(new URL(form.getAttribute("action") || "", doc.baseURI).href, ev);
        }, true);
}
;
el.addEventListener(
    "load", function() {
        // This load event belongs to the blank page set below. Without the flag it would be
        // reported as another page that left by itself.
        if (f.blanking) {
            f.blanking = false;
            return;
        }
        if (!f.allowed) return;
        var href = null;
        var doc = null;
        try {
            doc = el.contentDocument;
            // For a page of another origin contentDocument is null and reading the address throws,
            // so href stays null and the report says "another site".
            href = el.contentWindow.location.href;
        } catch (e) {
        }
        if (!doc || href != f.allowed) {
            send("CallOnStarted", href || "another site");
            // Set before the navigation, so the load event that follows is recognised.
            f.blanking = true;
            try {
                el.contentWindow.location.replace("about:blank");
            } catch (e) {
                el.src = "about:blank";
            }
            return;
        }
        // The hooks go in before the load is announced, so the page's bridge exists by the time
        // the game reacts.
        f.guard(doc);
        f.progress = 100;
        send("CallOnLoaded", f.reported);
    });
});

EM_JS(void, gp_frame_js_margins, (int handle, int l, int t, int r, int b, int sw, int sh), {
    var f = Module.gpFrames[handle];
    if (!f) return;
    f.m = [ l, t, r, b ];
    if (sw > 0 && sh > 0) {
        // A size of zero keeps the previous one, since place() and scale() divide by these.
        f.sw = sw;
        f.sh = sh;
    }
    f.place();
});

// place() does nothing while the frame is hidden, so margins or a canvas size that changed
// meanwhile take effect here, when it is shown.
EM_JS(void, gp_frame_js_visible, (int handle, int visible), {
    var f = Module.gpFrames[handle];
    if (!f) return;
    f.visible = !!visible;
    f.el.style.display = visible ? "block" : "none";
    f.place();
});

EM_JS(void, gp_frame_js_modals, (int handle, int on), {
    var f = Module.gpFrames[handle];
    if (!f) return;
    f.modals = !!on;
    f.sandbox();
});

EM_JS(int, gp_frame_js_patterns, (int handle, const char* a, const char* d, const char* h), {
    var f = Module.gpFrames[handle];
    if (!f) return 0;
    var make = function(p) {
        var s = UTF8ToString(p);
        // An empty pattern switches its rule off; as a RegExp it would match every address.
        return s ? new RegExp(s) : null;
    };
    try {
        // All three are compiled before one is stored. If a pattern is malformed the constructor
        // throws, the previous rules stay in force and the caller gets 0.
        var allow = make(a);
        var deny = make(d);
        var hook = make(h);
        f.allow = allow;
        f.deny = deny;
        f.hook = hook;
        return 1;
    } catch (e) {
        return 0;
    }
});

// An iframe does not tell its parent about HTTP or network errors, so the address is fetched
// first. An HTTP error is reported and the page still loads; a failed fetch leaves the frame as it
// was.
EM_JS(void, gp_frame_js_load, (int handle, const char* reportedText, const char* addressText), {
    var f = Module.gpFrames[handle];
    if (!f) return;
    var reported = UTF8ToString(reportedText);
    var target = new URL(UTF8ToString(addressText), document.baseURI).href;
    f.allowed = target;
    f.reported = reported;
    f.progress = 0;
    f.send("CallOnStarted", reported);
    var go = function() {
        // The fetch may finish after the view was destroyed or given another page; a late answer
        // must not load the old one.
        if (Module.gpFrames[handle] != f || f.allowed != target) return;
        if (!f.attached) {
            // The address is set before the element joins the document, so the frame does not
            // first load a blank page.
            f.el.src = target;
            document.body.appendChild(f.el);
            f.attached = true;
            f.place();
        } else {
            // replace adds no entry to the browser's history, so its Back button does not step
            // through the frame's pages.
            f.el.contentWindow.location.replace(target);
        }
    };
    var own = new URL(target).origin == window.location.origin;
    fetch(target, {mode : own ? "same-origin" : "no-cors", cache : "no-store"})
        .then(function(resp) {
            // A no-cors answer from another origin is opaque: its status reads as 0 and ok as
            // false, which says nothing about the page.
            if (resp.type != "opaque" && !resp.ok) f.send("CallOnHttpError", String(resp.status));
            go();
        })
        .catch(function(err) {
            // A failed load ends at 100 too, so progress alone does not show success.
            f.progress = 100;
            f.send("CallOnError", reported + ": " + (err && err.message ? err.message : err));
        });
});

// The document's own address is about:srcdoc, which is what the load handler compares with. The
// base goes into a tag ahead of the markup, its double quotes turned into entities so that they
// cannot end the attribute. Nothing is fetched and no start is reported.
EM_JS(void, gp_frame_js_html, (int handle, const char* htmlText, const char* baseText), {
    var f = Module.gpFrames[handle];
    if (!f) return;
    var html = UTF8ToString(htmlText);
    var base = UTF8ToString(baseText);
    var quote = String.fromCharCode(34);
    if (base) html = "<base href=" + quote + base.split(quote).join("&quot;") + quote + ">" + html;
    f.allowed = "about:srcdoc";
    f.reported = base || "about:srcdoc";
    f.progress = 0;
    f.el.srcdoc = html;
    if (!f.attached) {
        document.body.appendChild(f.el);
        f.attached = true;
        f.place();
    }
});

EM_JS(void, gp_frame_js_eval, (int handle, const char* jsText), {
    var f = Module.gpFrames[handle];
    if (!f) return;
    try {
        // Runs in the page's global scope and drops the result. Before the frame is attached there
        // is no contentWindow, and that error also ends in the warning.
        f.el.contentWindow.eval(UTF8ToString(jsText));
    } catch (e) {
        console.warn("gamepack frame script: " + e);
    }
});

// Takes just two values, 0 from the start of a load and 100 at its end; an unknown handle gives 0.
EM_JS(int, gp_frame_js_progress, (int handle), {
    var f = Module.gpFrames[handle];
    return f ? f.progress : 0;
});

// Converts CSS pixels to game units. With two units per pixel a window of 800 gives 1600, and a
// visible part of 500 gives 1000.
EM_JS(int, gp_frame_js_height, (int handle, int visiblePart), {
    var f = Module.gpFrames[handle];
    if (!f) return 0;
    var vv = window.visualViewport;
    var h = visiblePart && vv ? vv.height : window.innerHeight;
    return Math.round(h * f.scale());
});

// The window's listeners would keep the record alive, so they go first. Deleting the record also
// makes a pending load give up, and a second call finds nothing to do.
EM_JS(void, gp_frame_js_destroy, (int handle), {
    var f = Module.gpFrames && Module.gpFrames[handle];
    if (!f) return;
    window.removeEventListener("resize", f.onResize);
    if (window.visualViewport) window.visualViewport.removeEventListener("resize", f.onResize);
    if (f.el.parentNode) f.el.parentNode.removeChild(f.el);
    delete Module.gpFrames[handle];
});

namespace gp {
namespace {

class FrameWebViewPlatform;

// Owns copies of its strings, because the buffer they arrive in is overwritten by the next
// call-back.
struct Call {
    int handle;
    std::string method, arg;
};

// Frames by handle, for the page's call-backs.
std::unordered_map<int, FrameWebViewPlatform*>& platforms() {
    // The pointers are not owning: the platform removes its entries when views expire and in its
    // destructor.
    static std::unordered_map<int, FrameWebViewPlatform*> map;
    return map;
}
// Handles are not reused, so a late call-back cannot reach a newer view.
int nextHandle = 1;
std::vector<char> callText;

// The C++ end of one frame: it reaches the page's record by handle and holds just the object name
// and the headers itself. The frame exists between Init and Destroy.
class FrameView : public WebViewPlugin {
public:
    FrameView(Engine& e, int handle) : engine_(e), handle_(handle) {}
    ~FrameView() override { Destroy(); }

    const std::string& objectName() const { return objectName_; }
    int handle() const { return handle_; }

    void Init(const std::string& name, bool transparent, const std::string& ua) override {
        objectName_ = name;
        // A repeated Init changes the name but keeps the existing frame and its first background.
        if (!created_) gp_frame_js_create(handle_, transparent ? 1 : 0);
        created_ = true;
        if (!ua.empty()) Log::info("Web view: a page frame keeps the browser's user agent");
    }
    void SetMargins(int l, int t, int r, int b) override {
        // The screen size goes along each time, because the margins are measured in its units.
        vec2 s = engine_.screenSize();
        gp_frame_js_margins(handle_, l, t, r, b, static_cast<int>(s.x), static_cast<int>(s.y));
    }
    void SetVisibility(bool v) override { gp_frame_js_visible(handle_, v ? 1 : 0); }
    void SetAlertDialogEnabled(bool e) override { gp_frame_js_modals(handle_, e ? 1 : 0); }
    bool SetURLPattern(const std::string& a, const std::string& d, const std::string& h) override {
        return gp_frame_js_patterns(handle_, a.c_str(), d.c_str(), h.c_str()) != 0;
    }
    void LoadURL(const std::string& url) override;
    void LoadHTML(const std::string& html, const std::string& base) override {
        gp_frame_js_html(handle_, html.c_str(), base.c_str());
    }
    void EvaluateJS(const std::string& js) override { gp_frame_js_eval(handle_, js.c_str()); }
    int progress() override { return gp_frame_js_progress(handle_); }
    // The frame keeps to one page, and its history is the game page's own: nothing to go to.
    bool canGoBack() override { return false; }
    bool canGoForward() override { return false; }
    void GoBack() override {}
    void GoForward() override {}
    // A frame cannot send headers of its own or log in; they are kept for the getters.
    void AddCustomHeader(const std::string& k, const std::string& v) override { headers_[k] = v; }
    std::string GetCustomHeaderValue(const std::string& k) override {
        auto it = headers_.find(k);
        // A missing header cannot be told from one with an empty value.
        return it == headers_.end() ? "" : it->second;
    }
    void RemoveCustomHeader(const std::string& k) override { headers_.erase(k); }
    void ClearCustomHeader() override { headers_.clear(); }
    // The frame shares the page's cookies, which are the browser's to keep.
    void ClearCookies() override {}
    void SaveCookies() override {}
    std::string GetCookies(const std::string&) override { return ""; }
    void SetBasicAuthInfo(const std::string&, const std::string&) override {}
    void OnApplicationPause(bool) override {}
    void Destroy() override {
        if (!created_) return;
        // Makes the destructor harmless after an explicit Destroy, and lets a later Init build a
        // new frame under the same handle.
        created_ = false;
        gp_frame_js_destroy(handle_);
    }
    int rootViewHeight() override { return gp_frame_js_height(handle_, 0); }
    int visibleFrameHeight() override { return gp_frame_js_height(handle_, 1); }

private:
    Engine& engine_;
    int handle_;
    bool created_ = false;
    std::string objectName_;
    std::map<std::string, std::string> headers_;
};

// Creates the views and carries their call-backs: the page's side queues them at any moment and
// frameUpdate delivers them. It holds weak pointers, so a view lives as long as its user keeps it.
class FrameWebViewPlatform : public WebViewPlatform, public FrameService {
public:
    explicit FrameWebViewPlatform(Engine& e) : engine_(e) {}
    ~FrameWebViewPlatform() override {
        // Call-backs look the platform up by handle, so its address must not outlive it in the
        // map.
        for (auto& [handle, view] : views_) platforms().erase(handle);
    }
    bool IsWebViewAvailable() override { return true; }
    std::shared_ptr<WebViewPlugin> create() override {
        int handle = nextHandle++;
        auto v = std::make_shared<FrameView>(engine_, handle);
        views_[handle] = v;
        platforms()[handle] = this;
        return v;
    }
    void queue(int handle, std::string method, std::string arg) {
        calls_.push_back({handle, std::move(method), std::move(arg)});
    }
    void frameUpdate(Engine&) override {
        std::deque<Call> calls;
        // A receiver may start a new load, which queues more calls at once. They land in the
        // emptied member and wait for the next update, so the loop walks a list that does not
        // change.
        calls.swap(calls_);
        for (auto& c : calls) {
            auto it = views_.find(c.handle);
            // The lock keeps the view alive through the delivery even if the receiver lets go of
            // it.
            auto view = it == views_.end() ? nullptr : it->second.lock();
            if (!view) continue;
            deliverWebViewCall(engine_, view->objectName(), c.method, c.arg);
        }
        // Swept after the deliveries, so a view released by a receiver is forgotten in the same
        // update.
        for (auto it = views_.begin(); it != views_.end();) {
            if (it->second.expired()) {
                platforms().erase(it->first);
                it = views_.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    Engine& engine_;
    std::map<int, std::weak_ptr<FrameView>> views_;
    std::deque<Call> calls_;
};

void FrameView::LoadURL(const std::string& url) {
    std::string address = url;
    // A local file is turned into an address beside the game's page, and http and https pass
    // unchanged. Other schemes, or an empty result, end in CallOnError.
    if (auto path = AppServices::filePath(url)) {
        auto& app = AppServices::of(engine_);
        address = besidePageAddress(*path, app.assetFolder(), app.dataFolder());
    } else if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        address.clear();
    }
    if (address.empty()) {
        auto it = platforms().find(handle_);
        // Queued like the page's own call-backs, so the game hears of the error between frames and
        // not inside its LoadURL call.
        if (it != platforms().end())
            it->second->queue(handle_, "CallOnError", url + ": not a page the frame can show");
        return;
    }
    // Both forms are passed: the game's text for the reports and the address for the frame.
    gp_frame_js_load(handle_, url.c_str(), address.c_str());
}

}  // namespace

void useFrameWebView(Engine& engine) {
    auto p = std::make_shared<FrameWebViewPlatform>(engine);
    // Without this registration frameUpdate would not run and the call-backs would stay in the
    // queue.
    engine.addFrameService(p.get());
    engine.setService<WebViewPlatform>(p);
}

}  // namespace gp

extern "C" {

EMSCRIPTEN_KEEPALIVE char* gp_frame_text(int handle, int size) {
    if (size < 0 || size > (1 << 20)) return nullptr;  // a longer call-back is dropped
    // The extra zero byte ends the text in any case. The pointer holds until the next request,
    // which may move the buffer.
    gp::callText.assign(static_cast<size_t>(size) + 1, 0);
    return gp::callText.data();
}

EMSCRIPTEN_KEEPALIVE void gp_frame_call(int handle, const char* method, const char* arg) {
    auto it = gp::platforms().find(handle);
    // The page can still call for a view that has been swept; such a call is ignored.
    if (it == gp::platforms().end()) return;
    it->second->queue(handle, method, arg);
}

}  // extern "C"

#endif
