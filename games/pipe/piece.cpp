// Pipe piece: quarter turns of the openings, the tap that keeps the board count exact, and the
// easing turn.
#include "games/pipe/piece.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "games/pipe/game_manager.h"
#include "platform/core/maths.h"
#include "platform/media/sound.h"

namespace games::pipe {

namespace {
// The number of a target angle on a quarter (0, 90, 180 or 270 degrees, which every turn of a
// piece aims at), or -1 for any other angle (-0 among them: turns of it do not give 0 back).
int quarterOf(float degrees) {
    // The quarter is the whole number of ninety degrees in the angle; the angle is one exactly
    // when it equals that many quarters.
    if (!(degrees >= 0 && degrees < 360) || std::signbit(degrees)) return -1;
    const int quarter = static_cast<int>(degrees) / 90;
    return static_cast<float>(quarter * 90) == degrees ? quarter : -1;
}

// The rotation for a target angle about the view axis. The quarters are made once and found by
// their number, as a fresh deal asks for them in any order; other angles are only ever a few, so
// the last ones asked for are kept.
gp::quat turnOf(float degrees, int quarter) {
    static const gp::quat quarters[4] = {
        gp::maths::euler({0, 0, 0.f}), gp::maths::euler({0, 0, 90.f}),
        gp::maths::euler({0, 0, 180.f}), gp::maths::euler({0, 0, 270.f})};
    if (quarter >= 0) return quarters[quarter];
    struct Kept {
        float degrees;
        gp::quat turn;
    };
    thread_local Kept kept[4] = {};
    thread_local int count = 0, next = 0;
    for (int i = 0; i < count; ++i)
        if (kept[i].degrees == degrees && !std::signbit(kept[i].degrees) == !std::signbit(degrees))
            return kept[i].turn;
    gp::quat turn = gp::maths::euler({0, 0, degrees});
    kept[next] = {degrees, turn};
    next = (next + 1) % 4;
    if (count < 4) ++count;
    return turn;
}

bool sameBits(const gp::quat& a, const gp::quat& b) {
    // Bit for bit on purpose: -0 and 0 differ here.
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
    return std::memcmp(&a, &b, sizeof(gp::quat)) == 0;
}

// One easing step from `current` towards `target`: a normalised linear blend, not a spherical
// one, so the turn eases by the blend's own curve. The pieces of a deal ease in step (those
// aiming at one quarter from one rotation take the very same step), so the last step towards
// each quarter is kept and given again for the same rotation and speed, bit for bit.
gp::quat easeStep(gp::quat current, gp::quat target, float t, int quarter) {
    struct Step {
        bool known = false;
        gp::quat from;
        float t = 0;
        gp::quat to;
    };
    thread_local Step last[4];
    Step* kept = quarter >= 0 ? &last[quarter] : nullptr;
    if (kept && kept->known && sameBits(kept->from, current) &&
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the same bits, as above
        std::memcmp(&kept->t, &t, sizeof t) == 0)
        return kept->to;
    // Take the short way: quaternions q and -q are the same turn. (A factor of -1 flips the
    // signs exactly as negating does, and needs no branch on the angle.)
    target = target * (glm::dot(current, target) < 0 ? -1.f : 1.f);
    const gp::quat to = glm::normalize(current * (1 - t) + target * t);
    if (kept) *kept = {true, current, t, to};
    return to;
}
}  // namespace

void piece::start() {
    gp::GameObject* controller = engine().findWithTag("GameController");
    gm = controller ? controller->getComponent<GameManager>() : nullptr;
}

void piece::update() {
    // The angle is read from the topmost ancestor, so a piece nested in a holder turns with it.
    gp::Transform* top = &transform();
    while (top->parent()) top = top->parent();
    if (atRest(*top)) return;
    const int quarter = quarterOf(realRotation);
    transform().setRotation(easeStep(transform().rotation(), turnOf(realRotation, quarter),
                                     std::clamp(speed, 0.f, 1.f), quarter));
}

bool piece::atRest(const gp::Transform& top) {
    // A piece at rest asks every frame; its answer stands while neither its own transform nor
    // its target angle changed (only kept for a piece that is its own topmost ancestor).
    const bool own = &top == &transform();
    const uint64_t version = top.version();
    if (own && rest_->known && rest_->version == version && rest_->angle == realRotation)
        return rest_->atRest;
    // An unturned transform reads 0 degrees, as the Euler conversion gives for it.
    const gp::quat q = top.rotation();
    const float z = q == gp::quat(1, 0, 0, 0) ? 0.f : top.eulerAngles().z;
    const bool result = z == realRotation;
    if (own) *rest_ = {true, result, version, realRotation};
    return result;
}

void piece::onPointerDown() {
    tap();
}

void piece::advanceRotation() {
    realRotation += 90;
    if (realRotation == 360) realRotation = 0;
}

void piece::RotateValues() {
    if (values.size() < 4) values.resize(4, 0);
    int first = values[0];
    for (int i = 0; i < 3; ++i) values[i] = values[i + 1];
    values[3] = first;
}

void piece::RotatePiece() {
    advanceRotation();
    RotateValues();
}

void piece::RotatePieceBy(int turns) {
    turns = std::max(turns, 0);
    // A deal turns every piece a drawn number of times; on a quarter angle with four openings the
    // turns are taken in one go, at the same cost whatever was drawn. Anything else turns one
    // quarter at a time, as RotatePiece does.
    const int quarter = quarterOf(realRotation);
    if (quarter < 0 || values.size() != 4) {
        for (int i = 0; i < turns; ++i) RotatePiece();
        return;
    }
    realRotation = static_cast<float>(((quarter + turns) & 3) * 90);
    int* v = values.data();
    const int twice[8] = {v[0], v[1], v[2], v[3], v[0], v[1], v[2], v[3]};
    const int shift = turns & 3;
    for (int i = 0; i < 4; ++i) v[i] = twice[i + shift];
}

void piece::tap() {
    if (auto* source = getComponent<gp::AudioSource>()) source->play();
    GameManager* board = gm.get();
    if (!board) {
        // Without a board there is nothing to count; the piece still turns for the player.
        RotatePiece();
        return;
    }
    gp::vec3 p = transform().position();
    int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    int before = board->QuickSweep(x, y);
    advanceRotation();
    RotateValues();
    int after = board->QuickSweep(x, y);
    board->puzzle.curValue += after - before;
    if (board->puzzle.curValue == board->puzzle.winValue) board->Win();
}

}  // namespace games::pipe
