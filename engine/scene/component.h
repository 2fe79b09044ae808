#pragma once
// The base of every behaviour attached to an Object. The world calls the lifecycle
// methods in the frame order; derived classes override the ones they need.

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/routine/routine.h"
#include "engine/routine/routine_handle.h"

namespace engine::scene {

class Object;
class Transform;
class World;
struct Collision;

/// A behaviour on an object. Created only by Object::AddComponent; destroyed by Destroy at
/// the end of a frame or with its object. Main thread only.
class Component {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    /// The object it is attached to.
    Object& gameObject() const { return *object; }
    /// That object's transform.
    Transform& transform() const;
    /// Its own enabled flag.
    bool enabled() const { return isEnabled; }
    /// Enables or disables it; on an active object this calls OnEnable or OnDisable (and
    /// disabling stops its routines). A disabled component gets no Update calls.
    void SetEnabled(bool value);
    /// True when enabled and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;
    /// True once Destroy was called on it or its object.
    bool isDestroyed() const;
    /// The type's name, for log lines.
    std::string TypeName() const;

    /// Shortcuts to the same lookups on its object.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    /// Starts a routine owned by this component: it runs to its first wait at once and is
    /// stopped when the component is disabled or destroyed or its object deactivated.
    /// Refused (null handle, log line) while the component is not active and enabled.
    routine::RoutineHandle StartRoutine(routine::Routine routine);
    /// Stops one of this component's routines; other handles are ignored.
    void StopRoutine(routine::RoutineHandle handle);
    /// Stops every routine of this component.
    void StopAllRoutines();
    /// True while that routine of this component still runs.
    bool IsRoutineRunning(routine::RoutineHandle handle) const;
    /// Calls action after delaySeconds of game time, unless cancelled or this component
    /// stops running first (the same rules as routines).
    routine::RoutineHandle Invoke(std::function<void()> action, float delaySeconds);
    /// Cancels a delayed call made with Invoke.
    void CancelInvoke(routine::RoutineHandle handle) { StopRoutine(handle); }

  protected:
    /// Once, when the component first exists on an active object (at once in AddComponent).
    virtual void Awake() {}
    /// Each time it becomes active and enabled.
    virtual void OnEnable() {}
    /// Once, at the start of the first frame step after creation in which it is enabled,
    /// before its first Update or FixedUpdate.
    virtual void Start() {}
    /// Every fixed step, before the physics step; Time::deltaTime is the step.
    virtual void FixedUpdate() {}
    /// Once a frame.
    virtual void Update() {}
    /// Once a frame after Update and the routines (cameras follow here).
    virtual void LateUpdate() {}
    /// Each time it stops being active and enabled, and before OnDestroy.
    virtual void OnDisable() {}
    /// Once, when it is destroyed at the end of a frame (only if it ever woke).
    virtual void OnDestroy() {}
    /// Contacts reported by the physics after a fixed step, also to disabled components
    /// (so a contact can switch a behaviour on).
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    /// The app gained (true) or lost focus.
    virtual void OnApplicationFocus(bool hasFocus) {}
    /// The app was paused (true) or resumed.
    virtual void OnApplicationPause(bool paused) {}

  private:
    /// Called just before Awake and just after OnDestroy; SingleInstance keeps its
    /// instance pointer here, so no component has to remember to.
    virtual void InstanceWoke() {}
    virtual void InstanceGone() {}

    // False when T is known to run Component's own empty phase method, so the world need
    // not call it every step or frame. Asked here, where Component's protected members can
    // be named; an override the check cannot see (private, overloaded) counts as one.
    template <class T>
    static constexpr bool RunsFixedUpdate() {
        if constexpr (requires { &T::FixedUpdate; })
            return !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
        else
            return true;
    }
    template <class T>
    static constexpr bool RunsUpdate() {
        if constexpr (requires { &T::Update; })
            return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        else
            return true;
    }
    template <class T>
    static constexpr bool RunsLateUpdate() {
        if constexpr (requires { &T::LateUpdate; })
            return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        else
            return true;
    }

    friend class World;
    friend class Object;
    template <class T>
    friend class Ref;
    friend void DispatchCollisionEnter(Object& target, const Collision& collision);
    friend void DispatchCollisionStay(Object& target, const Collision& collision);
    friend void DispatchCollisionExit(Object& target, const Collision& collision);

    Object* object = nullptr;
    std::uint32_t slot = 0;
    std::uint32_t revision = 0;
    bool isEnabled = true;
    bool awoken = false;
    // OnEnable ran and OnDisable has not yet: the component is live for updates.
    bool live = false;
    bool started = false;
    bool destroyRequested = false;
    // Which per-step and per-frame calls it has (set by AddComponent from its type).
    bool hasFixedUpdate = true;
    bool hasUpdate = true;
    bool hasLateUpdate = true;
};

}  // namespace engine::scene

// The templates above need Object complete; including it here lets a file include
// component.h alone.
#include "engine/scene/object.h"
