// The gamepack(6) man page, made at build time from --help: every option with all of its text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "spawn.h"

namespace fs = std::filesystem;

namespace {

// The page's text without its font changes and with plain hyphens, lines joined by spaces.
std::string plainText(std::string troff) {
    std::string out;
    for (size_t i = 0; i < troff.size(); ++i) {
        if (troff[i] == '\\' && i + 1 < troff.size()) {
            if (troff[i + 1] == 'f' && i + 2 < troff.size()) {
                i += 2;  // \fB, \fI, \fR
                continue;
            }
            out += troff[i + 1];
            ++i;
            continue;
        }
        out += troff[i] == '\n' ? ' ' : troff[i];
    }
    return out;
}

struct Option {
    std::string name, text;
};

// --help's table: an option's description may run on below it, indented.
std::vector<Option> helpTable() {
    std::vector<Option> table;
    std::istringstream in(gp::app::usage());
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("  --", 0) == 0) {
            const size_t gap = line.find("  ", 4);
            if (gap == std::string::npos) continue;
            Option o;
            o.name = line.substr(2, line.find(' ', 2) - 2);
            o.text = line.substr(line.find_first_not_of(' ', gap));
            table.push_back(o);
        } else if (!table.empty() && line.rfind("      ", 0) == 0) {
            table.back().text += " " + line.substr(line.find_first_not_of(' '));
        }
    }
    return table;
}

TEST(ManPage, EveryOptionOfHelpIsThereWithItsWholeDescription) {
    const fs::path source = fs::path(__FILE__).parent_path().parent_path().parent_path();
    const fs::path out = fs::temp_directory_path() / ("gp-man-" + std::to_string(::getpid()));
    const std::string command = "cmake -DGAMEPACK='" + std::string(GP_BINARY_DIR) +
                                "/gamepack' -DOUT='" + out.string() + "' -DVERSION=0 -P '" +
                                (source / "cmake" / "manpage.cmake").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string page = plainText(apptest::slurp(out.string()));
    fs::remove(out);

    const std::vector<Option> table = helpTable();
    ASSERT_FALSE(table.empty());
    for (const Option& o : table) {
        SCOPED_TRACE(o.name);
        const size_t at = page.find(".TP " + o.name);
        ASSERT_NE(at, std::string::npos) << page;
        // The description follows its option whole, up to the next entry.
        const size_t start = page.find(o.text, at);
        EXPECT_NE(start, std::string::npos) << o.text;
        const size_t next = page.find(".TP ", at + 1);
        if (start != std::string::npos && next != std::string::npos) {
            EXPECT_LT(start, next);
        }
    }
    EXPECT_NE(page.find("no window and no display; fixed frame time"), std::string::npos);
    EXPECT_NE(page.find("gamepack.log"), std::string::npos) << "the log file is described";
}

}  // namespace
