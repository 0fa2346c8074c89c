// The 51 level layouts: every run of letters is one of the level's words, laid as a crossword
// inside 7 x 7, and the levels take on more words as they go.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "content/words/levels.h"
#include "platform/host/headless.h"
#include "platform/services/app_services.h"

namespace {

using content::words::buildCrossword;
using content::words::wordLevels;

// Every maximal run of two or more letters, across and down.
std::vector<std::string> runs(const games::words::ArrayLayouti1& a) {
    // Rows are read first, then columns. Lengths are counted in characters, so the two-letter
    // minimum relies on each cell holding a single letter.
    std::vector<std::string> out;
    for (int down = 0; down < 2; ++down)
        for (int line = 0; line < 7; ++line) {
            std::string cur;
            // The extra step at k = 7 reads as an empty cell, which closes a run that touches the
            // edge. Without it a word in columns 4 to 6 would never be stored.
            for (int k = 0; k <= 7; ++k) {
                std::string s = k < 7 ? (down ? a.cell(k, line) : a.cell(line, k)) : "";
                if (!s.empty()) {
                    cur += s;
                } else {
                    if (cur.size() >= 2) out.push_back(cur);
                    cur.clear();
                }
            }
        }
    return out;
}

// Letters that belong to no run of two or more.
int loneLetters(const games::words::ArrayLayouti1& a) {
    // Only the four direct neighbours count, not the diagonals. Edge cells ask for row or column
    // -1 or 7, so this relies on cell() giving an empty string outside the grid.
    int lone = 0;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            if (!a.cell(r, c).empty() && a.cell(r - 1, c).empty() && a.cell(r + 1, c).empty() &&
                a.cell(r, c - 1).empty() && a.cell(r, c + 1).empty())
                ++lone;
    return lone;
}

TEST(WordLayouts, EveryLevelReadsAsItsOwnWordsInsideSevenBySeven) {
    ASSERT_EQ(wordLevels().size(), 51u);
    for (const auto& level : wordLevels()) {
        SCOPED_TRACE("level " + std::to_string(level.number));
        const auto& cw = content::words::levelCrossword(level.number);
        ASSERT_EQ(cw.layout.rows.size(), 7u);
        for (const auto& row : cw.layout.rows) ASSERT_EQ(row.row.size(), 7u);
        std::vector<std::string> found = runs(cw.layout), laid;
        for (const auto& p : cw.placed) laid.push_back(p.word);
        // The runs come in reading order and the placed words in their own order, so both are
        // sorted before comparing. Equality also catches words laid too close: two letters that
        // touch by chance form an extra run that no placed word matches.
        std::sort(found.begin(), found.end());
        std::sort(laid.begin(), laid.end());
        EXPECT_EQ(found, laid) << "the grid reads exactly the laid words";
        // A set drops repeats, so equal sizes mean no word is laid twice in a level.
        EXPECT_EQ(std::set<std::string>(laid.begin(), laid.end()).size(), laid.size());
        for (const auto& w : laid)
            EXPECT_NE(std::find(level.words.begin(), level.words.end(), w), level.words.end())
                << w << " is one of the level's words";
        EXPECT_EQ(loneLetters(cw.layout), 0);
        EXPECT_GE(laid.size(), 2u);
        // A level must place at least the count wordCount asks for, or its whole list when that is
        // shorter.
        EXPECT_GE(cw.placed.size(),
                  static_cast<size_t>(std::min<int>(content::words::wordCount(level.number),
                                                    static_cast<int>(level.words.size()))));
    }
}

TEST(WordLayouts, LaterLevelsHaveMoreWordsAndLetters) {
    // Counts filled cells, so a letter shared by two crossing words counts once.
    auto letters = [](int level) {
        int n = 0;
        const auto& a = content::words::levelCrossword(level).layout;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 7; ++c) n += !a.cell(r, c).empty();
        return n;
    };
    auto words = [](int level) { return content::words::levelCrossword(level).placed.size(); };
    int firstTen = 0, lastTen = 0;
    for (int n = 1; n <= 10; ++n) firstTen += letters(n);
    for (int n = 42; n <= 51; ++n) lastTen += letters(n);
    EXPECT_GT(lastTen, 2 * firstTen);
    // Levels are paired 40 apart, 1 with 41 up to 10 with 50, and each later one must hold
    // strictly more words.
    for (int n = 1; n <= 10; ++n) EXPECT_LT(words(n), words(n + 40)) << "level " << n;
}

TEST(WordLayouts, TheTableMatchesThePictureList) {
    gp::HeadlessHost host;
    std::ifstream in(gp::AppServices::of(host.engine()).assetFolder() + "/pictures/words.tsv");
    ASSERT_TRUE(in.good());
    std::string line;
    size_t k = 0;
    while (std::getline(in, line)) {
        // Blank lines and # lines don't advance k, so the remaining lines must stand in the same
        // order as the level table.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream f(line);
        std::string number, file, emoji, subject, words;
        std::getline(f, number, '\t');
        std::getline(f, file, '\t');
        std::getline(f, emoji, '\t');
        std::getline(f, subject, '\t');
        // The last column is read to the end of the line and split at white space below. The emoji
        // and subject are read only to get past their columns and aren't compared.
        std::getline(f, words);
        // Stops the test before the index runs past the table when the picture list has more
        // entries than there are levels.
        ASSERT_LT(k, wordLevels().size());
        const auto& level = wordLevels()[k++];
        EXPECT_EQ(level.number, std::stoi(number));
        EXPECT_EQ(level.picture, file);
        std::istringstream ws(words);
        std::vector<std::string> list;
        for (std::string w; ws >> w;) list.push_back(w);
        EXPECT_EQ(level.words, list) << "level " << number;
    }
    // Catches the opposite case, a picture list that ends before the table does.
    EXPECT_EQ(k, wordLevels().size());
}

TEST(WordLayouts, TheBuilderKeepsToTheGridAndItsWords) {
    // Too long to fit, a single letter, and words with no common letter.
    auto cw = buildCrossword({"ABCDEFGH", "X", "SUN", "MOP"}, 3);
    // ABCDEFGH has eight letters for a grid of seven, and X is below the two-letter minimum, so
    // neither may be placed. SUN and MOP share no letter and can't cross, yet both must still be
    // laid.
    std::vector<std::string> laid;
    for (const auto& p : cw.placed) laid.push_back(p.word);
    std::sort(laid.begin(), laid.end());
    EXPECT_EQ(laid, (std::vector<std::string>{"MOP", "SUN"})) << "they stand apart";
    auto found = runs(cw.layout);
    std::sort(found.begin(), found.end());
    // If the two words touched anywhere, the grid would show a run beyond these two.
    EXPECT_EQ(found, laid);
    EXPECT_TRUE(buildCrossword({}, 3).placed.empty());
}

}  // namespace
