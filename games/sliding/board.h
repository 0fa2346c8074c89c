// What the normal and the easy sliding boards share: dealing the slot markers, counting the
// tiles at home, the tile's flight and follow, and the tap that swaps a tile with the empty cell.
#pragma once

#include <cstdint>

#include "platform/core/camera.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/tween.h"
#include "platform/media/render_data.h"
#include "platform/media/ui.h"
#include "platform/physics/physics2d.h"
#include "platform/scene.h"

namespace games::sliding {

/// Shuffles the first `tiles` children of `markers`: `tiles` times the first child moves to a
/// random sibling index from 0 to tiles - 1. Then, when the deal of the board's tiles over the
/// markers could not be solved by sliding, the last two shuffled markers swap places.
void dealMarkers(gp::Transform& board, gp::Transform& markers, int tiles);

/// Board start: deals the markers (see dealMarkers) and activates every child of the board.
void startBoard(gp::Transform& board, gp::GameObject* markers, int tiles);

/// Whether sliding can take the tiles from the markers they are dealt to (tile i on marker i)
/// back to their places in the scene. The cells are the tiles' homes and the markers' places;
/// the empty cell is the one cell that no home (no marker) covers.
bool dealSolvable(const gp::Transform& board, const gp::Transform& markers, int tiles);

/// Children of the board whose sprite renderer is enabled and shows colour c.
uint8_t countAtHome(const gp::Transform& board, gp::Color c);

/// The intro: after 2 s the intro object's children shrink away one by one (0.1 s each, 0.05 s
/// apart), 1 s later `board` shows and the intro object hides.
gp::Routine shrinkIntro(gp::Ref<gp::GameObject> intro, gp::Ref<gp::GameObject> board);

/// The tile's number: the text on child 0 of its child 0, or nullptr.
gp::Text* tileNumber(gp::Transform& tile);

/// Tile start: remember home, grow, and fly to the marker of the tile's own sibling index. When
/// the flight ends the target is where the tile landed and its collider takes taps.
template <class Tile>
void startTile(Tile& tile, gp::GameObject* markers) {
    tile._sprite = tile.template getComponent<gp::SpriteRenderer>();
    tile.correctPosition = tile.transform().position();
    gp::Tween::scale(tile.transform(), 1.55f, 0.5f);
    if (!markers) {
        gp::Log::error("sliding tile " + tile.gameObject()->name +
                       ": its board has no slot markers");
        return;
    }
    gp::Transform* slot = markers->transform().child(tile.transform().siblingIndex());
    if (!slot) {
        gp::Log::error("sliding tile " + tile.gameObject()->name + ": no slot marker for it");
        return;
    }
    // The flight starts from the home cell: the tile's first follow toward its unset target
    // runs before the tween's first step and must not show.
    gp::Ref<Tile> self = &tile;
    const gp::vec3 from = tile.correctPosition, to = slot->position();
    gp::Tween::value(
        tile.gameObject(), [] { return 0.f; },
        [self, from, to](float k) {
            if (Tile* t = self.get()) t->transform().setPosition(glm::mix(from, to, k));
        },
        1.f, 1.f)
        .onComplete([self] {
            Tile* t = self.get();
            if (!t) return;
            t->targetPosition = t->transform().position();
            if (auto* box = t->template getComponent<gp::BoxCollider2D>()) box->setEnabled(true);
        });
}

/// Tile frame: close half the distance to the target, and colour by whether the target is home.
template <class Tile>
void followTarget(Tile& tile) {
    gp::Transform& t = tile.transform();
    const gp::vec3 now = t.position(), next = glm::mix(now, tile.targetPosition, 0.5f);
    // A tile at rest leaves its transform untouched, so nothing downstream sees a change.
    if (next != now) t.setPosition(next);
    bool home = tile.targetPosition == tile.correctPosition;
    if (gp::Text* number = tileNumber(t)) number->color = home ? tile.endtc : tile.initC;
    if (auto* s = tile._sprite.get()) s->color = home ? tile.endc : tile.Inic;
}

/// The tap handler's frame: on a press over a tile next to the empty cell, the empty cell takes
/// the tile's target and the tile glides to where the empty cell was.
template <class Tile>
void tapSwap(gp::Camera* camera, gp::GameObject* emptySpace) {
    gp::Input& in = gp::input();
    if (!in.pointerDown() || !camera || !emptySpace) return;
    gp::Ray ray = camera->screenPointToRay(in.pointerPosition());
    gp::RaycastHit2D hit = gp::Physics2D::raycast(gp::vec2(ray.origin), gp::vec2(ray.direction));
    if (!hit) return;
    gp::GameObject* hitObject = hit.gameObject();
    auto* sprite = hitObject->getComponent<gp::SpriteRenderer>();
    if (!sprite || !sprite->enabled()) return;
    Tile* tile = hitObject->getComponent<Tile>();
    if (!tile) return;
    gp::vec3 e = emptySpace->transform().position();
    gp::vec2 p(hitObject->transform().position());
    if (glm::distance(gp::vec2(e), p) >= 2.f) return;
    emptySpace->transform().setPosition(tile->targetPosition);
    tile->targetPosition = gp::vec3(e.x, e.y, 0);
}

}  // namespace games::sliding
