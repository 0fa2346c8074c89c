// Carries a shared material's colour onto the sprite, image or camera beside it, so themes reach 2D
// art.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/camera.h"
#include "platform/media/render_data.h"
#include "platform/media/ui.h"

namespace games::pipe {

/// Sprites and images have no material of their own; this copies one's colour over every frame,
/// keeping the target's own alpha (a material recoloured at start shows on the first frame).
/// `amount` below 1 blends the colour towards `base`, which keeps random themes readable.
class materialTint : public gp::Component {
public:
    std::shared_ptr<gp::Material> material;
    gp::Color base = gp::Color::white();
    float amount = 1;
    void update() override {
        if (!material) return;
        gp::Color c = gp::Color::lerp(base, material->color(), amount);
        if (auto* s = getComponent<gp::SpriteRenderer>()) s->color = c.withAlpha(s->color.a);
        if (auto* i = getComponent<gp::Image>()) i->color = c.withAlpha(i->color.a);
        if (auto* cam = getComponent<gp::Camera>()) cam->backgroundColor = c.withAlpha(1);
    }
    GP_COMPONENT(materialTint, material, base, amount)
};

/// Sprites have no texture offset of their own; this slides a repeating strip by the offset a
/// material's slot carries (from ScrollingUVs_Layers), one pattern period at most, so it loops.
class offsetScroll : public gp::Component {
public:
    std::shared_ptr<gp::Material> material;
    std::string slot = "_MainTex";
    float period = 1;  // world units of one repeat of the pattern
    float baseX = 0;
    void lateUpdate() override {
        if (!material) return;
        float u = material->getTextureOffset(slot).x;
        gp::vec3 p = transform().localPosition();
        p.x = baseX - (u - std::floor(u)) * period;
        transform().setLocalPosition(p);
    }
    GP_COMPONENT(offsetScroll, material, slot, period, baseX)
};

}  // namespace games::pipe
