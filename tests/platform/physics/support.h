// Shared helpers for the physics tests: a component that writes down every contact call it gets.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host/headless.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics3d.h"

namespace physics_test {

/// Every contact call, as "<object>:<call>:<other object's tag>", in delivery order.
inline std::vector<std::string>& calls() {
    // An inline function has one static for the whole program, so all test sources that include
    // this header share this list. Lines stay until something clears them.
    static std::vector<std::string> list;
    return list;
}

// Compares whole lines, tag included: "A:triggerEnter2D" does not count
// "A:triggerEnter2D:Untagged".
inline int count(const std::string& line) {
    return static_cast<int>(std::count(calls().begin(), calls().end(), line));
}

// rfind() from position 0 can match only at the start, so this is a starts-with test.
// "Ball:trigger" counts enter, stay and exit in both 2D and 3D; an empty prefix counts every line.
inline int countPrefix(const std::string& prefix) {
    return static_cast<int>(
        std::count_if(calls().begin(), calls().end(),
                      [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
}

class Recorder : public gp::Component {
public:
    std::string label;  // written in place of the object's name when set

    void note(const char* what, const std::string& tag) {
        // The parentheses matter: without them an unlabelled object would write its name alone,
        // with no call or tag.
        calls().push_back((label.empty() ? name() : label) + ":" + what + ":" + tag);
    }
    void onTriggerEnter2D(gp::Collider2D& o) override { note("triggerEnter2D", o.tag()); }
    void onTriggerStay2D(gp::Collider2D& o) override { note("triggerStay2D", o.tag()); }
    void onTriggerExit2D(gp::Collider2D& o) override { note("triggerExit2D", o.tag()); }
    void onCollisionEnter2D(gp::Collision2D& c) override { note("collisionEnter2D", c.tag()); }
    void onCollisionStay2D(gp::Collision2D& c) override { note("collisionStay2D", c.tag()); }
    void onCollisionExit2D(gp::Collision2D& c) override { note("collisionExit2D", c.tag()); }
    void onTriggerEnter(gp::Collider& o) override { note("triggerEnter", o.tag()); }
    void onTriggerStay(gp::Collider& o) override { note("triggerStay", o.tag()); }
    void onTriggerExit(gp::Collider& o) override { note("triggerExit", o.tag()); }
    void onCollisionEnter(gp::Collision& c) override { note("collisionEnter", c.tag()); }
    void onCollisionStay(gp::Collision& c) override { note("collisionStay", c.tag()); }
    void onCollisionExit(gp::Collision& c) override { note("collisionExit", c.tag()); }
    GP_COMPONENT(Recorder, label)
};

/// A host whose every frame is exactly one fixed step.
struct StepHost : gp::HeadlessHost {
    StepHost() {
        frameTime = 0.02f;
        // Making a host in the middle of a test also drops the lines recorded so far.
        calls().clear();
    }
};

// The tag is what the other object's recorder writes last, so give two objects different tags when
// their lines must be told apart.
inline gp::GameObject* make(const std::string& name, gp::vec3 pos,
                            const std::string& tag = "Untagged") {
    gp::GameObject* o = gp::createObject(name);
    o->transform().setPosition(pos);
    o->tag = tag;
    return o;
}

}  // namespace physics_test
