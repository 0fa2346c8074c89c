// The libcurl web backend: a few worker threads fetch http(s) and local files off the game thread.
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "platform/app.h"

namespace gp {

// Worker threads share one job queue: each takes a job, runs it as a blocking curl transfer and
// calls its done callback on that same worker thread. The mutex guards the queue and the cancelled
// ids; stopping is atomic, so a running transfer can read it without the lock. Cancelling only
// records an id, which is noticed before the fetch begins or by the progress callback during it.
// Destruction sets stopping, wakes the workers and joins them, and jobs still queued then end
// without a call to done.
struct CurlWebBackend::Impl {
    struct Job {
        uint64_t id;
        std::string url;
        std::function<void(WebResponse)> done;
        long connectTimeout, totalTimeout;
        size_t maxBytes;
        long lowSpeedBytes, lowSpeedTime;
        WebProgress progress;
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;
    // Ids asked to stop; the worker erases a job's id once that job has ended, whatever the
    // outcome.
    std::unordered_set<uint64_t> cancelled;
    std::atomic<bool> stopping{false};
    std::vector<std::thread> workers;

    struct Transfer {
        Impl* impl;
        uint64_t id;
        // Points into the response fetch is building, so it is valid only while that call runs.
        std::vector<uint8_t>* body;
        size_t maxBytes;
        const WebProgress* progress;
        CURL* handle;
        bool http;
        bool tooBig = false;
        // Last byte count passed to the progress callback; -1 matches no real count.
        curl_off_t reported = -1;
    };

    bool isCancelled(uint64_t id) {
        std::lock_guard lock(mutex);
        return cancelled.count(id) > 0;
    }

    // Counts the bytes actually delivered, so the limit also holds when the server announces no
    // size. With a limit of 100 and 90 bytes stored, a chunk of 10 is accepted and one of 11 ends
    // the transfer.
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
        // Local files have no HTTP status, so their bytes count as the answer without this lookup.
        if (t->http) curl_easy_getinfo(t->handle, CURLINFO_RESPONSE_CODE, &code);
        bool answer = !t->http || (code >= 200 && code < 300);
        if (*t->progress && answer && now != t->reported && now > 0) {
            t->reported = now;
            (*t->progress)(static_cast<uint64_t>(now),
                           static_cast<uint64_t>(std::max<curl_off_t>(total, 0)));
        }
        // A non-zero return makes curl abort the transfer, which fetch reports as "cancelled";
        // shutdown ends running transfers the same way.
        return t->impl->stopping.load() || t->impl->isCancelled(t->id) ? 1 : 0;
    }

    WebResponse fetch(const Job& job) {
        const std::string& url = job.url;
        const size_t maxBytes = job.maxBytes;
        WebResponse r;
        r.url = url;
        CURL* h = curl_easy_init();
        if (!h) {
            r.error = "could not start a transfer";
            return r;
        }
        char errbuf[CURL_ERROR_SIZE] = {0};
        Transfer t{this, job.id, &r.body, maxBytes, &job.progress, h, url.rfind("http", 0) == 0};
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
        // Keeps curl from using signals for its timeouts, which is needed when transfers run on
        // several threads.
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        // Only the schemes the service allows, and redirects never into local files.
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https,file");
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, job.connectTimeout);
        curl_easy_setopt(h, CURLOPT_TIMEOUT, job.totalTimeout);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, job.lowSpeedBytes);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, job.lowSpeedTime);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        // Refuses an oversized answer up front when its size is known; onData covers the other
        // cases.
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
        curl_easy_setopt(h, CURLOPT_USERAGENT, "gamepack/1.0");
        curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Impl::onData);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
        // Curl leaves progress calls off by default; without this line neither cancelling nor
        // shutdown could interrupt a transfer.
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
        CURLcode rc = curl_easy_perform(h);
        long status = 0;
        // The status has to be read before cleanup frees the handle.
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(h);
        r.status = status;
        if (rc != CURLE_OK) {
            // tooBig is checked first because curl itself reports that stop only as a write error.
            if (t.tooBig || rc == CURLE_FILESIZE_EXCEEDED)
                r.error = "response larger than " + std::to_string(maxBytes) + " bytes";
            else if (rc == CURLE_ABORTED_BY_CALLBACK)
                r.error = "cancelled";
            else
                r.error = errbuf[0] ? errbuf : curl_easy_strerror(rc);
            // A failed transfer may have left part of the data, which must not pass for a whole
            // answer.
            r.body.clear();
            return r;
        }
        // For a local file the curl result alone decides success, since there is no status to
        // judge.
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
                // Stopping is tested before the queue is touched, so shutdown does not wait for
                // the remaining jobs to be fetched.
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
            // Called with the mutex released, so the callback can start or cancel other requests
            // without deadlocking.
            job.done(std::move(r));
        }
    }
};

CurlWebBackend::CurlWebBackend(int workers) : impl_(std::make_shared<Impl>()) {
    static std::once_flag once;
    // Curl's global setup runs once per process, before the first worker exists, however many
    // backends are made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // At least one worker is needed to drain the queue: 0 becomes 1, and 20 becomes 8.
    workers = std::clamp(workers, 1, 8);
    for (int i = 0; i < workers; ++i)
        impl_->workers.emplace_back([impl = impl_.get()] { impl->run(); });
}

CurlWebBackend::~CurlWebBackend() {
    {
        // Setting the flag under the mutex keeps a worker from testing its wait condition just
        // before the change and then sleeping through the notification.
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    for (auto& w : impl_->workers) w.join();
}

void CurlWebBackend::start(uint64_t id, const std::string& url,
                           std::function<void(WebResponse)> done) {
    startWith(id, url, WebLimits{}, {}, std::move(done));
}

void CurlWebBackend::startWith(uint64_t id, const std::string& url, const WebLimits& limits,
                               WebProgress progress, std::function<void(WebResponse)> done) {
    // A limit of zero or less means the request sets none, so the backend's own value applies.
    auto pick = [](auto own, auto fallback) { return own > 0 ? own : fallback; };
    Impl::Job job{id,
                  url,
                  std::move(done),
                  pick(limits.connectTimeoutSeconds, connectTimeoutSeconds),
                  pick(limits.totalTimeoutSeconds, totalTimeoutSeconds),
                  pick(limits.maxBytes, maxBytes),
                  pick(limits.lowSpeedBytesPerSecond, lowSpeedBytesPerSecond),
                  pick(limits.lowSpeedSeconds, lowSpeedSeconds),
                  std::move(progress)};
    {
        std::lock_guard lock(impl_->mutex);
        impl_->queue.push_back(std::move(job));
    }
    impl_->wake.notify_one();
}

// A job still in the queue keeps its place; when a worker reaches it, done receives "cancelled"
// without a transfer.
void CurlWebBackend::cancel(uint64_t id) {
    std::lock_guard lock(impl_->mutex);
    impl_->cancelled.insert(id);
}

}  // namespace gp
