/*
 * Passes template calls on to the world that is current at that moment; with none, a registration
 * is dropped and an instantiation yields nullptr, both with a log line.
 */
#include "engine/scene/templates.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace engine::scene {

void Templates::Register(std::string name, std::function<Object*()> factory) {
    if (World* world = World::Current()) {
        world->RegisterTemplate(std::move(name), std::move(factory));
    } else {
        core::LogError("Templates::Register('" + name + "') with no world: create the App first");
    }
}

Object* Templates::Instantiate(std::string_view name, Transform* parent) {
    if (World* world = World::Current())
        return world->Instantiate(name, parent);
    core::LogError("Templates::Instantiate('" + std::string(name) +
                   "') with no world: create the App first");
    return nullptr;
}

bool Templates::Has(std::string_view name) {
    World* world = World::Current();
    // The null test comes first, so having no world answers false, without a log line.
    return world && world->HasTemplate(name);
}

}  // namespace engine::scene
