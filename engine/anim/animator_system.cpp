#include "engine/anim/animator_system.h"

#include <algorithm>

#include "engine/anim/animation_player.h"
#include "engine/core/log.h"

#include <string>

namespace engine::anim {
namespace {
AnimatorSystem* currentSystem = nullptr;
}

AnimatorSystem::AnimatorSystem() : previous(currentSystem) {
    currentSystem = this;
}

AnimatorSystem::~AnimatorSystem() {
    for (AnimationPlayer* a : animators) {
        if (a)
            a->system = nullptr;
    }
    if (currentSystem == this)
        currentSystem = previous;
}

AnimatorSystem* AnimatorSystem::Current() {
    return currentSystem;
}

void AnimatorSystem::Update(float gameSeconds, float realSeconds) {
    updating = true;
    const std::size_t n = animators.size();
    for (std::size_t i = 0; i < n; ++i) {
        AnimationPlayer* a = animators[i];
        if (!a)
            continue;
        try {
            a->Advance(a->timeModeSetting() == AnimatorTime::GAME ? gameSeconds : realSeconds);
        } catch (const std::exception& e) {
            // One broken binding must not stop every other animator of the game.
            core::LogError(a->LogPrefix() + ": a binding threw: " + e.what());
        }
    }
    updating = false;
    animators.erase(std::remove(animators.begin(), animators.end(), nullptr), animators.end());
}

int AnimatorSystem::count() const {
    return static_cast<int>(std::count_if(animators.begin(), animators.end(),
                                          [](const AnimationPlayer* a) { return a != nullptr; }));
}

void AnimatorSystem::Add(AnimationPlayer* player) {
    if (std::find(animators.begin(), animators.end(), player) == animators.end())
        animators.push_back(player);
    player->system = this;
}

void AnimatorSystem::Remove(AnimationPlayer* player) {
    auto it = std::find(animators.begin(), animators.end(), player);
    if (it == animators.end())
        return;
    player->system = nullptr;
    if (updating)
        *it = nullptr;
    else
        animators.erase(it);
}

}  // namespace engine::anim
