// A level picture's layout (spot_NN.tsv beside spot_NN.png) and the five differences planned on
// it: which glyphs change, how, and where each pair of tap spots goes.
#pragma once

#include <string>
#include <vector>

#include "platform/core/maths.h"

namespace content::spotdiff {

/// One glyph of a picture, in picture pixels (origin top left, y down).
struct Glyph {
    std::string glyph;  // the glyph alone, under assets/pictures/
    gp::vec2 centre{0, 0};
    float size = 0;      // its longer side
    float rotation = 0;  // degrees, counter-clockwise as seen
    gp::Color background = gp::Color::white();
};

struct Layout {
    int width = 1080, height = 720;
    std::vector<Glyph> glyphs;
};

/// Reads a layout file's text; rows that do not parse are skipped.
Layout parseLayout(const std::string& text);

enum class Change { Missing, Recoloured, Moved, Added, Turned };

/// One difference: what is drawn over the changed copy, and the spot that covers it.
struct Difference {
    Change change = Change::Missing;
    Glyph glyph;                          // the glyph as the picture has it (Added: as drawn)
    gp::vec2 drawnAt{0, 0};               // where the changed copy shows it (Moved, Added)
    float drawnRotation = 0;              // Turned
    gp::Color tint = gp::Color::white();  // Recoloured
    gp::vec2 spotCentre{0, 0};            // picture pixels
    gp::vec2 spotSize{0, 0};
    bool onTop = false;  // drawn on the top copy (else the bottom one)
};

/// Five differences over well separated glyphs, their changes in an order that varies by
/// level. Fewer when the layout has too few glyphs.
std::vector<Difference> planDifferences(const Layout& layout, int level);

}  // namespace content::spotdiff
