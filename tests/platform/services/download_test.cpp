// Picture downloads into interface images: notices and their order, the real fetch against a
// local server, the limits, decoding checks, the cache and dropped targets.
#include "platform/services/download.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/host/headless.h"
#include "tests/platform/services/local_server.h"

using namespace gp;
namespace fs = std::filesystem;

namespace {

// Runs picture downloads end to end: a test fills in a request, starts it, steps the headless host
// until the "end" notice, then compares the notices, the image's sprite and the cache with what it
// expects. The bytes come from shipped files, a local HTTP server or a scripted backend, and
// decoding passes through a wrapper that counts calls. Reading and decoding may run on a worker,
// while notices are expected on the game thread between frames, so the host must be stepped before
// results are read. The last test needs no host: it feeds byte strings to the header probe.
std::vector<uint8_t> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Built from a range, so zero bytes inside the picture are kept.
std::string asString(const std::vector<uint8_t>& b) {
    return std::string(b.begin(), b.end());
}

// A PNG signature and header chunk that claim a size, and nothing else.
std::string pngHeader(uint32_t w, uint32_t h) {
    std::string s = "\x89PNG\r\n\x1a\n";
    // The explicit length is needed because the literal starts with zero bytes. The chunk length
    // is 13: two sizes of 4 bytes and the 5 bytes of settings after them.
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    // PNG stores numbers with the highest byte first: 720 is written as 00 00 02 d0.
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
    // Eight bits per channel, colour with alpha, and zero for compression, filter and interlace.
    s += std::string("\x08\x06\0\0\0", 5);
    s += std::string(4, '\0');  // the checksum is never looked at before the size
    return s;
}

// Passes decoding on and counts it, so a test can see that nothing was decoded.
struct CountingDecoder : ImageDecoder {
    std::shared_ptr<ImageDecoder> real = makeSdlImageDecoder();
    // Atomic because decode() may run on the worker while the test reads or resets the count.
    std::atomic<int> calls{0};
    std::shared_ptr<Texture> decode(const uint8_t* d, size_t n, PictureFormat f,
                                    std::string& e) override {
        // Counted before the attempt, so a decode that fails counts as well; the damaged-picture
        // case relies on that.
        ++calls;
        return real->decode(d, n, f, e);
    }
    // Passed on so that the wrapped decoder also hears that its thread is ending.
    void threadEnding() override { real->threadEnding(); }
};

// What one download told its caller, in order.
struct Seen {
    // Successive progress reports are kept as one entry here, while percents holds each value.
    std::vector<std::string> notices;
    std::vector<int> percents;
    std::string error;
    // Stays -1 when "loaded" never came or the fixture's image was already gone.
    float alphaAtLoaded = -1;
    int offThread = 0;
};

// Joins a host using the real curl backend to a local server and an Image to fill. Tests change
// the service's limits and worker settings through downloads before they call start().
struct DownloadFixture : ::testing::Test {
    HeadlessHost host;
    fs::path root;
    AppServices* app = nullptr;
    ImageDownloads* downloads = nullptr;
    gp::testing::LocalServer server;
    std::shared_ptr<CountingDecoder> decoder = std::make_shared<CountingDecoder>();
    std::vector<uint8_t> png;  // a shipped picture
    Image* image = nullptr;
    // Taken while the fixture is built, on the same thread that later steps the host.
    std::thread::id gameThread = std::this_thread::get_id();

    void SetUp() override {
        root = fs::temp_directory_path() /
               ("gp-download-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        app = &AppServices::of(host.engine());
        // Only the data folder moves to a temporary place. The asset folder stays as it is,
        // because the tests read shipped pictures from it.
        app->setDataFolder((root / "data").string());
        app->setWebBackend(std::make_shared<CurlWebBackend>());
        downloads = &ImageDownloads::of(host.engine());
        downloads->setDecoder(decoder);
        png = readBytes(fs::path(app->assetFolder()) / "pictures" / "words_01.png");
        // readBytes() gives an empty vector for a file it cannot open, so a missing picture stops
        // the test here with a clear cause.
        ASSERT_GT(png.size(), 1000u);

        // Handlers read png on the server's side, so a test must not change it while the server
        // runs.
        server.server.Get("/pic.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(asString(png), "image/png");
        });
        ASSERT_TRUE(server.start());
        host.run([this] { image = createObject("picture")->addComponent<Image>(); });
    }
    void TearDown() override {
        // The server goes first, so that no handler is still using the fixture when its members
        // are destroyed.
        server.stop();
        fs::remove_all(root);
    }

    // The callbacks keep references to seen and to the fixture, so a Seen must live until its
    // download has ended. Each test may still change the returned request before starting it.
    PictureDef def(const std::string& url, Seen& seen) {
        PictureDef d;
        d.url = url;
        d.target = image;
        auto note = [this, &seen](std::string n) {
            // The comparison adds 0 or 1, so the sum is the number of notices that came on a wrong
            // thread.
            seen.offThread += std::this_thread::get_id() != gameThread;
            seen.notices.push_back(std::move(n));
        };
        d.onStarted = [note] { note("started"); };
        d.onProgress = [note, &seen](int p) {
            seen.percents.push_back(p);
            // Reports of 10, 55 and 100 in a row give one "progress", so whole notice lists can be
            // compared however many reports the transfer makes.
            if (seen.notices.empty() || seen.notices.back() != "progress") note("progress");
        };
        d.onDownloaded = [note] { note("downloaded"); };
        d.onLoaded = [this, note, &seen] {
            // Reads the fixture's image, not d.target. A test that sets another target gets the
            // alpha of this one, and one that clears image gets -1.
            seen.alphaAtLoaded = image ? image->color.a : -1;
            note("loaded");
        };
        d.onError = [note, &seen](const std::string& e) {
            seen.error = e;
            note("error");
        };
        d.onEnd = [note] { note("end"); };
        return d;
    }

    // Steps frames until the download has ended; bounded, with no assertion on how long.
    bool runUntilEnd(const Seen& seen, int maxMs = 30000) {
        // A steady clock, so setting the system time neither cuts nor stretches the wait.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (std::chrono::steady_clock::now() < until) {
            host.step();
            // "end" follows a failure as well as a success, so true says only that the download is
            // over. Callers look at the entry before it to tell "loaded" from "error".
            if (!seen.notices.empty() && seen.notices.back() == "end") return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    using Notices = std::vector<std::string>;
};

// Starts a picture in its first update; with `slowFrame`, that frame then takes a while, so
// that a quick worker is done before the frame's services run.
struct StartsInUpdate : Component {
    std::function<void()> startIt;
    bool slowFrame = false;
    bool started = false;
    void update() override {
        if (started) return;
        started = true;
        startIt();
        // Sleeps after the start, on the game thread, which holds the frame open while the worker
        // goes ahead.
        if (slowFrame) std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    GP_COMPONENT(StartsInUpdate, slowFrame)
};

// A decoder that takes its time, so the frame is over long before the worker is.
struct SlowDecoder : CountingDecoder {
    std::shared_ptr<Texture> decode(const uint8_t* d, size_t n, PictureFormat f,
                                    std::string& e) override {
        // Delays only the thread that decodes; the host can go on to the end of its frame
        // meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        return CountingDecoder::decode(d, n, f, e);
    }
};

// Each address runs twice: once with the frame held open for 150 ms so the worker wins, once with
// decoding held back by 80 ms so the frame wins. The frame offsets of both runs must be equal,
// which shows that delivery follows frames and not the clock.
TEST_F(DownloadFixture, InLockstepAResultLandsOnTheSameFrameHoweverQuickTheWorkerIs) {
    // A shipped file and a fetched one: each run's notices must come on the same frames
    // whether the worker beat the frame or the frame beat the worker.
    for (std::string url : {pictureUrl("words_01.png"), server.url("/pic.png")}) {
        // Entry 0 is the run with the quick worker, entry 1 the run with the slow one.
        std::vector<std::vector<uint64_t>> framesOf;
        for (bool quickWorker : {true, false}) {
            downloads->setDecoder(quickWorker ? std::shared_ptr<ImageDecoder>(decoder)
                                              : std::make_shared<SlowDecoder>());
            std::vector<uint64_t> frames;  // counted from the frame of the request
            uint64_t asked = 0;
            Seen seen;
            host.run([&] {
                // The new scene needs a new image, and def() takes its target from this member, so
                // it is set before the starter's first update.
                image = createObject("picture")->addComponent<Image>();
                auto* starter = createObject("starter")->addComponent<StartsInUpdate>();
                starter->slowFrame = quickWorker;
                starter->startIt = [&] {
                    asked = host.engine().frameCount();
                    PictureDef d = def(url, seen);
                    auto onLoaded = d.onLoaded;
                    // onLoaded is copied because its local is gone by the time the download calls
                    // back. frames and asked live in the loop body, which outlasts the download.
                    d.onLoaded = [&, onLoaded] {
                        frames.push_back(host.engine().frameCount() - asked);
                        onLoaded();
                    };
                    // Replaces the handler from def(), so "downloaded" is missing from the notices
                    // of this test. A full run leaves two offsets in frames: downloaded, then
                    // loaded.
                    d.onDownloaded = [&] { frames.push_back(host.engine().frameCount() - asked); };
                    downloads->start(d);
                };
            });
            // Bounded by frames and not by time, since the number of frames is what is measured.
            for (int f = 0; f < 20 && (seen.notices.empty() || seen.notices.back() != "end"); ++f)
                host.step();
            ASSERT_EQ(seen.notices.back(), "end") << url;
            EXPECT_EQ(seen.error, "") << url;
            framesOf.push_back(frames);
        }
        EXPECT_EQ(framesOf[0], framesOf[1]) << url;
        // Two empty lists would also be equal, so the comparison above counts only if something
        // was recorded.
        ASSERT_FALSE(framesOf[0].empty());
        EXPECT_GE(framesOf[0][0], 1u) << "never on the frame of the request";
    }
}

TEST_F(DownloadFixture, FetchFillsTheImageWithNoticesInOrderOnTheGameThread) {
    auto loading = std::make_shared<Texture>(4, 4, Color::white());
    Seen seen;
    PictureDef d = def(server.url("/pic.png"), seen);
    d.loadingPlaceholder = loading;
    d.fadeIn = 0.5f;
    downloads->start(d);
    EXPECT_TRUE(seen.notices.empty()) << "notices come between frames, not inside the call";
    // The placeholder is put in place by start() itself, before a frame has run or a notice has
    // come.
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->texture, loading);

    ASSERT_TRUE(runUntilEnd(seen));
    EXPECT_EQ(seen.notices, (Notices{"started", "progress", "downloaded", "loaded", "end"}));
    EXPECT_EQ(seen.offThread, 0);
    ASSERT_FALSE(seen.percents.empty());
    EXPECT_TRUE(std::is_sorted(seen.percents.begin(), seen.percents.end()));
    // adjacent_find returns the end when no two neighbours are equal. With the sorted check this
    // means strictly rising: 10, 55, 100 passes and 55, 55 does not.
    EXPECT_EQ(std::adjacent_find(seen.percents.begin(), seen.percents.end()), seen.percents.end());
    EXPECT_EQ(seen.percents.back(), 100);
    EXPECT_FLOAT_EQ(seen.alphaAtLoaded, 1.f);  // loaded only once faded in

    ASSERT_TRUE(image->sprite && image->sprite->texture);
    const Texture& shown = *image->sprite->texture;
    EXPECT_EQ(shown.width(), 720);
    EXPECT_EQ(shown.height(), 720);
    std::string err;
    // The same file decoded directly is the reference, so all pixels are compared and not just the
    // size.
    auto direct = makeSdlImageDecoder()->decode(png.data(), png.size(), PictureFormat::Png, err);
    ASSERT_TRUE(direct) << err;
    EXPECT_EQ(shown.pixels(), direct->pixels());
    EXPECT_EQ(downloads->active(), 0u);

    // A JPEG, told by its signature though its address says .png.
    auto jpeg = readBytes(fs::path(app->assetFolder()) / ".." / "tests" / "platform" / "services" /
                          "fixtures" / "red_16x8.jpg");
    // The content type is as wrong as the extension; only the bytes say JPEG.
    server.server.Get("/photo.png", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(asString(jpeg), "image/png");
    });
    Seen photo;
    downloads->start(def(server.url("/photo.png"), photo));
    ASSERT_TRUE(runUntilEnd(photo));
    // "end" is last, so the entry before it tells the outcome. The tests below use this index in
    // the same way.
    ASSERT_EQ(photo.notices[photo.notices.size() - 2], "loaded") << photo.error;
    const Texture& red = *image->sprite->texture;
    EXPECT_EQ(red.width(), 16);
    EXPECT_EQ(red.height(), 8);
    Color c = red.pixel(8, 4);
    // JPEG loses detail, so the colour may be off by 0.05, about 13 steps of 255.
    EXPECT_NEAR(c.r, 200 / 255.f, 0.05f);
    EXPECT_NEAR(c.g, 40 / 255.f, 0.05f);
}

TEST_F(DownloadFixture, FailuresEndWithAReadableErrorAndLeaveThePlaceholder) {
    std::string damaged = asString(png);
    // XOR with a mask that is not zero changes each of the 64 bytes. Length and header stay right,
    // so the picture passes the early checks and fails only in the decoder.
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 64; ++i) damaged[i] ^= 0x5a;
    auto& s = server.server;
    s.Get("/damaged.png", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(damaged, "image/png");
    });
    s.Get("/huge.png", [](const httplib::Request&, httplib::Response& res) {
        // The header claims ten thousand million pixels with 2000 bytes behind it. It must be
        // refused by the claimed size, before memory is taken for the pixels.
        res.set_content(pngHeader(100000, 100000) + std::string(2000, '\0'), "image/png");
    });
    s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html>not a picture</html>", "image/png");
    });
    s.Get("/loop",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    s.Get("/to-file", [this](const httplib::Request&, httplib::Response& res) {
        // The file itself is a good picture in the asset folder, so only the jump from a web
        // address to a local file can be the reason for the failure.
        res.set_redirect("file://" + app->assetFolder() + "/pictures/words_01.png");
    });
    // One byte more than 10 MiB: 10,485,761.
    std::string big((10u << 20) + 1, 'x');
    s.Get("/declared", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(big, "image/png");
    });
    s.Get("/chunked", [&](const httplib::Request&, httplib::Response& res) {
        // Sent in chunks, so no total length is announced and the excess shows only as the bytes
        // come in. "/declared" sends the same bytes with their length.
        res.set_chunked_content_provider("image/png", [&](size_t offset, httplib::DataSink& sink) {
            if (offset >= big.size()) {
                sink.done();
                return true;
            }
            // 160 pieces of 65,536 bytes, then a last piece of one byte.
            size_t n = std::min<size_t>(64 * 1024, big.size() - offset);
            return sink.write(big.data() + offset, n);
        });
    });
    server.drip("/slow", std::chrono::milliseconds(200));
    // The low-speed limit of 1 second comes well before the overall 4, so "/slow" must fail as too
    // slow and not as timed out.
    downloads->lowSpeedSeconds = 1;
    downloads->totalTimeoutSeconds = 4;

    // errorHas is a part of the message, and decodes says whether the decoder may be reached at
    // all.
    struct Case {
        std::string url, errorHas;
        bool decodes;
    };
    std::vector<Case> cases = {
        {server.url("/missing.png"), "404", false},
        {server.url("/text"), "not a PNG or JPEG", false},
        {server.url("/damaged.png"), "damaged picture", true},
        {server.url("/huge.png"), "100000 x 100000", false},
        {server.url("/loop"), "redirect", false},
        {server.url("/to-file"), "file", false},
        {server.url("/declared"), "larger than", false},
        {server.url("/chunked"), "larger than", false},
        {server.url("/slow"), "too slow", false},
        {"ftp://127.0.0.1/pic.png", "unsupported address", false},
        {"file:///etc/hostname", "asset and data folders", false},
    };
    auto loading = std::make_shared<Texture>(2, 2, Color::white());
    for (auto& c : cases) {
        // The decoder is shared by all cases, so its count starts again for each.
        decoder->calls = 0;
        Seen seen;
        PictureDef d = def(c.url, seen);
        d.loadingPlaceholder = loading;
        downloads->start(d);
        ASSERT_TRUE(runUntilEnd(seen)) << c.url;
        EXPECT_EQ(seen.notices.front(), "started") << c.url;
        EXPECT_EQ(seen.notices.back(), "end") << c.url;
        EXPECT_EQ(seen.notices[seen.notices.size() - 2], "error") << c.url;
        EXPECT_EQ(std::count(seen.notices.begin(), seen.notices.end(), "loaded"), 0) << c.url;
        EXPECT_NE(seen.error.find(c.errorHas), std::string::npos) << c.url << ": " << seen.error;
        EXPECT_EQ(decoder->calls > 0, c.decodes) << c.url;
        // No error placeholder is set, so the loading placeholder must still be there after the
        // failure.
        EXPECT_EQ(image->sprite->texture, loading) << c.url;
    }

    // An error page is no progress of the picture.
    server.server.Get("/gone.png", [](const httplib::Request&, httplib::Response& res) {
        res.status = 410;
        res.set_content(std::string(50000, 'x'), "text/html");
    });
    Seen gone;
    downloads->start(def(server.url("/gone.png"), gone));
    ASSERT_TRUE(runUntilEnd(gone));
    // The 50,000 bytes of the error page did arrive, yet they give no "progress" notice.
    EXPECT_EQ(gone.notices, (Notices{"started", "error", "end"}));
    EXPECT_NE(gone.error.find("410"), std::string::npos) << gone.error;

    // A server fast enough for the low-speed limit still ends at the overall timeout.
    downloads->lowSpeedBytesPerSecond = 1;
    // Low speed would need 30 seconds to trip, so at 2 seconds only the overall limit can end this
    // one.
    downloads->lowSpeedSeconds = 30;
    downloads->totalTimeoutSeconds = 2;
    Seen slow;
    downloads->start(def(server.url("/slow"), slow));
    ASSERT_TRUE(runUntilEnd(slow));
    EXPECT_EQ(slow.notices[slow.notices.size() - 2], "error");
    EXPECT_NE(slow.error.find("timed out"), std::string::npos) << slow.error;

    // With an error placeholder the image shows it instead.
    auto broken = std::make_shared<Texture>(3, 3, Color::black());
    Seen seen;
    PictureDef d = def(server.url("/missing.png"), seen);
    d.errorPlaceholder = broken;
    downloads->start(d);
    ASSERT_TRUE(runUntilEnd(seen));
    EXPECT_EQ(image->sprite->texture, broken);
}

TEST_F(DownloadFixture, CachedCopyLoadsWithoutARequestAndTheCacheStaysBounded) {
    Seen first, second;
    PictureDef d = def(server.url("/pic.png"), first);
    d.cache = true;
    downloads->start(d);
    ASSERT_TRUE(runUntilEnd(first));
    EXPECT_EQ(first.notices.back(), "end");
    EXPECT_EQ(server.requests, 1);
    std::string cached = downloads->cachePath(server.url("/pic.png"));
    ASSERT_TRUE(fs::is_regular_file(cached));
    // The copy holds the bytes as the server sent them, not a picture encoded anew.
    EXPECT_EQ(readBytes(cached), png);
    // No temporary file may be left beside the finished copy.
    for (auto& e : fs::directory_iterator(downloads->cacheFolder()))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();

    // Emptied so that the texture found below can only come from the second download.
    image->sprite = nullptr;
    PictureDef again = def(server.url("/pic.png"), second);
    again.cache = true;
    downloads->start(again);
    ASSERT_TRUE(runUntilEnd(second));
    // There is no "progress" here: nothing is transferred when the copy is read from disk.
    EXPECT_EQ(second.notices, (Notices{"started", "downloaded", "loaded", "end"}));
    EXPECT_EQ(server.requests, 1);
    ASSERT_TRUE(image->sprite && image->sprite->texture);
    EXPECT_EQ(image->sprite->texture->width(), 720);

    // Room for two copies: loading a, b, a again (now the most recent), then c drops b.
    for (auto* path : {"/a.png", "/b.png", "/c.png"})
        server.server.Get(path, [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(asString(png), "image/png");
        });
    // Two and a half pictures: two copies fit, and a third pushes one out.
    downloads->cacheLimitBytes = png.size() * 2 + png.size() / 2;
    // Otherwise the copy from the first part would take up room and change which one is dropped.
    fs::remove(cached);
    for (auto* path : {"/a.png", "/b.png", "/a.png", "/c.png"}) {
        Seen s;
        PictureDef p = def(server.url(path), s);
        p.cache = true;
        downloads->start(p);
        ASSERT_TRUE(runUntilEnd(s)) << path;
        ASSERT_EQ(s.notices[s.notices.size() - 2], "loaded") << path << " " << s.error;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // distinct use times
    }
    EXPECT_TRUE(fs::exists(downloads->cachePath(server.url("/a.png"))));
    EXPECT_FALSE(fs::exists(downloads->cachePath(server.url("/b.png"))));
    EXPECT_TRUE(fs::exists(downloads->cachePath(server.url("/c.png"))));
}

TEST_F(DownloadFixture, DestroyedTargetOrOwnerDropsTheRestOfTheDownload) {
    // The server holds every answer until the targets are gone, then sends the picture: frames
    // must go on while it holds, so this run does not wait for answers frame by frame.
    host.engine().setLockstep(false);
    // Set on the test's thread and read in the server's handlers, hence atomic.
    std::atomic<bool> release{false};
    server.server.Get("/hold", [&](const httplib::Request&, httplib::Response& res) {
        // Watching stopping as well lets a held handler leave when the server is shut down before
        // release is set, as after a failed assertion.
        while (!release && !server.stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        res.set_content(asString(png), "image/png");
    });
    Image *kept = nullptr, *other = nullptr;
    GameObject* owner = nullptr;
    host.run(
        [&] {
            image = createObject("picture")->addComponent<Image>();
            other = createObject("second")->addComponent<Image>();
            kept = createObject("kept")->addComponent<Image>();
            owner = createObject("owner");
        },
        "three pictures");
    // One download loses its target, one loses its owner while its target lives on, and the
    // control keeps both.
    Seen byTarget, byOwner, control;
    downloads->start(def(server.url("/hold"), byTarget));
    PictureDef d = def(server.url("/hold"), byOwner);
    d.target = other;
    d.owner = owner;
    downloads->start(d);
    PictureDef c = def(server.url("/hold"), control);
    c.target = kept;
    downloads->start(c);
    // One step is enough for "started"; nothing more can come while the server holds its answers.
    host.step();
    ASSERT_EQ(byTarget.notices, (Notices{"started"}));
    ASSERT_EQ(byOwner.notices, (Notices{"started"}));

    destroy(image->gameObject());
    destroy(owner);
    // The object is being destroyed, and the control's "loaded" handler from def() still reads
    // this pointer. Null makes it record -1 and not touch the old image.
    image = nullptr;
    host.step();
    release = true;
    // Waiting for the control proves that the server let go and frames went on, so silence from
    // the other two means they were dropped and are not just late.
    ASSERT_TRUE(runUntilEnd(control));
    ASSERT_GE(control.notices.size(), 4u);
    EXPECT_EQ(control.notices[control.notices.size() - 2], "loaded");
    EXPECT_EQ(byTarget.notices, (Notices{"started"}));
    EXPECT_EQ(byOwner.notices, (Notices{"started"}));
    // This image is still alive, so an empty sprite shows that losing the owner alone stops the
    // picture.
    EXPECT_EQ(other->sprite, nullptr);
    EXPECT_EQ(downloads->active(), 0u);
}

TEST_F(DownloadFixture, OfflineRefusesWebAddressesAtOnceButShippedPicturesLoad) {
    app->setNetworkReachable(false);
    Seen web;
    downloads->start(def(server.url("/pic.png"), web));
    // One step brings the whole sequence, as no server has to answer.
    host.step();
    EXPECT_EQ(web.notices, (Notices{"started", "error", "end"}));
    EXPECT_NE(web.error.find("network"), std::string::npos) << web.error;
    EXPECT_EQ(server.requests, 0);

    // A level picture by its default address: a file shipped in assets/pictures.
    Seen shipped;
    PictureDef d = def(pictureUrl("spot_01.png"), shipped);
    // Three slashes: the host part is empty, so this is a local file.
    EXPECT_EQ(d.url.rfind("file:///", 0), 0u) << d.url;
    d.fadeIn = 0.2f;
    downloads->start(d);
    ASSERT_TRUE(runUntilEnd(shipped));
    EXPECT_EQ(shipped.notices, (Notices{"started", "downloaded", "loaded", "end"}));
    ASSERT_TRUE(image->sprite && image->sprite->texture);
    EXPECT_EQ(image->sprite->texture->width(), 1080);
    EXPECT_EQ(image->sprite->texture->height(), 720);

    // The base applies to later pictureUrl() calls too, so it is set again before the test ends.
    setPictureBase("http://pictures.example/levels/");
    EXPECT_EQ(pictureUrl("words_02.png"), "http://pictures.example/levels/words_02.png");
    setPictureBase("");
}

// The CRC-32 that PNG uses, one bit at a time: it starts from all ones and is inverted at the end.
// Slow but short, which is fine for the 17 bytes it gets here.
uint32_t crc32Of(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char b : bytes) {
        crc ^= b;
        // 0 - 1 wraps to all ones and 0 - 0 stays zero, so the polynomial is mixed in only when
        // the low bit is set, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Overwrites in place, highest byte first: 1440 in 4 bytes becomes 00 00 05 a0. The string must
// already reach at + bytes, and higher parts of v that do not fit are lost.
void putBe(std::string& s, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * (bytes - 1 - i))) & 0xff);
}

// The picture with a header that claims twice its height, its data left as it is.
std::string pngClaimingTwiceItsHeight(std::string png) {
    // The height is at 20: 8 bytes of signature, 4 of length, 4 of type and 4 of width come before
    // it. Each byte goes through uint8_t first, since a signed char of 0x80 or more would spread
    // its sign over the upper bits.
    uint32_t h = (static_cast<uint8_t>(png[20]) << 24) | (static_cast<uint8_t>(png[21]) << 16) |
                 (static_cast<uint8_t>(png[22]) << 8) | static_cast<uint8_t>(png[23]);
    putBe(png, 20, h * 2, 4);
    // The checksum covers the type and the 13 data bytes, 17 from offset 12, and is stored right
    // after them at 29. With it corrected, the picture fails for its missing rows and not for a
    // bad header.
    putBe(png, 29, crc32Of(png.substr(12, 17)), 4);  // the header chunk's checksum
    return png;
}
// Walks the segments from the start to the first frame header and doubles the height there. If
// none is found, the test is marked failed and the bytes come back unchanged.
std::string jpegClaimingTwiceItsHeight(std::string jpeg) {
    // Starts behind the two-byte start marker. The bound keeps all reads and writes below, up to i
    // + 6, inside the string.
    for (size_t i = 2; i + 9 < jpeg.size();) {
        auto m = static_cast<uint8_t>(jpeg[i + 1]);
        size_t len = (static_cast<uint8_t>(jpeg[i + 2]) << 8) | static_cast<uint8_t>(jpeg[i + 3]);
        // Frame headers of baseline, extended and progressive JPEGs.
        if (m == 0xc0 || m == 0xc1 || m == 0xc2) {
            // The height follows two bytes of marker, two of length and one of sample precision,
            // hence i + 5.
            size_t h = (static_cast<uint8_t>(jpeg[i + 5]) << 8) | static_cast<uint8_t>(jpeg[i + 6]);
            putBe(jpeg, i + 5, static_cast<uint32_t>(h * 2), 2);
            return jpeg;
        }
        // The stored length counts its own two bytes but not the two of the marker.
        i += 2 + len;
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

TEST_F(DownloadFixture, CutOrShortPicturesAreErrorsAndNeverCached) {
    const std::string wholePng = asString(png);
    const std::string wholeJpeg =
        asString(readBytes(fs::path(app->assetFolder()) / ".." / "tests" / "platform" / "services" /
                           "fixtures" / "picture_1080x720.jpg"));
    ASSERT_GT(wholeJpeg.size(), 10000u);
    // Several scans with restart markers inside them.
    const std::string progressive =
        asString(readBytes(fs::path(app->assetFolder()) / ".." / "tests" / "platform" / "services" /
                           "fixtures" / "progressive_64x40.jpg"));
    ASSERT_GT(progressive.size(), 500u);
    server.server.Get("/progressive.jpg", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(progressive, "image/jpeg");
    });
    // The uncut file has to load first; otherwise the failure of its cut version below would prove
    // nothing about the cut.
    Seen whole;
    downloads->start(def(server.url("/progressive.jpg"), whole));
    ASSERT_TRUE(runUntilEnd(whole));
    ASSERT_EQ(whole.notices[whole.notices.size() - 2], "loaded") << whole.error;
    EXPECT_EQ(image->sprite->texture->width(), 64);
    EXPECT_EQ(image->sprite->texture->height(), 40);

    // The cuts go from coarse to fine. The last 12 bytes of a PNG are its empty end chunk, and the
    // last 2 of a JPEG its end marker, so those two cases lack no picture data, only the proof
    // that the file is complete.
    struct Case {
        const char* path;
        std::string bytes;
    } cases[] = {
        {"/cut.png", wholePng.substr(0, wholePng.size() * 6 / 10)},
        {"/cut-before-end.png", wholePng.substr(0, wholePng.size() - 12)},
        {"/tall.png", pngClaimingTwiceItsHeight(wholePng)},
        {"/cut.jpg", wholeJpeg.substr(0, wholeJpeg.size() * 6 / 10)},
        {"/cut-before-end.jpg", wholeJpeg.substr(0, wholeJpeg.size() - 2)},
        {"/tall.jpg", jpegClaimingTwiceItsHeight(wholeJpeg)},
        {"/cut-progressive.jpg", progressive.substr(0, progressive.size() * 7 / 10)},
    };
    for (const auto& c : cases) {
        // Keeps a reference to the element, which is fine because the array lives to the end of
        // the test.
        server.server.Get(c.path, [&c](const httplib::Request&, httplib::Response& res) {
            res.set_content(c.bytes, "image/png");
        });
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Seen seen;
        PictureDef d = def(server.url(c.path), seen);
        // Caching is asked for, so a missing copy afterwards is due to the bad picture and not to
        // the setting.
        d.cache = true;
        downloads->start(d);
        ASSERT_TRUE(runUntilEnd(seen));
        EXPECT_EQ(seen.notices[seen.notices.size() - 2], "error");
        EXPECT_EQ(std::count(seen.notices.begin(), seen.notices.end(), "loaded"), 0);
        EXPECT_NE(seen.error.find("damaged picture"), std::string::npos) << seen.error;
        EXPECT_FALSE(fs::exists(downloads->cachePath(server.url(c.path))));
    }

    // A cut copy in the cache (from a run before this check) is dropped and fetched again.
    for (const char* path : {"/whole.png", "/whole.jpg"}) {
        SCOPED_TRACE(path);
        // Index 7 is the first letter after the dot: 'p' for "/whole.png", 'j' for "/whole.jpg".
        const std::string& whole = path[7] == 'p' ? wholePng : wholeJpeg;
        server.server.Get(path, [&whole](const httplib::Request&, httplib::Response& res) {
            res.set_content(whole, "image/png");
        });
        const std::string cached = downloads->cachePath(server.url(path));
        // No picture has been cached in this test so far, so the folder may not exist yet.
        fs::create_directories(fs::path(cached).parent_path());
        // The unnamed stream closes at the end of the statement, so the cut copy is on disk before
        // the download starts.
        std::ofstream(cached, std::ios::binary) << whole.substr(0, whole.size() * 6 / 10);
        int before = server.requests;
        Seen seen;
        PictureDef d = def(server.url(path), seen);
        d.cache = true;
        downloads->start(d);
        ASSERT_TRUE(runUntilEnd(seen));
        EXPECT_EQ(seen.notices[seen.notices.size() - 2], "loaded") << seen.error;
        // Exactly one request: the cut copy was not shown, and one fetch was enough to replace it.
        EXPECT_EQ(server.requests, before + 1);
        EXPECT_EQ(asString(readBytes(cached)), whole);
        ASSERT_TRUE(image->sprite && image->sprite->texture);
        EXPECT_EQ(image->sprite->texture->height(), 720);
    }
}

// Nodes that are not picture files, at a picture's own path and at the cache's paths.
enum class OddNode { Fifo, Folder, Loop, DanglingLink };
// Returns void because ASSERT_EQ requires that. A failure inside leaves this helper, not the test
// that called it. Nothing may exist at p beforehand.
void makeOddNode(OddNode odd, const fs::path& p) {
    fs::create_directories(p.parent_path());
    switch (odd) {
        case OddNode::Fifo:
            // Opening a pipe to read waits for a writer that never comes, so code that opens first
            // and checks later would hang here.
            ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
            break;
        case OddNode::Folder:
            // The entry inside keeps a plain remove() of the folder from working.
            fs::create_directories(p / "inside");
            break;
        case OddNode::Loop:
            // The link names itself, so following it ends in an error and never at a file.
            fs::create_symlink(p.filename(), p);
            break;
        case OddNode::DanglingLink:
            // Nothing is ever made at the target: the link is there, but exists() on it says no.
            fs::create_symlink(p.parent_path() / "nowhere", p);
            break;
    }
}
constexpr OddNode kOddNodes[] = {OddNode::Fifo, OddNode::Folder, OddNode::Loop,
                                 OddNode::DanglingLink};

TEST_F(DownloadFixture, OddNodesAtPicturePathsEndInAnErrorOrAFreshFetch) {
    const fs::path data = app->dataFolder();
    for (OddNode odd : kOddNodes) {
        SCOPED_TRACE(static_cast<int>(odd));
        // A picture in the data folder that is no file: an error, and nothing waits on it.
        const fs::path picture = data / ("odd-" + std::to_string(static_cast<int>(odd)) + ".png");
        makeOddNode(odd, picture);
        Seen local;
        downloads->start(def(fileUrl(picture.string()), local));
        ASSERT_TRUE(runUntilEnd(local));
        EXPECT_EQ(local.notices, (Notices{"started", "error", "end"}));
        // The same message is expected for all four kinds, a pipe included, and within the bounded
        // wait.
        EXPECT_NE(local.error.find("could not read"), std::string::npos) << local.error;

        // An odd node in place of the cached copy: fetched again and shown.
        std::error_code ec;
        // Clears what earlier rounds left, so the node can be made at the copy's path. The
        // error_code form reports a failure without throwing.
        fs::remove_all(downloads->cacheFolder(), ec);
        const std::string cached = downloads->cachePath(server.url("/pic.png"));
        makeOddNode(odd, cached);
        int before = server.requests;
        Seen fetched;
        PictureDef d = def(server.url("/pic.png"), fetched);
        d.cache = true;
        downloads->start(d);
        ASSERT_TRUE(runUntilEnd(fetched));
        EXPECT_EQ(fetched.notices[fetched.notices.size() - 2], "loaded") << fetched.error;
        EXPECT_EQ(server.requests, before + 1);

        // An odd node in place of the cache folder: the picture still shows, uncached.
        fs::remove_all(downloads->cacheFolder(), ec);
        // A folder here would simply be a working cache folder, so that round uses a pipe as a
        // second try.
        makeOddNode(odd == OddNode::Folder ? OddNode::Fifo : odd, downloads->cacheFolder());
        Seen uncached;
        PictureDef u = def(server.url("/pic.png"), uncached);
        u.cache = true;
        downloads->start(u);
        ASSERT_TRUE(runUntilEnd(uncached));
        EXPECT_EQ(uncached.notices[uncached.notices.size() - 2], "loaded") << uncached.error;
        fs::remove_all(downloads->cacheFolder(), ec);
        fs::remove(downloads->cacheFolder(), ec);
    }
}

// The browser build's way: no worker thread, and level pictures that are not in the page's file
// system come through the web-request service (a file:// request), even offline, checked as any.
TEST_F(DownloadFixture, WithoutAWorkerThreadMissingShippedPicturesAreFetchedAndChecked) {
    auto scripted = std::make_shared<ScriptedWebBackend>();
    app->setWebBackend(scripted);
    app->setNetworkReachable(false);
    downloads->workerThread = false;
    downloads->fetchMissingFiles = true;
    // Builds the address the service is expected to ask for. The scripted answers are found by
    // address, so the two must agree exactly.
    auto besidePage = [](const std::string& name) { return fileUrl(picturePath(name)); };
    scripted->respond(besidePage("beside_01.png"), asString(png));
    scripted->respond(besidePage("beside_02.png"), "GIF89a not a picture at all");
    scripted->fail(besidePage("beside_03.png"), "HTTP 404");

    // On the file system: read on the game thread, no request.
    Seen local;
    downloads->start(def(pictureUrl("spot_01.png"), local));
    ASSERT_TRUE(runUntilEnd(local, 5000));
    EXPECT_EQ(local.notices, (Notices{"started", "downloaded", "loaded", "end"}));
    // This picture is on disk, so the backend must not hear of it; the list compared at the end
    // relies on this too.
    EXPECT_TRUE(scripted->requested.empty());

    struct Case {
        std::string file;
        Notices notices;
        std::string error;  // a part of it
    };
    // The second case is "downloaded" before its error because its bytes did arrive and failed the
    // check afterwards. The third never got any bytes, so that notice is missing.
    std::vector<Case> cases = {
        {"beside_01.png", {"started", "downloaded", "loaded", "end"}, ""},
        {"beside_02.png", {"started", "downloaded", "error", "end"}, "not a PNG or JPEG"},
        {"beside_03.png", {"started", "error", "end"}, "HTTP 404"},
    };
    for (auto& c : cases) {
        image->sprite = nullptr;
        Seen seen;
        downloads->start(def(pictureUrl(c.file), seen));
        ASSERT_TRUE(runUntilEnd(seen, 5000)) << c.file;
        EXPECT_EQ(seen.notices, c.notices) << c.file;
        EXPECT_EQ(seen.offThread, 0) << c.file;
        if (c.error.empty()) {
            ASSERT_TRUE(image->sprite && image->sprite->texture) << c.file;
            // The expected width comes from the header of the bytes that were served, not from a
            // fixed number.
            EXPECT_EQ(image->sprite->texture->width(), probePicture(png.data(), png.size()).width);
        } else {
            EXPECT_NE(seen.error.find(c.error), std::string::npos) << c.file << ": " << seen.error;
        }
    }
    // One request for each picture, in order: a failure is not tried again.
    EXPECT_EQ(scripted->requested,
              (std::vector<std::string>{besidePage("beside_01.png"), besidePage("beside_02.png"),
                                        besidePage("beside_03.png")}));
    // With no time to wait it must still report success, as no work may be left over when there is
    // no worker.
    EXPECT_TRUE(downloads->settle(std::chrono::milliseconds(0)));
}

// A new picture comes with a copy for the size its image was last drawn at, made off the game
// thread from the picture as decoded; without such a size, or without a worker, none.
TEST_F(DownloadFixture, ANewPictureComesWithItsCopyAtTheSizeItsImageIsDrawnAt) {
    struct Case {
        const char* what;
        int drawnW, drawnH;  // where the image's earlier picture was drawn (0: never)
        bool placeholder;    // the size noted on the placeholder rather than the earlier picture
        bool worker;
    } cases[] = {
        {"drawn smaller", 300, 200, false, true},
        {"drawn at its own size", 720, 720, false, true},
        {"noted on the placeholder", 500, 500, true, true},
        {"never drawn", 0, 0, false, true},
        {"no worker thread", 300, 200, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        downloads->workerThread = c.worker;
        // Both textures are new for each case, so a size noted in one case cannot reach the next.
        auto earlier = std::make_shared<Texture>(16, 16, Color::white());
        auto loading = std::make_shared<Texture>(4, 4, Color::gray());
        image->sprite = Sprite::fromTexture(earlier);
        // At this point the image shows earlier; start() then puts loading in its place. The size
        // has to be found on either of them.
        if (c.drawnW > 0) drawn::noteSize(c.placeholder ? loading : earlier, c.drawnW, c.drawnH);
        Seen seen;
        PictureDef d = def(pictureUrl("words_01.png"), seen);
        d.loadingPlaceholder = loading;
        downloads->start(d);
        ASSERT_TRUE(runUntilEnd(seen));
        ASSERT_EQ(seen.error, "");
        auto shown = image->sprite->texture;
        ASSERT_TRUE(shown && shown != loading);
        // Both a known size and a worker are needed. A size equal to the picture's own, 720 x 720,
        // still gets a copy.
        const bool made = c.drawnW > 0 && c.worker;
        auto copy = drawn::copyOf(*shown, c.drawnW, c.drawnH);
        ASSERT_EQ(copy != nullptr, made);
        if (made) {
            // The same copy made here on the game thread is the reference for the worker's result.
            auto here = makeDrawnCopy(*shown, c.drawnW, c.drawnH);
            ASSERT_TRUE(here);
            EXPECT_EQ(copy->pixels, here->pixels);
            EXPECT_TRUE(copy->opaque);
            // Only at that size, and only while the picture is as it was decoded.
            EXPECT_EQ(drawn::copyOf(*shown, c.drawnW + 1, c.drawnH), nullptr);
            shown->setPixel(0, 0, Color::black());
            EXPECT_EQ(drawn::copyOf(*shown, c.drawnW, c.drawnH), nullptr);
        }
        // Also called where no copy was made, which must do no harm.
        drawn::dropCopy(*shown);
        EXPECT_EQ(drawn::copyOf(*shown, c.drawnW, c.drawnH), nullptr);
    }
}

// A picture that a new one replaces is let go of (a large one on the worker thread, so that
// the frame does not wait for its memory to go back); one held elsewhere too stays as it was.
TEST_F(DownloadFixture, AReplacedPictureIsLetGoOfAndOneHeldElsewhereStays) {
    for (bool worker : {true, false})
        for (bool heldElsewhere : {false, true})
            for (int side : {64, 2048}) {
                SCOPED_TRACE(std::string(worker ? "worker" : "no worker") +
                             (heldElsewhere ? ", held elsewhere, " : ", ") + std::to_string(side));
                downloads->workerThread = worker;
                // 64 x 1024 is 65,536 pixels and 2048 x 1024 is 2,097,152. The two lie on either
                // side of what counts as large enough to hand to the worker.
                auto earlier = std::make_shared<Texture>(side, 1024, Color::white());
                // Watches the texture without keeping it alive.
                std::weak_ptr<Texture> watch = earlier;
                std::thread::id freedOn;
                // The image gets its own copy of the sprite with a deleter that notes the thread
                // it runs on. freedOn is held by reference, so the sprite has to be gone before
                // this round ends.
                image->sprite = std::shared_ptr<Sprite>(new Sprite(*Sprite::fromTexture(earlier)),
                                                        [&freedOn](Sprite* gone) {
                                                            freedOn = std::this_thread::get_id();
                                                            delete gone;
                                                        });
                // Now the sprite is the texture's only owner, and letting go of it frees the
                // pixels.
                if (!heldElsewhere) earlier.reset();
                Seen seen;
                downloads->start(def(pictureUrl("words_01.png"), seen));
                ASSERT_TRUE(runUntilEnd(seen));
                ASSERT_EQ(seen.error, "");
                // The worker may still be busy letting go when "end" arrives, so the checks wait
                // for it.
                downloads->settle(host.engine());
                EXPECT_EQ(watch.expired(), !heldElsewhere);
                // With another holder the pixels are not freed at all, so there is nothing worth
                // handing over, whatever the size.
                const bool offThread = worker && side == 2048 && !heldElsewhere;
                EXPECT_EQ(freedOn != gameThread, offThread);
                if (heldElsewhere) {
                    EXPECT_EQ(earlier->width(), side);
                    // The texture was filled with one colour, so equal first and last pixels show
                    // that its memory is still intact.
                    EXPECT_EQ(earlier->pixels().back(), earlier->pixels().front());
                }
            }
}

TEST(PictureProbe, ReadsFormatAndSizeFromTheHeaderOnly) {
    auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    // A JPEG with an APP0 segment before its baseline frame (height 480, width 640).
    std::string jpeg = "\xff\xd8\xff\xe0" +
                       std::string("\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 16) +
                       std::string("\xff\xc0\x00\x11\x08\x01\xe0\x02\x80\x03", 10);
    struct Case {
        std::string name, data;
        PictureFormat format;
        int w, h;
    };
    // A known signature is enough for the format, while the size stays 0 x 0 until it can be read
    // whole. Twelve bytes of PNG end before the width, and the JPEG without its last 4 bytes ends
    // in the middle of the height. In the full JPEG, 01 e0 is 480 and 02 80 is 640.
    std::vector<Case> cases = {
        {"png", pngHeader(1080, 720), PictureFormat::Png, 1080, 720},
        {"huge png", pngHeader(100000, 100000), PictureFormat::Png, 100000, 100000},
        {"png cut short", pngHeader(5, 5).substr(0, 12), PictureFormat::Png, 0, 0},
        {"jpeg", jpeg, PictureFormat::Jpeg, 640, 480},
        {"jpeg without a frame", "\xff\xd8\xff\xd9", PictureFormat::Jpeg, 0, 0},
        {"jpeg cut in its frame", jpeg.substr(0, jpeg.size() - 4), PictureFormat::Jpeg, 0, 0},
        {"gif", "GIF89a\x10\x00\x10\x00", PictureFormat::Unknown, 0, 0},
        {"empty", "", PictureFormat::Unknown, 0, 0},
    };
    for (auto& c : cases) {
        auto b = bytes(c.data);
        // For the empty case the size is 0 and data() may be null, so the probe has to go by the
        // size.
        PictureInfo info = probePicture(b.data(), b.size());
        EXPECT_EQ(info.format, c.format) << c.name;
        EXPECT_EQ(info.width, c.w) << c.name;
        EXPECT_EQ(info.height, c.h) << c.name;
    }
}

}  // namespace
