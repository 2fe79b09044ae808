#pragma once
// A thing in the scene: a name, an active flag, a Transform and a list of components.
// Objects are created and owned by the World (CreateObject) and destroyed at the end of
// the frame (Destroy); keep a Ref<Object>, not an Object*, across frames.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace engine::scene {

class World;

/// One object of the scene. Main thread only.
class Object {
  public:
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Its name, used in log lines and by Find.
    const std::string& name() const { return objectName; }
    void SetName(std::string name) { objectName = std::move(name); }
    /// An optional label for grouping ("" when none).
    const std::string& tag() const { return objectTag; }
    void SetTag(std::string tag) { objectTag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return objectTag == tag; }

    /// Its own active flag, whatever its parents.
    bool activeSelf() const { return active; }
    /// True when it and all its parents are active: only then do its components run.
    bool activeInHierarchy() const;
    /// Switches the object on or off. Switching on wakes components that never woke
    /// (Awake) and enables them (OnEnable); switching off disables them (OnDisable) and
    /// stops their routines. Applies to children through activeInHierarchy.
    void SetActive(bool value);

    /// Its placement and children.
    Transform& transform() { return objectTransform; }
    const Transform& transform() const { return objectTransform; }
    /// The world that owns it.
    World& world() const { return ownerWorld; }
    /// True once Destroy was called; it goes away at the end of the frame.
    bool isDestroyed() const { return destroyRequested; }

    /// Creates a T(args...) on this object. If the object is active, Awake and then (if
    /// enabled) OnEnable run before this returns; Start runs before its first Update.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Component& base = *raw;
        base.hasFixedUpdate = Component::RunsFixedUpdate<T>();
        base.hasUpdate = Component::RunsUpdate<T>();
        base.hasLateUpdate = Component::RunsLateUpdate<T>();
        Attach(std::move(component));
        return raw;
    }
    /// The first component of type T (or derived), nullptr if none; skips destroyed ones.
    template <class T>
    T* GetComponent() const {
        // The same lookup runs every step (the flip's coin on its object) and a cast through
        // the type tree costs more than the step's own work: the last answer is kept until
        // a component is added, destroyed or removed.
        const std::type_info* type = &typeid(T);
        if (lookupType == type)
            return static_cast<T*>(lookupFound);
        T* found = nullptr;
        for (const auto& c : components) {
            if (c->destroyRequested)
                continue;
            if (T* typed = dynamic_cast<T*>(c.get())) {
                found = typed;
                break;
            }
        }
        lookupType = type;
        lookupFound = const_cast<void*>(static_cast<const void*>(found));
        return found;
    }
    /// Every component of type T, in the order they were added.
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components) {
            if (c->destroyRequested)
                continue;
            if (T* typed = dynamic_cast<T*>(c.get()))
                found.push_back(typed);
        }
        return found;
    }
    /// The first T on this object or below it, depth first in child order; inactive
    /// objects are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy())
            return nullptr;
        if (T* own = GetComponent<T>())
            return own;
        for (int i = 0; i < objectTransform.childCount(); ++i) {
            const Object& child = objectTransform.GetChild(i)->gameObject();
            if (T* found = child.GetComponentInChildren<T>(includeInactive))
                return found;
        }
        return nullptr;
    }
    /// The first T on this object or one of its parents, nearest first.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &objectTransform; t; t = t->parent()) {
            if (T* found = t->gameObject().GetComponent<T>())
                return found;
        }
        return nullptr;
    }
    /// Every component on this object, including destroyed ones not yet removed.
    const std::vector<std::unique_ptr<Component>>& allComponents() const { return components; }

  private:
    friend class World;
    template <class T>
    friend class Ref;
    Object(World& world, std::string name);
    void Attach(std::unique_ptr<Component> component);
    /// Drops GetComponent's kept answer; the world calls it whenever the set of live
    /// components changes.
    void ForgetLookup() const { lookupType = nullptr; }

    World& ownerWorld;
    Transform objectTransform;
    std::string objectName;
    std::string objectTag;
    std::vector<std::unique_ptr<Component>> components;
    std::uint32_t slot = 0;
    std::uint32_t revision = 0;
    bool active = true;
    bool destroyRequested = false;
    bool dontDestroyOnLoad = false;
    // GetComponent's last question (the type asked for) and answer.
    mutable const std::type_info* lookupType = nullptr;
    mutable void* lookupFound = nullptr;
};

// Component's helpers that need Object complete.
inline bool Component::isDestroyed() const {
    return destroyRequested || !object || object->isDestroyed();
}

template <class T>
T* Component::GetComponent() const {
    return gameObject().GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject().GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine::scene
