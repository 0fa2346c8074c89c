// Pipe board manager: generation, scramble, joint counting, the win routine and the next board.
#include "games/pipe/game_manager.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "games/pipe/adlink.h"
#include "games/pipe/piece.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "platform/physics/physics2d.h"

namespace games::pipe {

gp::Ref<GameManager> GameManager::gamemanagerinstance;

void GameManager::Puzzle::resize(int w, int h) {
    width = w < 0 ? 0 : w;
    height = h < 0 ? 0 : h;
    pieces.assign(static_cast<size_t>(width) * static_cast<size_t>(height), gp::Ref<piece>());
}

namespace {
// The shape of exactly four openings.
constexpr int shapeOfFour(const int* v) {
    const int n = v[0] + v[1] + v[2] + v[3];
    const int two = v[0] == v[2] ? 2 : 5;
    return n == 2 ? two : n;
}
}  // namespace

int shapeOf(const std::vector<int>& v) {
    int n = 0;
    for (int s : v) n += s;
    if (n == 2 && v.size() >= 4) return v[0] == v[2] ? 2 : 5;
    return n;
}

std::string toJson(const GameManager::Puzzle& p) {
    std::string rows = "[";
    for (int y = p.height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < p.width; ++x) {
            if (x) row += ' ';
            piece* pc = p.at(x, y);
            if (!pc) {
                row += "----";
                continue;
            }
            for (int i = 0; i < 4; ++i)
                row += (i < static_cast<int>(pc->values.size()) && pc->values[i]) ? '1' : '0';
        }
        rows += (y == p.height - 1 ? "" : ", ") + gp::jsonQuote(row);
    }
    rows += "]";
    return "{\"winValue\": " + std::to_string(p.winValue) +
           ", \"curValue\": " + std::to_string(p.curValue) +
           ", \"width\": " + std::to_string(p.width) + ", \"height\": " + std::to_string(p.height) +
           ", \"pieces\": " + rows + "}";
}

namespace {
// Taps reach a piece through its 2D box collider (or a plain pointer area on a board without
// physics).
void disableTapCollider(gp::GameObject& o) {
    for (auto* box : o.getComponents<gp::BoxCollider2D>()) box->setEnabled(false);
    for (auto* area : o.getComponents<gp::PointerArea2D>()) area->setEnabled(false);
}

// An entry of a piece's openings, read safely (a template with a short list reads closed).
int side(const piece* p, int i) {
    return p && i < static_cast<int>(p->values.size()) ? p->values[static_cast<size_t>(i)] : 0;
}

// Four openings of 0 or 1 as the bits of a number (bit i for side i), or -1 for other entries.
int maskOf(const int* v) {
    const int bits = v[0] | v[1] << 1 | v[2] << 2 | v[3] << 3;
    return ((v[0] | v[1] | v[2] | v[3]) & ~1) == 0 ? bits : -1;
}

// kShapes[mask]: the shape of the openings of 0 and 1 that a mask stands for. A table, as the
// openings are fresh draws in a deal and a test on them would be a coin toss.
constexpr auto kShapes = [] {
    std::array<uint8_t, 16> t{};
    for (int m = 0; m < 16; ++m) {
        const int v[4] = {m & 1, m >> 1 & 1, m >> 2 & 1, m >> 3 & 1};
        t[static_cast<size_t>(m)] = static_cast<uint8_t>(shapeOfFour(v));
    }
    return t;
}();

// kTurns[from][to]: the fewest quarter turns that take the openings `from` to `to` (a turn
// moves side i + 1 to side i), or 4 when none does.
constexpr auto kTurns = [] {
    std::array<std::array<uint8_t, 16>, 16> t{};
    for (int from = 0; from < 16; ++from)
        for (int to = 0; to < 16; ++to) {
            int m = from, k = 0;
            while (k < 4 && m != to) {
                m = (m >> 1) | (m & 1) << 3;
                ++k;
            }
            t[static_cast<size_t>(from)][static_cast<size_t>(to)] = static_cast<uint8_t>(k);
        }
    return t;
}();

// The fewest quarter turns (RotatePiece) that bring four openings to the wanted ones (`to`
// their mask), or 4 when none does: looked up for openings of 0 and 1, else every turn compared
// in full, so the cost does not hang on the draws either way.
int turnsToFit(const std::vector<int>& v, const int* want, int to) {
    const int from = maskOf(v.data());
    if ((from | to) >= 0) return kTurns[static_cast<size_t>(from)][static_cast<size_t>(to)];
    unsigned fits = 0;
    for (int k = 0; k < 4; ++k) {
        int same = 1;
        for (int i = 0; i < 4; ++i) same &= v[static_cast<size_t>((i + k) & 3)] == want[i];
        fits |= static_cast<unsigned>(same) << k;
    }
    return std::countr_zero(fits | 16u);
}
}  // namespace

void GameManager::awake() {
    gamemanagerinstance = this;
}

void GameManager::start() {
    int ii = gp::Prefs::getInt("iicount");
    if (ii >= 3) {
        gp::Prefs::setInt("iicount", 0);
        ads::requestInterstitial();
    }
    gp::Log::info(std::to_string(gp::Prefs::getInt("j")));

    isWin = false;
    if (winPanl) winPanl->setActive(false);

    if (GenerateRandom) {
        if (puzzle.width == 0 || puzzle.height == 0) {
            // There is no debugger to break into on a player's device; the log line is the report.
            gp::Log::error("Please set the dimensions");
        }
        GeneratePuzzle();
    } else {
        collectLaidOutPieces();
    }
    puzzle.winValue = GetWinValue();
    Shuffle();
    puzzle.curValue = Sweep();
    if (progressBar) progressBar->setFillAmount(progress());
}

void GameManager::update() {
    if (progressBar) progressBar->setFillAmount(progress());
}

void GameManager::onDestroy() {
    gp::Prefs::setInt("iicount", gp::Prefs::getInt("iicount") + 1);
    if (gamemanagerinstance.get() == this) gamemanagerinstance.reset();
}

float GameManager::progress() const {
    // A board with no joints at all is complete as dealt; 0 / 0 would show nothing sensible.
    if (puzzle.winValue <= 0) return 1.f;
    return static_cast<float>(puzzle.curValue) / static_cast<float>(puzzle.winValue);
}

void GameManager::collectLaidOutPieces() {
    auto [w, h] = CheckDimensions();
    puzzle.resize(static_cast<int>(w), static_cast<int>(h));
    for (gp::GameObject* o : engine().findObjectsWithTag("Piece")) {
        piece* p = o->getComponent<piece>();
        if (!p) continue;
        gp::vec3 pos = o->transform().position();
        int x = static_cast<int>(pos.x), y = static_cast<int>(pos.y);
        if (x < 0 || y < 0 || x >= puzzle.width || y >= puzzle.height) continue;
        puzzle.pieces[static_cast<size_t>(x) * static_cast<size_t>(puzzle.height) +
                      static_cast<size_t>(y)] = p;
    }
}

void GameManager::GeneratePuzzle() {
    const int w = puzzle.width, h = puzzle.height;
    puzzle.resize(w, h);
    int want[4];  // top, right, bottom, left
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            want[3] = x == 0 ? 0 : side(puzzle.at(x - 1, y), 1);
            want[1] = x == w - 1 ? 0 : gp::Random::range(0, 2);
            want[2] = y == 0 ? 0 : side(puzzle.at(x, y - 1), 0);
            want[0] = y == h - 1 ? 0 : gp::Random::range(0, 2);
            const int wantMask = maskOf(want);
            const int shape =
                wantMask >= 0 ? kShapes[static_cast<size_t>(wantMask)] : shapeOfFour(want);

            gp::GameObject* tmpl = shape < static_cast<int>(pieceTemplates.size())
                                       ? pieceTemplates[shape].get()
                                       : nullptr;
            if (!tmpl) {
                gp::Log::error("pipe board: no piece template for shape " + std::to_string(shape));
                continue;
            }
            gp::GameObject* copy =
                engine().instantiate(tmpl, gp::vec3(x, y, 0), gp::quat(1, 0, 0, 0));
            copy->setActive(true);
            piece* p = copy->getComponent<piece>();
            if (!p) {
                gp::Log::error("pipe board: template " + tmpl->name + " has no piece");
                continue;
            }
            // Four quarter turns cover every orientation; a template that still does not fit is
            // wrong content, and turning on would never end.
            bool fits;
            if (p->values.size() == 4) {
                const int turns = turnsToFit(p->values, want, wantMask);
                p->RotatePieceBy(turns);
                fits = turns < 4;
            } else {
                const std::vector<int> wanted(want, want + 4);
                for (int turns = 0; p->values != wanted && turns < 4; ++turns) p->RotatePiece();
                fits = p->values == wanted;
            }
            if (!fits)
                gp::Log::error("pipe board: template " + tmpl->name +
                               " cannot be turned to fit cell (" + std::to_string(x) + ", " +
                               std::to_string(y) + ")");
            puzzle
                .pieces[static_cast<size_t>(x) * static_cast<size_t>(h) + static_cast<size_t>(y)] =
                p;
        }
    }
}

std::pair<float, float> GameManager::CheckDimensions() {
    float maxX = 0, maxY = 0;
    for (gp::GameObject* o : engine().findObjectsWithTag("Piece")) {
        gp::vec3 p = o->transform().position();
        if (p.x > maxX) maxX = p.x;
        if (p.y > maxY) maxY = p.y;
    }
    return {maxX + 1, maxY + 1};
}

int GameManager::GetWinValue() {
    int sum = 0;
    for (auto& r : puzzle.pieces)
        if (piece* p = r.get()) {
            const std::vector<int>& v = p->values;
            if (v.size() == 4)
                sum += v[0] + v[1] + v[2] + v[3];
            else
                for (int s : v) sum += s;
        }
    return sum / 2;
}

void GameManager::Shuffle() {
    for (int x = 0; x < puzzle.width; ++x)
        for (int y = 0; y < puzzle.height; ++y) {
            piece* p = puzzle.at(x, y);
            if (!p) continue;  // a hole in a laid-out board takes no draw
            p->RotatePieceBy(gp::Random::range(0, 4));
        }
}

int GameManager::Sweep() {
    // Every cell's open sides are read once, as bits, and the joints added up rather than tested
    // one by one: on a scrambled board each test would be a coin toss. Past the top row and the
    // last column there is no joint to count.
    const int w = std::max(puzzle.width, 0), h = std::max(puzzle.height, 0);
    std::vector<uint8_t>& open = *openSides_;
    open.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const piece* p = puzzle.at(x, y);
            const int* v = p && p->values.size() >= 4 ? p->values.data() : nullptr;
            open[static_cast<size_t>(x * h + y)] = static_cast<uint8_t>(
                v ? (v[0] == 1) | (v[1] == 1) << 1 | (v[2] == 1) << 2 | (v[3] == 1) << 3
                  : (side(p, 0) == 1) | (side(p, 1) == 1) << 1 | (side(p, 2) == 1) << 2 |
                        (side(p, 3) == 1) << 3);
        }
    int count = 0;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const size_t i = static_cast<size_t>(x * h + y);
            if (y + 1 < h) count += open[i] & open[i + 1] >> 2 & 1;
            if (x + 1 < w) count += open[i] >> 1 & open[i + static_cast<size_t>(h)] >> 3 & 1;
        }
    return count;
}

int GameManager::QuickSweep(int w, int h) {
    const piece* p = puzzle.at(w, h);
    if (!p) return 0;
    int count = 0;
    if (h != puzzle.height - 1 && side(p, 0) == 1 && side(puzzle.at(w, h + 1), 2) == 1) ++count;
    if (w != puzzle.width - 1 && side(p, 1) == 1 && side(puzzle.at(w + 1, h), 3) == 1) ++count;
    if (w != 0 && side(p, 3) == 1 && side(puzzle.at(w - 1, h), 1) == 1) ++count;
    if (h != 0 && side(p, 2) == 1 && side(puzzle.at(w, h - 1), 0) == 1) ++count;
    return count;
}

void GameManager::Win() {
    if (gp::GameObject* h = hint.get()) h->setActive(false);
    startRoutine(winRoutine());
}

gp::Routine GameManager::winRoutine() {
    const std::string key = engine().activeSceneName();
    int n = gp::Prefs::getInt(key) + 1;
    gp::Prefs::setInt(key, n);
    if (winPanl) {
        if (gp::Transform* t0 = winPanl->transform().child(0))
            if (auto* text = t0->gameObject()->getComponent<gp::Text>())
                text->text = "You win " + mode + " mode";
        if (gp::Transform* t1 = winPanl->transform().child(1))
            if (auto* text = t1->gameObject()->getComponent<gp::Text>())
                text->text = "Level : " + std::to_string(n) + " completed";
    }
    for (gp::GameObject* o : engine().findObjectsWithTag("Piece")) disableTapCollider(*o);
    isWin = true;
    co_await gp::wait(3.0);
    if (winPanl) winPanl->setActive(true);
}

void GameManager::NextLevel() {
    if (gp::Prefs::getInt("iicount") == 0) ads::showInterstitial();
    startRoutine(reloadAfter(2.f));
}

void GameManager::loadLevel(std::string sceneName) {
    startRoutine(loadAfter(2.f, std::move(sceneName)));
}

gp::Routine GameManager::reloadAfter(float seconds) {
    co_await gp::wait(seconds);
    engine().loadScene(engine().activeSceneIndex());
}

gp::Routine GameManager::loadAfter(float seconds, std::string sceneName) {
    co_await gp::wait(seconds);
    engine().loadScene(sceneName);
}

}  // namespace games::pipe
