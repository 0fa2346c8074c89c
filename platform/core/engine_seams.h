// The seams the frame loop calls into: the pointer's hit test and layers, the physics stepper,
// the per-frame services and the drawer. The layers above the core implement them.
#pragma once

#include "platform/core/maths.h"

namespace gp {

class Engine;
class GameObject;

/// Fills in which object is under a screen point (physics colliders; a simple 2D test until then).
class PointerHitTest {
public:
    virtual ~PointerHitTest() = default;
    virtual GameObject* hitTest(vec2 screen) = 0;
};

/// Interface elements get the pointer before the world does (buttons over colliders).
class PointerLayer {
public:
    virtual ~PointerLayer() = default;
    /// Returns true when the press was taken (the world then does not see it).
    virtual bool pointerDown(vec2 screen) = 0;
    virtual void pointerMove(vec2 screen) = 0;
    virtual void pointerUp(vec2 screen) = 0;
};

/// Runs the fixed steps of the physics worlds; set by the physics layer.
class PhysicsStepper {
public:
    virtual ~PhysicsStepper() = default;
    /// Steps every world by dt and delivers the step's contacts.
    virtual void step(float dt) = 0;
};

/// Runs once per frame after late-frame calls, before the end of the frame (animators, UI layout).
class FrameService {
public:
    virtual ~FrameService() = default;
    virtual void frameUpdate(Engine& engine) {}
    /// In a lockstep run, called before each frame: waits until the work this service handed
    /// to other threads before the frame has finished, however long that takes, so that its
    /// results land on the same frame in every run whatever the machine is doing.
    virtual void settle(Engine& engine) {}
    /// Called just before a scene's objects are destroyed for a load.
    virtual void sceneUnloading(Engine& engine) {}
    /// The app went to the background (true) or came back (false); called before the
    /// components hear onApplicationPause (sound holds its voices here).
    virtual void appPaused(Engine& engine, bool paused) {}
};

/// Draws a frame (windowed app, screenshots).
class FrameDrawer {
public:
    virtual ~FrameDrawer() = default;
    virtual void draw(Engine& engine) = 0;
};

}  // namespace gp
