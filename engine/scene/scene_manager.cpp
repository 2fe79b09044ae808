/*
 * Forwards static scene calls to whichever world is current at the moment of the call and keeps no
 * state of its own; with no world, a request is logged and dropped.
 */
#include "engine/scene/scene_manager.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace engine::scene {

void SceneManager::RegisterScene(std::string name, std::function<void()> builder) {
    if (World* world = World::Current()) {
        world->RegisterScene(std::move(name), std::move(builder));
    } else {
        // The name is still whole here, since only the other branch moves from it.
        core::LogError("RegisterScene('" + name + "') with no world: create the App first");
    }
}

void SceneManager::LoadScene(std::string name) {
    if (World* world = World::Current()) {
        world->LoadScene(std::move(name));
    } else {
        core::LogError("LoadScene('" + name + "') with no world: create the App first");
    }
}

std::string SceneManager::ActiveSceneName() {
    World* world = World::Current();
    return world ? world->activeSceneName() : std::string();
}

}  // namespace engine::scene
