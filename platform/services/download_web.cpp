// The browser build's web requests: the page's fetch with the desktop's limits, files from the
// page's file system or from beside the page, and a new tab as the system browser.
#include "platform/core/log.h"
#include "platform/services/download.h"
#include "platform/services/web_services.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <filesystem>
#include <fstream>
#include <unordered_map>

namespace gp {

namespace fs = std::filesystem;

namespace {

// One fetch the page is running, by its key (the page's side knows only the key).
struct Pending {
    FetchWebBackend* owner = nullptr;  // cleared when the backend goes first
    uint64_t id = 0;
    bool file = false;  // a file:// request fetched from beside the page
    std::string url;
    std::function<void(WebResponse)> done;
    WebProgress progress;
    // Holds the body on success, or the error message's UTF-8 bytes on failure; gp_fetch_done
    // tells the two apart by its ok flag.
    std::vector<uint8_t> buffer;
};

// An entry stays until gp_fetch_done reports its key, even when its backend is destroyed first.
std::unordered_map<int, Pending>& pending() {
    static std::unordered_map<int, Pending> map;
    return map;
}
// The counter is shared by every backend, so two backends using the same request id still get
// different keys.
int nextKey = 1;

}  // namespace
}  // namespace gp

// The page's side. Everything in one statement list: the macro makes it one line.
EM_JS(void, gp_fetch_js_start,
      (int key, const char* urlText, double maxBytes, int connectMs, int totalMs, int lowBytes,
       int lowSecs, int wantProgress),
      {
          var url = UTF8ToString(urlText);
          var all = Module.gpFetches || (Module.gpFetches = {});
          var ctl = new AbortController();
          var st = {ctl : ctl, why : "", done : false, timers : []};
          all[key] = st;
          var finish = function(status, ok, msg, chunks, total) {
              if (st.done) return;
              st.done = true;
              st.timers.forEach(function(t) { clearTimeout(t); });
              clearInterval(st.every);
              delete all[key];
              if (ok) {
                  // HEAPU8 is read only after this call, because the allocation may grow the
                  // memory and replace the view. The chunks are then laid end to end: lengths 300
                  // and 200 go to p + 0 and p + 300.
                  var p = _gp_fetch_buffer(key, total);
                  var off = 0;
                  for (var i = 0; i < chunks.length; i++) {
                      HEAPU8.set(chunks[i], p + off);
                      off += chunks[i].length;
                  }
              } else {
                  var e = new TextEncoder().encode(msg);
                  var q = _gp_fetch_buffer(key, e.length);
                  HEAPU8.set(e, q);
              }
              _gp_fetch_done(key, status, ok ? 1 : 0);
          };
          st.fail = function(why) {
              // The first reason is kept: the catch below runs later and reports st.why, so a
              // cancel that follows a timeout does not hide the timeout.
              if (!st.why) st.why = why;
              ctl.abort();
          };
          var answered = false;
          var received = 0;
          var windowStart = Date.now();
          var windowBytes = 0;
          st.timers.push(setTimeout(
              function() {
                  if (!answered) st.fail("no answer within " + connectMs / 1000 + " s");
              },
              connectMs));
          st.timers.push(setTimeout(
              function() { st.fail("transfer took longer than " + totalMs / 1000 + " s"); },
              totalMs));
          st.every = setInterval(
              function() {
                  // The windows follow one another and do not slide. With lowBytes 100 and lowSecs
                  // 30, a window that ends with fewer than 3000 bytes fails; otherwise the count
                  // restarts at zero. With lowBytes 0 the comparison below cannot hold, so the
                  // limit is off.
                  if (!answered || Date.now() - windowStart < lowSecs * 1000) return;
                  if (windowBytes < lowBytes * lowSecs)
                      st.fail("transfer slower than " + lowBytes + " bytes a second for " +
                              lowSecs + " s");
                  windowStart = Date.now();
                  windowBytes = 0;
              },
              1000);
          var tooBig = "response larger than " + maxBytes + " bytes";
          fetch(url, {signal : ctl.signal, redirect : "follow", credentials : "same-origin"})
              .then(function(resp) {
                  answered = true;
                  // Waiting for the headers is the connect timeout's business, so the low-speed
                  // window starts here.
                  windowStart = Date.now();
                  if (resp.status < 200 || resp.status >= 300) {
                      // With finish before abort, the real status is already reported and the
                      // abort merely stops the unread body.
                      finish(resp.status, false, "HTTP " + resp.status);
                      ctl.abort();
                      return;
                  }
                  // A missing header gives 0, which skips the early size check and the progress
                  // reports; the count in pump still enforces the cap.
                  var declared = Number(resp.headers.get("Content-Length") || 0);
                  if (declared > maxBytes) {
                      finish(resp.status, false, tooBig);
                      ctl.abort();
                      return;
                  }
                  var chunks = [];
                  var reader = resp.body.getReader();
                  var pump = function() {
                      return reader.read().then(function(r) {
                          if (st.done) return;
                          if (r.done) {
                              finish(resp.status, true, "", chunks, received);
                              return;
                          }
                          received += r.value.length;
                          windowBytes += r.value.length;
                          // A body of exactly maxBytes passes. With a cap of 1000 and 900 bytes
                          // in, a 200-byte chunk makes 1100, and the request fails before that
                          // chunk is kept.
                          if (received > maxBytes) {
                              finish(resp.status, false, tooBig);
                              ctl.abort();
                              return;
                          }
                          chunks.push(r.value);
                          if (wantProgress && declared > 0)
                              _gp_fetch_progress(key, received, declared);
                          return pump();
                      });
                  };
                  return pump();
              })
              .catch(function(err) {
                  var text = err && err.message ? err.message : String(err);
                  // Network failures, aborts and breaks in mid-body end here, with status 0 even
                  // if headers had arrived. A recorded reason takes precedence over the browser's
                  // own abort text.
                  finish(0, false, st.why || (ctl.signal.aborted ? "cancelled" : text));
              });
      });

// This only asks for the end: the abort rejects the fetch or the read, and the catch calls
// gp_fetch_done after this call has returned. A finished key has no entry and is ignored.
EM_JS(void, gp_fetch_js_cancel, (int key), {
    var st = Module.gpFetches && Module.gpFetches[key];
    if (st) st.fail("cancelled");
});

// With the noopener feature, window.open returns null even on success. Clearing opener afterwards
// cuts the same tie and leaves null to mean that no tab opened.
EM_JS(int, gp_open_tab, (const char* urlText), {
    var w = window.open(UTF8ToString(urlText), "_blank");
    if (!w) return 0;
    try {
        w.opener = null;
    } catch (e) {
    }
    return 1;
});

extern "C" {

// finish calls this just before gp_fetch_done and writes straight into the returned memory.
// Assigning one byte too many and dropping it leaves storage behind data() even for size 0.
EMSCRIPTEN_KEEPALIVE uint8_t* gp_fetch_buffer(int key, int size) {
    static std::vector<uint8_t> scratch;  // for a fetch nobody waits for any more
    auto it = gp::pending().find(key);
    std::vector<uint8_t>& b = it == gp::pending().end() ? scratch : it->second.buffer;
    b.assign(static_cast<size_t>(size < 0 ? 0 : size) + 1, 0);  // never an empty buffer
    b.pop_back();
    return b.data();
}

EMSCRIPTEN_KEEPALIVE void gp_fetch_progress(int key, double received, double total) {
    auto it = gp::pending().find(key);
    if (it == gp::pending().end() || !it->second.owner || !it->second.progress) return;
    it->second.progress(static_cast<uint64_t>(received), static_cast<uint64_t>(total));
}

EMSCRIPTEN_KEEPALIVE void gp_fetch_done(int key, int status, int ok) {
    auto it = gp::pending().find(key);
    if (it == gp::pending().end()) return;
    // The entry is moved out and erased, and the id forgotten, before done runs, because done may
    // start another request or destroy the backend. Nothing after done may touch either.
    gp::Pending p = std::move(it->second);
    gp::pending().erase(it);
    if (!p.owner) return;  // the backend is gone
    p.owner->forget(p.id);
    gp::WebResponse r;
    r.url = p.url;
    r.status = p.file ? 0 : status;
    if (ok) {
        r.ok = true;
        r.body = std::move(p.buffer);
    } else {
        std::string why(p.buffer.begin(), p.buffer.end());
        if (p.file)
            r.error = "could not read " + p.url + " (" + why + " beside the page)";
        else
            r.error = why;
    }
    p.done(std::move(r));
}

}  // extern "C"

namespace gp {

FetchWebBackend::~FetchWebBackend() {
    // The done callbacks of running requests are not called: with owner cleared, gp_fetch_done
    // erases the entry and returns. Without the clearing, that late report would call forget on a
    // destroyed object.
    for (auto& [id, key] : running_) {
        auto it = pending().find(key);
        if (it != pending().end()) it->second.owner = nullptr;
        gp_fetch_js_cancel(key);
    }
}

void FetchWebBackend::forget(uint64_t id) {
    running_.erase(id);
}

void FetchWebBackend::start(uint64_t id, const std::string& url,
                            std::function<void(WebResponse)> done) {
    startWith(id, url, WebLimits{}, {}, std::move(done));
}

// A file in the page's file system and a refused address are answered before this call returns and
// never enter running_, so cancel cannot reach them. Other requests get a key and are answered
// later through gp_fetch_done. Callers must be ready for both.
void FetchWebBackend::startWith(uint64_t id, const std::string& url, const WebLimits& asked,
                                WebProgress progress, std::function<void(WebResponse)> done) {
    const WebLimits l = asked.orElse(limits);
    const size_t cap = l.maxBytes;
    WebResponse r;
    r.url = url;
    std::string address = url;
    bool file = false;
    if (auto path = AppServices::filePath(url)) {
        // The page's file system first, then the copy of the asset folder beside the page.
        std::error_code ec;
        if (fs::is_regular_file(*path, ec)) {
            auto size = fs::file_size(*path, ec);
            std::ifstream in(*path, std::ios::binary);
            if (!ec && size > cap) {
                r.error = "response larger than " + std::to_string(cap) + " bytes";
            } else if (!ec && in) {
                r.body.resize(static_cast<size_t>(size));
                // read fails on a short count, so a partly read file gives an error and no body.
                // An empty file asks for 0 bytes and succeeds.
                if (in.read(reinterpret_cast<char*>(r.body.data()),
                            static_cast<std::streamsize>(r.body.size())))
                    r.ok = true;
            }
            if (!r.ok && r.error.empty()) r.error = "could not read " + *path;
            if (!r.ok) r.body.clear();
            done(std::move(r));
            return;
        }
        address = besidePageAddress(*path, app_.assetFolder(), "");
        if (address.empty()) {
            r.error = "could not read " + *path;
            done(std::move(r));
            return;
        }
        file = true;
        progress = nullptr;  // progress is for http(s) transfers only, as on the desktop
    } else if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        r.error = "unsupported address (only http, https and file): " + url;
        done(std::move(r));
        return;
    }
    int key = nextKey++;
    Pending& p = pending()[key];
    p.owner = this;
    p.id = id;
    p.file = file;
    p.url = file ? AppServices::filePath(url).value_or(url) : url;
    p.done = std::move(done);
    p.progress = std::move(progress);
    // cancel and the destructor find the fetch through this entry, so an id must not be reused
    // while its request runs.
    running_[id] = key;
    gp_fetch_js_start(key, address.c_str(), static_cast<double>(cap),
                      static_cast<int>(l.connectTimeoutSeconds * 1000),
                      static_cast<int>(l.totalTimeoutSeconds * 1000),
                      static_cast<int>(l.lowSpeedBytesPerSecond),
                      static_cast<int>(l.lowSpeedSeconds), p.progress ? 1 : 0);
}

// done still runs, but later, with the error "cancelled" unless another outcome came first. An id
// that is not running is ignored.
void FetchWebBackend::cancel(uint64_t id) {
    auto it = running_.find(id);
    if (it != running_.end()) gp_fetch_js_cancel(it->second);
}

bool BrowserTabOpener::open(const std::string& url) {
    std::string address = url;
    if (auto path = AppServices::filePath(url)) {
        address = besidePageAddress(*path, app_.assetFolder(), app_.dataFolder());
        if (address.empty()) {
            Log::error("Cannot open " + url + " in a tab: not a file of the game");
            return false;
        }
    }
    if (gp_open_tab(address.c_str())) return true;
    Log::error("The browser did not open a tab for " + address + " (pop-ups blocked?)");
    return false;
}

void useBrowserServices(Engine& engine) {
    auto& app = AppServices::of(engine);
    // Both objects keep a reference to app, so it must outlive them.
    app.setWebBackend(std::make_shared<FetchWebBackend>(app));
    app.setBrowser(std::make_shared<BrowserTabOpener>(app));
    auto& downloads = ImageDownloads::of(engine);
    downloads.workerThread = false;
    downloads.fetchMissingFiles = true;
    useFrameWebView(engine);
}

}  // namespace gp

#endif
