#pragma once
// Making tweens. Each maker returns a handle (tween.h) to a tween that starts in the next
// frame's tween step and is owned by the current app's TweenManager.
//
// Any property can be tweened through a setter, so modules above (the UI) need no tween
// code of their own; components with alpha()/SetAlpha(float) or color()/SetColor(glm::vec4)
// can be faded and coloured directly, and those tweens die with the component.

#include <functional>
#include <memory>
#include <type_traits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween.h"

namespace engine::tween {

namespace detail {

/// The value between a and b at eased progress u; exactly b at u = 1.
inline float Lerp(float a, float b, float u) {
    return u == 1.0f ? b : a * (1.0f - u) + b * u;
}
template <glm::length_t N>
glm::vec<N, float> Lerp(const glm::vec<N, float>& a, const glm::vec<N, float>& b, float u) {
    return u == 1.0f ? b : a * (1.0f - u) + b * u;
}
inline glm::quat Lerp(const glm::quat& a, const glm::quat& b, float u) {
    return u == 1.0f ? b : glm::slerp(a, b, u);
}

/// A new top-level tween of duration seconds that calls capture when its first pass starts
/// and apply at each eased progress. Asserts when no app is running.
Tween Make(float duration, std::function<void()> capture, std::function<void(float)> apply);

}  // namespace detail

/// Tweens a value of type T (float, glm::vec2/3/4, glm::quat) from the getter's value when
/// the tween starts to `to`, writing it through setter.
template <class T>
Tween To(std::function<T()> getter, std::function<void(const T&)> setter, T to, float duration) {
    auto from = std::make_shared<T>();
    return detail::Make(
        duration, [from, getter] { *from = getter(); },
        [from, setter, to](float u) { setter(detail::Lerp(*from, to, u)); });
}

/// Tweens a value from `from` to `to` through setter; `from` is written in the first frame.
template <class T>
Tween FromTo(T from, T to, float duration, std::function<void(const T&)> setter) {
    return detail::Make(duration, nullptr,
                        [from, to, setter](float u) { setter(detail::Lerp(from, to, u)); });
}

/// A float from `from` to `to` through setter (the plain value tween, for UI properties).
Tween Value(float from, float to, float duration, std::function<void(float)> setter);

/// Moves the object's local position to `to`.
Tween Move(scene::Object* object, glm::vec3 to, float duration);
/// Scales the object's local scale to `to`.
Tween Scale(scene::Object* object, glm::vec3 to, float duration);
/// Scales the object's local scale to `to` on every axis.
Tween Scale(scene::Object* object, float to, float duration);
/// Turns the object's local rotation to `to` by the shorter way.
Tween Rotate(scene::Object* object, glm::quat to, float duration);
/// Turns the object by degrees about a local axis from where it stands at the start; any
/// angle (a whole turn or more), unlike Rotate.
Tween Spin(scene::Object* object, glm::vec3 axis, float degrees, float duration);
/// Calls callback after seconds (game time unless SetTimeMode says otherwise).
Tween DelayedCall(float seconds, std::function<void()> callback);
/// A new empty sequence.
Sequence NewSequence();

/// Fades a component with alpha() and SetAlpha(float) (an image, a group) to `to`.
template <class C>
    requires std::is_base_of_v<scene::Component, C> && requires(C& c, float a) {
        { c.alpha() } -> std::convertible_to<float>;
        c.SetAlpha(a);
    }
Tween Fade(C* component, float to, float duration) {
    scene::Ref<C> ref(component);
    auto from = std::make_shared<float>(0.0f);
    Tween t = detail::Make(
        duration,
        [ref, from] {
            if (C* c = ref.Get())
                *from = c->alpha();
        },
        [ref, from, to](float u) {
            if (C* c = ref.Get())
                c->SetAlpha(detail::Lerp(*from, to, u));
        });
    return t.SetTarget(component);
}

/// Tweens the colour of a component with color() and SetColor(glm::vec4) to `to`.
template <class C>
    requires std::is_base_of_v<scene::Component, C> && requires(C& c, glm::vec4 v) {
        { c.color() } -> std::convertible_to<glm::vec4>;
        c.SetColor(v);
    }
Tween Colour(C* component, glm::vec4 to, float duration) {
    scene::Ref<C> ref(component);
    auto from = std::make_shared<glm::vec4>(0.0f);
    Tween t = detail::Make(
        duration,
        [ref, from] {
            if (C* c = ref.Get())
                *from = c->color();
        },
        [ref, from, to](float u) {
            if (C* c = ref.Get())
                c->SetColor(detail::Lerp(*from, to, u));
        });
    return t.SetTarget(component);
}

}  // namespace engine::tween
