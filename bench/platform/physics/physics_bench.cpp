// Physics step and query costs: our worlds beside bare Bullet and Box2D stepping the same scenes.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/host/headless.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics3d.h"

using namespace gp;

namespace {

// Both sides of each pair step by this same length, 50 steps to a simulated second; a different
// step on one side would make the times incomparable.
constexpr float kStep = 0.02f;
// Each run of a scene: settle, knock, then this many measured steps before it is built again.
constexpr int kStepsPerRun = 150;
// At 0.02 s a step this is 1.2 s of simulated time, run inside the 3D scenes' build() and
// therefore untimed.
constexpr int kSettle = 60;

/// Takes the contact calls like a game component would (and keeps them from being optimised out).
class ContactCounter : public Component {
public:
    // Shared by all instances, so the count carries on when a scene is torn down and built again.
    static inline long calls = 0;
    void onTriggerEnter2D(Collider2D&) override { ++calls; }
    void onTriggerExit2D(Collider2D&) override { ++calls; }
    void onCollisionEnter2D(Collision2D&) override { ++calls; }
    void onCollisionEnter(Collision&) override { ++calls; }
    GP_COMPONENT(ContactCounter)
};

// --- 3D: a wall of 30 boxes (6 wide, 5 high) on a floor, knocked by a push on its top row --------

vec3 wallBox(int i) {
    // Integer division picks the row: i = 0 is at (-2.5, 0.5), i = 29 at (2.5, 4.5). Unit boxes at
    // this spacing just touch, and 24 to 29 form the top row that knock() pushes.
    return {(i % 6) * 1.0f - 2.5f, 0.5f + (i / 6) * 1.0f, 0};
}

// Drives the physics world directly, so the rest of an engine frame is not timed. Contacts are
// delivered after the simulation that produces them, and their delivery is part of the measured
// cost.
void stepOurs(Engine& e) {
    physics_detail::simulate(*physics_detail::world3D(e), kStep);
    physics_detail::deliverContacts(*physics_detail::world3D(e));
}

struct OurWall {
    std::unique_ptr<HeadlessHost> host;
    std::vector<Rigidbody*> bodies;
    bool continuous = false;  // every box sweeps its path
    // Starts from nothing each time. The body pointers belong to objects of the old engine, so
    // they are dropped before that engine goes.
    void build() {
        bodies.clear();
        host.reset();  // one engine at a time
        host = std::make_unique<HeadlessHost>();
        host->run([&] {
            GameObject* f = createObject("floor");
            f->transform().setPosition({0, -0.5f, 0});
            // Size is the full extent here, while Bullet's box shape takes half extents: 40 x 1 x
            // 40 matches (20, 0.5, 20) in BareWall. Centred at y = -0.5, the floor has its top at
            // 0, where the lowest boxes stand.
            f->addComponent<BoxCollider>()->size = {40, 1, 40};
            for (int i = 0; i < 30; ++i) {
                GameObject* b = createObject("box");
                b->transform().setPosition(wallBox(i));
                bodies.push_back(b->addComponent<Rigidbody>());
                if (continuous)
                    bodies.back()->collisionDetectionMode = CollisionDetectionMode::Continuous;
                b->addComponent<BoxCollider>();
                b->addComponent<ContactCounter>();
            }
        });
        for (int i = 0; i < kSettle; ++i) stepOurs(host->engine());
    }
    // Pushes each top box along +z at a point 0.4 above its centre on its -z face, so it tips as
    // well as slides. The points come from the starting layout, not from where the boxes settled.
    void knock() {
        for (int i = 24; i < 30; ++i)
            bodies[i]->addForceAtPosition({0, 0, 4}, wallBox(i) + vec3(0, 0.4f, -0.5f),
                                          ForceMode::VelocityChange);
    }
};

// The same wall in plain Bullet. The world keeps raw pointers to the dispatcher, broadphase,
// solver, shapes and bodies, so this struct owns them all. The first three outlive each world and
// are used again by the next build.
struct BareWall {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape floorShape{btVector3(20, 0.5f, 20)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::unique_ptr<btCollisionObject> floor;
    // Bodies and floor leave the world before they are freed, since the world would otherwise hold
    // dangling pointers. The first build finds no world and returns at once.
    void clear() {
        if (!world) return;
        for (auto& b : bodies) world->removeRigidBody(b.get());
        world->removeCollisionObject(floor.get());
        bodies.clear();
        world.reset();
    }
    // Needed because members are destroyed in reverse order: floor and bodies would go before the
    // world that still refers to them.
    ~BareWall() { clear(); }
    void build() {
        clear();
        world =
            std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        world->setGravity(btVector3(0, -9.81f, 0));
        floor = std::make_unique<btCollisionObject>();
        floor->setCollisionShape(&floorShape);
        floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world->addCollisionObject(floor.get());
        btVector3 inertia;
        // For mass 1 and sides of 1 this gives (1 + 1) / 12, about 0.167, on each axis. All boxes
        // share the shape, so it is worked out once.
        boxShape.calculateLocalInertia(1, inertia);
        for (int i = 0; i < 30; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &boxShape, inertia);
            vec3 p = wallBox(i);
            // With no motion state passed, the body takes its starting place from this transform.
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            // Bullet scales spin by (1 - damping) to the power of the step time, so this value
            // makes the decay exp(-0.05 * t): after one second about 95% of the spin is left.
            info.m_angularDamping = 1 - std::exp(-0.05f);
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world->addRigidBody(bodies.back().get());
        }
        // With zero substeps allowed, Bullet advances by exactly the time given, in one step,
        // rather than saving up time for fixed substeps.
        for (int i = 0; i < kSettle; ++i) world->stepSimulation(kStep, 0, kStep);
    }
    void knock() {
        for (int i = 24; i < 30; ++i) {
            btRigidBody* b = bodies[i].get();
            vec3 p = wallBox(i) + vec3(0, 0.4f, -0.5f);
            // applyImpulse wants the point relative to the centre of mass, so the world point is
            // converted using where the settled body is now. At mass 1 an impulse of 4 changes the
            // speed by 4.
            btVector3 rel = btVector3(p.x, p.y, p.z) - b->getCenterOfMassPosition();
            b->applyImpulse(btVector3(0, 0, 4), rel);
            // An impulse alone does not wake a sleeping body, so one that dozed off while settling
            // would not react.
            b->activate(true);
        }
    }
    void step() {
        world->stepSimulation(kStep, 0, kStep);
        // What a bare user does to see contacts: walk the manifolds.
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i)
            benchmark::DoNotOptimize(dispatcher.getManifoldByIndexInternal(i)->getNumContacts());
    }
};

// Shared loop for every scene: a scene needs build() and knock(), and the caller passes the step
// to time. Because build() may replace the engine or world, the step must look it up on each call
// and not keep a pointer from an earlier run.
template <class Scene, class Step>
void runScene(benchmark::State& state, Scene& scene, bool knocked, Step&& step) {
    int n = 0;
    for (auto _ : state) {
        // True at n = 0, 150, 300 and so on, so the first iteration always builds the scene and
        // later runs repeat the same stretch of motion. Building and knocking happen with the
        // clock stopped.
        if (n % kStepsPerRun == 0) {
            state.PauseTiming();
            scene.build();
            if (knocked) scene.knock();
            state.ResumeTiming();
        }
        ++n;
        step();
    }
}

void BM_Wall3D_Ours(benchmark::State& state) {
    OurWall scene;
    // Set before runScene, because build() reads it when it makes the bodies.
    scene.continuous = state.range(0) == 2;
    runScene(state, scene, state.range(0) >= 1, [&] { stepOurs(scene.host->engine()); });
    state.SetLabel(state.range(0) == 2 ? "knocked, continuous"
                   : state.range(0)    ? "knocked"
                                       : "resting");
}
void BM_Wall3D_BareBullet(benchmark::State& state) {
    BareWall scene;
    runScene(state, scene, state.range(0) == 1, [&] { scene.step(); });
    state.SetLabel(state.range(0) ? "knocked" : "resting");
}
BENCHMARK(BM_Wall3D_Ours)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Wall3D_BareBullet)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// --- 2D: 100 bodies falling through five trigger zones into a box ------------------------------

vec2 body2d(int i) {
    // Ten columns and ten rows, 1.1 apart: i = 0 starts at (-5, 2) and i = 99 at (4.9, 11.9).
    // Bodies are 0.9 across, so they start 0.2 apart and touch nothing.
    return {(i % 10) * 1.1f - 5, 2 + (i / 10) * 1.1f};
}
bool isCircle(int i) {
    return i % 2 == 0;
}
vec2 zone2d(int k) {
    // Centres run from -4.4 to 4.4. Zones 2 wide and 6 high leave gaps of 0.2 and reach from the
    // floor at y = 0 up to y = 6, so the lower rows start inside them.
    return {k * 2.2f - 4.4f, 3};
}

void step2dOurs(Engine& e) {
    physics_detail::simulate(*physics_detail::world2D(e), kStep);
    physics_detail::deliverContacts(*physics_detail::world2D(e));
}

// Does no settling, unlike the 3D wall, so the timed steps cover the fall, the zone crossings and
// the pile-up.
struct Our2D {
    std::unique_ptr<HeadlessHost> host;
    void build() {
        host.reset();  // one engine at a time
        host = std::make_unique<HeadlessHost>();
        host->run([&] {
            auto wall = [](vec3 p, vec2 size) {
                GameObject* w = createObject("wall");
                w->transform().setPosition(p);
                w->addComponent<BoxCollider2D>()->size = size;
            };
            // The floor's top is at y = 0 and the side walls' inner faces are at x = -6.5 and 6.5,
            // which leaves room around the columns of bodies.
            wall({0, -0.5f, 0}, {14, 1});
            wall({-7, 6, 0}, {1, 14});
            wall({7, 6, 0}, {1, 14});
            for (int k = 0; k < 5; ++k) {
                GameObject* z = createObject("zone");
                z->transform().setPosition(vec3(zone2d(k), 0));
                auto* c = z->addComponent<BoxCollider2D>();
                c->size = {2, 6};
                c->isTrigger = true;
            }
            for (int i = 0; i < 100; ++i) {
                GameObject* b = createObject("body");
                b->transform().setPosition(vec3(body2d(i), 0));
                b->addComponent<Rigidbody2D>();
                if (isCircle(i))
                    b->addComponent<CircleCollider2D>()->radius = 0.45f;
                else
                    b->addComponent<BoxCollider2D>()->size = {0.9f, 0.9f};
                b->addComponent<ContactCounter>();
            }
        });
    }
    void knock() {}
};

// The same 2D scene in plain Box2D. The listener only records fixture pairs while the world steps;
// step() empties both lists first, so pairs from an earlier step or a replaced world are never
// carried on.
struct Bare2D : b2ContactListener {
    std::unique_ptr<b2World> world;
    std::vector<std::pair<b2Fixture*, b2Fixture*>> began, ended;
    void BeginContact(b2Contact* c) override {
        began.push_back({c->GetFixtureA(), c->GetFixtureB()});
    }
    void EndContact(b2Contact* c) override {
        ended.push_back({c->GetFixtureA(), c->GetFixtureB()});
    }
    void build() {
        world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
        // A listener belongs to one world, so each new world has to be given it again.
        world->SetContactListener(this);
        auto box = [&](b2BodyType type, vec2 p, vec2 size, bool sensor) {
            b2BodyDef def;
            def.type = type;
            def.position.Set(p.x, p.y);
            b2Body* b = world->CreateBody(&def);
            b2PolygonShape s;
            // SetAsBox takes half extents. The shape can live on the stack because CreateFixture
            // makes its own copy.
            s.SetAsBox(size.x / 2, size.y / 2);
            b2FixtureDef fd;
            fd.shape = &s;
            fd.isSensor = sensor;
            fd.density = 1;
            fd.friction = 0.4f;
            b->CreateFixture(&fd);
            return b;
        };
        box(b2_staticBody, {0, -0.5f}, {14, 1}, false);
        box(b2_staticBody, {-7, 6}, {1, 14}, false);
        box(b2_staticBody, {7, 6}, {1, 14}, false);
        for (int k = 0; k < 5; ++k) box(b2_staticBody, zone2d(k), {2, 6}, true);
        for (int i = 0; i < 100; ++i) {
            b2Body* made = nullptr;
            if (isCircle(i)) {
                b2BodyDef def;
                def.type = b2_dynamicBody;
                def.position.Set(body2d(i).x, body2d(i).y);
                b2Body* b = world->CreateBody(&def);
                b2CircleShape s;
                s.m_radius = 0.45f;
                b2FixtureDef fd;
                fd.shape = &s;
                fd.density = 1;
                fd.friction = 0.4f;
                b->CreateFixture(&fd);
                made = b;
            } else {
                made = box(b2_dynamicBody, body2d(i), {0.9f, 0.9f}, false);
            }
            // The same body settings as the components' defaults: mass 1, angular drag 0.05.
            b2MassData md;
            made->GetMassData(&md);
            // Density 1 makes the mass equal the area, 0.81 for a box and about 0.64 for a circle.
            // Inertia is scaled by the same factor that brings the mass to 1, and must be scaled
            // before the old mass is overwritten: a box goes from about 0.109 to 0.135.
            md.I *= 1 / md.mass;
            md.mass = 1;
            made->SetMassData(&md);
            made->SetAngularDamping(0.05f);
        }
    }
    void knock() {}
    void step() {
        began.clear();
        ended.clear();
        // Eight velocity and three position iterations; the cost of a step grows with both.
        world->Step(kStep, 8, 3);
        benchmark::DoNotOptimize(began.size() + ended.size());
    }
};

void BM_Bodies2D_Ours(benchmark::State& state) {
    Our2D scene;
    runScene(state, scene, false, [&] { step2dOurs(scene.host->engine()); });
    // Counted once after the timed loop, so it shows the state at whatever point of its 150 steps
    // the last run stopped.
    int awake = 0;
    for (auto* rb : scene.host->engine().findObjectsOfType<Rigidbody2D>()) awake += rb->isAwake();
    state.counters["awake"] = awake;
}
void BM_Bodies2D_BareBox2D(benchmark::State& state) {
    Bare2D scene;
    runScene(state, scene, false, [&] { scene.step(); });
    int awake = 0;
    // Box2D lists the walls and zones too, so static bodies are filtered out to match the count of
    // Rigidbody2D on the other side.
    for (b2Body* b = scene.world->GetBodyList(); b; b = b->GetNext())
        awake += b->GetType() == b2_dynamicBody && b->IsAwake();
    state.counters["awake"] = awake;
}
BENCHMARK(BM_Bodies2D_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bodies2D_BareBox2D)->Unit(benchmark::kMicrosecond);

// --- 10,000 point queries over 100 colliders --------------------------------------------------

void BM_PointQueries2D_10000(benchmark::State& state) {
    HeadlessHost host;
    host.run([&] {
        for (int i = 0; i < 100; ++i) {
            GameObject* o = createObject("tile");
            // Centres lie from 0 to 10.8 on both axes while the points range from -1 to 12, so the
            // queries include misses as well as hits.
            o->transform().setPosition({(i % 10) * 1.2f, (i / 10) * 1.2f, 0});
            o->addComponent<BoxCollider2D>();
        }
    });
    host.step();
    // Drawn before the loop, so making random numbers is not timed and each iteration asks about
    // the same points.
    std::vector<vec2> points;
    for (int i = 0; i < 10000; ++i)
        points.push_back({Random::range(-1.f, 12.f), Random::range(-1.f, 12.f)});
    for (auto _ : state) {
        int hits = 0;
        for (vec2 p : points) hits += Physics2D::overlapPoint(p) != nullptr;
        benchmark::DoNotOptimize(hits);
    }
    // Counts single queries, so the reported rate is points per second and not batches.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PointQueries2D_10000)->Unit(benchmark::kMillisecond);

}  // namespace

// Each Ours and Bare pair is compared within one run, so the runs are interleaved at random:
// run one after the other, a pair picks up whatever the machine was doing at the time.
int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    // A writable array, because argv entries are char* and a string literal is const. It goes
    // right after the program name, ahead of the caller's flags, so the same flag given on the
    // command line is parsed later and wins.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int n = static_cast<int>(args.size());
    // Initialize removes the flags it knows and lowers n to match, so whatever is left was not
    // recognised and ends the program with 1 before anything runs.
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
