// One letter tile.
#include "games/words/box8.h"

#include "games/words/j8i1.h"
#include "platform/core/camera.h"
#include "platform/core/input.h"
#include "platform/core/tween.h"
#include "platform/media/render_data.h"
#include "platform/physics/physics2d.h"

namespace games::words {

namespace {

// Swaps two letter tiles by drag and drop. A press stores the tile's place, turns its collider off
// and raises its drawing order; dragging keeps it under the pointer; the release looks for a tile
// there and either swaps places with it or glides back. The routines started when the moves end
// turn the colliders on again, and after a swap they ask the board to check.
void setOrders(gp::GameObject* tile, int order, int canvasOrder) {
    if (auto* sr = tile->getComponent<gp::SpriteRenderer>()) sr->sortingOrder = order;
    if (gp::GameObject* holder = letterHolder(tile))
        if (auto* canvas = holder->getComponent<gp::Canvas>()) canvas->sortingOrder = canvasOrder;
}

void paint(gp::GameObject* tile, gp::Color color) {
    if (auto* sr = tile->getComponent<gp::SpriteRenderer>()) sr->color = color;
    if (gp::Text* text = letterText(tile)) text->color = gp::Color::white();
}

gp::vec3 pointerWorld() {
    gp::Camera* cam = gp::Camera::main();
    gp::vec2 p = gp::input().pointerPosition();
    gp::vec3 w = cam ? cam->screenToWorldPoint({p.x, p.y, 0}) : gp::vec3(p.x, p.y, 0);
    w.z = 0;
    return w;
}

}  // namespace

void box8::start() {
    if (auto* sr = getComponent<gp::SpriteRenderer>()) c = sr->color;
}

void box8::onPointerDown() {
    myposition = transform().position();
    // With its own collider off, the zero-length ray cast at release finds the tile underneath
    // instead of the dragged one.
    setTileCollider(gameObject(), false);
    setOrders(gameObject(), 1, 2);
}

void box8::onPointerDrag() {
    transform().setPosition(pointerWorld());
}

void box8::onPointerUp() {
    const gp::vec3 at = pointerWorld();
    gp::RaycastHit2D hit = gp::Physics2D::raycast({at.x, at.y}, {0, 0}, 0);
    // The tween callbacks may run after this tile is gone, so they hold a checked reference
    // instead of a bare pointer.
    gp::Ref<box8> self = this;
    if (gp::GameObject* g = hit.gameObject()) {
        gp::Ref<gp::GameObject> target = g;
        setTileCollider(g, false);
        gp::Tween::move(transform(), g->transform().position(), 0.2f);
        paint(g, c);
        // The end of the swap hangs on the longer move, 0.3 s against 0.2 s, so that both tiles
        // have arrived when the board compares positions.
        gp::Tween::move(g->transform(), myposition, 0.3f).onComplete([self, target] {
            if (box8* b = self.get()) b->startRoutine(b->check2(target));
        });
        paint(gameObject(), c);
    } else {
        gp::Tween::move(transform(), myposition, 0.2f).onComplete([self] {
            if (box8* b = self.get()) b->startRoutine(b->check1());
        });
    }
    setOrders(gameObject(), 0, 0);
}

gp::Routine box8::check1() {
    gp::Ref<box8> self = this;
    co_await gp::wait(0.01);
    if (!self) co_return;
    setTileCollider(gameObject(), true);
}

gp::Routine box8::check2(gp::Ref<gp::GameObject> g) {
    gp::Ref<box8> self = this;
    co_await gp::wait(0.01);
    if (!self) co_return;
    setTileCollider(gameObject(), true);
    setTileCollider(g.get(), true);
    // The check comes after both colliders are on, because it turns the collider of a correctly
    // placed tile off again; the other order would unlock it.
    if (j8i1* board = j8i1::j8i1instance.get()) board->check();
}

}  // namespace games::words
