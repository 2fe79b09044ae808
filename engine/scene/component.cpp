#include "engine/scene/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace engine::scene {

Transform& Component::transform() const {
    return object->transform();
}

bool Component::isActiveAndEnabled() const {
    return isEnabled && object && object->activeInHierarchy();
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

void Component::SetEnabled(bool value) {
    if (isEnabled == value)
        return;
    isEnabled = value;
    if (object)
        object->world().ApplyEnabled(*this);
}

routine::RoutineHandle Component::StartRoutine(routine::Routine routine) {
    if (!isActiveAndEnabled() || isDestroyed()) {
        // A routine started here would be stopped at once (routines die with their owner's
        // activity), so the caller's wiring is wrong.
        TOSSMERE_ASSERT(false, "StartRoutine refused: " + TypeName() + " on '" +
                                   (object ? object->name() : std::string("?")) +
                                   "' is not active and enabled (or is destroyed): start "
                                   "routines from OnEnable/Start or later, check "
                                   "isActiveAndEnabled() first, or start it on an active "
                                   "component");
        return {};
    }
    return object->world().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(routine::RoutineHandle handle) {
    if (!object)
        return;
    routine::Scheduler& scheduler = object->world().routines();
    // Only this component's own routines: a handle of another owner is left alone.
    if (scheduler.OwnerOf(handle) == this)
        scheduler.Stop(handle);
}

void Component::StopAllRoutines() {
    if (object)
        object->world().routines().StopAll(this);
}

bool Component::IsRoutineRunning(routine::RoutineHandle handle) const {
    return object && object->world().routines().OwnerOf(handle) == this;
}

routine::RoutineHandle Component::Invoke(std::function<void()> action, float delaySeconds) {
    if (!isActiveAndEnabled() || isDestroyed()) {
        core::LogWarning("Invoke refused: " + TypeName() + " on '" +
                         (object ? object->name() : std::string("?")) +
                         "' is not active and enabled");
        return {};
    }
    return object->world().routines().Invoke(std::move(action), delaySeconds, this);
}

}  // namespace engine::scene
