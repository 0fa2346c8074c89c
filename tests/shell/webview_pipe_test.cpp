// The desktop web view's pipe: calls go out escaped, and only well-formed call-backs come in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "platform/host/headless.h"
#include "platform/services/webview.h"
#include "shell/webview/web_view_object.h"

namespace {

// A stand-in for gamepack-webview: sends a fixed set of lines, then records what it is sent.
std::string writeFakeHelper(const std::string& dir, const std::string& record) {
    std::string path = dir + "/fake-webview";
    std::ofstream f(path);
    // The script sends and reads on descriptor 3. A `\\\\` here leaves printf as one backslash, so
    // the first message carries the two characters \t within its field, which must come back as a
    // real tab. The three lines that must be dropped have an unknown escape (\q), an unknown name
    // and one field too many.
    f << "#!/bin/sh\n"
         "printf 'CallFromJS\\thello\\\\tworld\\n' >&3\n"
         "printf 'CallOnHooked\\tbad\\\\q\\n' >&3\n"
         "printf 'RunShell\\trm -rf /\\n' >&3\n"
         "printf 'CallFromJS\\ttoo\\tmany\\n' >&3\n"
         "printf 'CallFromJS\\tsecond\\n' >&3\n"
         "cat <&3 > '"
      << record << "'\n";
    // Closing flushes the script before it is run; Linux also refuses to execute a file that is
    // still open for writing.
    f.close();
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

}  // namespace

TEST(NativeWebView, HelperLinesAreValidatedAndCallsAreEscaped) {
    auto dir =
        std::filesystem::temp_directory_path() / ("gamepack-pipe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string record = (dir / "sent.txt").string();
    std::string helper = writeFakeHelper(dir.string(), record);
    ::setenv("GAMEPACK_WEBVIEW_HELPER", helper.c_str(), 1);
    bool setDisplay = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    if (setDisplay) ::setenv("DISPLAY", ":none", 1);  // the fake helper needs none

    // Declared outside the block because the callback keeps a reference to it while the host is
    // alive.
    std::vector<std::string> messages;
    {
        gp::HeadlessHost host;
        gp::useNativeWebView(host.engine());
        shell::WebViewObject* view = nullptr;
        host.run([&] {
            view = gp::createObject("WebViewObject")->addComponent<shell::WebViewObject>();
        });
        ASSERT_TRUE(view->IsWebViewAvailable());
        view->Init(shell::StringCallback{[&](const std::string& m) { messages.push_back(m); }});
        view->LoadURL("https://example.com/a b\tc");
        for (int i = 0; i < 5000 && messages.size() < 2; ++i) {
            host.step();
            ::usleep(1000);
        }
        // The last good line follows three bad ones, so this also shows that a dropped line does
        // not end the reading.
        EXPECT_EQ(messages, (std::vector<std::string>{"hello\tworld", "second"}));
        EXPECT_EQ(gp::Log::count("Web view helper: unknown message dropped"), 3);
        host.engine().destroy(view->gameObject());
        host.step();
    }
    std::string sent;
    // The record is written by another process, so it is read afresh until the last expected line
    // shows, for about five seconds at most.
    for (int i = 0; i < 5000; ++i) {
        std::ifstream in(record);
        std::stringstream ss;
        ss << in.rdbuf();
        sent = ss.str();
        if (sent.find("Destroy") != std::string::npos) break;
        ::usleep(1000);
    }
    // The tab in the URL goes out as a backslash and a t, so it cannot pass for a field separator;
    // the space stays as it is.
    EXPECT_EQ(sent, "Init\tWebViewObject\t0\t\nLoadURL\thttps://example.com/a b\\tc\nDestroy\n");
    ::unsetenv("GAMEPACK_WEBVIEW_HELPER");
    if (setDisplay) ::unsetenv("DISPLAY");
    std::filesystem::remove_all(dir);
}
