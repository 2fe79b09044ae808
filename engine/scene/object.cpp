/*
 * Works out whether an object is active from its chain of parents, and hands real changes of that
 * state and new components to the owning world.
 */
#include "engine/scene/object.h"

#include "engine/scene/world.h"

namespace engine::scene {

Object::Object(World& world, std::string name)
    : ownerWorld(world), objectTransform(*this), objectName(std::move(name)) {}

Object::~Object() = default;

bool Object::activeInHierarchy() const {
    for (const Transform* t = &objectTransform; t; t = t->parent()) {
        if (!t->gameObject().active)
            return false;
    }
    return true;
}

void Object::SetActive(bool value) {
    if (active == value)
        return;
    // Taken before the flag changes: under an inactive parent both readings are false, so the flag
    // is stored but no component is woken or disabled.
    bool wasActive = activeInHierarchy();
    active = value;
    if (wasActive != activeInHierarchy())
        ownerWorld.PropagateActive(*this);
}

void Object::Attach(std::unique_ptr<Component> component) {
    ownerWorld.Attach(*this, std::move(component));
}

}  // namespace engine::scene
