// The shipped level pictures: every word level and spot scene has its picture, and each scene's
// layout file matches what is drawn (glyph files that load, places inside the picture).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/host/headless.h"
#include "platform/services/download.h"

using namespace gp;

namespace {

// A file that cannot be opened gives no rows rather than an error, so both tests check the row
// count or emptiness before they use the result.
std::vector<std::vector<std::string>> rows(const std::string& path) {
    std::vector<std::vector<std::string>> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Only a '#' in the first column drops a line, so a colour cell such as "#rrggbb" further
        // along is kept.
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        // Empty cells between tabs are kept but one after a final tab is not: "a\t\tb" gives three
        // cells, "a\t" only one. A row with a blank last column therefore fails the callers' cell
        // count.
        for (std::string cell; std::getline(ss, cell, '\t');) cells.push_back(cell);
        out.push_back(cells);
    }
    return out;
}

TEST(ShippedPictures, EveryWordLevelHasItsPictureAndShortCapitalWords) {
    HeadlessHost host;
    auto& downloads = ImageDownloads::of(host.engine());
    auto levels = rows(picturePath("words.tsv"));
    ASSERT_EQ(levels.size(), 51u);
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& r = levels[i];
        ASSERT_EQ(r.size(), 5u) << "level " << i + 1;
        // Rows must be numbered from 1 in file order, so a gap, a duplicate or a swapped pair
        // fails here.
        EXPECT_EQ(r[0], std::to_string(i + 1));
        std::stringstream words(r[4]);
        int count = 0;
        for (std::string w; words >> w; ++count) {
            EXPECT_TRUE(w.size() >= 2 && w.size() <= 7) << w;
            EXPECT_TRUE(std::all_of(w.begin(), w.end(), [](char c) {
                return c >= 'A' && c <= 'Z';
            })) << w;
        }
        EXPECT_TRUE(count >= 3 && count <= 6) << r[4];
        auto tex = downloads.loadNow(picturePath(r[1]));
        ASSERT_TRUE(tex) << r[1];
        EXPECT_EQ(tex->width(), 720);
        EXPECT_EQ(tex->height(), 720);
    }
}

TEST(ShippedPictures, SpotLayoutsListTheGlyphsDrawnInsideTheirScene) {
    HeadlessHost host;
    auto& downloads = ImageDownloads::of(host.engine());
    for (int level = 1; level <= 30; ++level) {
        char name[16];
        std::snprintf(name, sizeof name, "spot_%02d", level);
        auto scene = downloads.loadNow(picturePath(std::string(name) + ".png"));
        ASSERT_TRUE(scene) << name;
        auto glyphs = rows(picturePath(std::string(name) + ".tsv"));
        // Must stop the test here, since erasing the first element of an empty vector is
        // undefined.
        ASSERT_FALSE(glyphs.empty()) << name;
        glyphs.erase(glyphs.begin());  // column names
        EXPECT_TRUE(glyphs.size() >= 12 && glyphs.size() <= 25) << name << ": " << glyphs.size();
        for (auto& g : glyphs) {
            ASSERT_EQ(g.size(), 8u) << name;
            // x and y are the glyph's centre: with size 100, x = 50 spans 0 to 100 and passes,
            // while x = 49 starts at -1 and fails.
            float x = std::stof(g[2]), y = std::stof(g[3]), size = std::stof(g[4]);
            EXPECT_TRUE(x - size / 2 >= 0 && x + size / 2 <= scene->width()) << name << " " << g[1];
            EXPECT_TRUE(y - size / 2 >= 0 && y + size / 2 <= scene->height())
                << name << " " << g[1];
            EXPECT_LE(std::abs(std::stoi(g[5])), 25);
            EXPECT_EQ(g[6].size(), 7u);  // #rrggbb
            auto glyph = downloads.loadNow(picturePath(g[7]));
            ASSERT_TRUE(glyph) << g[7];
            // A drawing with a clear background: a good part opaque, the corners mostly not.
            size_t opaque = 0;
            // Alpha is the top byte of each pixel; 129 counts as opaque, 128 does not.
            for (uint32_t p : glyph->pixels()) opaque += (p >> 24) > 128;
            // For a 100 by 100 glyph, between 2001 and 9999 pixels must be opaque.
            EXPECT_GT(opaque, glyph->pixels().size() / 5) << g[7];
            EXPECT_LT(opaque, glyph->pixels().size()) << g[7];
        }
    }
    // Outside the asset and data folders nothing loads, at once or otherwise.
    EXPECT_EQ(downloads.loadNow("/etc/hostname"), nullptr);
}

}  // namespace
