// Pipe piece: quarter turns of the openings, the tap that keeps the board count exact, and the
// easing turn.
#include "games/pipe/piece.h"

#include <algorithm>
#include <cmath>

#include "games/pipe/game_manager.h"
#include "platform/maths.h"
#include "platform/sound.h"

namespace pipegame {

void piece::start() {
    gp::GameObject* controller = engine().findWithTag("GameController");
    gm = controller ? controller->getComponent<GameManager>() : nullptr;
}

void piece::update() {
    // The angle is read from the topmost ancestor, so a piece nested in a holder turns with it.
    gp::Transform* top = &transform();
    while (top->parent()) top = top->parent();
    if (top->eulerAngles().z == realRotation) return;
    gp::quat target = gp::maths::euler({0, 0, realRotation});
    gp::quat current = transform().rotation();
    // Take the short way: quaternions q and -q are the same turn.
    if (glm::dot(current, target) < 0) target = -target;
    // A normalised linear blend, not a spherical one: the turn eases by the blend's own curve.
    float t = std::clamp(speed, 0.f, 1.f);
    transform().setRotation(glm::normalize(current * (1 - t) + target * t));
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
