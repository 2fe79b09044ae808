#include "engine/anim/animator.h"

#include <string>

#include "engine/anim/animator_system.h"
#include "engine/core/assert.h"
#include "engine/core/rotation.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

namespace engine::anim {

std::string Animator::OwnerName() const {
    return gameObject().name();
}

void Animator::BindTransform(std::string_view prefix, scene::Object* object) {
    TOSSMERE_ASSERT(object, "Animator::BindTransform: pass the object whose transform it animates");
    if (!object)
        return;
    scene::Ref<scene::Object> ref(object);
    const std::string p(prefix);
    const auto axisBinding = [&](const char* name, auto get, auto set) {
        for (int axis = 0; axis < 3; ++axis) {
            Bind(p + name + "." + "xyz"[axis], [ref, axis, get, set](float v) {
                if (scene::Object* o = ref.Get()) {
                    glm::vec3 value = get(o->transform());
                    value[axis] = v;
                    set(o->transform(), value);
                }
            });
        }
    };
    axisBinding(
        "position", [](scene::Transform& t) { return t.localPosition(); },
        [](scene::Transform& t, glm::vec3 v) { t.SetLocalPosition(v); });
    axisBinding(
        "scale", [](scene::Transform& t) { return t.localScale(); },
        [](scene::Transform& t, glm::vec3 v) { t.SetLocalScale(v); });
    axisBinding(
        "rotation", [](scene::Transform& t) { return core::EulerFromQuat(t.localRotation()); },
        [](scene::Transform& t, glm::vec3 v) { t.SetLocalRotation(core::QuatFromEuler(v)); });
    Bind(p + "scale", [ref](float v) {
        if (scene::Object* o = ref.Get())
            o->transform().SetLocalScale(glm::vec3(v));
    });
}

void Animator::OnEnable() {
    const bool running = StartAutoAdvance();
    TOSSMERE_ASSERT(running, "Animator: create the app::App (it runs the animators) first");
}

void Animator::OnDisable() {
    StopAutoAdvance();
}

}  // namespace engine::anim
