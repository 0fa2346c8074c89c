// The shooter art made in code: the shared meshes, materials and sounds, and the targets' looks.
#pragma once

#include <memory>

#include "content/kit_mesh.h"
#include "games/shooter/plr_die.h"
#include "platform/media/render_data.h"
#include "platform/media/sound.h"

namespace content::shooter {

/// A flat star in the xy plane, seen from both sides (muzzle flashes).
std::shared_ptr<gp::Mesh> starMesh(float outer, float inner, int points);

/// Everything a level shares: materials, meshes and sounds, made once per run.
struct Art {
    std::shared_ptr<gp::Mesh> unitBox = gp::Mesh::box(gp::vec3(1));
    std::shared_ptr<gp::Mesh> ball = gp::Mesh::sphere(0.5f, 14, 9);
    // Eyeballs are a few pixels across: a coarser ball looks the same there, and every target
    // has two. (The pupils keep the fine one: its faces must come out in front of the eyeball's
    // where they overlap.)
    std::shared_ptr<gp::Mesh> eyeBall = gp::Mesh::sphere(0.5f, 10, 6);
    std::shared_ptr<gp::Mesh> rod = gp::Mesh::cylinder(0.5f, 1, 14);
    std::shared_ptr<gp::Mesh> flash = starMesh(0.5f, 0.2f, 6);
    std::shared_ptr<gp::Mesh> tomatoBody = gp::Mesh::capsule(0.45f, 2.0f, 18);
    std::shared_ptr<gp::Mesh> bulletBody = gp::Mesh::capsule(0.11f, 0.5f, 10);

    std::shared_ptr<gp::Material> grass = kit::material(gp::Color::hex(0x6cc04a));
    std::shared_ptr<gp::Material> grass2 = kit::material(gp::Color::hex(0x5aae3c));
    std::shared_ptr<gp::Material> pad = kit::material(gp::Color::hex(0xe5c46b));
    std::shared_ptr<gp::Material> fence = kit::material(gp::Color::hex(0x8a94a6));
    std::shared_ptr<gp::Material> tomato = kit::material(gp::Color::hex(0xe8402f));
    std::shared_ptr<gp::Material> leaf = kit::material(gp::Color::hex(0x2e9b3a));
    std::shared_ptr<gp::Material> melon = kit::material(gp::Color::hex(0x3fae4a));
    std::shared_ptr<gp::Material> stripe = kit::material(gp::Color::hex(0x1f6b2a));
    std::shared_ptr<gp::Material> flesh = kit::material(gp::Color::hex(0xff5a6e));
    std::shared_ptr<gp::Material> eye = kit::material(gp::Color::white(), gp::Color::hex(0x303030));
    std::shared_ptr<gp::Material> pupil = kit::material(gp::Color::hex(0x111111));
    std::shared_ptr<gp::Material> steel = kit::material(gp::Color::hex(0x4a5566));
    std::shared_ptr<gp::Material> dark = kit::material(gp::Color::hex(0x2a303a));
    std::shared_ptr<gp::Material> gunPaint = kit::material(gp::Color::hex(0xf29c1f));
    std::shared_ptr<gp::Material> gun3Paint = kit::material(gp::Color::hex(0x3b7fe0));
    std::shared_ptr<gp::Material> brass =
        kit::material(gp::Color::hex(0xf6c945), gp::Color::hex(0x806010));
    std::shared_ptr<gp::Material> plasma =
        kit::material(gp::Color::hex(0x7fe8ff), gp::Color::hex(0x40a0c0));
    std::shared_ptr<gp::Material> fire =
        kit::material(gp::Color::hex(0xffe066), gp::Color::hex(0xffa020));
    std::shared_ptr<gp::Material> spark =
        kit::material(gp::Color::hex(0xb8f4ff), gp::Color::hex(0x60d0ff));
    std::shared_ptr<gp::Material> robot = kit::material(gp::Color::hex(0xb7c2cf));
    std::shared_ptr<gp::Material> robotEye =
        kit::material(gp::Color::hex(0xff3b3b), gp::Color::hex(0xc02020));
    std::shared_ptr<gp::Material> blade =
        kit::material(gp::Color::hex(0xd9dee6), gp::Color::hex(0x202428));
    std::shared_ptr<gp::Material> wood = kit::material(gp::Color::hex(0xa0703e));
    std::shared_ptr<gp::Material> sail = kit::material(gp::Color::hex(0xfaf3e0));

    std::shared_ptr<gp::AudioClip> shot = gp::AudioClip::noiseBurst(0.14f, 0.55f, 11, "shot");
    std::shared_ptr<gp::AudioClip> zap = gp::AudioClip::chirp(1100, 320, 0.16f, 0.45f, "zap");
    std::shared_ptr<gp::AudioClip> splat = gp::AudioClip::noiseBurst(0.26f, 0.7f, 23, "splat");
    std::shared_ptr<gp::AudioClip> squish = gp::AudioClip::chirp(240, 90, 0.22f, 0.6f, "squish");

    static const Art& get() {
        static const Art art;
        return art;
    }
};

/// Two eyes with pupils on the body, at height `y`, `front` along z and `apart` from the middle.
void eyes(gp::Transform* body, float y, float front, float apart);

/// Three hidden burst pieces beside the body under the target's root; the first one sounds.
void burstPieces(gp::GameObject* root, games::shooter::plrDie* die,
                 const std::shared_ptr<gp::Material>& a, const std::shared_ptr<gp::Material>& b,
                 const std::shared_ptr<gp::Mesh>& mesh, std::shared_ptr<gp::AudioClip> sound);

/// A tomato's skin, leaves and eyes around its centre (2 tall, facing -z).
void tomatoLook(gp::Transform* body);

/// A melon crate's rind, stripes and eyes around its centre (a unit cube, facing -z).
void melonLook(gp::Transform* body);

}  // namespace content::shooter
