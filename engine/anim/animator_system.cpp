#include "engine/anim/animator_system.h"

#include <algorithm>

#include "engine/anim/animator.h"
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
        Animator* a = animators[i];
        if (!a)
            continue;
        try {
            a->Advance(a->timeModeSetting() == AnimatorTime::GAME ? gameSeconds : realSeconds);
        } catch (const std::exception& e) {
            // One broken binding must not stop every other animator of the game.
            core::LogError(std::string("Animator on '") + a->gameObject().name() +
                           "': a binding threw: " + e.what());
        }
    }
    updating = false;
    animators.erase(std::remove(animators.begin(), animators.end(), nullptr), animators.end());
}

int AnimatorSystem::count() const {
    return static_cast<int>(std::count_if(animators.begin(), animators.end(),
                                          [](const Animator* a) { return a != nullptr; }));
}

void AnimatorSystem::Add(Animator* animator) {
    if (std::find(animators.begin(), animators.end(), animator) == animators.end())
        animators.push_back(animator);
}

void AnimatorSystem::Remove(Animator* animator) {
    auto it = std::find(animators.begin(), animators.end(), animator);
    if (it == animators.end())
        return;
    if (updating)
        *it = nullptr;
    else
        animators.erase(it);
}

}  // namespace engine::anim
