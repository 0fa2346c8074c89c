// Decorations of the pipe boards: colour themes, bulbs, contact switches, water particles,
// scrolling textures.
#pragma once

#include <memory>
#include <string>

#include "platform/core/maths.h"
#include "platform/media/render_data.h"
#include "platform/scene.h"

namespace games::pipe {

/// Gives four shared materials a random colour each when the board starts.
class changeColor : public gp::Component {
public:
    std::shared_ptr<gp::Material> m, mm, mmm, end;
    void start() override;
    GP_COMPONENT(changeColor, m, mm, mmm, end)
};

/// A flickering lamp: its parent's sprite takes the lamp's hue, its own sprite and child 0 flicker.
class bulb : public gp::Component {
public:
    gp::Ref<gp::SpriteRenderer> sp;
    gp::Color c = gp::Color::white();
    gp::Color cc = gp::Color::white();
    void start() override;
    void update() override;
    GP_COMPONENT(bulb, sp, c, cc)
};

/// A bulb lit while a "Respawn" object touches it, flickering round its hue, steady once the board
/// is won.
class bulbblink : public gp::Component {
public:
    gp::Ref<gp::SpriteRenderer> sp1, sp2, sp3;
    gp::Color c = gp::Color::white();
    gp::Color cc = gp::Color::white();
    float f = 0;
    float ff = 0;
    void start() override;
    void update() override;
    void onTriggerEnter2D(gp::Collider2D& other) override;
    void onTriggerExit2D(gp::Collider2D& other) override;
    /// The contact handlers, by the touching object.
    void contactBegan(gp::GameObject& other);
    void contactEnded(gp::GameObject& other);
    GP_COMPONENT(bulbblink, sp1, sp2, sp3, c, cc, f, ff)
};

/// Shows or hides `g` while a "Respawn" object touches this one (`flip` picks which way).
class waterpzltrick : public gp::Component {
public:
    bool flip = false;
    gp::Ref<gp::GameObject> g;
    void onTriggerEnter2D(gp::Collider2D& other) override;
    void onTriggerExit2D(gp::Collider2D& other) override;
    void contactBegan(gp::GameObject& other);
    void contactEnded(gp::GameObject& other);
    GP_COMPONENT(waterpzltrick, flip, g)
};

/// A water particle bobbing up and down inside a pipe, by fixed steps per frame.
class water : public gp::Component {
public:
    bool b = false;
    float spdminus = -0.01f;
    float spdplus = 0.01f;
    void start() override;
    void update() override;
    GP_COMPONENT(water, b, spdminus, spdplus)
};

/// Scrolls a texture slot of its renderer's shared material at a fixed rate.
class ScrollingUVs_Layers : public gp::Component {
public:
    gp::vec2 uvAnimationRate{1, 0};
    std::string textureName = "_MainTex";
    gp::vec2 uvOffset{0, 0};
    void lateUpdate() override;
    GP_COMPONENT(ScrollingUVs_Layers, uvAnimationRate, textureName, uvOffset)
};

}  // namespace games::pipe
