// The word levels as data: each level's picture and words, and the 7 x 7 crossing layout built
// from them.
#pragma once

#include <string>
#include <vector>

#include "games/words/array_layouti1.h"

namespace content::words {

/// One level's picture and the words that go with it (capitals, at most 7 letters).
struct WordLevel {
    int number = 0;
    std::string picture;  // a file of assets/pictures/
    std::string subject;
    std::vector<std::string> words;
};

/// The 51 levels, in menu order.
const std::vector<WordLevel>& wordLevels();

/// How many words level n lays out: more as the levels go on.
int wordCount(int level);

/// A word laid into the grid: its first cell and its direction.
struct Placement {
    std::string word;
    int row = 0, col = 0;
    bool down = false;
};

/// A level's layout and the words in it.
struct Crossword {
    games::words::ArrayLayouti1 layout;
    std::vector<Placement> placed;
};

/// Lays `count` of the words into a 7 x 7 grid like a small crossword: every word reads left to
/// right or top to bottom, words meet only where they cross on a shared letter, and no two
/// letters of different words touch side by side. Words that cross the others are preferred;
/// when none of the choices of `count` words can all be joined, a word may stand on its own.
/// Fewer words are laid when `count` do not fit.
Crossword buildCrossword(const std::vector<std::string>& words, int count);

/// Level n's layout (1..51), built once.
const Crossword& levelCrossword(int level);

/// The scene name of level n: "words1" ... "words51".
std::string levelScene(int level);

}  // namespace content::words
