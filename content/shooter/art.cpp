// The shooter art made in code: the shared meshes, materials and sounds, and the targets' looks.
#include "content/shooter/art.h"

#include <cmath>
#include <string>

#include "games/shooter/effects.h"

namespace content::shooter {

using gp::Color;
using gp::GameObject;
using gp::vec2;
using gp::vec3;

// Vertex 0 is the centre, followed by points * 2 rim vertices that alternate between outer and
// inner radius. Five points give 11 vertices and ten wedges. The star lies flat in the XY plane,
// and points must be above zero, as the angle is divided by it.
std::shared_ptr<gp::Mesh> starMesh(float outer, float inner, int points) {
    auto m = std::make_shared<gp::Mesh>();
    m->name = "star";
    m->vertices.push_back({0, 0, 0});
    for (int k = 0; k < points * 2; ++k) {
        // Starting at a quarter turn puts the first tip straight up; with five points each step is
        // 36 degrees.
        float a = gp::maths::pi / 2 + k * gp::maths::pi / points;
        float r = k % 2 ? inner : outer;
        m->vertices.push_back({std::cos(a) * r, std::sin(a) * r, 0});
    }
    for (int k = 0; k < points * 2; ++k) {
        // The modulo closes the ring: for five points the last wedge, k = 9, joins vertex 10 back
        // to vertex 1. Each wedge is added in both windings, so it can be seen from either side.
        int a = 1 + k, b = 1 + (k + 1) % (points * 2);
        m->triangles.insert(m->triangles.end(), {0, a, b, 0, b, a});
    }
    return m;
}

// Places a mirrored pair at plus and minus apart. The pupil is a child of the eyeball, so its
// values shrink with it: 0.5 becomes 0.13 in the body's units. Its offset points to negative Z, so
// callers pass a negative front.
void eyes(gp::Transform* body, float y, float front, float apart) {
    const Art& a = Art::get();
    for (float side : {-1.f, 1.f}) {
        auto* e = kit::meshObject({.name = "Eye",
                                   .parent = body,
                                   .mesh = a.eyeBall,
                                   .material = a.eye,
                                   .position = {side * apart, y, front}});
        e->transform().setLocalScale(vec3(0.26f));
        auto* p = kit::meshObject({.name = "Pupil",
                                   .parent = &e->transform(),
                                   .mesh = a.ball,
                                   .material = a.pupil,
                                   .position = {0, 0, -0.32f}});
        p->transform().setLocalScale(vec3(0.5f));
    }
}

void burstPieces(GameObject* root, games::shooter::plrDie* die,
                 const std::shared_ptr<gp::Material>& a, const std::shared_ptr<gp::Material>& b,
                 const std::shared_ptr<gp::Mesh>& mesh, std::shared_ptr<gp::AudioClip> sound) {
    gp::Ref<GameObject> pieces[3];
    for (int k = 0; k < 3; ++k) {
        auto* p = kit::meshObject({.name = "Piece" + std::to_string(k + 1),
                                   .parent = &root->transform(),
                                   .mesh = mesh,
                                   .material = k == 2 ? b : a,
                                   .position = {0, 1, 0}});
        // The third piece is the odd one out, smaller and in material b.
        p->transform().setLocalScale(vec3(k == 2 ? 0.35f : 0.5f));
        auto* fly = p->addComponent<games::shooter::burstPiece>();
        fly->speed = 4.5f;
        fly->life = 0.8f;
        // One piece carries the sound, so a burst plays it once. The clip is moved out here, so
        // later pieces could not use it.
        if (k == 0) {
            auto* src = p->addComponent<gp::AudioSource>();
            src->clip = std::move(sound);
            src->playOnAwake = true;
        }
        // The pieces are prepared in advance and kept hidden; plrDie gets hold of them through p1
        // to p3 below.
        p->setActive(false);
        pieces[k] = p;
    }
    die->p1 = pieces[0];
    die->p2 = pieces[1];
    die->p3 = pieces[2];
}

void tomatoLook(gp::Transform* body) {
    const Art& a = Art::get();
    kit::meshObject({.name = "Skin",
                     .parent = body,
                     .mesh = a.tomatoBody,
                     .material = a.tomato,
                     .position = {0, 0, 0}});
    // The quarter turn about X lays the upright star flat on top of the fruit. This mesh is made
    // anew on each call, while the others are shared through Art.
    kit::meshObject({.name = "Leaves",
                     .parent = body,
                     .mesh = starMesh(0.42f, 0.16f, 5),
                     .material = a.leaf,
                     .position = {0, 1.0f, 0},
                     .euler = {90, 0, 0}});
    auto* stem = kit::meshObject({.name = "Stem",
                                  .parent = body,
                                  .mesh = a.rod,
                                  .material = a.leaf,
                                  .position = {0, 1.05f, 0}});
    stem->transform().setLocalScale({0.08f, 0.25f, 0.08f});
    eyes(body, 0.45f, -0.38f, 0.17f);
}

void melonLook(gp::Transform* body) {
    const Art& a = Art::get();
    kit::meshObject({.name = "Rind",
                     .parent = body,
                     .mesh = a.unitBox,
                     .material = a.melon,
                     .position = {0, 0, 0}});
    // The stripes are 1.02 high and deep against the rind's 1, so they stand out by 0.01 on each
    // side and do not flicker against its surface.
    for (float x : {-0.3f, 0.f, 0.3f}) {
        auto* s = kit::meshObject({.name = "Stripe",
                                   .parent = body,
                                   .mesh = a.unitBox,
                                   .material = a.stripe,
                                   .position = {x, 0, 0}});
        s->transform().setLocalScale({0.1f, 1.02f, 1.02f});
    }
    eyes(body, 0.15f, -0.5f, 0.2f);
}

}  // namespace content::shooter
