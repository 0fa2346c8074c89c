// Components: their calls into their object, and the timed routines they own.
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"

namespace gp {

// Components reach their name, tag and transform through their owning object, and hand their timed
// routines to the engine, registered under themselves so they can be stopped together. A copy
// takes over the enabled flag, while its owner and lifecycle flags start from their defaults.
Component::Component(const Component& o) : Object(o), enabled_(o.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}
const std::string& Component::name() const {
    return owner_->name;
}
const std::string& Component::tag() const {
    return owner_->tag;
}
bool Component::compareTag(const std::string& t) const {
    return owner_->tag == t;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

uint64_t Component::startRoutine(Routine routine) {
    // The owner is tested first because the next test reads through it. The enabled flag plays no
    // part, so a disabled component on an active object can still start routines.
    if (!owner_ || !owner_->activeInHierarchy() || destroyed_) {
        Log::error("a routine could not be started because the object '" +
                   (owner_ ? owner_->name : std::string("?")) + "' is inactive");
        return 0;
    }
    return engine().routines().start(this, std::move(routine));
}
void Component::stopRoutine(uint64_t id) {
    engine().routines().stop(id);
}
void Component::stopAllRoutines() {
    engine().routines().stopOwnedBy(this);
}

}  // namespace gp
