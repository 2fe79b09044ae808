/*
 * Builds tweens out of two closures, one that reads the start value and one that writes the value
 * at an eased progress, and hands them to the current manager. Nothing is read or written here;
 * that happens when the manager advances the tween. Without a manager or an object the result is
 * an empty handle, on which chained settings do nothing.
 */
#include "engine/tween/tweens.h"

#include <cmath>
#include <string>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/scene/transform.h"
#include "engine/tween/internal/tween_node.h"
#include "engine/tween/tween_manager.h"

namespace engine::tween {
namespace detail {

Tween Make(float duration, std::function<void()> capture, std::function<void(float)> apply) {
    TweenManager* manager = TweenManager::Current();
    TOSSMERE_ASSERT(manager, "Tweens run in an app: create the app::App before making tweens");
    if (!manager)
        return Tween();
    if (!std::isfinite(duration) || duration < 0.0f) {
        core::LogError("Tween: duration " + std::to_string(duration) + " is invalid; using 0");
        duration = 0.0f;
    }
    // A duration of 0 is allowed: the first update that advances the tween renders it at progress
    // 1 and completes it.
    auto node = std::make_unique<TweenNode>();
    node->duration = duration;
    node->capture = std::move(capture);
    node->apply = std::move(apply);
    return manager->Adopt(std::move(node));
}

}  // namespace detail

namespace {

// A tween of one transform property of object, read at the start and written through set.
template <class T, class Get, class Set>
Tween TransformTween(scene::Object* object, T to, float duration, Get get, Set set) {
    TOSSMERE_ASSERT(object, "Tween: pass a live object to tween its transform");
    if (!object)
        return Tween();
    scene::Ref<scene::Object> ref(object);
    // Shared by both closures: capture fills it when the first pass starts, after any delay, and
    // apply reads it from then on.
    auto from = std::make_shared<T>();
    Tween t = detail::Make(
        duration,
        [ref, from, get] {
            if (scene::Object* o = ref.Get())
                *from = get(o->transform());
        },
        [ref, from, to, set](float u) {
            // Still checked although Update kills tweens whose target is gone: Kill with complete
            // jumps to the end without that test.
            if (scene::Object* o = ref.Get())
                set(o->transform(), detail::Lerp(*from, to, u));
        });
    return t.SetTarget(object);
}

}  // namespace

Tween Value(float from, float to, float duration, std::function<void(float)> setter) {
    // No target is set, so a setter that writes to an object needs SetTarget to stop when that
    // object is destroyed.
    return detail::Make(duration, nullptr,
                        [from, to, setter](float u) { setter(detail::Lerp(from, to, u)); });
}

Tween Move(scene::Object* object, glm::vec3 to, float duration) {
    return TransformTween(
        object, to, duration, [](scene::Transform& t) { return t.localPosition(); },
        [](scene::Transform& t, glm::vec3 v) { t.SetLocalPosition(v); });
}

Tween Scale(scene::Object* object, glm::vec3 to, float duration) {
    return TransformTween(
        object, to, duration, [](scene::Transform& t) { return t.localScale(); },
        [](scene::Transform& t, glm::vec3 v) { t.SetLocalScale(v); });
}

Tween Scale(scene::Object* object, float to, float duration) {
    return Scale(object, glm::vec3(to), duration);
}

Tween Rotate(scene::Object* object, glm::quat to, float duration) {
    return TransformTween(
        object, to, duration, [](scene::Transform& t) { return t.localRotation(); },
        [](scene::Transform& t, glm::quat q) { t.SetLocalRotation(q); });
}

Tween Spin(scene::Object* object, glm::vec3 axis, float degrees, float duration) {
    TOSSMERE_ASSERT(object, "Tween: pass a live object to spin");
    if (!object)
        return Tween();
    const float length = glm::length(axis);
    // Written as a negation so that a NaN length is caught too. The fallback turns by 0 degrees,
    // so the tween still runs its time and its callbacks.
    if (!(length > 0.0f) || !std::isfinite(degrees)) {
        core::LogError("Tween: Spin needs a non-zero axis and a finite angle; not spinning");
        axis = glm::vec3(0.0f, 0.0f, 1.0f);
        degrees = 0.0f;
    } else {
        axis /= length;
    }
    scene::Ref<scene::Object> ref(object);
    auto from = std::make_shared<glm::quat>(1.0f, 0.0f, 0.0f, 0.0f);
    Tween t = detail::Make(
        duration,
        [ref, from] {
            if (scene::Object* o = ref.Get())
                *from = o->transform().localRotation();
        },
        [ref, from, axis, degrees](float u) {
            if (scene::Object* o = ref.Get()) {
                // Computed from the start rotation each time, so errors do not add up and full
                // turns count: 720 degrees at u = 0.25 is 180. Multiplying on the right turns
                // about the object's own axis.
                o->transform().SetLocalRotation(
                    *from * glm::angleAxis(glm::radians(degrees * u), axis));
            }
        });
    return t.SetTarget(object);
}

Tween DelayedCall(float seconds, std::function<void()> callback) {
    // The callback sits in the OnComplete slot, so calling OnComplete on the returned handle
    // replaces it, and a plain Kill drops it uncalled.
    return detail::Make(seconds, nullptr, nullptr).OnComplete(std::move(callback));
}

Sequence NewSequence() {
    TweenManager* manager = TweenManager::Current();
    TOSSMERE_ASSERT(manager, "Tweens run in an app: create the app::App before making sequences");
    // An empty sequence has length 0, so the first update that advances it completes it; fill it
    // before then.
    return manager ? manager->NewSequence() : Sequence();
}

}  // namespace engine::tween
