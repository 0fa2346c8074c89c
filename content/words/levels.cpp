// The word levels: the table of pictures and words, and the crossword builder.
#include "content/words/levels.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>

namespace content::words {

namespace {

// From assets/pictures/words.tsv: level, picture, subject, suggested words.
const std::vector<WordLevel> kLevels = {
    {1, "words_01.png", "cat", {"CAT", "FUR", "PAW", "TAIL"}},
    {2, "words_02.png", "sun", {"SUN", "HOT", "SKY", "RAY"}},
    {3, "words_03.png", "dog", {"DOG", "BONE", "BARK", "PET"}},
    {4, "words_04.png", "fish", {"FISH", "FIN", "SEA", "SWIM"}},
    {5, "words_05.png", "bee", {"BEE", "HIVE", "HONEY", "BUZZ"}},
    {6, "words_06.png", "egg", {"EGG", "SHELL", "YOLK", "HEN"}},
    {7, "words_07.png", "cow", {"COW", "MILK", "FARM", "MOO"}},
    {8, "words_08.png", "pig", {"PIG", "MUD", "FARM", "PINK"}},
    {9, "words_09.png", "car", {"CAR", "ROAD", "DRIVE", "WHEEL"}},
    {10, "words_10.png", "ball", {"BALL", "KICK", "GOAL", "TEAM"}},
    {11, "words_11.png", "tree", {"TREE", "LEAF", "ROOT", "BARK"}},
    {12, "words_12.png", "frog", {"FROG", "JUMP", "POND", "GREEN"}},
    {13, "words_13.png", "moon", {"MOON", "NIGHT", "STAR", "DARK"}},
    {14, "words_14.png", "cake", {"CAKE", "CANDLE", "SWEET", "PARTY"}},
    {15, "words_15.png", "house", {"HOUSE", "HOME", "DOOR", "ROOF"}},
    {16, "words_16.png", "book", {"BOOK", "READ", "PAGE", "STORY"}},
    {17, "words_17.png", "bird", {"BIRD", "WING", "NEST", "FLY"}},
    {18, "words_18.png", "key", {"KEY", "LOCK", "DOOR", "OPEN"}},
    {19, "words_19.png", "apple", {"APPLE", "RED", "TREE", "CORE"}},
    {20, "words_20.png", "umbrella", {"RAIN", "WET", "DROP", "CLOUD"}},
    {21, "words_21.png", "snowman", {"SNOW", "COLD", "ICE", "WINTER"}},
    {22, "words_22.png", "boat", {"BOAT", "SAIL", "SEA", "WIND"}},
    {23, "words_23.png", "owl", {"OWL", "NIGHT", "WISE", "TREE"}},
    {24, "words_24.png", "lion", {"LION", "MANE", "ROAR", "KING"}},
    {25, "words_25.png", "horse", {"HORSE", "RIDE", "MANE", "HOOF"}},
    {26, "words_26.png", "ice cream", {"ICE", "CREAM", "CONE", "COLD"}},
    {27, "words_27.png", "train", {"TRAIN", "TRACK", "RAIL", "STEAM"}},
    {28, "words_28.png", "alarm clock", {"CLOCK", "TIME", "HOUR", "TICK", "ALARM"}},
    {29, "words_29.png", "bread", {"BREAD", "LOAF", "BAKE", "TOAST"}},
    {30, "words_30.png", "lemon", {"LEMON", "SOUR", "JUICE", "PEEL"}},
    {31, "words_31.png", "banana", {"BANANA", "YELLOW", "PEEL", "MONKEY"}},
    {32, "words_32.png", "pizza", {"PIZZA", "CHEESE", "SLICE", "HOT"}},
    {33, "words_33.png", "rocket", {"ROCKET", "SPACE", "LAUNCH", "FLY"}},
    {34, "words_34.png", "guitar", {"GUITAR", "MUSIC", "SONG", "PLAY"}},
    {35, "words_35.png", "whale", {"WHALE", "SEA", "OCEAN", "SPOUT", "BLUE"}},
    {36, "words_36.png", "tulip", {"FLOWER", "PETAL", "STEM", "BLOOM"}},
    {37, "words_37.png", "bicycle", {"BIKE", "RIDE", "PEDAL", "WHEEL"}},
    {38, "words_38.png", "memo", {"NOTE", "PEN", "WRITE", "PAPER"}},
    {39, "words_39.png", "cheese", {"CHEESE", "MOUSE", "MILK", "HOLE"}},
    {40, "words_40.png", "turtle", {"TURTLE", "SHELL", "SLOW", "SEA"}},
    {41, "words_41.png", "penguin", {"PENGUIN", "ICE", "COLD", "SNOW", "BIRD"}},
    {42, "words_42.png", "camera", {"CAMERA", "PHOTO", "LENS", "FLASH"}},
    {43, "words_43.png", "balloon", {"BALLOON", "AIR", "PARTY", "FLOAT"}},
    {44, "words_44.png", "volcano", {"VOLCANO", "LAVA", "HOT", "ASH", "ROCK"}},
    {45, "words_45.png", "butterfly", {"WING", "FLY", "SPRING", "PRETTY"}},
    {46, "words_46.png", "rainbow", {"RAINBOW", "COLOR", "RAIN", "SKY", "ARC"}},
    {47, "words_47.png", "octopus", {"OCTOPUS", "ARMS", "INK", "SEA"}},
    {48, "words_48.png", "crown", {"CROWN", "KING", "QUEEN", "GOLD"}},
    {49, "words_49.png", "tent", {"TENT", "CAMP", "FIRE", "NIGHT"}},
    {50, "words_50.png", "dragon", {"DRAGON", "FIRE", "WINGS", "TAIL"}},
    {51, "words_51.png", "castle", {"CASTLE", "KING", "TOWER", "WALL", "GATE"}},
};

// Words longer than this are dropped by buildCrossword. The 3 in offCentre is the middle index of
// a side of 7, so the two must change together.
constexpr int kSide = 7;

// Cells are stored row by row, and a letter of 0 means empty. The two flag arrays record which
// directions already use a cell; a crossing has both set.
struct Grid {
    std::array<char, kSide * kSide> letter{};
    std::array<bool, kSide * kSide> across{}, downs{};

    bool inside(int r, int c) const { return r >= 0 && c >= 0 && r < kSide && c < kSide; }
    char at(int r, int c) const {
        // Gives 0 outside the grid too, so the neighbour tests in fits need no edge checks.
        return inside(r, c) ? letter[static_cast<size_t>(r * kSide + c)] : 0;
    }
};

// Crossings of a placement, or -1 when it breaks a rule.
int fits(const Grid& g, const std::string& w, int r, int c, bool down) {
    const int n = static_cast<int>(w.size());
    // The step along the word; swapped, as (dc, dr), it points to the cells beside it.
    const int dr = down ? 1 : 0, dc = down ? 0 : 1;
    // A word is a straight line, so checking both ends covers the letters between them.
    if (!g.inside(r, c) || !g.inside(r + dr * (n - 1), c + dc * (n - 1))) return -1;
    // The cells just before and after must be empty, or the word would read on into another.
    if (g.at(r - dr, c - dc) || g.at(r + dr * n, c + dc * n)) return -1;
    int crossings = 0;
    for (int i = 0; i < n; ++i) {
        const int rr = r + dr * i, cc = c + dc * i;
        const size_t k = static_cast<size_t>(rr * kSide + cc);
        if (g.letter[k]) {
            if (g.letter[k] != w[static_cast<size_t>(i)]) return -1;
            // Sharing a cell is allowed only across directions. Otherwise RAIN could be laid over
            // the start of RAINBOW.
            if (down ? g.downs[k] : g.across[k]) return -1;
            ++crossings;
        } else if (g.at(rr + dc, cc + dr) || g.at(rr - dc, cc - dr)) {
            return -1;  // a new letter beside another word's letter
        }
    }
    // A word made up only of letters already there would add nothing, so it is refused.
    return crossings == n ? -1 : crossings;
}

// Writes without checking, so the placement must first have passed fits.
void lay(Grid& g, const std::string& w, int r, int c, bool down) {
    for (size_t i = 0; i < w.size(); ++i) {
        const size_t k = static_cast<size_t>((r + (down ? i : 0)) * kSide + c + (down ? 0 : i));
        g.letter[k] = w[i];
        (down ? g.downs : g.across)[k] = true;
    }
}

// Placements in a fixed order: the centre of the grid first, across before down.
std::vector<Placement> candidates(const std::string& w) {
    std::vector<Placement> out;
    const int n = static_cast<int>(w.size());
    // All 98 starts are listed, even those that run off the grid; fits rejects them later.
    for (int d = 0; d < 2; ++d)
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c) out.push_back({w, r, c, d == 1});
    // Squared distance from the word's middle to the grid's centre. CAT across at row 3, column 2
    // has its middle at column 3 and scores 0; a four-letter word there is half a cell off and
    // scores 0.25.
    auto offCentre = [n](const Placement& p) {
        const float mr = p.row + (p.down ? (n - 1) * 0.5f : 0) - 3;
        const float mc = p.col + (p.down ? 0 : (n - 1) * 0.5f) - 3;
        return mr * mr + mc * mc;
    };
    // The stable sort keeps ties in the order they were listed, so the same words give the same
    // crossword each time.
    std::stable_sort(out.begin(), out.end(), [&](const Placement& a, const Placement& b) {
        return offCentre(a) < offCentre(b);
    });
    return out;
}

bool search(Grid& g, const std::vector<std::string>& order, size_t next, bool joined,
            std::vector<Placement>& placed) {
    // Depth first with backtracking: on success g and placed hold the whole crossword, on failure
    // both are as the caller left them.
    if (next == order.size()) return true;
    const std::string& w = order[next];
    // The first word alone, then words that cross, then (when allowed) words on their own.
    for (int pass = 0; pass < 2; ++pass) {
        // The second pass runs only for loose layouts and never for the first word, which the
        // first pass already allows without a crossing.
        if (pass == 1 && (joined || next == 0)) break;
        for (const Placement& p : candidates(w)) {
            const int x = fits(g, w, p.row, p.col, p.down);
            if (x < 0) continue;
            if (next > 0 && pass == 0 && x == 0) continue;
            if (pass == 1 && x != 0) continue;
            // A full copy is kept because clearing the word's cells would also wipe letters it
            // shares with crossing words.
            Grid saved = g;
            lay(g, w, p.row, p.col, p.down);
            placed.push_back(p);
            if (search(g, order, next + 1, joined, placed)) return true;
            placed.pop_back();
            g = saved;
        }
    }
    return false;
}

// Every choice of k of n indices, in order.
void choices(int n, int k, int from, std::vector<int>& cur, std::vector<std::vector<int>>& out) {
    // For 2 of 3 the result is {0, 1}, {0, 2}, {1, 2}. Starting each level at i + 1 keeps the
    // indices rising, so no set comes twice.
    if (static_cast<int>(cur.size()) == k) {
        out.push_back(cur);
        return;
    }
    for (int i = from; i < n; ++i) {
        cur.push_back(i);
        choices(n, k, i + 1, cur, out);
        cur.pop_back();
    }
}

}  // namespace

const std::vector<WordLevel>& wordLevels() {
    return kLevels;
}

int wordCount(int level) {
    // A target, not a promise: level 42 asks for 5 but lists four words, and buildCrossword takes
    // the smaller number.
    if (level <= 10) return 2;
    if (level <= 25) return 3;
    if (level <= 40) return 4;
    return 5;
}

Crossword buildCrossword(const std::vector<std::string>& words, int count) {
    std::vector<std::string> usable;
    for (const auto& w : words)
        if (w.size() >= 2 && w.size() <= static_cast<size_t>(kSide)) usable.push_back(w);
    const int n = static_cast<int>(usable.size());
    // Word count matters most, so fewer words are tried only after every set of k has failed, both
    // joined and loose. One usable word always fits, so an empty result means no usable words or a
    // count below 1.
    for (int k = std::min(count, n); k >= 1; --k) {
        std::vector<std::vector<int>> sets;
        std::vector<int> cur;
        choices(n, k, 0, cur, sets);
        // All sets are tried joined before a loose layout is accepted for any of them.
        for (bool joined : {true, false}) {
            for (const auto& set : sets) {
                // Longest word first, then the list's order.
                std::vector<std::string> order;
                order.reserve(set.size());
                for (int i : set) order.push_back(usable[static_cast<size_t>(i)]);
                // Long words go first because they have the fewest places and offer the most
                // letters to cross.
                std::stable_sort(order.begin(), order.end(),
                                 [](const auto& a, const auto& b) { return a.size() > b.size(); });
                Grid g;
                std::vector<Placement> placed;
                if (!search(g, order, 0, joined, placed)) continue;
                Crossword out;
                out.placed = placed;
                for (int r = 0; r < kSide; ++r)
                    for (int c = 0; c < kSide; ++c)
                        if (char ch = g.at(r, c)) out.layout.set(r, c, std::string(1, ch));
                return out;
            }
        }
    }
    return {};
}

const Crossword& levelCrossword(int level) {
    // Each level is searched once and kept. Entries of a std::map stay in place when others are
    // added, so the returned reference remains valid.
    static std::map<int, Crossword> built;
    auto it = built.find(level);
    if (it != built.end()) return it->second;
    Crossword cw;
    // The index comes from the position in the table, so its rows must stay in level order. A
    // level outside the table gets an empty crossword, which is kept as well.
    if (level >= 1 && level <= static_cast<int>(kLevels.size()))
        cw = buildCrossword(kLevels[static_cast<size_t>(level - 1)].words, wordCount(level));
    return built.emplace(level, std::move(cw)).first->second;
}

std::string levelScene(int level) {
    return "words" + std::to_string(level);
}

}  // namespace content::words
