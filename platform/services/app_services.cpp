// App services: quit, browser, reachability, folders, checked file access and web requests.
#include "platform/services/app_services.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include "platform/core/log.h"
#include "platform/services/ads.h"
#include "platform/services/web_services.h"
#include "platform/services/webview.h"

// Connects the game to the world outside it: opening pages, reading and writing files in two
// folders, and fetching addresses through an exchangeable backend. A request gets an id and a
// place in pending_ before the backend sees it; the backend's callbacks, on whatever thread, only
// post entries to the shared inbox_. deliver takes these out on the game thread, matches them to
// pending_ by id and runs the game's callbacks. The inbox_ mutex is the only lock, so the
// service's other state belongs to the game thread. File access and local requests first pass
// isInside, which compares resolved paths.
extern char** environ;

namespace gp {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string s) {
    // The cast to unsigned char is needed: tolower is undefined for the negative values that bytes
    // above 0x7f have where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Only s is lowered, so prefix must be given in lower case or it can never match.
bool startsWithNoCase(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && lower(s.substr(0, prefix.size())) == prefix;
}

// An http(s) address with a host, and nothing a browser or curl could misread.
bool isWebAddress(const std::string& url) {
    std::string rest;
    if (startsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else if (startsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else
        return false;
    if (rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#') return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;  // spaces and control characters
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The local path an address names: "file://" + path (percent-decoded) or a plain path.
// nullopt for anything with another scheme.
std::optional<std::string> localPathOf(const std::string& url) {
    if (startsWithNoCase(url, "file://")) {
        std::string enc = url.substr(7);
        if (startsWithNoCase(enc, "localhost/")) enc = enc.substr(9);
        if (enc.empty() || enc[0] != '/') return std::nullopt;  // remote hosts are not files
        std::string out;
        for (size_t i = 0; i < enc.size(); ++i) {
            if (enc[i] == '?' || enc[i] == '#') break;
            // Decodes only a '%' followed by two hex digits: "%2F" gives 2 * 16 + 15 = 47, a '/'.
            // Any other '%' is kept as it stands. The i += 2 skips the digits, and the loop's own
            // step the '%'.
            if (enc[i] == '%' && i + 2 < enc.size()) {
                int h = hexValue(enc[i + 1]), l = hexValue(enc[i + 2]);
                if (h >= 0 && l >= 0) {
                    char c = static_cast<char>(h * 16 + l);
                    // A zero byte would end the path early in calls that take a C string, so the
                    // file opened would not be the one that was checked.
                    if (c == '\0') return std::nullopt;
                    out += c;
                    i += 2;
                    continue;
                }
            }
            out += enc[i];
        }
        return out;
    }
    // What is left is a plain path, which is not percent-decoded: "a%20b" names a file with those
    // very characters.
    if (url.find("://") != std::string::npos) return std::nullopt;
    if (url.empty() || url.find('\0') != std::string::npos) return std::nullopt;
    return url;
}

fs::path resolved(const std::string& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(fs::path(p), ec);
    if (ec) return fs::path(p).lexically_normal();
    // Follows the symbolic links of the parts that exist, so a link cannot lead outside.
    fs::path canon = fs::weakly_canonical(abs, ec);
    return ec ? abs.lexically_normal() : canon;
}

// A result for an object that is gone, or on its way out at the end of this frame, has no one
// left to use it.
bool ownerGone(Object* owner) {
    // Callers ask only when hasOwner_ is set, so null here means an owner that has since gone, not
    // a request made without one.
    if (!owner) return true;
    if (auto* o = dynamic_cast<GameObject*>(owner)) return o->destroying();
    if (auto* c = dynamic_cast<Component*>(owner))
        return !c->gameObject() || c->gameObject()->destroying();
    return false;
}

}  // namespace

std::string fileUrl(const std::string& absPath) {
    return "file://" + percentEncodedPath(absPath);
}

// Works byte by byte, so a UTF-8 "é" (C3 A9) becomes "%C3%A9". unsigned char matters: a negative
// value would give a wrong index from c >> 4. localPathOf undoes this encoding.
std::string percentEncodedPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// ---- Browser ----

bool SystemBrowser::open(const std::string& url) {
#ifdef __EMSCRIPTEN__
    // A page starts no programs; the browser build opens addresses in a new tab instead.
    Log::error("Could not start " + program_ + " to open " + url + ": not in a browser page");
    return false;
#else
    // The address is one argument of its own: no shell ever sees it.
    std::vector<std::string> args{program_, url};
    // posix_spawnp wants writable char pointers ending in a null. They point into args, which
    // therefore must not change or go away before the call returns.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself and does not report through errno. A zero means
    // only that the program was started; its exit status is collected below but not looked at.
    if (rc != 0) {
        Log::error("Could not start " + program_ + " to open " + url + ": " +
                   std::error_code(rc, std::generic_category()).message());
        return false;
    }
    // Reaped off the game thread; the browser may outlive its launcher by a long time.
    std::thread([pid] {
        int status = 0;
        // waitpid can be broken off by a signal before the child has ended; without the retry the
        // child would stay behind as a zombie.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
#endif
}

// ---- Scripted web backend ----

void ScriptedWebBackend::start(uint64_t id, const std::string& url,
                               std::function<void(WebResponse)> done) {
    // A scripted address calls done before start returns, on the caller's own thread, so callers
    // must be ready for the answer by then. The script entry is copied and stays for the next
    // request.
    requested.push_back(url);
    for (auto& [u, r] : script_)
        if (u == url) {
            WebResponse copy = r;
            copy.url = url;
            done(std::move(copy));
            return;
        }
    waiting_.push_back({id, url, std::move(done)});
}

void ScriptedWebBackend::respond(const std::string& url, std::string body, long status) {
    WebResponse r;
    r.url = url;
    r.status = status;
    r.ok = status >= 200 && status < 300;
    if (!r.ok) r.error = "HTTP " + std::to_string(status);
    r.body.assign(body.begin(), body.end());
    // One entry per address: a new script replaces the old one. Requests already waiting for the
    // address are not answered by this; that takes complete().
    std::erase_if(script_, [&](auto& e) { return e.first == url; });
    script_.emplace_back(url, std::move(r));
}

void ScriptedWebBackend::fail(const std::string& url, std::string error) {
    WebResponse r;
    r.url = url;
    r.error = std::move(error);
    std::erase_if(script_, [&](auto& e) { return e.first == url; });
    script_.emplace_back(url, std::move(r));
}

int ScriptedWebBackend::complete(const std::string& url, const WebResponse& response) {
    // The matches are moved out before any callback runs, because done may call start again. Such
    // a new request lands in waiting_ without upsetting the loop, and is left for a later
    // complete().
    std::vector<Waiting> hit;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->url == url) {
            hit.push_back(std::move(*it));
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& w : hit) {
        WebResponse copy = response;
        copy.url = url;
        w.done(std::move(copy));
    }
    return static_cast<int>(hit.size());
}

// ---- App services ----

AppServices::AppServices(Engine& engine)
    : engine_(engine),
      browser_(std::make_shared<RecordingBrowser>()),
      web_(std::make_shared<ScriptedWebBackend>()),
      inbox_(std::make_shared<Inbox>()) {
#ifdef GP_SOURCE_DIR
    assetFolder_ = std::string(GP_SOURCE_DIR) + "/assets";
#endif
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    // The user id in the name gives each user of a shared temp folder a folder of their own.
    // Nothing is created here; writeFile makes it when needed.
    dataFolder_ = (tmp / ("gamepack-data-" + std::to_string(getuid()))).string();
}

AppServices::~AppServices() {
    // Drop the backend first, so its workers stop before the requests they report to go.
    web_.reset();
}

AppServices& AppServices::of(Engine& engine) {
    if (auto* s = engine.service<AppServices>()) return *s;
    // A host that skipped installServices still gets working services.
    auto* s = engine.setService(std::make_shared<AppServices>(engine));
    // Registered as a frame service too, since answers are handed out from frameUpdate and settle.
    engine.addFrameService(s);
    return *s;
}

void AppServices::quit() {
    Log::info("Quit requested");
    engine_.requestQuit();
}

bool AppServices::openUrl(const std::string& url) {
    // Web pages, and the game's own pages among its assets or data; nothing else.
    bool ownPage = false;
    if (startsWithNoCase(url, "file://")) {
        auto local = localPathOf(url);
        // The check is made on the decoded path, so "%2e%2e" in the address counts as ".." here.
        ownPage = local && (isInside(*local, assetFolder_) || isInside(*local, dataFolder_));
        // Tests the address as written: a space in a file name has to arrive as "%20", just as
        // isWebAddress demands of web addresses.
        for (unsigned char c : url)
            if (c <= 0x20 || c == 0x7f) ownPage = false;
    }
    if (!isWebAddress(url) && !ownPage) {
        Log::error("Refused to open \"" + url +
                   "\" in the browser: only http and https addresses and the game's own pages");
        return false;
    }
    if (!browser_) {
        Log::error("No browser to open " + url);
        return false;
    }
    return browser_->open(url);
}

void AppServices::setDataFolder(std::string dir) {
    std::error_code ec;
    // Made absolute now, so a later change of the current directory does not move the folder. An
    // empty name stays empty, and isInside then finds nothing in it.
    if (!dir.empty() && fs::path(dir).is_relative()) {
        fs::path abs = fs::absolute(fs::path(dir), ec);
        if (!ec) dir = abs.lexically_normal().string();
    }
    dataFolder_ = std::move(dir);
}

void AppServices::setBrowser(std::shared_ptr<BrowserOpener> browser) {
    browser_ = std::move(browser);
}

bool AppServices::isInside(const std::string& path, const std::string& dir) {
    if (path.empty() || dir.empty()) return false;
    fs::path p = resolved(path), d = resolved(dir);
    // With dir "/a/data", the path "/a/data/x/y" gives "x/y" and is inside, "/a/database" gives
    // "../database" and is not, though it begins with the same letters. The folder itself gives
    // "." and does not count as inside.
    fs::path rel = p.lexically_relative(d);
    if (rel.empty()) return false;
    auto first = *rel.begin();
    // Compares the whole first component, so a file called "..notes" is still inside.
    return first != ".." && rel != ".";
}

bool readRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                     std::string& error) {
    // Opened without waiting, so a FIFO with no writer cannot hold the thread; then only a
    // regular file is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = false;
    // Asks about the open descriptor and not the path, so the node that is checked is the very one
    // that is read, even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        error = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        error = "a folder, not a file";
    } else if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
    } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        out.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        ok = true;
        // read may return less than asked for, so it is repeated until the size found by fstat is
        // reached. Bytes appended to the file since then are not read, which keeps the result
        // within maxBytes.
        while (ok && got < out.size()) {
            ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = std::strerror(errno);
                ok = false;
            } else if (n == 0) {
                break;  // it shrank while read: what it now holds
            }
            if (n > 0) got += static_cast<size_t>(n);
        }
        // Cuts off the part never filled: a file of 10 bytes that shrank to 6 gives 6 bytes and
        // still succeeds.
        out.resize(got);
    }
    ::close(fd);
    return ok;
}

std::optional<std::string> AppServices::filePath(const std::string& url) {
    if (!startsWithNoCase(url, "file://")) return std::nullopt;
    return localPathOf(url);
}

std::optional<std::vector<uint8_t>> AppServices::readFile(const std::string& path) const {
    if (!isInside(path, assetFolder_) && !isInside(path, dataFolder_)) {
        Log::error("Refused to read " + path + ": outside the asset and data folders");
        return std::nullopt;
    }
    // The asset and data folders hold small files: a bound keeps a stray huge file out.
    constexpr size_t kMaxFileBytes = 256u << 20;
    std::vector<uint8_t> bytes;
    std::string why;
    if (!readRegularFile(path, kMaxFileBytes, bytes, why)) {
        Log::error("Could not read " + path + ": " + why);
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> AppServices::readText(const std::string& path) const {
    auto bytes = readFile(path);
    if (!bytes) return std::nullopt;
    // The bytes are taken as they are, with no change of encoding or line ends.
    return std::string(bytes->begin(), bytes->end());
}

bool AppServices::writeFile(const std::string& path, const std::vector<uint8_t>& bytes) const {
    if (!isInside(path, dataFolder_)) {
        Log::error("Refused to write " + path + ": outside the data folder");
        return false;
    }
    // resolved follows links, so when path is a link inside the folder the rename below replaces
    // the file it points to and the link stays.
    fs::path target = resolved(path);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
        Log::error("Could not make folder " + target.parent_path().string() + ": " + ec.message());
        return false;
    }
    // Write beside the target and rename over it, so a crash leaves the old file or the new one.
    fs::path tmp = target;
    // Being in the same folder, the temporary file is on the same file system, which rename needs.
    // The process id keeps two running games from writing to one temporary file.
    tmp += ".tmp-" + std::to_string(getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (out)
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        // A full disk may show only when the buffered bytes go out, so they are flushed before the
        // stream is tested. The block then closes the file ahead of the rename.
        out.flush();
        if (!out) {
            out.close();
            fs::remove(tmp, ec);
            Log::error("Could not write " + target.string());
            return false;
        }
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        fs::remove(tmp, ec);
        Log::error("Could not write " + target.string() + ": " + ec.message());
        return false;
    }
    return true;
}

bool AppServices::writeText(const std::string& path, const std::string& text) const {
    return writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Goes by the address alone and does not look at reachability, so an allowed web address can still
// be refused by request() while offline. Its rules must stay the same as those in request().
bool AppServices::requestAllowed(const std::string& url) const {
    if (isWebAddress(url)) return true;
    auto local = localPathOf(url);
    return local && (isInside(*local, assetFolder_) || isInside(*local, dataFolder_));
}

std::shared_ptr<WebRequest> AppServices::request(const std::string& url,
                                                 std::function<void(const WebResponse&)> onDone,
                                                 Object* owner) {
    return request(url, WebLimits{}, {}, std::move(onDone), owner);
}

std::shared_ptr<WebRequest> AppServices::request(const std::string& url, const WebLimits& limits,
                                                 WebProgress onProgress,
                                                 std::function<void(const WebResponse&)> onDone,
                                                 Object* owner) {
    auto r = std::make_shared<WebRequest>();
    r->id_ = nextId_++;
    r->url_ = url;
    // deliver compares this with the current frame in a lockstep run, to hold back answers to
    // requests made in the same frame.
    r->frame_ = engine_.frameCount();
    r->onDone_ = std::move(onDone);
    r->onProgress_ = std::move(onProgress);
    if (owner) {
        r->owner_ = owner;
        // Remembered apart from owner_, so that a request with no owner can be told from one whose
        // owner has gone.
        r->hasOwner_ = true;
    }
    // Listed before anything can answer: deliver drops entries whose id is not in pending_, and
    // both a refusal and a scripted backend post theirs before this method returns.
    pending_.push_back(r);

    // Refusals still arrive between frames, like every other result.
    auto refuse = [&](std::string why) {
        Log::error("Web request for \"" + url + "\" refused: " + why);
        WebResponse resp;
        resp.url = url;
        resp.error = std::move(why);
        std::lock_guard lock(inbox_->mutex);
        inbox_->entries.push_back({r->id_, false, 0, 0, std::move(resp)});
    };  // no wake-up needed: the game thread is this one

    std::string target;
    if (isWebAddress(url)) {
        // Only web addresses need the network; local files are still served while it is down.
        if (!networkReachable()) {
            refuse("network not reachable");
            return r;
        }
        target = url;
    } else if (auto local = localPathOf(url);
               local && (isInside(*local, assetFolder_) || isInside(*local, dataFolder_))) {
        // The path is resolved and encoded again, so that '#', '?' and '%' in file names survive:
        // "a#1.txt" is sent as "a%231.txt" and not cut at the '#'.
        target = fileUrl(resolved(*local).string());
    } else {
        refuse("only http, https and files in the app's folders");
        return r;
    }
    if (!web_) {
        refuse("no web backend");
        return r;
    }
    // The callbacks hold the inbox weakly and never touch the service itself, so a backend that
    // outlives the service finds the inbox gone and drops its answer.
    std::weak_ptr<Inbox> inbox = inbox_;
    uint64_t id = r->id_;
    WebProgress progress;
    // Left empty when nobody listens, so a backend can skip the reports altogether. Reports do not
    // signal arrived either, as settle waits only for finished answers.
    if (r->onProgress_)
        progress = [inbox, id](uint64_t received, uint64_t total) {
            if (auto box = inbox.lock()) {
                std::lock_guard lock(box->mutex);
                box->entries.push_back({id, true, received, total, {}});
            }
        };
    web_->startWith(id, target, limits, std::move(progress), [inbox, id, url](WebResponse resp) {
        resp.url = url;  // callers see the address they asked for
        if (auto box = inbox.lock()) {
            {
                std::lock_guard lock(box->mutex);
                box->entries.push_back({id, false, 0, 0, std::move(resp)});
            }
            box->arrived.notify_all();
        }
    });
    return r;
}

void AppServices::cancel(const std::shared_ptr<WebRequest>& r) {
    if (!r) return;
    // Taking it off pending_ is what silences the request: deliver skips entries with an unknown
    // id, even those already in the inbox. Neither callback runs, and done() stays false.
    std::erase_if(pending_, [&](auto& p) { return p == r; });
    if (web_) web_->cancel(r->id_);
}

void AppServices::setWebBackend(std::shared_ptr<WebBackend> backend) {
    web_ = std::move(backend);
}

void AppServices::frameUpdate(Engine&) {
    deliver();
}

void AppServices::settle(Engine&) {
    // A scripted backend answers only when its test tells it to, so waiting here would block the
    // very thread that has to do so.
    if (!web_ || !web_->answersOnItsOwn() || pending_.empty()) return;
    std::vector<uint64_t> waiting;
    for (auto& r : pending_) waiting.push_back(r->id_);
    // Answers in held_ have already left the inbox and will not arrive again; counting them as
    // missing would make the wait endless.
    for (auto& e : held_)
        if (!e.progress) std::erase(waiting, e.id);
    std::unique_lock lock(inbox_->mutex);
    // The test also crosses off the ids it finds. It may see the same entries on every wake-up, as
    // they stay in the inbox for deliver, and erasing an id twice does nothing.
    inbox_->arrived.wait(lock, [&] {
        for (auto& e : inbox_->entries)
            if (!e.progress) std::erase(waiting, e.id);
        return waiting.empty();
    });
}

void AppServices::deliver() {
    std::vector<Inbox::Entry> done;
    {
        std::lock_guard lock(inbox_->mutex);
        // Taken out in one swap, so the callbacks run without the lock. They may call request(),
        // whose refusals take that same mutex.
        done.swap(inbox_->entries);
    }
    if (engine_.lockstep()) {
        // Answers to requests made in this frame wait for the next, however fast they came;
        // of a request's progress reports only the last is passed on, as their number depends
        // on how the bytes happened to arrive.
        done.insert(done.begin(), std::make_move_iterator(held_.begin()),
                    std::make_move_iterator(held_.end()));
        held_.clear();
        std::vector<Inbox::Entry> now;
        for (size_t i = 0; i < done.size(); ++i) {
            auto& e = done[i];
            auto it = std::find_if(pending_.begin(), pending_.end(),
                                   [&](auto& p) { return p->id_ == e.id; });
            if (it == pending_.end()) continue;  // cancelled
            // Asked in frame 7, an answer that is already there in frame 7 is held, and passed on
            // once the count is 8.
            if ((*it)->frame_ >= engine_.frameCount()) {
                held_.push_back(std::move(e));
                continue;
            }
            // Looks ahead for a newer report of the same request: of 100, 200 and 300 bytes in one
            // batch only 300 is kept. Only entries after i are searched, and those have not been
            // moved from yet.
            bool later = e.progress && std::any_of(done.begin() + static_cast<long>(i) + 1,
                                                   done.end(), [&](const Inbox::Entry& n) {
                                                       return n.id == e.id && n.progress;
                                                   });
            if (!later) now.push_back(std::move(e));
        }
        done = std::move(now);
    }
    for (auto& e : done) {
        // Looked up anew for each entry, because a callback run just before may have cancelled
        // this request or added others to pending_.
        auto it =
            std::find_if(pending_.begin(), pending_.end(), [&](auto& p) { return p->id_ == e.id; });
        if (it == pending_.end()) continue;  // cancelled
        // A copy of the shared pointer, so the request outlives its removal from pending_ even
        // when the game kept no handle to it.
        auto r = *it;
        if (e.progress) {
            if (r->hasOwner_ && ownerGone(r->owner_.get())) continue;
            if (r->onProgress_) r->onProgress_(e.received, e.total);
            continue;
        }
        pending_.erase(it);
        // Set before the owner test and the callback, so a routine polling done() sees the result
        // even when the callback is skipped.
        r->response_ = std::move(e.response);
        r->done_ = true;
        if (r->hasOwner_ && ownerGone(r->owner_.get())) continue;
        r->onProgress_ = nullptr;
        if (r->onDone_) {
            // Moved out so that the callback is freed after its one call; a callback that captured
            // its own request would otherwise keep both alive.
            auto fn = std::move(r->onDone_);
            fn(r->response_);
        }
    }
}

void useSystemServices(Engine& engine, bool windowed) {
#ifdef __EMSCRIPTEN__
    // The browser build: the page's fetch, new tabs and an in-page frame.
    useBrowserServices(engine);
    useHouseAds(engine);
    return;
#endif
    auto& app = AppServices::of(engine);
    // Set before the windowed test, so runs without a window fetch for real too.
    app.setWebBackend(std::make_shared<CurlWebBackend>());
    useHouseAds(engine);
    if (!windowed) return;
    // The desktop's browser and web view (the gamepack-webview helper).
    app.setBrowser(std::make_shared<SystemBrowser>());
    useNativeWebView(engine);
}

}  // namespace gp
