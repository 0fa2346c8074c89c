// The wrong-words hint.
#include "games/words/word_hint.h"

#include <algorithm>

namespace games::words {

namespace {

/// The tile resting on a cell centre (within a hair), or nullptr.
gp::GameObject* tileOn(gp::Transform& board, gp::vec3 at) {
    for (int n = 0; n < board.childCount(); ++n) {
        gp::Transform* t = board.child(n);
        if (glm::distance(t->position(), at) < 0.001f) return t->gameObject();
    }
    return nullptr;
}

}  // namespace

void wordHint::update() {
    j8i1* b = board.get();
    // Before the tiles are dealt there is no board to read.
    if (!b || b->chkString.empty() || lines.empty()) return;
    const int letters = static_cast<int>(std::min(b->chkString.size(), b->helpChkPos.size()));
    bool allWords = true, resting = true;
    for (const auto& line : lines) {
        std::string word;
        for (const gp::vec3& cell : line) {
            gp::GameObject* tile = tileOn(b->transform(), cell);
            gp::Text* letter = tile ? letterText(tile) : nullptr;
            if (!letter) {
                resting = false;  // a tile is on its way: judge the board once it settles
                break;
            }
            word += letter->text;
        }
        if (!resting) break;
        if (!vocabulary.count(word)) allWords = false;
    }
    if (!resting) return;
    // Solved when every letter cell holds its own letter (the board's own check says the same
    // a moment later; reading it here keeps the hint from flashing up on the winning swap).
    bool solved = true;
    for (int i = 0; i < letters && solved; ++i) {
        gp::GameObject* tile = tileOn(b->transform(), b->helpChkPos[static_cast<size_t>(i)]);
        gp::Text* letter = tile ? letterText(tile) : nullptr;
        solved = letter && letter->text == b->chkString[static_cast<size_t>(i)];
    }
    const bool show = allWords && !solved;
    if (show == showing_) return;
    showing_ = show;
    if (!text) return;
    text->text = show ? message : idle;
    text->color = show ? alertColor : idleColor;
}

}  // namespace games::words
