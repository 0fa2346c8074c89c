// The hint for a board that spells real words in the wrong places: every word line of the
// level reads as a word the pack knows, yet the letters are not the picture's solution.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "games/words/j8i1.h"
#include "platform/media/ui.h"
#include "platform/scene.h"

namespace games::words {

/// Watches the board; while the tiles rest and every line reads as a known word but the board
/// is not solved, `text` shows `message`; otherwise it shows `idle`.
class wordHint : public gp::Component {
public:
    inline static const std::string message = "those are words, but not this picture's";

    /// Each line is the centres of its cells, in reading order (a word across or down).
    std::vector<std::vector<gp::vec3>> lines;
    /// The words that count as real (capitals).
    std::unordered_set<std::string> vocabulary;
    gp::Ref<j8i1> board;
    gp::Ref<gp::Text> text;
    /// What `text` shows when there is nothing to point out, and its colour then.
    std::string idle;
    gp::Color idleColor = gp::Color::white();
    /// The colour of the hint itself, so the player notices the change.
    gp::Color alertColor = gp::Color::hex(0xFFD23F);

    /// True while the hint applies to the board as it stands.
    bool showing() const { return showing_; }

    void update() override;
    GP_COMPONENT(wordHint, board, text, idle, idleColor, alertColor)

private:
    bool showing_ = false;
};

}  // namespace games::words
