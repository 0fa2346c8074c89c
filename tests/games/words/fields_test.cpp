// The inspector shows every word component's fields under their scene names, in order.
#include <gtest/gtest.h>

#include "games/words/box8.h"
#include "games/words/callbacks_example.h"
#include "games/words/effects.h"
#include "games/words/j8i1.h"
#include "games/words/labels.h"
#include "games/words/load_word_level.h"
#include "platform/host/headless.h"

namespace {

using namespace games::words;

// Takes the names from a default-built component that belongs to no scene object, in the order
// listFields gives them; the values are ignored.
template <class T>
std::vector<std::string> fieldNames() {
    T c;
    std::vector<std::string> out;
    for (auto& [name, json] : gp::listFields(c)) out.push_back(name);
    return out;
}

TEST(WordFields, AreListedInTheirSceneOrder) {
    using V = std::vector<std::string>;
    // Comparing whole vectors makes a renamed, missing, added or reordered field fail. The member
    // friend_ has to appear as "friend", a name C++ reserves as a keyword.
    EXPECT_EQ(fieldNames<j8i1>(), (V{"url", "data", "friend", "winPanl", "chkString", "helpChkPos",
                                     "i", "j", "k", "c"}));
    EXPECT_EQ(fieldNames<box8>(), (V{"myposition", "c"}));
    EXPECT_EQ(fieldNames<CallbacksExample>(),
              (V{"image", "statusTxt", "rb", "loadingSpr", "errorSpr"}));
    EXPECT_EQ(fieldNames<loadWordLevel>(), (V{"loadingPanl"}));
    EXPECT_EQ(fieldNames<firwa>(), (V{"bt", "gt", "yt", "rt", "randm"}));
    EXPECT_EQ(fieldNames<alldn>(), (V{"initialscale", "wantscale", "secondsForOneLength"}));
    EXPECT_TRUE(fieldNames<numbering>().empty());
    EXPECT_TRUE(fieldNames<ug>().empty());
}

TEST(WordFields, TheLayoutShowsItsRowsOfCells) {
    j8i1 board;
    board.data.set(0, 2, "a");
    std::string json;
    for (auto& [name, value] : gp::listFields(board))
        if (name == "data") json = value;
    // Finding the text at position 0 makes this a prefix check: row 0 opens with two empty cells,
    // then the letter in column 2, still in lower case as it was set.
    EXPECT_EQ(json.rfind("{\"rows\": [{\"row\": [\"\", \"\", \"a\", \"\"", 0), 0u) << json;
}

}  // namespace
