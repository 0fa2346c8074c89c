// What the drawing backend puts on screen: colours at known pixels of the offscreen picture.
#include "app/draw.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "platform/core/camera.h"
#include "platform/core/input.h"
#include "platform/host/headless.h"
#include "platform/media/render_data.h"
#include "platform/media/ui.h"

namespace {

using gp::Color;
using gp::vec2;
using gp::vec3;

bool near(Color a, Color b, float tol = 0.04f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol &&
           std::fabs(a.b - b.b) <= tol;
}
std::string str(Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}
bool lit(Color c) {
    return c.r + c.g + c.b > 0.15f;
}

// Bounding box of lit pixels inside a logical rectangle (y up); empty size when nothing is lit.
gp::Rect litBox(const gp::app::OffscreenPicture& pic, gp::Rect area) {
    vec2 lo(1e9f), hi(-1e9f);
    for (int y = static_cast<int>(area.min.y); y < static_cast<int>(area.max().y); ++y)
        for (int x = static_cast<int>(area.min.x); x < static_cast<int>(area.max().x); ++x)
            if (lit(pic.pixel(x, y)))
                lo = glm::min(lo, vec2(x, y)), hi = glm::max(hi, vec2(x + 1, y + 1));
    if (hi.x < lo.x) return {};
    return {lo, hi - lo};
}

gp::Camera* camera(vec3 at = {0, 0, -10}, float size = 9.6f) {
    auto* o = gp::createObject("cam");
    o->tag = "MainCamera";
    o->transform().setPosition(at);
    auto* c = o->addComponent<gp::Camera>();
    c->orthographicSize = size;
    c->backgroundColor = Color::black();
    return c;
}

gp::GameObject* sprite(const std::string& name, Color c, vec3 at, int px = 100,
                       gp::Transform* parent = nullptr) {
    auto* o = gp::createObject(name, parent);
    o->transform().setPosition(at);
    auto* sr = o->addComponent<gp::SpriteRenderer>();
    sr->sprite = gp::Sprite::rect(px, px, Color::white());
    sr->color = c;
    return o;
}

gp::Transform* canvas(const std::string& name = "Canvas", int order = 0) {
    auto* o = gp::createObject(name);
    o->addComponent<gp::Canvas>()->sortingOrder = order;
    return &o->transform();
}

gp::GameObject* element(const std::string& name, gp::Transform* parent, vec2 centre, vec2 size) {
    auto* o = gp::createObject(name, parent);
    auto* r = o->addComponent<gp::UiRect>();
    r->anchorMin = r->anchorMax = {0, 0};
    r->sizeDelta = size;
    r->setAnchoredPosition(centre);
    return o;
}

gp::GameObject* box(const std::string& name, vec3 at, float size, Color c) {
    auto* o = gp::createObject(name);
    o->transform().setPosition(at);
    o->addComponent<gp::MeshFilter>()->mesh = gp::Mesh::box(vec3(size));
    o->addComponent<gp::MeshRenderer>()->sharedMaterial = std::make_shared<gp::Material>(c);
    return o;
}

struct Picture {
    gp::HeadlessHost host;
    gp::app::OffscreenPicture pic;
    explicit Picture(std::function<void()> build) {
        host.run(std::move(build));
        host.step();
    }
    const gp::app::OffscreenPicture& draw() {
        pic.draw(host.engine());
        return pic;
    }
};

TEST(Drawing, KnownSceneHasTheExpectedColoursWhereExpected) {
    Picture p([] {
        camera();
        sprite("red", Color::red(), {-3, 5, 0});  // 100 px square centred at (240, 1460)
        auto* ui = canvas();
        auto* t = element("text", ui, {540, 1200}, {600, 120})->addComponent<gp::Text>();
        t->text = "HELLO";
        t->fontSize = 80;
        t->color = Color::white();
        auto* img = element("fill", ui, {540, 700}, {400, 100})->addComponent<gp::Image>();
        img->color = Color::green();
        img->fillMethod = gp::FillMethod::Horizontal;
        img->setFillAmount(0.5f);
    });
    const auto& pic = p.draw();
    ASSERT_TRUE(pic.ok());
    EXPECT_EQ(pic.width(), 1080);
    EXPECT_EQ(pic.height(), 1920);

    EXPECT_TRUE(near(pic.pixel(240, 1460), Color::red())) << str(pic.pixel(240, 1460));
    EXPECT_TRUE(near(pic.pixel(195, 1415), Color::red()));
    EXPECT_TRUE(near(pic.pixel(300, 1460), Color::black()));  // just beside the square
    EXPECT_TRUE(near(pic.pixel(240, 1520), Color::black()));

    // The text's ink lies inside its rectangle, centred, and nothing of it outside.
    gp::Rect ink = litBox(pic, {{200, 1100}, {680, 200}});
    ASSERT_GT(ink.size.x, 150) << "no text drawn";
    EXPECT_GE(ink.min.x, 240);
    EXPECT_LE(ink.max().x, 840);
    EXPECT_GE(ink.min.y, 1140);
    EXPECT_LE(ink.max().y, 1260);
    EXPECT_NEAR(ink.center().x, 540, 12);
    EXPECT_NEAR(ink.center().y, 1200, 14);

    // Half filled from the left: the left half is green, the right half the background.
    EXPECT_TRUE(near(pic.pixel(360, 700), Color::green())) << str(pic.pixel(360, 700));
    EXPECT_TRUE(near(pic.pixel(530, 700), Color::green()));
    EXPECT_TRUE(near(pic.pixel(550, 700), Color::black())) << str(pic.pixel(550, 700));
    EXPECT_TRUE(near(pic.pixel(720, 700), Color::black()));
}

TEST(Drawing, TurnedAndFlippedSpritesShowTheirPictureTheRightWayRound) {
    struct Case {
        float angle;  // degrees, counter-clockwise
        bool flipX, flipY;
        vec2 redAt, blueAt;  // offsets from the centre where each half of the picture lands
    } cases[] = {
        {0, false, false, {-25, 0}, {25, 0}},     {90, false, false, {0, -25}, {0, 25}},
        {180, false, false, {25, 0}, {-25, 0}},   {270, false, false, {0, 25}, {0, -25}},
        {0, true, false, {25, 0}, {-25, 0}},      {90, true, false, {0, 25}, {0, -25}},
        {45, false, false, {-18, -18}, {18, 18}},  // drawn as triangles
    };
    auto picture = std::make_shared<gp::Texture>(100, 100);
    picture->fillRect(0, 0, 50, 100, Color::red());
    picture->fillRect(50, 0, 50, 100, Color::blue());
    auto halves = gp::Sprite::fromTexture(picture, 100);
    // Top half green, bottom half white: flipY turns it over.
    auto upDown = std::make_shared<gp::Texture>(100, 100);
    upDown->fillRect(0, 0, 100, 50, Color::green());
    upDown->fillRect(0, 50, 100, 50, Color::white());
    for (auto& c : cases) {
        Picture p([&] {
            camera();
            auto* o = gp::createObject("s");
            o->transform().setEulerAngles({0, 0, c.angle});
            auto* sr = o->addComponent<gp::SpriteRenderer>();
            sr->sprite = halves;
            sr->flipX = c.flipX;
        });
        const auto& pic = p.draw();
        vec2 r = vec2(540, 960) + c.redAt, b = vec2(540, 960) + c.blueAt;
        EXPECT_TRUE(near(pic.pixel(r.x, r.y), Color::red()))
            << c.angle << (c.flipX ? " flipX " : " ") << str(pic.pixel(r.x, r.y));
        EXPECT_TRUE(near(pic.pixel(b.x, b.y), Color::blue()))
            << c.angle << (c.flipX ? " flipX " : " ") << str(pic.pixel(b.x, b.y));
    }
    for (bool flipY : {false, true}) {
        Picture p([&] {
            camera();
            auto* sr = gp::createObject("s")->addComponent<gp::SpriteRenderer>();
            sr->sprite = gp::Sprite::fromTexture(upDown, 100);
            sr->flipY = flipY;
        });
        const auto& pic = p.draw();
        EXPECT_TRUE(near(pic.pixel(540, 985), flipY ? Color::white() : Color::green())) << flipY;
        EXPECT_TRUE(near(pic.pixel(540, 935), flipY ? Color::green() : Color::white())) << flipY;
    }
}

TEST(Drawing, TextAlignmentsPlaceTheInkInTheirCorner) {
    struct Case {
        gp::TextAnchor anchor;
        int wantX, wantY;  // -1 low edge, 0 centre, 1 high edge (y up)
    } cases[] = {
        {gp::TextAnchor::UpperLeft, -1, 1},
        {gp::TextAnchor::MiddleCenter, 0, 0},
        {gp::TextAnchor::LowerRight, 1, -1},
        {gp::TextAnchor::MiddleRight, 1, 0},
    };
    for (auto& c : cases) {
        Picture p([&] {
            camera();
            auto* t = element("t", canvas(), {540, 960}, {800, 400})->addComponent<gp::Text>();
            t->text = "Wg";
            t->fontSize = 60;
            t->color = Color::white();
            t->alignment = c.anchor;
        });
        gp::Rect ink = litBox(p.draw(), {{100, 700}, {880, 520}});
        ASSERT_GT(ink.size.x, 20) << static_cast<int>(c.anchor);
        float want[3] = {140, 540, 940}, wantY[3] = {760, 960, 1160};
        float gotX = c.wantX < 0 ? ink.min.x : c.wantX > 0 ? ink.max().x : ink.center().x;
        float gotY = c.wantY < 0 ? ink.min.y : c.wantY > 0 ? ink.max().y : ink.center().y;
        EXPECT_NEAR(gotX, want[c.wantX + 1], 20) << static_cast<int>(c.anchor);
        EXPECT_NEAR(gotY, wantY[c.wantY + 1], 30) << static_cast<int>(c.anchor);
    }

    // A long text wraps inside its rectangle instead of running past it.
    Picture p([] {
        camera();
        auto* t = element("t", canvas(), {540, 960}, {400, 600})->addComponent<gp::Text>();
        t->text = "many words that cannot fit on one line of this box";
        t->fontSize = 50;
        t->color = Color::white();
    });
    gp::Rect ink = litBox(p.draw(), {{0, 500}, {1080, 920}});
    EXPECT_GE(ink.min.x, 340);
    EXPECT_LE(ink.max().x, 740);
    EXPECT_GT(ink.size.y, 150);  // several lines
}

TEST(Drawing, FillMethodsShowTheFilledPartOnly) {
    struct Case {
        gp::FillMethod method;
        int origin;
        vec2 filled, empty;  // offsets from the image centre
    } cases[] = {
        {gp::FillMethod::Horizontal, 0, {-50, 0}, {50, 0}},
        {gp::FillMethod::Horizontal, 1, {50, 0}, {-50, 0}},
        {gp::FillMethod::Vertical, 0, {0, -50}, {0, 50}},
        {gp::FillMethod::Vertical, 1, {0, 50}, {0, -50}},
        {gp::FillMethod::Radial360,
         0,
         {50, 0},
         {-50, 0}},  // from the top, clockwise: the right half
    };
    for (auto& c : cases) {
        Picture p([&] {
            auto* img = element("img", canvas(), {540, 960}, {200, 200})->addComponent<gp::Image>();
            img->color = Color::blue();
            img->fillMethod = c.method;
            img->fillOrigin = c.origin;
            img->setFillAmount(0.5f);
        });
        const auto& pic = p.draw();
        vec2 f = vec2(540, 960) + c.filled, e = vec2(540, 960) + c.empty;
        EXPECT_TRUE(near(pic.pixel(f.x, f.y), Color::blue()))
            << static_cast<int>(c.method) << "/" << c.origin;
        EXPECT_TRUE(near(pic.pixel(e.x, e.y), gp::Color::hex(0x1e2a3a)))
            << static_cast<int>(c.method) << "/" << c.origin << " " << str(pic.pixel(e.x, e.y));
    }
}

TEST(Drawing, NearerBoxCoversFartherOneWhateverTheCreationOrder) {
    Picture p([] {
        auto* cam = camera();
        cam->orthographic = false;
        cam->fieldOfView = 60;
        box("near", {0, 0, 0}, 2, Color::blue());  // made first, drawn last
        box("far", {1.5f, 0, 4}, 3, Color::red());
    });
    const auto& pic = p.draw();
    Color centre = pic.pixel(540, 960);
    EXPECT_GT(centre.b, 0.3f) << str(centre);
    EXPECT_LT(centre.r, 0.1f) << str(centre);
    // Beside the near box the far one shows.
    auto* cam = gp::Camera::main();
    vec3 s = cam->worldToScreenPoint({2.6f, 0, 2.5f});
    Color side = pic.pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    EXPECT_GT(side.r, 0.3f) << str(side);
    EXPECT_LT(side.b, 0.1f) << str(side);
    // Emission brightens a surface beyond its lit colour.
    auto* mat = p.host.engine().find("near")->getComponent<gp::MeshRenderer>();
    mat->material().setColor("_EmissionColor", Color(0, 0.5f, 0, 1));
    p.host.step();
    EXPECT_GT(p.draw().pixel(540, 960).g, 0.4f);
}

TEST(Drawing, ChangedMeshVerticesAreDrawnFromTheCurrentVertices) {
    Picture p([] {
        camera();
        box("shape", {0, 0, 0}, 2, Color::white());
    });
    EXPECT_TRUE(lit(p.draw().pixel(540, 960)));
    auto* mf = p.host.engine().find("shape")->getComponent<gp::MeshFilter>();
    auto verts = mf->mesh->vertices;
    for (auto& v : verts) v += vec3(3, 0, 0);  // the whole shape moves 300 pixels right
    mf->mesh->setVertices(verts);
    p.host.step();
    const auto& pic = p.draw();
    EXPECT_FALSE(lit(pic.pixel(540, 960)));
    EXPECT_TRUE(lit(pic.pixel(840, 960)));
}

TEST(Drawing, HiddenAndDisabledThingsDrawNothing) {
    auto build = [] {
        camera();
        sprite("sprite", Color::red(), {-4, 7, 0});  // (140, 1660)
        auto* parent = gp::createObject("parent");
        sprite("child", Color::green(), {-2, 7, 0}, 100, &parent->transform());  // (340, 1660)
        box("mesh", {0, 7, 0}, 1, Color::white());                               // (540, 1660)
        auto* line = gp::createObject("line")->addComponent<gp::LineRenderer>();
        line->points = {{1.5f, 7, 0}, {2.5f, 7, 0}};  // (740, 1660)
        line->startWidth = line->endWidth = 0.5f;
        auto* ui = canvas();
        element("image", ui, {140, 300}, {100, 100})->addComponent<gp::Image>();
        auto* t = element("text", ui, {540, 300}, {300, 120})->addComponent<gp::Text>();
        t->text = "MMM";
        t->fontSize = 80;
        t->color = Color::white();
        element("image2", canvas("Canvas2", 1), {940, 300}, {100, 100})->addComponent<gp::Image>();
    };
    using Hide = std::function<void(gp::Engine&)>;
    struct Case {
        const char* what;
        gp::Rect spot;
        Hide hide;
    };
    gp::Rect spriteSpot{{120, 1640}, {40, 40}}, childSpot{{320, 1640}, {40, 40}},
        meshSpot{{520, 1640}, {40, 40}}, lineSpot{{720, 1650}, {40, 20}},
        imageSpot{{120, 280}, {40, 40}}, textSpot{{390, 240}, {300, 120}},
        image2Spot{{920, 280}, {40, 40}};
    std::vector<Case> cases = {
        {"inactive sprite object", spriteSpot,
         [](gp::Engine& e) { e.find("sprite")->setActive(false); }},
        {"disabled sprite renderer", spriteSpot,
         [](gp::Engine& e) {
             e.find("sprite")->getComponent<gp::SpriteRenderer>()->setEnabled(false);
         }},
        {"inactive parent", childSpot, [](gp::Engine& e) { e.find("parent")->setActive(false); }},
        {"disabled mesh renderer", meshSpot,
         [](gp::Engine& e) {
             e.find("mesh")->getComponent<gp::MeshRenderer>()->setEnabled(false);
         }},
        {"disabled line renderer", lineSpot,
         [](gp::Engine& e) {
             e.find("line")->getComponent<gp::LineRenderer>()->setEnabled(false);
         }},
        {"disabled image", imageSpot,
         [](gp::Engine& e) { e.find("image")->getComponent<gp::Image>()->setEnabled(false); }},
        {"inactive image object", imageSpot,
         [](gp::Engine& e) { e.find("image")->setActive(false); }},
        {"disabled text", textSpot,
         [](gp::Engine& e) { e.find("text")->getComponent<gp::Text>()->setEnabled(false); }},
        {"disabled canvas (image)", imageSpot,
         [](gp::Engine& e) { e.find("Canvas")->getComponent<gp::Canvas>()->setEnabled(false); }},
        {"disabled canvas (text)", textSpot,
         [](gp::Engine& e) { e.find("Canvas")->getComponent<gp::Canvas>()->setEnabled(false); }},
        {"inactive second canvas", image2Spot,
         [](gp::Engine& e) { e.find("Canvas2")->setActive(false); }},
    };
    {
        Picture p(build);
        const auto& pic = p.draw();
        for (auto& c : cases)
            EXPECT_GT(litBox(pic, c.spot).size.x, 0) << "not drawn when shown: " << c.what;
    }
    for (auto& c : cases) {
        Picture p(build);
        c.hide(p.host.engine());
        p.host.step();
        const auto& pic = p.draw();
        EXPECT_EQ(litBox(pic, c.spot).size.x, 0) << "drawn while hidden: " << c.what;
        EXPECT_GT(litBox(pic, spriteSpot).size.x + litBox(pic, image2Spot).size.x, 0) << c.what;
    }
}

TEST(Drawing, ScreenWorldConversionAgreesWithThePicture) {
    for (bool ortho : {true, false}) {
        Picture p([&] {
            auto* cam = camera({3, -2, -10}, 5);
            cam->orthographic = ortho;
            cam->fieldOfView = 50;
            auto* s = sprite("dot", Color::white(), {4.5f, -1, 0}, 20);
            s->addComponent<gp::PointerArea2D>()->size = {0.2f, 0.2f};
        });
        auto* cam = gp::Camera::main();
        vec3 s = cam->worldToScreenPoint({4.5f, -1, 0});
        gp::Rect ink = litBox(p.draw(), {{0, 0}, {1080, 1920}});
        ASSERT_GT(ink.size.x, 0) << ortho;
        EXPECT_NEAR(ink.center().x, s.x, 1.0) << ortho;
        EXPECT_NEAR(ink.center().y, s.y, 1.0) << ortho;
        vec3 back = cam->screenToWorldPoint({ink.center().x, ink.center().y, s.z});
        EXPECT_NEAR(back.x, 4.5f, 0.02f) << ortho;
        EXPECT_NEAR(back.y, -1.f, 0.02f) << ortho;
        // The pointer finds the object where the player sees it (the simple 2D pointer areas are
        // for flat, orthographic views; perspective views go through the physics ray).
        if (ortho) {
            gp::SimpleHitTest hits(p.host.engine());
            EXPECT_EQ(hits.hitTest(ink.center()), p.host.engine().find("dot"));
        }
    }
}

TEST(Drawing, WorldCanvasElementsLandWhereTheCameraSeesThem) {
    Picture p([] {
        camera();
        auto* c = gp::createObject("worldCanvas");
        c->transform().setPosition({2, 3, 0});
        auto* canvas = c->addComponent<gp::Canvas>();
        canvas->worldSpace = true;
        canvas->worldPerPixel = 0.01f;
        c->addComponent<gp::UiRect>()->sizeDelta = {400, 400};
        auto* img = gp::createObject("img", &c->transform());
        img->addComponent<gp::UiRect>()->sizeDelta = {100,
                                                      100};  // one world unit: 100 screen pixels
        img->addComponent<gp::Image>()->color = Color::green();
    });
    const auto& pic = p.draw();
    gp::Rect ink = litBox(pic, {{0, 0}, {1080, 1920}});
    EXPECT_NEAR(ink.center().x, 740, 1.5);
    EXPECT_NEAR(ink.center().y, 1260, 1.5);
    EXPECT_NEAR(ink.size.x, 100, 2);
    EXPECT_NEAR(ink.size.y, 100, 2);
}

TEST(Drawing, PressedButtonIsTintedAndRecoversOnRelease) {
    Picture p([] {
        auto* b = element("button", canvas(), {540, 960}, {300, 120});
        b->addComponent<gp::Image>()->color = Color::white();
        b->addComponent<gp::Button>()->pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
    });
    EXPECT_TRUE(near(p.draw().pixel(540, 960), Color::white()));
    p.host.press({540, 960});
    p.host.step();
    EXPECT_TRUE(near(p.draw().pixel(540, 960), Color(0.5f, 0.5f, 0.5f, 1)))
        << str(p.draw().pixel(540, 960));
    p.host.release({540, 960});
    p.host.step();
    EXPECT_TRUE(near(p.draw().pixel(540, 960), Color::white()));
    auto* button = p.host.engine().find("button")->getComponent<gp::Button>();
    button->interactable = false;
    button->disabledColor = Color(0.3f, 0.3f, 0.3f, 1);
    p.host.step();
    EXPECT_TRUE(near(p.draw().pixel(540, 960), Color(0.3f, 0.3f, 0.3f, 1)))
        << str(p.draw().pixel(540, 960));
}

TEST(Letterbox, FitsThePortraitScreenAndMapsBothWays) {
    struct Case {
        int w, h;
        float scale, x, y;
    } cases[] = {
        {540, 960, 0.5f, 0, 0},     // the default window: no bars
        {1000, 960, 0.5f, 230, 0},  // wide: bars left and right
        {540, 1200, 0.5f, 0, 120},  // tall: bars above and below
        {2160, 3840, 2.f, 0, 0},    // high-DPI output
    };
    for (auto& c : cases) {
        auto lb = gp::app::Letterbox::fit({1080, 1920}, c.w, c.h);
        EXPECT_FLOAT_EQ(lb.scale, c.scale);
        EXPECT_FLOAT_EQ(lb.x, c.x);
        EXPECT_FLOAT_EQ(lb.y, c.y);
        // The window's top-left corner of the picture is the logical top-left (y up).
        vec2 topLeft = lb.toLogical({c.x, c.y});
        EXPECT_NEAR(topLeft.x, 0, 1e-3);
        EXPECT_NEAR(topLeft.y, 1920, 1e-3);
        vec2 p{123, 456};
        vec2 back = lb.toLogical(lb.toOutput(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
    // A click in a side bar lies outside the logical screen.
    auto lb = gp::app::Letterbox::fit({1080, 1920}, 1000, 960);
    EXPECT_LT(lb.toLogical({10, 480}).x, 0);
}

// Meshes of many triangles go through the drawer's own rasterizer on SDL's software renderer:
// its pixels, its seams and its place among sprites.

// n x n quads facing the camera over [lo, hi] in x and y: 2 n^2 triangles that share edges.
std::shared_ptr<gp::Mesh> grid(float lo, float hi, int n) {
    auto m = std::make_shared<gp::Mesh>();
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            m->vertices.push_back({lo + (hi - lo) * i / n, lo + (hi - lo) * j / n, 0});
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            m->triangles.insert(m->triangles.end(), {a, c, b, b, c, d});
        }
    return m;
}

gp::GameObject* meshObject(const std::string& name, std::shared_ptr<gp::Mesh> mesh, Color c,
                           vec3 at = {0, 0, 0}) {
    auto* o = gp::createObject(name);
    o->transform().setPosition(at);
    o->addComponent<gp::MeshFilter>()->mesh = std::move(mesh);
    o->addComponent<gp::MeshRenderer>()->sharedMaterial = std::make_shared<gp::Material>(c);
    return o;
}

TEST(SoftwareLayer, TranslucentTrianglesSharingEdgesBlendEveryPixelOnceWithNoGaps) {
    // 16 x 16 quads of half-transparent red over blue, from pixel 240 to 840 across and up.
    Picture p([] {
        camera()->backgroundColor = Color::blue();
        meshObject("veil", grid(-3, 3, 16), Color(1, 0, 0, 0.5f));
    });
    const auto& pic = p.draw();
    const Color inside = pic.pixel(540, 960);
    EXPECT_GT(inside.r, 0.2f) << str(inside);
    EXPECT_GT(inside.b, 0.3f) << str(inside);
    int off = 0;
    for (int y = 662; y < 1258; ++y)  // every interior pixel, the shared edges' too
        for (int x = 242; x < 838; ++x) {
            Color c = pic.pixel(x, y);
            if (c.r != inside.r || c.g != inside.g || c.b != inside.b) ++off;
        }
    EXPECT_EQ(off, 0) << "pixels that missed or took the blend twice";
    // The rim lands where the mesh ends, within a pixel.
    EXPECT_EQ(pic.pixel(238, 960).r, 0.f);
    EXPECT_GT(pic.pixel(241, 960).r, 0.2f);
    EXPECT_GT(pic.pixel(838, 960).r, 0.2f);
    EXPECT_EQ(pic.pixel(842, 960).r, 0.f);
}

TEST(SoftwareLayer, SpritesStayInFrontOfOrBehindTheMeshesByDepth) {
    for (bool spriteNearer : {true, false}) {
        Picture p([spriteNearer] {
            camera();
            meshObject("wall", grid(-3, 3, 8), Color::green());  // 128 triangles
            auto* o = gp::createObject("card");
            o->transform().setPosition({3, 0, spriteNearer ? -1.f : 1.f});
            o->transform().setLocalScale(vec3(2));  // 200 pixels: 740 to 940 across
            auto* sr = o->addComponent<gp::SpriteRenderer>();
            sr->sprite = gp::Sprite::rect(100, 100, Color::white());
            sr->color = Color::red();
        });
        const auto& pic = p.draw();
        // The sprite's middle is over the wall; its right half sticks out beside it.
        Color overlap = pic.pixel(780, 960), beside = pic.pixel(900, 960);
        Color wall = pic.pixel(400, 960);
        SCOPED_TRACE(spriteNearer ? "sprite nearer" : "sprite farther");
        EXPECT_GT(wall.g, 0.3f) << str(wall);
        EXPECT_GT(beside.r, 0.9f) << str(beside);
        if (spriteNearer) {
            EXPECT_GT(overlap.r, 0.9f) << str(overlap);
        } else {
            EXPECT_LT(overlap.r, 0.1f) << str(overlap);
            EXPECT_GT(overlap.g, 0.3f) << str(overlap);
        }
    }
}

// Scenes of thousands of faces sort them in bulk: nearer still covers farther whichever was made
// first, and faces at the same depth keep the order they were made in (the later on top).
TEST(SoftwareLayer, ThousandsOfFacesSortByDepthThenByCreation) {
    struct Case {
        float firstZ, secondZ;
        bool firstShows;
    };
    for (const Case& c : {Case{0, 2, true}, Case{2, 0, false}, Case{1, 1, false}}) {
        Picture p([&c] {
            auto* cam = camera();
            cam->orthographic = false;
            cam->fieldOfView = 60;
            meshObject("first", grid(-3, 3, 24), Color::red(), {0, 0, c.firstZ});  // 1152 faces
            meshObject("second", grid(-3, 3, 24), Color::green(), {0, 0, c.secondZ});
        });
        const Color centre = p.draw().pixel(540, 960);
        SCOPED_TRACE("first at " + std::to_string(c.firstZ) + ", second at " +
                     std::to_string(c.secondZ));
        EXPECT_GT(c.firstShows ? centre.r : centre.g, 0.3f) << str(centre);
        EXPECT_LT(c.firstShows ? centre.g : centre.r, 0.1f) << str(centre);
    }
}

// With many faces and nothing but triangles, each band of the picture sorts its own faces: it
// must draw exactly what one sorted list of them all draws. An upright sprite far off screen
// sends the same scene through the one list. Translucent faces show any change of order, and
// equal depths must keep the order they were made in, lines and turned sprites among them. A
// mesh too far away for the bands' keys sends the faces back to the one list.
TEST(SoftwareLayer, FacesSortedBandByBandDrawWhatOneSortedListDraws) {
    auto build = [](bool oneList, bool farMesh) {
        return [oneList, farMesh] {
            auto* cam = camera();
            cam->orthographic = false;
            cam->fieldOfView = 60;
            meshObject("back", grid(-6, 6, 40), Color::blue(), {0, 0, 3});  // 3200 faces
            meshObject("veil", grid(-4, 4, 30), Color(1, 0, 0, 0.5f), {1, 0.5f, 1});
            auto* line = gp::createObject("line")->addComponent<gp::LineRenderer>();
            line->points = {{-3, -3, 1}, {3, 3, 1}};  // at the veil's depth, made after it
            line->startWidth = line->endWidth = 0.3f;
            line->startColor = line->endColor = Color(0, 1, 0, 0.5f);
            meshObject("same", grid(-2, 2, 12), Color(0, 1, 1, 0.5f), {1, 0.5f, 1});
            auto* card = sprite("card", Color::white(), {-2, 2, 0.5f});
            card->transform().setEulerAngles({0, 0, 30});
            if (farMesh) meshObject("far", grid(-1e5f, 1e5f, 2), Color::white(), {0, 0, 4e5f});
            if (oneList) sprite("far away", Color::white(), {500, 0, 0});
        };
    };
    for (bool farMesh : {false, true}) {
        SCOPED_TRACE(farMesh ? "with a mesh far away" : "all near");
        Picture banded(build(false, farMesh)), oneList(build(true, farMesh));
        const auto& a = banded.draw();
        const auto& b = oneList.draw();
        ASSERT_TRUE(a.ok() && b.ok());
        int differing = 0;
        std::string first;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                Color ca = a.pixelTopDown(x, y), cb = b.pixelTopDown(x, y);
                if (ca.r != cb.r || ca.g != cb.g || ca.b != cb.b) {
                    if (differing++ == 0)
                        first = std::to_string(x) + "," + std::to_string(y) + ": " + str(ca) +
                                " then " + str(cb);
                }
            }
        EXPECT_EQ(differing, 0) << "first at " << first;
        // And the scene is there: the veil over the back, the later mesh over the veil.
        const Color veil = a.pixel(400, 700), later = a.pixel(640, 1010);
        EXPECT_GT(veil.r, 0.3f) << str(veil);
        EXPECT_GT(veil.b, 0.2f) << str(veil);
        EXPECT_GT(later.g, 0.3f) << str(later);
    }
}

TEST(SoftwareLayer, TurnedSpritesOverMeshesShowTheirPictureTheRightWayRound) {
    Picture p([] {
        camera();
        meshObject("wall", grid(-5, 5, 8), Color::green());  // 128 triangles behind
        auto tex = std::make_shared<gp::Texture>(100, 100);
        tex->fillRect(0, 0, 50, 100, Color::red());
        tex->fillRect(50, 0, 50, 100, Color::blue());
        auto* o = gp::createObject("card");
        o->transform().setPosition({0, 0, -1});
        o->transform().setEulerAngles({0, 0, 45});
        o->addComponent<gp::SpriteRenderer>()->sprite = gp::Sprite::fromTexture(tex, 100);
    });
    const auto& pic = p.draw();
    // The picture's right half lies up and to the right of its centre once turned.
    Color right = pic.pixel(540 + 21, 960 + 21), left = pic.pixel(540 - 21, 960 - 21);
    EXPECT_GT(right.b, 0.9f) << str(right);
    EXPECT_LT(right.r, 0.1f) << str(right);
    EXPECT_GT(left.r, 0.9f) << str(left);
    EXPECT_LT(left.b, 0.1f) << str(left);
    // Its corners are turned away: the wall shows where an upright copy would have covered.
    Color corner = pic.pixel(540 + 45, 960 - 45);
    EXPECT_GT(corner.g, 0.3f) << str(corner);
    EXPECT_LT(corner.r + corner.b, 0.1f) << str(corner);
}

TEST(SoftwareLayer, WildCornersAreSkippedOrClippedAndTheRestStillDraws) {
    Picture p([] {
        camera();
        meshObject("floor", grid(-3, 3, 8), Color::white());
        auto wild = std::make_shared<gp::Mesh>();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        wild->vertices = {{0, 5, 0},  {1e9f, 5, 0},    {0, 6, 0},    // reaches far off screen
                          {0, -5, 0}, {nan, -5, 0},    {1, -4, 0},   // not a number
                          {-4, 5, 0}, {-4, 5.004f, 0}, {-2, 5, 0}};  // thinner than a pixel
        wild->triangles = {0, 2, 1, 3, 5, 4, 6, 7, 8};
        meshObject("wild", wild, Color::red());
    });
    const auto& pic = p.draw();
    EXPECT_GT(pic.pixel(540, 960).r, 0.3f);  // the floor
    // The far-reaching triangle fills its screen part up to the right edge.
    EXPECT_GT(pic.pixel(560, 960 + 510).r, 0.3f);
    EXPECT_GT(pic.pixel(1075, 960 + 502).r, 0.3f);
    EXPECT_LT(pic.pixel(560, 960 + 620).r, 0.1f);
}

}  // namespace

// Big rounded panels, upright, quarter-turned and turned, as the software renderer draws them:
// at their own size they once crashed SDL_RenderGeometry, quarter turns came out stretched
// and free turns had torn corners.
TEST(Drawing, LargeRoundedPanelsKeepRoundCornersAtAnyTurn) {
    const Color panelColour(0, 0, 1, 0.5f), behind = Color::red();
    const Color blended(0.5f, 0, 0.5f, 1);
    for (float turn : {0.f, 90.f, 180.f, 30.f, -45.f}) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        Picture p([&] {
            camera();  // 100 px per unit: the sprite is drawn at exactly its texture size
            auto* o = gp::createObject("sprite");
            auto* sr = o->addComponent<gp::SpriteRenderer>();
            sr->sprite = gp::Sprite::roundedRect(980, 980, 120, Color::white(), 100);
            sr->color = behind;
            o->transform().setLocalEulerAngles({0, 0, turn});
            auto* e = element("panel", canvas(), {540, 960}, {920, 760});
            e->transform().setLocalEulerAngles({0, 0, turn});
            auto* img = e->addComponent<gp::Image>();
            img->sprite = gp::Sprite::roundedRect(920, 760, 120);
            img->color = panelColour;
        });
        const auto& pic = p.draw();
        float a = turn * gp::maths::deg2rad;
        // Checks the colour at a point given in the shapes' own frame; turned shapes may
        // reach past the 1080 pixel wide picture, where there is nothing to check.
        auto expect = [&](vec2 local, Color want, const char* what) {
            vec2 s = vec2(540, 960) + vec2(local.x * std::cos(a) - local.y * std::sin(a),
                                           local.x * std::sin(a) + local.y * std::cos(a));
            if (s.x < 0 || s.x >= 1080) return;
            Color got =
                pic.pixel(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)));
            EXPECT_TRUE(near(got, want, 0.06f))
                << what << " at " << local.x << ", " << local.y << ": " << str(got);
        };
        expect({0, 0}, blended, "panel centre");
        const float diag = std::sqrt(0.5f);
        for (vec2 sign : {vec2(1, 1), vec2(-1, 1), vec2(1, -1), vec2(-1, -1)}) {
            // Just inside and just outside each corner arc (radius 120) of both shapes.
            vec2 panelCorner = sign * vec2(460 - 120, 380 - 120);
            vec2 spriteCorner = sign * vec2(490 - 120);
            expect(panelCorner + sign * diag * 108.f, blended, "inside the panel's corner");
            expect(panelCorner + sign * diag * 134.f, behind, "outside the panel's corner");
            expect(spriteCorner + sign * diag * 108.f, behind, "inside the sprite's corner");
            expect(spriteCorner + sign * diag * 134.f, Color::black(),
                   "outside the sprite's corner");
            // The straight edges reach their full length on both sides.
            expect(sign * vec2(450, 0), blended, "panel's long side");
            expect(sign * vec2(0, 370), blended, "panel's short side");
            expect(sign * vec2(0, 480), behind, "sprite's side");
        }
    }
}

// Plain-colour images are drawn as the renderer's own fills. They must cover exactly the pixels,
// in exactly the colours, that the same image covers when drawn as a stretched white picture: a
// full-screen opaque layer, a translucent one over it, and a rectangle off the pixel grid.
TEST(Drawing, PlainColourLayersDrawTheSamePixelsAsAStretchedWhitePicture) {
    auto build = [](bool asPicture) {
        return [asPicture] {
            camera();
            sprite("under", Color::red(), {0, -5, 0});  // at (540, 460)
            auto white = asPicture ? gp::Sprite::rect(1, 1) : nullptr;
            auto layer = [&](const std::string& name, vec2 centre, vec2 size, Color c) {
                auto* img = element(name, canvas(name), centre, size)->addComponent<gp::Image>();
                img->sprite = white;
                img->color = c;
            };
            layer("opaque", {540, 1400}, {1080, 1040}, Color::hex(0xf3efe8));
            layer("offgrid", {300.4f, 700.7f}, {211.3f, 95.5f}, Color::hex(0x2e9d4f));
            layer("dim", {540, 960}, {1080, 1920}, Color(0, 0, 0, 0.55f));
        };
    };
    Picture before(build(true)), after(build(false));
    const auto& a = before.draw();
    const auto& b = after.draw();
    ASSERT_TRUE(a.ok() && b.ok());
    int differing = 0;
    std::string first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            Color ca = a.pixelTopDown(x, y), cb = b.pixelTopDown(x, y);
            if (!near(ca, cb, 1.5f / 255)) {
                if (differing++ == 0)
                    first = std::to_string(x) + "," + std::to_string(y) + ": " + str(ca) +
                            " then " + str(cb);
            }
        }
    EXPECT_EQ(differing, 0) << "first at " << first;
    // And the layers are there at all: the dimmed opaque layer, the dimmed red sprite.
    EXPECT_TRUE(near(b.pixel(540, 1800), Color(0.429f, 0.422f, 0.409f), 0.02f))
        << str(b.pixel(540, 1800));
    EXPECT_TRUE(near(b.pixel(540, 460), Color(0.45f, 0, 0), 0.02f)) << str(b.pixel(540, 460));
}

// Large upright pictures: a board of rounded cells on a clear ground (drawn from its runs of
// texels straight into the picture) and a photo, plain and tinted. Every pixel must be its
// nearest texel (SDL's scaling: 16.16 steps from half a step in), tinted, over what is under it.
TEST(Drawing, LargePicturesShowEveryPixelOfTheirScaledPicture) {
    auto board = std::make_shared<gp::Texture>(192, 192);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            board->fillRoundedRect(x * 64 + 3.f, y * 64 + 3.f, 58, 58, 10, Color::white());
    auto photo = std::make_shared<gp::Texture>(192, 192);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 192; ++x)
            photo->setPixel(x, y, Color(x / 191.f, y / 191.f, (x * 7 + y * 3) % 11 / 10.f, 1));
    struct Case {
        const char* what;
        std::shared_ptr<gp::Texture> texture;
        Color tint;
    };
    for (const Case& c :
         {Case{"board", board, Color(1, 0.5f, 0.25f, 1)}, Case{"photo", photo, Color::white()},
          Case{"tinted photo", photo, Color(0.5f, 1, 0.8f, 1)}}) {
        SCOPED_TRACE(c.what);
        Picture p([&] {
            camera()->backgroundColor = Color::blue();
            auto* o = gp::createObject("picture");
            o->transform().setLocalScale(vec3(1.5f));  // 288 pixels across, from (396, 816)
            auto* sr = o->addComponent<gp::SpriteRenderer>();
            sr->sprite = gp::Sprite::fromTexture(c.texture, 100);
            sr->color = c.tint;
        });
        p.draw();  // the second frame draws what every later one does
        const auto& pic = p.draw();
        const int64_t inc = (int64_t(192) << 16) / 288;
        auto texel = [&](int i) {
            return static_cast<int>(std::min<int64_t>(191, (inc / 2 + i * inc) >> 16));
        };
        int differing = 0;
        std::string first;
        for (int y = 806; y < 1114; ++y)
            for (int x = 386; x < 694; ++x) {
                const bool inside = x >= 396 && x < 684 && y >= 816 && y < 1104;
                Color want = Color::blue();
                if (inside) {
                    const uint32_t t =
                        c.texture
                            ->pixels()[static_cast<size_t>(texel(y - 816)) * 192 + texel(x - 396)];
                    const float a = (t >> 24) / 255.f;
                    const Color got{(t & 0xffu) / 255.f * c.tint.r,
                                    ((t >> 8) & 0xffu) / 255.f * c.tint.g,
                                    ((t >> 16) & 0xffu) / 255.f * c.tint.b, 1};
                    want = {got.r * a, got.g * a, got.b * a + (1 - a), 1};
                }
                const Color got = pic.pixelTopDown(x, y);
                if (!near(got, want, 2.5f / 255)) {
                    if (differing++ == 0)
                        first = std::to_string(x) + "," + std::to_string(y) + ": " + str(got) +
                                " for " + str(want);
                }
            }
        EXPECT_EQ(differing, 0) << "first at " << first;
    }
}

// From its second frame a picture that is drawn again the same way comes from a copy already
// scaled, turned, mirrored and tinted. That copy must show what SDL drew the first time: the same
// colours, the same way round, at the same size; a turned one may land one pixel over.
TEST(Drawing, PreparedPicturesShowWhatTheFirstFrameShowed) {
    auto picture = std::make_shared<gp::Texture>(60, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            picture->setPixel(x, y, Color(x / 59.f, y / 39.f, (x + y) % 7 / 6.f, 0.4f + x / 100.f));
    auto sprite = gp::Sprite::fromTexture(picture, 20);  // 3 x 2 units, 300 x 200 pixels
    // An opaque one too, as photos are: copied as it is unless its tint is translucent.
    auto solid = std::make_shared<gp::Texture>(*picture);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) solid->setPixel(x, y, Color(x / 59.f, y / 39.f, 0.5f, 1));
    auto opaqueSprite = gp::Sprite::fromTexture(solid, 20);
    Picture p([&] {
        camera();
        int i = 0;
        for (float angle : {0.f, 90.f, 180.f, 270.f})
            for (int flips = 0; flips < 4; ++flips, ++i) {
                auto* o = gp::createObject("s");
                o->transform().setPosition({-3.6f + 2.4f * (i % 4), -6.f + 3.2f * (i / 4), 0});
                o->transform().setEulerAngles({0, 0, angle});
                o->transform().setLocalScale(vec3(0.35f + 0.1f * flips, 0.5f, 1));
                auto* sr = o->addComponent<gp::SpriteRenderer>();
                sr->sprite = i % 2 ? opaqueSprite : sprite;
                sr->flipX = flips & 1;
                sr->flipY = flips & 2;
                sr->color = i % 3 ? Color(1, 0.6f, 0.3f, 0.8f) : Color::white();
            }
        auto* img = element("panel", canvas(), {540, 1700}, {333, 111})->addComponent<gp::Image>();
        img->sprite = sprite;
        img->color = Color(0.5f, 1, 1, 1);
    });
    const int w = 1080, h = 1920;
    auto grab = [&](const gp::app::OffscreenPicture& pic) {
        std::vector<Color> px;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px.push_back(pic.pixelTopDown(x, y));
        return px;
    };
    std::vector<Color> first = grab(p.draw());
    p.draw();
    std::vector<Color> third = grab(p.draw());
    // Every pixel of each frame is found in the other frame at the same place or one pixel over.
    auto covered = [&](const std::vector<Color>& a, const std::vector<Color>& b, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int xx = std::clamp(x + dx, 0, w - 1), yy = std::clamp(y + dy, 0, h - 1);
                if (near(a[static_cast<size_t>(y) * w + x], b[static_cast<size_t>(yy) * w + xx],
                         1.5f / 255))
                    return true;
            }
        return false;
    };
    int differing = 0;
    std::string where;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t i = static_cast<size_t>(y) * w + x;
            if (near(first[i], third[i], 1.5f / 255)) continue;
            if ((!covered(first, third, x, y) || !covered(third, first, x, y)) && differing++ == 0)
                where = std::to_string(x) + "," + std::to_string(y) + ": " + str(first[i]) +
                        " then " + str(third[i]);
        }
    EXPECT_EQ(differing, 0) << "first at " << where;
    // Upright pictures (the panel, the unturned sprites) land exactly.
    for (int y : {150, 220, 270, 1480, 1560, 1640})
        for (int x = 0; x < w; ++x) {
            size_t i = static_cast<size_t>(y) * w + x;
            ASSERT_TRUE(near(first[i], third[i], 1.5f / 255)) << x << "," << y;
        }
}
