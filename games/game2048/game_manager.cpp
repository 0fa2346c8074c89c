// The 2048 move engine: the step rule, instant and timed moves, spawning, and the end of a game.
#include "games/game2048/game_manager.h"

#include <bit>

#include "games/game2048/score_tracker.h"
#include "platform/log.h"
#include "platform/random.h"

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
constexpr int8_t kPlaces[4][4][4] = {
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

const std::vector<uint32_t>& lineTable() {
    static const std::vector<uint32_t> table = [] {
        std::vector<uint32_t> t(65536);
        for (uint32_t key = 0; key < 65536; ++key) t[key] = packLine(key);
        return t;
    }();
    return table;
}

// The exponent of a number the table can take (0 for empty, 1 for 2 ... 14 for 16384), and
// whether it can: worked out without branches, as boards are random to the branch predictor.
int exponentOf(int v, bool& fits) {
    auto n = static_cast<unsigned>(v);
    fits &= ((n & (n - 1)) == 0) & (n != 1) & (n <= 16384);
    return std::countr_zero(n) & -static_cast<int>(n != 0);
}

}  // namespace

bool GameManager2048::instantMove(MoveDirection md) {
    // The whole move is worked out on a plain board, then each changed cell is written to the
    // scene once. Packing a line with each merged cell taken once, first pair first, is what
    // repeating the step until it fails does to it: the same boards, merges and merge order as
    // stepping the cells. The merge flags were cleared by the move, so only this move's count.
    Tile2048* cells[16];
    int was[16], now[16];
    bool plain = true;
    for (int i = 0; i < 16; ++i) {
        cells[i] = AllTiles[i >> 2][i & 3].get();
        if (!cells[i]) return false;
        was[i] = cells[i]->Number();
    }
    int exps[16];
    for (int i = 0; i < 16; ++i) exps[i] = exponentOf(was[i], plain);
    bool merged[16] = {};
    int mergedAt[8], mergeCount = 0;
    const auto& places = kPlaces[static_cast<int>(md)];
    if (plain) {
        const std::vector<uint32_t>& table = lineTable();
        for (const auto& line : places) {
            uint32_t key = 0;
            for (int k = 0; k < 4; ++k) key |= static_cast<uint32_t>(exps[line[k]]) << (4 * k);
            uint32_t packed = table[key];
            for (int k = 0; k < 4; ++k) {
                uint32_t e = packed >> (4 * k) & 15;
                now[line[k]] = e ? 1 << e : 0;
            }
            for (uint32_t bits = packed >> 16; bits; bits &= bits - 1) {
                int at = line[std::countr_zero(bits)];
                merged[at] = true;
                mergedAt[mergeCount++] = at;
            }
        }
    } else {
        // Numbers off the table (past 16384, or not powers of two): the same packing on ints.
        for (const auto& line : places) {
            int packed = 0;
            for (int k = 0; k < 4; ++k) {
                int v = was[line[k]];
                if (v == 0) continue;
                if (packed > 0) {
                    int into = line[packed - 1];
                    if (now[into] == v && !merged[into]) {
                        now[into] = v * 2;
                        merged[into] = true;
                        mergedAt[mergeCount++] = into;
                        continue;
                    }
                }
                now[line[packed++]] = v;
            }
            for (; packed < 4; ++packed) now[line[packed]] = 0;
        }
    }
    uint32_t changed = 0, empty = 0;
    for (int i = 0; i < 16; ++i) {
        cells[i]->mergedThisTurn = merged[i];
        changed |= static_cast<uint32_t>(now[i] != was[i]) << i;
        empty |= static_cast<uint32_t>(now[i] == 0) << i;
    }
    moveMade = changed != 0;
    for (uint32_t bits = changed; bits; bits &= bits - 1) {
        int i = std::countr_zero(bits);
        cells[i]->setNumber(now[i]);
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
    // The empty cells, row by row, straight from the plain board; entries that already name
    // the right cell are left as they are.
    size_t n = 0;
    for (uint32_t bits = empty; bits; bits &= bits - 1) {
        int i = std::countr_zero(bits);
        if (n < EmptyTiles.size()) {
            if (EmptyTiles[n].get() != cells[i]) EmptyTiles[n] = cells[i];
        } else {
            EmptyTiles.emplace_back(cells[i]);
        }
        ++n;
    }
    EmptyTiles.resize(n);
    Generate();
    if (!CanMove()) GameOver();
    return true;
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
