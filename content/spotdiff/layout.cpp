/*
 * Turns a picture's tab-separated layout text into glyph records, then plans up to five
 * differences between two copies of that picture. The parser drops rows it cannot use, so the
 * planner works on glyphs with a positive size. Four of the changes alter an existing glyph, each
 * a different one, picked for size and clearance; the fifth adds a glyph in the emptiest place. No
 * randomness is involved: the same layout and level give the same plan.
 */
#include "content/spotdiff/layout.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <sstream>

namespace content::spotdiff {

namespace {

// Empty cells between separators are kept, but one after a final separator is lost: "a,b," split
// at commas gives two cells.
std::vector<std::string> split(const std::string& line, char sep) {
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, sep)) out.push_back(cell);
    return out;
}

// The whole string must be a number, so "" and "12px" fail. `out` is written even on failure.
bool number(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end && end != s.c_str() && *end == '\0';
}

float minGap(gp::vec2 p, const std::vector<gp::vec2>& others) {
    float best = 1e9f;
    for (gp::vec2 o : others) best = std::min(best, glm::length(p - o));
    return best;
}

}  // namespace

Layout parseLayout(const std::string& text) {
    Layout layout;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // A comment line can carry the picture size after its first ", ", as in ", 1080 x 720".
        // Other comment lines leave the size as it was.
        if (line[0] == '#') {
            int w = 0, h = 0;
            auto comma = line.find(", ");
            if (comma != std::string::npos &&
                std::sscanf(line.c_str() + comma + 2, "%d x %d", &w, &h) == 2 && w > 0 && h > 0) {
                layout.width = w;
                layout.height = h;
            }
            continue;
        }
        auto cells = split(line, '\t');
        if (cells.size() < 8) continue;
        Glyph g;
        float idx = 0;
        // The index is parsed just to reject rows such as column titles; its value is not kept.
        if (!number(cells[0], idx) || !number(cells[2], g.centre.x) ||
            !number(cells[3], g.centre.y) || !number(cells[4], g.size) ||
            !number(cells[5], g.rotation) || g.size <= 0)
            continue;
        const std::string& bg = cells[6];
        // Anything but a seven character "#rrggbb" leaves the background white.
        if (bg.size() == 7 && bg[0] == '#')
            g.background =
                gp::Color::hex(static_cast<uint32_t>(std::strtoul(bg.c_str() + 1, nullptr, 16)));
        g.glyph = cells[7];
        layout.glyphs.push_back(g);
    }
    return layout;
}

std::vector<Difference> planDifferences(const Layout& layout, int level) {
    // The biggest glyphs that stand clear of every other glyph, so a cover patch hides only
    // the one it is meant for; then the rest, if too few stand clear.
    std::vector<int> order(layout.glyphs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // A stable sort keeps glyphs of equal size in file order, so the plan is repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return layout.glyphs[a].size > layout.glyphs[b].size; });
    auto clear = [&](int i, float factor) {
        const Glyph& g = layout.glyphs[i];
        for (size_t j = 0; j < layout.glyphs.size(); ++j) {
            if (static_cast<int>(j) == i) continue;
            const Glyph& o = layout.glyphs[j];
            // With sizes 100 and 80 and factor 0.75, the centres must be at least 135 pixels
            // apart.
            if (glm::length(g.centre - o.centre) < factor * (g.size + o.size)) return false;
        }
        return true;
    };
    std::vector<int> chosen;
    // Each pass relaxes the spacing. Factor 0 accepts any glyph, so four are chosen whenever the
    // layout has four.
    for (float factor : {0.75f, 0.6f, 0.5f, 0.f})
        for (int i : order) {
            if (chosen.size() == 4) break;
            if (std::find(chosen.begin(), chosen.end(), i) != chosen.end()) continue;
            if (clear(i, factor)) chosen.push_back(i);
        }

    std::vector<gp::vec2> taken;
    for (const Glyph& g : layout.glyphs) taken.push_back(g.centre);
    const float margin = 70;
    // The free place farthest from every glyph (and every place used so far).
    auto freePlace = [&]() {
        // The middle is the fallback for a picture too small to hold any grid point inside the
        // margins.
        gp::vec2 best{layout.width * 0.5f, layout.height * 0.5f};
        float bestGap = -1;
        for (float y = margin; y <= layout.height - margin; y += 20)
            for (float x = margin; x <= layout.width - margin; x += 20) {
                float gap = minGap({x, y}, taken);
                if (gap > bestGap) {
                    bestGap = gap;
                    best = {x, y};
                }
            }
        taken.push_back(best);
        return best;
    };

    const Change kinds[5] = {Change::Missing, Change::Recoloured, Change::Moved, Change::Added,
                             Change::Turned};
    const gp::Color tints[3] = {gp::Color{0.45f, 0.75f, 1.f, 1}, gp::Color{1.f, 0.45f, 0.5f, 1},
                                gp::Color{0.5f, 1.f, 0.45f, 1}};
    std::vector<Difference> out;
    size_t next = 0;
    for (int k = 0; k < 5; ++k) {
        // The level rotates the order: level 1 starts with Recoloured and ends with Missing.
        // `level` must not be negative, as the sum indexes the array.
        Change change = kinds[(k + level) % 5];
        Difference d;
        d.change = change;
        d.onTop = (k + level) % 2 == 0;
        if (change == Change::Added) {
            if (layout.glyphs.empty()) continue;
            // Copies the biggest glyph, capped at 110, without using up a chosen one.
            d.glyph = layout.glyphs[order.front()];
            d.glyph.size = std::min(d.glyph.size, 110.f);
            d.glyph.centre = freePlace();
            d.glyph.rotation = 0;
            d.drawnAt = d.glyph.centre;
            d.spotCentre = d.glyph.centre;
            d.spotSize = gp::vec2(d.glyph.size * 1.1f);
            out.push_back(d);
            continue;
        }
        // With two glyphs, two changes and the added glyph remain, so three differences come back.
        if (next >= chosen.size()) continue;
        d.glyph = layout.glyphs[chosen[next++]];
        d.drawnAt = d.glyph.centre;
        d.drawnRotation = d.glyph.rotation;
        d.spotCentre = d.glyph.centre;
        d.spotSize = gp::vec2(d.glyph.size * 1.1f);
        if (change == Change::Recoloured) d.tint = tints[(k + level) % 3];
        if (change == Change::Turned) d.drawnRotation = d.glyph.rotation + 150;
        if (change == Change::Moved) {
            // Towards the middle, by most of its own size, so the gap and the glyph share a spot.
            float dx = d.glyph.centre.x < layout.width * 0.5f ? 1.f : -1.f;
            // A glyph of size 100 at x 300 in a 1080 wide picture is redrawn at 380. The spot is
            // centred at 340 and 190 wide, so its 245 to 435 covers both the gap and the moved
            // glyph.
            d.drawnAt = d.glyph.centre + gp::vec2(dx * d.glyph.size * 0.8f, 0);
            d.spotCentre = (d.glyph.centre + d.drawnAt) * 0.5f;
            d.spotSize = {d.glyph.size * 1.9f, d.glyph.size * 1.1f};
        }
        out.push_back(d);
    }
    return out;
}

}  // namespace content::spotdiff
