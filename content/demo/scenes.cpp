// The demo scene: one of every kind of renderer and interface element, a button and moving things.
#include "content/demo/scenes.h"

#include <cmath>
#include <string>

#include "content/demo/art.h"
#include "content/ui_kit.h"
#include "games/demo/behaviours.h"
#include "platform/core/camera.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/media/render_data.h"
#include "platform/media/ui.h"

namespace content::demo {
namespace {

using gp::Color;
using gp::vec2;
using gp::vec3;

// Builds a single showcase scene in code: sprites, a line, a trail and lit shapes in the world,
// then an interface canvas over them. World objects are placed in units and interface elements in
// pixels, and the two are matched by hand, so moving an object means moving its caption too. The
// behaviours that animate the scene are attached here and given the objects they drive, which
// therefore have to exist first. The scene list receives the builder as a function.
gp::GameObject* sprite(const std::string& name, std::shared_ptr<gp::Sprite> s, vec3 at,
                       int order = 0) {
    auto* o = gp::createObject(name);
    o->transform().setPosition(at);
    auto* sr = o->addComponent<gp::SpriteRenderer>();
    sr->sprite = std::move(s);
    sr->sortingOrder = order;
    return o;
}

// Interface elements placed by their centre in screen pixels (anchored bottom left).
kit::Place px(vec2 centre, vec2 size) {
    // The zero anchor is the parent's bottom left corner, so the same helper serves the canvas,
    // the panel and the button, each with its own pixel origin.
    return kit::at(centre, size, {0, 0});
}

void buildDemo() {
    // Camera: 100 logical pixels a world unit, origin at the centre of the screen.
    kit::camera({.background = Color::hex(0x1e2a3a), .orthographicSize = 9.6f});

    // Sprites made in code.
    sprite("rect", gp::Sprite::rect(140, 140, Color::hex(0xe84a4a)), {-4, 6.2f, 0});
    // The five sprites stand 2 units apart from x = -4 to 4. With 100 pixels a unit and the origin
    // at pixel (540, 960), x = -4 is pixel 140, where the first caption below is centred.
    sprite("roundedRect", gp::Sprite::roundedRect(140, 140, 30, Color::hex(0xf29b38)),
           {-2, 6.2f, 0});
    sprite("circle", gp::Sprite::circle(140, Color::hex(0x4cc25a)), {0, 6.2f, 0});
    sprite("ring", gp::Sprite::ring(140, 22, Color::hex(0x4a8fe8)), {2, 6.2f, 0});
    sprite("smiley", smiley(), {4, 6.2f, 0});

    // A line with changing width and colour.
    auto* lineObj = gp::createObject("line");
    auto* lr = lineObj->addComponent<gp::LineRenderer>();
    // Ten points a unit apart, from x = -4.5 to 4.5. Even ones lie at y = 3.8 and odd ones at 4.6,
    // which gives the zigzag.
    for (int i = 0; i <= 9; ++i)
        lr->points.push_back({-4.5f + i, 4.2f + (i % 2 ? 0.4f : -0.4f), 0});
    lr->startWidth = 0.08f;
    lr->endWidth = 0.3f;
    lr->startColor = Color::hex(0x7fe0ff);
    lr->endColor = Color::hex(0xff6fd8);

    // A moving object leaving a trail.
    auto* mover = sprite("mover", gp::Sprite::circle(60, Color::white()), {-1.3f, 1.2f, 0}, 2);
    // The mover was placed at x = -1.3, which is the centre -2.5 plus the radius 1.2, so it
    // already lies on its circle at the start. Change the three numbers together.
    auto* orbit = mover->addComponent<games::demo::demoOrbit>();
    orbit->centre = {-2.5f, 1.2f, 0};
    orbit->radius = 1.2f;
    auto* trail = mover->addComponent<gp::TrailRenderer>();
    trail->time = 0.6f;
    trail->startWidth = 0.4f;
    trail->endWidth = 0.02f;
    trail->startColor = Color::hex(0xffe066);
    // Zero alpha at the far end lets the trail fade out instead of stopping at a hard edge.
    trail->endColor = Color::hex(0xff5a36).withAlpha(0);
    // Between the default order 0 and the mover's 2, so the trail passes under the object that
    // leaves it.
    trail->sortingOrder = 1;

    // 3D shapes, shaded by the light.
    auto* box = gp::createObject("box");
    box->transform().setPosition({1.6f, 1.2f, 0});
    box->transform().setEulerAngles({25, 35, 0});
    box->addComponent<gp::MeshFilter>()->mesh = gp::Mesh::box(vec3(1.2f));
    box->addComponent<gp::MeshRenderer>()->sharedMaterial =
        std::make_shared<gp::Material>(Color::hex(0xd9534f));
    box->addComponent<games::demo::demoSpin>();
    auto* ball = gp::createObject("sphere");
    ball->transform().setPosition({3.6f, 1.2f, 0});
    ball->addComponent<gp::MeshFilter>()->mesh = gp::Mesh::sphere(0.75f, 20, 14);
    // Held by reference because both colour calls below must reach the renderer's material; a copy
    // would take the changes and leave the sphere as it was.
    auto& ballMat = ball->addComponent<gp::MeshRenderer>()->material();
    ballMat.setColor(Color::hex(0x3d7de0));
    ballMat.setColor("_EmissionColor", Color(0.05f, 0.08f, 0.15f, 1));
    ball->addComponent<games::demo::demoSpin>()->speed = {0, 60, 20};

    // Something to drag.
    auto* drag = sprite("draggable", gp::Sprite::roundedRect(140, 140, 24, Color::hex(0xa46be8)),
                        {0, -1.6f, 0}, 5);
    // The touch area is in world units: 1.4 matches the sprite's 140 pixels at 100 pixels a unit.
    // Resize both together.
    drag->addComponent<gp::PointerArea2D>()->size = {1.4f, 1.4f};
    drag->addComponent<games::demo::demoDrag>();

    // Interface over the world.
    gp::Transform* ui = kit::canvas();
    kit::label(ui, {.name = "title",
                    .place = px({540, 1830}, {1000, 110}),
                    .text = "gamepack demo",
                    .fontSize = 76,
                    .color = Color::white(),
                    .bold = true});
    kit::label(ui, {.name = "subtitle",
                    .place = px({540, 1740}, {1000, 60}),
                    .text = "every kind of renderer on one screen",
                    .fontSize = 38,
                    .color = Color::hex(0xc8d4e6)});
    // In the same order as the sprites created above. The loop's bound of 5 has to follow the
    // length of this array.
    const char* names[] = {"rect", "rounded", "circle", "ring", "texture"};
    // Centres run 140, 340, 540, 740 and 940, which are the sprites' x positions -4, -2, 0, 2 and
    // 4 in pixels.
    for (int i = 0; i < 5; ++i)
        kit::label(ui, {.name = std::string("spriteLabel") + std::to_string(i),
                        .place = px({140.f + 200.f * i, 1475}, {200, 50}),
                        .text = names[i],
                        .fontSize = 34,
                        .color = Color::hex(0xc8d4e6)});
    kit::label(ui, {.name = "lineLabel",
                    .place = px({540, 1290}, {600, 50}),
                    .text = "line renderer",
                    .fontSize = 34,
                    .color = Color::hex(0xc8d4e6)});
    kit::label(ui, {.name = "trailLabel",
                    .place = px({290, 900}, {400, 50}),
                    .text = "trail",
                    .fontSize = 34,
                    .color = Color::hex(0xc8d4e6)});
    // Pixel 800 is world x = 2.6, midway between the box at 1.6 and the sphere at 3.6.
    kit::label(ui, {.name = "meshLabel",
                    .place = px({800, 900}, {480, 50}),
                    .text = "3D box and sphere",
                    .fontSize = 34,
                    .color = Color::hex(0xc8d4e6)});
    kit::label(ui, {.name = "dragLabel",
                    .place = px({540, 690}, {600, 50}),
                    .text = "drag the square",
                    .fontSize = 34,
                    .color = Color::hex(0xc8d4e6)});

    // Centred at (540, 340) and 1020 by 560 in size, the panel has its bottom left corner at
    // screen pixel (30, 60). Its children count from there: one at (130, 300) is centred at (160,
    // 360) on the screen.
    auto* panel = kit::element("panel", ui, px({540, 340}, {1020, 560}));
    panel->addComponent<gp::Image>()->color = Color(0.05f, 0.07f, 0.1f, 0.85f);
    auto* pt = &panel->transform();

    // The dark disc has the same place and size as the green one made next, so it shows wherever
    // the radial fill has not reached.
    auto* radialBack = kit::element("radialBack", pt, px({130, 300}, {200, 200}));
    radialBack->addComponent<gp::Image>()->sprite = gp::Sprite::circle(200, Color::hex(0x34404f));
    auto* radial = kit::element("radial", pt, px({130, 300}, {200, 200}));
    auto* radialImg = radial->addComponent<gp::Image>();
    // White art, so that the colour set on the image alone decides the tint.
    radialImg->sprite = gp::Sprite::circle(200, Color::white());
    radialImg->color = Color::hex(0x52d17c);
    radialImg->fillMethod = gp::FillMethod::Radial360;
    auto* percent = kit::label(pt, {.name = "percent",
                                    .place = px({130, 300}, {200, 80}),
                                    .text = "0%",
                                    .fontSize = 44,
                                    .color = Color::white(),
                                    .bold = true});

    // Same pairing as the discs: a dark strip with the filling bar exactly over it.
    auto* barBack = kit::element("barBack", pt, px({640, 470}, {640, 44}));
    barBack->addComponent<gp::Image>()->color = Color::hex(0x34404f);
    auto* bar = kit::element("bar", pt, px({640, 470}, {640, 44}));
    auto* barImg = bar->addComponent<gp::Image>();
    barImg->color = Color::hex(0x4a8fe8);
    barImg->fillMethod = gp::FillMethod::Horizontal;

    // Added once the disc, the bar and the percent label exist, as it is handed all three. It
    // takes the objects themselves and not their Image or Text components.
    auto* fill = panel->addComponent<games::demo::demoFill>();
    fill->radial = radial;
    fill->bar = bar;
    fill->label = percent->gameObject();

    auto* button = kit::element("tapButton", pt, px({640, 330}, {440, 130}));
    button->addComponent<gp::Image>()->sprite =
        gp::Sprite::roundedRect(440, 130, 36, Color::hex(0x2e9d4f));
    button->addComponent<gp::Button>();
    // The caption is a child of the button, so its centre (220, 65) is simply half of the button's
    // 440 by 130.
    kit::label(&button->transform(), {.name = "text",
                                      .place = px({220, 65}, {440, 130}),
                                      .text = "Tap me",
                                      .fontSize = 56,
                                      .color = Color::white(),
                                      .bold = true});
    auto* counterText = kit::label(pt, {.name = "counter",
                                        .place = px({640, 190}, {640, 70}),
                                        .text = "Taps: 0",
                                        .fontSize = 46,
                                        .color = Color::white()});
    button->addComponent<games::demo::demoCounter>()->label = counterText->gameObject();

    auto* toggle = kit::element("toggle", pt, px({90, 90}, {72, 72}));
    auto* tg = toggle->addComponent<gp::Toggle>();
    tg->setIsOn(true);
    auto* toggleText = kit::label(pt, {.name = "toggleLabel",
                                       .place = px({330, 90}, {380, 70}),
                                       .text = "checkbox",
                                       .fontSize = 40,
                                       .color = Color::white()});
    // The label's box runs from x = 140 to 520 and the checkbox ends at 126. Aligning left keeps
    // the words beside the box; centred text would drift away from it.
    toggleText->alignment = gp::TextAnchor::MiddleLeft;
    kit::label(pt, {.name = "hint",
                    .place = px({700, 70}, {620, 60}),
                    .text = "Esc: back   F11: full screen",
                    .fontSize = 30,
                    .color = Color::hex(0x9aa8bb)});
}

}  // namespace

void addScenes(gp::SceneList& list) {
    list.add("demo", buildDemo);
}

}  // namespace content::demo
