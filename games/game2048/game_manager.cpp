// The 2048 move engine: the step rule, instant and timed moves, spawning, and the end of a game.
#include "games/game2048/game_manager.h"

#include <array>
#include <bit>
#include <cstring>

#include "games/game2048/score_tracker.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace games::game2048 {

const char* moveDirectionName(MoveDirection md) {
    switch (md) {
        case MoveDirection::Left:
            return "Left";
        case MoveDirection::Right:
            return "Right";
        case MoveDirection::Up:
            return "Up";
        case MoveDirection::Down:
            return "Down";
    }
    return "Unknown";
}

void GameManager2048::start() {
    EmptyTiles.clear();
    cellsVersion_ = 0;
    for (auto& row : AllTiles)
        for (auto& cell : row) cell.reset();
    for (Tile2048* t : engine().findObjectsOfType<Tile2048>()) {
        if (t->indRow < 0 || t->indRow > 3 || t->indCol < 0 || t->indCol > 3) {
            Log::error("Tile2048 " + t->gameObject()->path() +
                       " has no place on the 4 by 4 board (row " + std::to_string(t->indRow) +
                       ", column " + std::to_string(t->indCol) + ")");
            continue;
        }
        t->setNumber(0);
        AllTiles[t->indRow][t->indCol] = t;
        EmptyTiles.push_back(t);
    }
    columns.clear();
    for (int c = 0; c < 4; ++c)
        columns.push_back({AllTiles[0][c], AllTiles[1][c], AllTiles[2][c], AllTiles[3][c]});
    rows.clear();
    for (int r = 0; r < 4; ++r)
        rows.push_back({AllTiles[r][0], AllTiles[r][1], AllTiles[r][2], AllTiles[r][3]});
    State = GameState::Playing;
    Generate();
    Generate();
}

void GameManager2048::NewGameButtonHandler() {
    engine().loadScene(engine().activeSceneIndex());
}

std::vector<Ref<Tile2048>>& GameManager2048::linesOf(MoveDirection md, int index) {
    bool horizontal = md == MoveDirection::Left || md == MoveDirection::Right;
    return horizontal ? rows[static_cast<size_t>(index)] : columns[static_cast<size_t>(index)];
}

bool GameManager2048::stepLine(MoveDirection md, std::vector<Ref<Tile2048>>& line) {
    bool towardZero = md == MoveDirection::Left || md == MoveDirection::Up;
    return towardZero ? MakeOneMoveDownIndex(line) : MakeOneMoveUpIndex(line);
}

bool GameManager2048::stepPair(Tile2048& to, Tile2048& from) {
    int a = to.Number(), b = from.Number();
    if (a == 0 && b != 0) {
        to.setNumber(b);
        from.setNumber(0);
        return true;
    }
    if (a != 0 && a == b && !to.mergedThisTurn && !from.mergedThisTurn) {
        int made = a * 2;
        to.setNumber(made);
        from.setNumber(0);
        to.mergedThisTurn = true;
        to.PlayMergeAnimation();
        if (auto* s = ScoreTracker2048::Instance.get()) s->setScore(s->Score() + made);
        if (made == 2048) YouWon();
        return true;
    }
    return false;
}

bool GameManager2048::MakeOneMoveDownIndex(std::vector<Ref<Tile2048>>& line) {
    if (line.size() < 4) return false;
    Tile2048* cells[4];
    for (int k = 0; k < 4; ++k)
        if (!(cells[k] = line[static_cast<size_t>(k)].get())) return false;
    for (int k = 0; k < 3; ++k)
        if (stepPair(*cells[k], *cells[k + 1])) return true;
    return false;
}

bool GameManager2048::MakeOneMoveUpIndex(std::vector<Ref<Tile2048>>& line) {
    if (line.size() < 4) return false;
    Tile2048* cells[4];
    for (int k = 0; k < 4; ++k)
        if (!(cells[k] = line[static_cast<size_t>(k)].get())) return false;
    for (int k = 3; k > 0; --k)
        if (stepPair(*cells[k], *cells[k - 1])) return true;
    return false;
}

void GameManager2048::Move(MoveDirection md) {
    // The four lines are made once: a player's moves should not cost an allocation each.
    static const std::string lines[4] = {
        std::string(moveDirectionName(MoveDirection::Left)) + " move.",
        std::string(moveDirectionName(MoveDirection::Right)) + " move.",
        std::string(moveDirectionName(MoveDirection::Up)) + " move.",
        std::string(moveDirectionName(MoveDirection::Down)) + " move."};
    int d = static_cast<int>(md);
    if (d >= 0 && d < 4)
        Log::info(lines[d]);
    else
        Log::info(std::string(moveDirectionName(md)) + " move.");
    moveMade = false;
    if (rows.size() < 4 || columns.size() < 4) {  // the board was never built
        ResetMergedFlags();
        return;
    }
    if (delay > 0) {
        ResetMergedFlags();
        startRoutine(timedMove(md));
        return;
    }
    if (d >= 0 && d < 4 && instantMove(md)) return;
    // A board with a cell missing, or a direction outside the four: the step rule itself.
    ResetMergedFlags();
    bool merged = false;
    for (int i = 0; i < 4; ++i)
        while (stepLine(md, linesOf(md, i))) moveMade = true;
    for (auto& row : AllTiles)
        for (auto& cell : row)
            if (Tile2048* t = cell.get(); t && t->mergedThisTurn) merged = true;
    afterMove(merged);
}

namespace {

// Board index (row * 4 + column) of place k of line i, place 0 being the end the line packs
// toward, for each direction in the order of MoveDirection.
constexpr uint8_t kPlaces[4][4][4] = {
    {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 14, 15}},   // Left: rows
    {{3, 2, 1, 0}, {7, 6, 5, 4}, {11, 10, 9, 8}, {15, 14, 13, 12}},   // Right: rows mirrored
    {{0, 4, 8, 12}, {1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}},   // Up: columns
    {{12, 8, 4, 0}, {13, 9, 5, 1}, {14, 10, 6, 2}, {15, 11, 7, 3}}};  // Down: columns mirrored

// Packing one line of exponents (4 bits each, place 0 in the low bits, 0 for an empty cell)
// toward place 0: the packed line in the low 16 bits and, from bit 16, one bit per place that
// received a merge. Exponents up to 14 only, so a merge always fits in 4 bits.
uint32_t packLine(uint32_t key) {
    int v[4], out[4] = {}, packed = 0;
    uint32_t mergedBits = 0;
    for (int k = 0; k < 4; ++k) v[k] = static_cast<int>(key >> (4 * k) & 15);
    for (int k = 0; k < 4; ++k) {
        if (v[k] == 0) continue;
        if (packed > 0 && out[packed - 1] == v[k] && !(mergedBits >> (packed - 1) & 1)) {
            ++out[packed - 1];
            mergedBits |= 1u << (packed - 1);
            continue;
        }
        out[packed++] = v[k];
    }
    uint32_t result = 0;
    for (int k = 0; k < 4; ++k) result |= static_cast<uint32_t>(out[k]) << (4 * k);
    return result | mergedBits << 16;
}

struct LineTable {
    uint32_t packed[65536];
    LineTable() {
        for (uint32_t key = 0; key < 65536; ++key) packed[key] = packLine(key);
    }
};
const LineTable& lineTable() {
    static const LineTable table;
    return table;
}

// A cell's number as a 4-bit code: 0 for empty, 1 to 14 for 2 to 16384, 15 for any number the
// table cannot take. Without branches or look-ups, so that the compiler codes four cells side by
// side: a power of two up to 2^14 converts to a float exactly, with no mantissa bits and its
// exponent in bits 23 up.
inline uint32_t codeOf(int v) {
    float asFloat = static_cast<float>(v);
    uint32_t bits;
    std::memcpy(&bits, &asFloat, sizeof bits);  // the browser build's libc++ 13 lacks bit_cast
    int32_t belowExponent = static_cast<int32_t>(bits >> 23) - 128;  // the exponent less 1
    bool onTable = ((bits & 0x807fffffu) == 0) & (belowExponent >= 0) & (belowExponent < 14);
    uint32_t off = v != 0 ? 15u : 0u;
    return onTable ? static_cast<uint32_t>(belowExponent + 1) : off;
}

// The sixteen numbers (row by row) as codes, column c of the board in bits 16 * c up with row r
// at 4 * r: the transpose of the board layout below, which is what coding a row of four cells
// at a time gives without moving any code across lanes.
uint64_t columnCodes(const int* numbers) {
    uint32_t codes[16];
    for (int i = 0; i < 16; ++i) codes[i] = codeOf(numbers[i]);
    uint32_t columns[4];
    for (int c = 0; c < 4; ++c)
        columns[c] = codes[c] | codes[4 + c] << 4 | codes[8 + c] << 8 | codes[12 + c] << 12;
    return columns[0] | static_cast<uint64_t>(columns[1]) << 16 |
           static_cast<uint64_t>(columns[2]) << 32 | static_cast<uint64_t>(columns[3]) << 48;
}

// Board of 16 codes, cell row * 4 + column in bits 4 * (row * 4 + column): turning it about the
// main diagonal swaps rows and columns.
uint64_t transpose(uint64_t x) {
    uint64_t a1 = x & 0xF0F00F0FF0F00F0FULL;
    uint64_t a2 = x & 0x0000F0F00000F0F0ULL;
    uint64_t a3 = x & 0x0F0F00000F0F0000ULL;
    uint64_t a = a1 | (a2 << 12) | (a3 >> 12);
    uint64_t b1 = a & 0xFF00FF0000FF00FFULL;
    uint64_t b2 = a & 0x00FF00FF00000000ULL;
    uint64_t b3 = a & 0x00000000FF00FF00ULL;
    return b1 | (b2 >> 24) | (b3 << 24);
}
// Each of the four 16-bit lines read from its other end, all four at once.
inline uint64_t reverseLines(uint64_t x) {
    x = (x >> 4 & 0x0F0F0F0F0F0F0F0FULL) | (x & 0x0F0F0F0F0F0F0F0FULL) << 4;
    return (x >> 8 & 0x00FF00FF00FF00FFULL) | (x & 0x00FF00FF00FF00FFULL) << 8;
}
// One bit per nonzero code, at the code's lowest bit.
inline uint64_t nonzeroCodes(uint64_t x) {
    x |= x >> 1;
    x |= x >> 2;
    return x & 0x1111111111111111ULL;
}

}  // namespace

bool GameManager2048::instantMove(MoveDirection md) {
    // The whole move is worked out on a plain board, then each changed cell is written to the
    // scene once. Packing a line with each merged cell taken once, first pair first, is what
    // repeating the step until it fails does to it: the same boards, merges and merge order as
    // stepping the cells. The merge flags were cleared by the move, so only this move's count.
    if (uint64_t v = engine().structureVersion(); v != cellsVersion_) {
        // The cells are looked up again only when components came or went.
        cellsComplete_ = true;
        for (int i = 0; i < 16; ++i)
            if (!(cells_[i] = AllTiles[i >> 2][i & 3].get())) cellsComplete_ = false;
        cellsVersion_ = v;
    }
    if (!cellsComplete_) return false;
    Tile2048* const* cells = cells_;
    int was[16];
    for (int i = 0; i < 16; ++i) was[i] = cells[i]->Number();
    const uint64_t byColumns = columnCodes(was);
    const uint64_t board = transpose(byColumns);
    const int d = static_cast<int>(md);
    // A code of 15 (all four bits) anywhere: numbers off the table, moved by the plain rule.
    bool plain = (board & board >> 1 & board >> 2 & board >> 3 & 0x1111111111111111ULL) == 0;
    int mergedAt[8], mergeCount = 0;
    uint32_t mergedMask = 0;
    // One bit per changed cell and per empty cell, at bit 4 * cell.
    uint64_t after = 0, changed = 0, empty = 0;
    int now[16];
    if (plain) {
        const LineTable& table = lineTable();
        const bool columns = d >= 2, mirrored = d == 1 || d == 3;
        uint64_t lines = columns ? byColumns : board;
        if (mirrored) lines = reverseLines(lines);
        // Merged places, line i's four from bit 4 * i: in merge order when read from bit 0 up.
        uint32_t mergedPlaces = 0;
        for (int i = 0; i < 4; ++i) {
            uint32_t packed = table.packed[lines >> (16 * i) & 0xffff];
            after |= static_cast<uint64_t>(packed & 0xffff) << (16 * i);
            mergedPlaces |= (packed >> 16) << (4 * i);
        }
        for (uint32_t bits = mergedPlaces; bits; bits &= bits - 1) {
            int bit = std::countr_zero(bits);
            int at = kPlaces[d][bit >> 2][bit & 3];
            mergedMask |= 1u << at;
            mergedAt[mergeCount++] = at;
        }
        if (mirrored) after = reverseLines(after);
        if (columns) after = transpose(after);
        changed = nonzeroCodes(board ^ after);
        empty = ~nonzeroCodes(after) & 0x1111111111111111ULL;
    } else {
        // Numbers off the table (past 16384, or not powers of two): the same packing on ints.
        bool merged[16] = {};
        for (const auto& line : kPlaces[d]) {
            int packed = 0;
            for (int k = 0; k < 4; ++k) {
                int v = was[line[k]];
                if (v == 0) continue;
                if (packed > 0) {
                    int into = line[packed - 1];
                    if (now[into] == v && !merged[into]) {
                        now[into] = v * 2;
                        merged[into] = true;
                        mergedMask |= 1u << into;
                        mergedAt[mergeCount++] = into;
                        continue;
                    }
                }
                now[line[packed++]] = v;
            }
            for (; packed < 4; ++packed) now[line[packed]] = 0;
        }
        for (int i = 0; i < 16; ++i) {
            changed |= static_cast<uint64_t>(now[i] != was[i]) << (4 * i);
            empty |= static_cast<uint64_t>(now[i] == 0) << (4 * i);
        }
    }
    for (int i = 0; i < 16; ++i) cells[i]->mergedThisTurn = mergedMask >> i & 1;
    moveMade = changed != 0;
    for (uint64_t bits = changed; bits; bits &= bits - 1) {
        int i = std::countr_zero(bits) >> 2;
        int e = static_cast<int>(after >> (4 * i) & 15);
        cells[i]->setNumber(plain ? (1 << e) & -static_cast<int>(e != 0) : now[i]);
    }
    if (mergeCount > 0) {
        // Merges in order for the score and the win, so a 2048 made mid-move shows the score
        // of that moment.
        auto* score = ScoreTracker2048::Instance.get();
        int gained = 0;
        for (int m = 0; m < mergeCount; ++m) {
            Tile2048* t = cells[mergedAt[m]];
            t->PlayMergeAnimation();
            gained += t->Number();
            if (t->Number() == 2048) {
                if (score) score->setScore(score->Score() + gained);
                gained = 0;
                YouWon();
            }
        }
        if (score && gained) score->setScore(score->Score() + gained);
    }
    if (!moveMade) return true;
    playMoveSound(mergeCount > 0);
    // The empty cells, row by row as UpdateEmptyTiles lists them, straight from the plain board;
    // then the spawn on them as Generate makes it.
    Tile2048* empties[16];
    size_t n = 0;
    for (uint64_t bits = empty; bits; bits &= bits - 1)
        empties[n++] = cells[std::countr_zero(bits) >> 2];
    spawnOn(empties, n);
    if (!CanMove()) GameOver();
    return true;
}

void GameManager2048::spawnOn(Tile2048* const* empties, size_t n) {
    // The same draws, cell and animation as Generate on that list; the list kept in EmptyTiles is
    // the one Generate leaves, written once, and entries that already name the right cell are
    // left as they are.
    size_t taken = n;
    if (n > 0) {
        taken = static_cast<size_t>(Random::range(0, static_cast<int>(n)));
        int r = Random::range(0, 10);
        empties[taken]->setNumber(r == 0 ? 4 : 2);
        empties[taken]->PlayAppearAnimation();
    }
    size_t kept = 0, had = EmptyTiles.size();
    Ref<Tile2048>* list = EmptyTiles.data();
    for (size_t k = 0; k < n; ++k) {
        if (k == taken) continue;
        if (kept < had) {
            if (list[kept].get() != empties[k]) list[kept] = empties[k];
        } else {
            EmptyTiles.emplace_back(empties[k]);
        }
        ++kept;
    }
    EmptyTiles.resize(kept);
}

void GameManager2048::playMoveSound(bool merged) {
    // The source is looked up again only when components came or went.
    if (uint64_t v = engine().structureVersion(); v != sourceVersion_) {
        sourceVersion_ = v;
        source_ = getComponent<AudioSource>();
    }
    if (auto* source = source_.get()) {
        const auto& clip = merged ? mergeSound : slideSound;
        if (clip) source->playOneShot(clip);
    }
}

void GameManager2048::afterMove(bool merged) {
    if (!moveMade) return;
    playMoveSound(merged);
    UpdateEmptyTiles();
    Generate();
    if (!CanMove()) GameOver();
}

Routine GameManager2048::timedMove(MoveDirection md) {
    State = GameState::WaitingForMoveToEnd;
    for (int i = 0; i < 4; ++i) startRoutine(lineStepper(i, md));
    auto allDone = [this] {
        for (bool done : lineMoveComplete)
            if (!done) return false;
        return true;
    };
    while (!allDone()) co_await nextFrame();
    bool merged = false;
    for (auto& row : AllTiles)
        for (auto& cell : row)
            if (Tile2048* t = cell.get(); t && t->mergedThisTurn) merged = true;
    afterMove(merged);
    if (State == GameState::WaitingForMoveToEnd) State = GameState::Playing;
    stopAllRoutines();
}

Routine GameManager2048::lineStepper(int index, MoveDirection md) {
    lineMoveComplete[index] = false;
    while (true) {
        if (!stepLine(md, linesOf(md, index))) {
            lineMoveComplete[index] = true;
            co_return;
        }
        moveMade = true;
        co_await wait(delay);
    }
}

void GameManager2048::Generate() {
    if (EmptyTiles.empty()) return;
    int p = Random::range(0, static_cast<int>(EmptyTiles.size()));
    int r = Random::range(0, 10);
    if (Tile2048* t = EmptyTiles[static_cast<size_t>(p)].get()) {
        t->setNumber(r == 0 ? 4 : 2);
        t->PlayAppearAnimation();
    }
    EmptyTiles.erase(EmptyTiles.begin() + p);
}

void GameManager2048::ResetMergedFlags() {
    for (auto& row : AllTiles)
        for (auto& cell : row)
            if (Tile2048* t = cell.get()) t->mergedThisTurn = false;
}

void GameManager2048::UpdateEmptyTiles() {
    EmptyTiles.clear();
    for (auto& row : AllTiles)
        for (auto& cell : row)
            if (Tile2048* t = cell.get(); t && t->Number() == 0) EmptyTiles.push_back(cell);
}

bool GameManager2048::CanMove() const {
    if (!EmptyTiles.empty()) return true;
    auto num = [this](int r, int c) {
        Tile2048* t = AllTiles[r][c].get();
        return t ? t->Number() : -1;
    };
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            if (num(r, c) == num(r + 1, c)) return true;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            if (num(r, c) == num(r, c + 1)) return true;
    return false;
}

int GameManager2048::currentScore() const {
    auto* s = ScoreTracker2048::Instance.get();
    return s ? s->Score() : 0;
}

void GameManager2048::YouWon() {
    State = GameState::GameOver;
    if (auto* o = GameOverText.get()) o->setActive(false);
    if (auto* o = YouWonText.get()) o->setActive(true);
    if (auto* t = GameOverScoreText.get()) t->text = std::to_string(currentScore());
    if (auto* o = GameOverPanel.get()) o->setActive(true);
}

void GameManager2048::GameOver() {
    State = GameState::GameOver;
    if (auto* t = GameOverScoreText.get()) t->text = std::to_string(currentScore());
    if (auto* o = GameOverPanel.get()) o->setActive(true);
}

}  // namespace games::game2048
