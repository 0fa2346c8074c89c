// Pipe piece: quarter turns of the openings, the tap that keeps the board count exact, and the
// easing turn.
#include "games/pipe/piece.h"

#include <algorithm>
#include <cmath>

#include "games/pipe/game_manager.h"
#include "platform/maths.h"
#include "platform/sound.h"

namespace pipegame {

namespace {
// The rotation for a target angle about the view axis. Pieces only ever aim at a few angles, so
// the last ones asked for are kept.
gp::quat turnOf(float degrees) {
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
    gp::quat target = turnOf(realRotation);
    gp::quat current = transform().rotation();
    // Take the short way: quaternions q and -q are the same turn.
    if (glm::dot(current, target) < 0) target = -target;
    // A normalised linear blend, not a spherical one: the turn eases by the blend's own curve.
    float t = std::clamp(speed, 0.f, 1.f);
    transform().setRotation(glm::normalize(current * (1 - t) + target * t));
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

}  // namespace pipegame
