// The libcurl web backend against a local server: a server that drips bytes is cut off by the
// low-speed limit instead of holding a worker until the overall timeout.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/core/log.h"
#include "platform/host/headless.h"
#include "platform/services/app_services.h"
#include "tests/platform/services/local_server.h"

using namespace gp;

TEST(CurlWebBackend, DripBelowOneKilobyteASecondFailsOnTheLowSpeedLimit) {
    HeadlessHost host;
    gp::testing::LocalServer server;
    server.drip("/drip", std::chrono::milliseconds(250));
    ASSERT_TRUE(server.start());
    auto& app = AppServices::of(host.engine());
    auto backend = std::make_shared<CurlWebBackend>();
    ASSERT_LT(backend->limits.lowSpeedSeconds, backend->limits.totalTimeoutSeconds);
    app.setWebBackend(backend);

    auto r = app.request(server.url("/drip"));
    // Bounded wait well past the low-speed window; nothing is asserted on the time it took.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(50);
    while (!r->done() && std::chrono::steady_clock::now() < until) {
        host.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(r->done());
    EXPECT_FALSE(r->response().ok);
    // curl names the limit that ended it: fewer than 1024 bytes a second for 10 seconds.
    EXPECT_NE(r->response().error.find("too slow"), std::string::npos) << r->response().error;
    EXPECT_NE(r->response().error.find("1024 bytes/sec"), std::string::npos);
    EXPECT_NE(r->response().error.find("10 seconds"), std::string::npos);
}

// Without libcurl the game goes on: requests fail at once like any failed download, with one
// log line that names the missing library. Run in a fresh process, since the library is loaded
// (or not) once per process.
TEST(CurlWebBackend, MissingLibcurlFailsRequestsWithOneClearLogLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("GAMEPACK_LIBCURL", "libcurl-not-installed.so.4", 1);
            HeadlessHost host;
            auto& app = AppServices::of(host.engine());
            app.setWebBackend(std::make_shared<CurlWebBackend>());
            auto first = app.request("https://example.invalid/levels.json");
            auto second = app.request("https://example.invalid/picture.png");
            host.step();
            bool failed = first->done() && !first->response().ok && second->done() &&
                          !second->response().ok &&
                          first->response().error.find("libcurl") != std::string::npos;
            int lines = 0;
            for (const auto& l : Log::lines())
                lines += l.text.find("cannot load libcurl-not-installed.so.4") != std::string::npos;
            std::exit(failed && lines == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
