// A web server on 127.0.0.1 for tests (cpp-httplib), on a free port, stopped with the test.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace gp::testing {

class LocalServer {
public:
    httplib::Server server;
    /// Set when the server stops, so handlers that drip can end.
    std::atomic<bool> stopping{false};
    /// Requests answered so far (any path).
    std::atomic<int> requests{0};

    LocalServer() {
        server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
            ++requests;
            return httplib::Server::HandlerResponse::Unhandled;
        });
    }
    ~LocalServer() { stop(); }

    /// Binds to a free port and serves on a thread of its own; false when it cannot bind.
    bool start() {
        port_ = server.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
        thread_ = std::thread([this] { server.listen_after_bind(); });
        for (int i = 0; i < 2000 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return server.is_running();
    }
    void stop() {
        stopping = true;
        server.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    /// A body sent one byte every `gap`, chunked, until the client goes away or `limit` bytes.
    void drip(const std::string& path, std::chrono::milliseconds gap, size_t limit = 100000) {
        server.Get(path, [this, gap, limit](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/octet-stream",
                [this, gap, limit](size_t offset, httplib::DataSink& sink) {
                    if (stopping || offset >= limit) {
                        sink.done();
                        return true;
                    }
                    std::this_thread::sleep_for(gap);
                    return !stopping && sink.is_writable() && sink.write("x", 1);
                });
        });
    }

private:
    int port_ = 0;
    std::thread thread_;
};

}  // namespace gp::testing
