// The libcurl web backend: a few worker threads fetch http(s) and local files off the game thread.
// libcurl (and the TLS, HTTP/2 and directory libraries it pulls in) is loaded with the first
// request rather than at start: most runs fetch nothing, and a machine without it still plays,
// its downloads failing with their usual notice.
#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/services/app_services.h"

namespace gp {

namespace {

// The few libcurl calls the backend makes, looked up in the loaded library.
struct CurlApi {
    // decltype only names each function, so these pointers get the exact libcurl signatures from
    // the header without linking against the library. They stay null until loadCurl fills them.
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) init = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_easy_strerror) strerror = nullptr;
};

constexpr const char* kCurlLibrary = "libcurl.so.4";

// Loads libcurl once per process (GAMEPACK_LIBCURL may name another file); null, with one
// error line, when it cannot be loaded.
const CurlApi* loadCurl() {
    // Shared by every backend in the process. The mutex keeps two of them from running
    // curl_global_init at once, and `tried` makes a failure final: later calls return the same
    // null with no new load and no second error line.
    static std::mutex mutex;
    static bool tried = false;
    static CurlApi api;
    static const CurlApi* loaded = nullptr;
    std::lock_guard lock(mutex);
    if (tried) return loaded;
    tried = true;
    const char* env = std::getenv("GAMEPACK_LIBCURL");
    const std::string file = env && *env ? env : kCurlLibrary;
    // RTLD_NOW binds the library's symbols during the load, so an unresolved one fails here with a
    // message and not in the middle of a transfer. The handle is never closed, as the pointers in
    // api lead into the library.
    void* lib = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        Log::error("downloads are off: cannot load " + file + " (" + (why ? why : "not found") +
                   ")");
        return nullptr;
    }
    auto find = [lib](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
        return fn != nullptr;
    };
    // The chain stops at the first name it cannot find and leaves the rest null. A half-filled api
    // is never handed out, since loaded is set only after all seven lookups and the global start
    // have succeeded.
    bool all = find(api.globalInit, "curl_global_init") && find(api.init, "curl_easy_init") &&
               find(api.setopt, "curl_easy_setopt") && find(api.perform, "curl_easy_perform") &&
               find(api.getinfo, "curl_easy_getinfo") && find(api.cleanup, "curl_easy_cleanup") &&
               find(api.strerror, "curl_easy_strerror");
    if (!all) {
        Log::error("downloads are off: " + file + " lacks the libcurl calls we use");
        return nullptr;
    }
    if (api.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        Log::error("downloads are off: libcurl did not start");
        return nullptr;
    }
    loaded = &api;
    return loaded;
}

}  // namespace

struct CurlWebBackend::Impl {
    // A queued request owns copies of all it needs, as the caller's url may be gone when a worker
    // gets to it. The limits are already merged with the backend's own.
    struct Job {
        uint64_t id;
        std::string url;
        std::function<void(WebResponse)> done;
        long connectTimeout, totalTimeout;
        size_t maxBytes;
        long lowSpeedBytes, lowSpeedTime;
        WebProgress progress;
    };
    // Guards queue and cancelled, and the first start of the workers. It is not recursive:
    // isCancelled takes it, so run must let go of it before fetch, whose progress callback asks
    // isCancelled.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;
    std::unordered_set<uint64_t> cancelled;
    std::atomic<bool> stopping{false};
    std::vector<std::thread> workers;
    int workerCount = 1;
    const CurlApi* curl = nullptr;  // set before the workers start

    // Handed to both libcurl callbacks as their user pointer. It lives on fetch's stack and points
    // at the response and job there, so it is valid only while that fetch runs.
    struct Transfer {
        Impl* impl;
        uint64_t id;
        std::vector<uint8_t>* body;
        size_t maxBytes;
        const WebProgress* progress;
        CURL* handle;
        bool http;
        bool tooBig = false;
        curl_off_t reported = -1;
    };

    bool isCancelled(uint64_t id) {
        std::lock_guard lock(mutex);
        return cancelled.count(id) > 0;
    }

    // Refuses a whole chunk that would pass the limit: with maxBytes 100 and 90 bytes held, 10
    // more still fit and 11 stop the transfer. This also bounds answers that declare no length,
    // which CURLOPT_MAXFILESIZE_LARGE cannot judge beforehand.
    static size_t onData(char* data, size_t size, size_t n, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t bytes = size * n;
        if (t->body->size() + bytes > t->maxBytes) {
            t->tooBig = true;
            return 0;  // makes curl stop with a write error
        }
        t->body->insert(t->body->end(), data, data + bytes);
        return bytes;
    }

    static int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(user);
        // curl calls this often with nothing new; only fresh bytes are worth a report, and
        // only those of the answer itself (not of an error page or a redirect on the way).
        long code = 0;
        if (t->http) t->impl->curl->getinfo(t->handle, CURLINFO_RESPONSE_CODE, &code);
        bool answer = !t->http || (code >= 200 && code < 300);
        if (*t->progress && answer && now != t->reported && now > 0) {
            t->reported = now;
            (*t->progress)(static_cast<uint64_t>(now),
                           static_cast<uint64_t>(std::max<curl_off_t>(total, 0)));
        }
        // A nonzero return ends perform with CURLE_ABORTED_BY_CALLBACK. This is how cancel and the
        // destructor reach a transfer that is already running.
        return t->impl->stopping.load() || t->impl->isCancelled(t->id) ? 1 : 0;
    }

    WebResponse fetch(const Job& job) {
        const std::string& url = job.url;
        const size_t maxBytes = job.maxBytes;
        WebResponse r;
        r.url = url;
        CURL* h = curl->init();
        if (!h) {
            r.error = "could not start a transfer";
            return r;
        }
        char errbuf[CURL_ERROR_SIZE] = {0};
        Transfer t{this, job.id, &r.body, maxBytes, &job.progress, h, url.rfind("http", 0) == 0};
        curl->setopt(h, CURLOPT_URL, url.c_str());
        curl->setopt(h, CURLOPT_ERRORBUFFER, errbuf);
        // setopt is variadic and converts nothing, so plain numbers must be passed as long, hence
        // 1L and the long fields of Job. NOSIGNAL keeps libcurl's timeouts from using signals,
        // which do not mix with several threads.
        curl->setopt(h, CURLOPT_NOSIGNAL, 1L);
        // Only the schemes the service allows, and redirects never into local files.
        curl->setopt(h, CURLOPT_PROTOCOLS_STR, "http,https,file");
        curl->setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl->setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl->setopt(h, CURLOPT_MAXREDIRS, 5L);
        curl->setopt(h, CURLOPT_CONNECTTIMEOUT, job.connectTimeout);
        curl->setopt(h, CURLOPT_TIMEOUT, job.totalTimeout);
        curl->setopt(h, CURLOPT_LOW_SPEED_LIMIT, job.lowSpeedBytes);
        curl->setopt(h, CURLOPT_LOW_SPEED_TIME, job.lowSpeedTime);
        curl->setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl->setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        curl->setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
        curl->setopt(h, CURLOPT_USERAGENT, "gamepack/1.0");
        curl->setopt(h, CURLOPT_ACCEPT_ENCODING, "");
        curl->setopt(h, CURLOPT_WRITEFUNCTION, &Impl::onData);
        curl->setopt(h, CURLOPT_WRITEDATA, &t);
        // libcurl leaves the progress callback off by default; without this line there would be no
        // reports and no way to stop a running transfer.
        curl->setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl->setopt(h, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
        curl->setopt(h, CURLOPT_XFERINFODATA, &t);
        CURLcode rc = curl->perform(h);
        long status = 0;
        // The status belongs to the handle, so it is read before cleanup.
        curl->getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        curl->cleanup(h);
        r.status = status;
        if (rc != CURLE_OK) {
            // A refusal by onData comes back as a plain write error, so only tooBig tells it from
            // other failed writes; a declared size over the limit has its own code.
            if (t.tooBig || rc == CURLE_FILESIZE_EXCEEDED)
                r.error = "response larger than " + std::to_string(maxBytes) + " bytes";
            else if (rc == CURLE_ABORTED_BY_CALLBACK)
                r.error = "cancelled";
            else
                r.error = errbuf[0] ? errbuf : curl->strerror(rc);
            r.body.clear();
            return r;
        }
        bool isHttp = url.rfind("http", 0) == 0;
        if (isHttp && (status < 200 || status >= 300)) {
            r.error = "HTTP " + std::to_string(status);
            return r;  // the body (an error page) is kept for logs
        }
        r.ok = true;
        return r;
    }

    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping.load() || !queue.empty(); });
                // Checked before the queue, so shutdown begins none of the jobs still waiting.
                if (stopping.load()) return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            WebResponse r;
            if (isCancelled(job.id)) {
                r.url = job.url;
                r.error = "cancelled";
            } else {
                r = fetch(job);
            }
            {
                std::lock_guard lock(mutex);
                cancelled.erase(job.id);
            }
            // Called without the lock, so done may start or cancel requests on this backend.
            job.done(std::move(r));
        }
    }
};

CurlWebBackend::CurlWebBackend(int workers) : impl_(std::make_shared<Impl>()) {
    // libcurl and the workers wait for the first request.
    impl_->workerCount = std::clamp(workers, 1, 8);
}

CurlWebBackend::~CurlWebBackend() {
    {
        std::lock_guard lock(impl_->mutex);
        // Set under the lock although it is atomic: a worker between testing the condition and
        // falling asleep would otherwise miss the notify, and join would wait forever.
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    for (auto& w : impl_->workers) w.join();
}

void CurlWebBackend::start(uint64_t id, const std::string& url,
                           std::function<void(WebResponse)> done) {
    startWith(id, url, WebLimits{}, {}, std::move(done));
}

void CurlWebBackend::startWith(uint64_t id, const std::string& url, const WebLimits& asked,
                               WebProgress progress, std::function<void(WebResponse)> done) {
    const WebLimits l = asked.orElse(limits);
    Impl::Job job{id,
                  url,
                  std::move(done),
                  l.connectTimeoutSeconds,
                  l.totalTimeoutSeconds,
                  l.maxBytes,
                  l.lowSpeedBytesPerSecond,
                  l.lowSpeedSeconds,
                  std::move(progress)};
    {
        std::lock_guard lock(impl_->mutex);
        // The lock is held through the load, so two first requests cannot both start workers.
        // Without the library, workers stays empty and each later request gets the remembered null
        // from loadCurl.
        if (impl_->workers.empty() && (impl_->curl = loadCurl()))
            for (int i = 0; i < impl_->workerCount; ++i)
                impl_->workers.emplace_back([impl = impl_.get()] { impl->run(); });
        if (impl_->curl) {
            impl_->queue.push_back(std::move(job));
            impl_->wake.notify_one();
            return;
        }
    }
    // No libcurl: the request fails like one without a network.
    WebResponse r;
    // job is still whole here, as it is moved only on the branch that returns. done runs on the
    // caller's thread, before startWith returns.
    r.url = job.url;
    r.error = "downloads are off (no libcurl)";
    job.done(std::move(r));
}

// Only leaves a mark, which a worker looks for when it takes the job and at each progress
// callback. A job stopped by it still calls done, with the error "cancelled".
void CurlWebBackend::cancel(uint64_t id) {
    std::lock_guard lock(impl_->mutex);
    impl_->cancelled.insert(id);
}

}  // namespace gp
