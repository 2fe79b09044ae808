#pragma once
// The world owns every object of the running app, the routine scheduler, the registered
// templates and scenes. The app drives it through the frame phases; game code reaches it
// through the free functions below (CreateObject, Destroy, ...), which use the current
// world.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/routine/scheduler.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::scene {

/// All objects of one app. Creating one makes it the current world until it is destroyed;
/// destroying it destroys every object (OnDisable, OnDestroy run) and routine.
class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The newest live world, nullptr if none.
    static World* Current();

    /// Creates an active object (under parent if given, keeping local values zero).
    Object* CreateObject(std::string name = "Object", Transform* parent = nullptr);
    /// Marks the object and its children for destruction at the end of the frame; from then
    /// on their components get no more calls except OnDisable and OnDestroy, and their
    /// routines are stopped (one running now ends at its next wait).
    void Destroy(Object* object);
    /// Marks one component for destruction at the end of the frame, with the same rules.
    void Destroy(Component* component);
    /// Keeps the object's root (and so the object) alive through scene loads.
    void DontDestroyOnLoad(Object* object);
    /// The first component of type T on an active, not destroyed object, in creation order.
    template <class T>
    T* FindObjectOfType() const {
        for (const auto& o : objectList) {
            if (!o || o->destroyRequested || !o->activeInHierarchy())
                continue;
            if (T* found = o->GetComponent<T>())
                return found;
        }
        return nullptr;
    }
    /// Every such component.
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> found;
        for (const auto& o : objectList) {
            if (!o || o->destroyRequested || !o->activeInHierarchy())
                continue;
            for (T* c : o->GetComponents<T>()) found.push_back(c);
        }
        return found;
    }
    /// The first active object with this name, nullptr if none.
    Object* Find(std::string_view name) const;
    /// Every live object, in creation order (including ones marked for destruction).
    std::vector<Object*> Objects() const;
    /// Number of live objects.
    int objectCount() const { return static_cast<int>(objectList.size()); }
    /// The scheduler that runs this world's routines.
    routine::Scheduler& routines() { return scheduler; }

    /// Registers (or replaces) a scene builder: a function that creates the scene's objects.
    void RegisterScene(std::string name, std::function<void()> builder);
    /// Asks for a scene load; the app performs it at the next safe point (the end of this
    /// frame, or the start of the next when asked between frames).
    void LoadScene(std::string name);
    /// Performs a requested load: destroys every object not kept by DontDestroyOnLoad (their
    /// OnDisable and OnDestroy run), then runs the builder. An unknown name is a log line and
    /// nothing changes. Returns whether a scene was loaded.
    bool ApplyPendingSceneLoad();
    /// The name of the last scene loaded ("" before any).
    const std::string& activeSceneName() const { return activeScene; }

    /// Registers (or replaces) a template: a factory that creates an object ready to use.
    void RegisterTemplate(std::string name, std::function<Object*()> factory);
    /// Runs the named factory and places its object under parent (local values kept).
    /// Unknown names and failing factories give a log line and nullptr.
    Object* Instantiate(std::string_view name, Transform* parent = nullptr);
    /// True when a template of that name is registered.
    bool HasTemplate(std::string_view name) const;

    /// Frame phase: Start for every new component that is active and enabled (those started
    /// by it too); the others wait until they are.
    void RunStarts();
    /// Frame phase: FixedUpdate on started, active and enabled components.
    void RunFixedUpdate();
    /// Frame phase: Update.
    void RunUpdate();
    /// Frame phase: LateUpdate.
    void RunLateUpdate();
    /// Frame phase: destroys what was marked, until nothing more is (OnDestroy may mark more).
    void FlushDestroys();
    /// Tells every active and enabled component the app gained or lost focus.
    void NotifyFocus(bool hasFocus);
    /// Tells every active and enabled component the app was paused or resumed.
    void NotifyPause(bool paused);

    /// The object or component in slot id if its revision matches, else nullptr (for Ref).
    void* Lookup(std::uint32_t id, std::uint32_t revision) const;
    /// Updates components after an object's activeInHierarchy changed (Object, Transform).
    void PropagateActive(Object& top);
    /// Adds a component to its object and wakes it if the object is active (Object).
    void Attach(Object& object, std::unique_ptr<Component> component);
    /// Applies a change of a component's enabled flag (Component).
    void ApplyEnabled(Component& component);

  private:
    struct Slot {
        void* target = nullptr;
        std::uint32_t revision = 0;
    };
    struct PendingDestroy {
        std::uint32_t id;
        std::uint32_t revision;
        bool isObject;
    };

    std::pair<std::uint32_t, std::uint32_t> TakeSlot(void* target);
    void ReleaseSlot(std::uint32_t id);
    void Wake(Component& component);
    void Disable(Component& component);
    void DestroyObjectNow(Object& object);
    void DestroyComponentNow(Component& component);
    template <class F>
    void EachRunning(const std::vector<Component*>& list, F&& call);

    // Declared first so it is destroyed last: destroying objects stops their routines.
    routine::Scheduler scheduler;
    World* previous = nullptr;
    std::vector<std::unique_ptr<Object>> objectList;
    // Every component in creation order: the update order.
    std::vector<Component*> componentList;
    // The components of componentList, in its order, that have their own FixedUpdate,
    // Update and LateUpdate: most have none for a given phase, and the fixed phase runs
    // hundreds of times a second.
    std::vector<Component*> fixedUpdateList;
    std::vector<Component*> updateList;
    std::vector<Component*> lateUpdateList;
    std::vector<Component*> pendingStart;
    std::vector<PendingDestroy> pendingDestroy;
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::unordered_map<std::string, std::function<void()>> scenes;
    std::unordered_map<std::string, std::function<Object*()>> templates;
    std::string activeScene;
    std::string requestedScene;
    bool loadRequested = false;
    bool flushing = false;
};

/// Creates an object in the current world; nullptr and a log line if there is none.
Object* CreateObject(std::string name = "Object", Transform* parent = nullptr);
/// Marks the object for destruction at the end of the frame (nullptr is ignored).
void Destroy(Object* object);
/// Marks the component for destruction at the end of the frame (nullptr is ignored).
void Destroy(Component* component);
/// Keeps the object alive through scene loads.
void DontDestroyOnLoad(Object* object);
/// FindObjectOfType in the current world.
template <class T>
T* FindObjectOfType() {
    World* world = World::Current();
    return world ? world->FindObjectOfType<T>() : nullptr;
}

}  // namespace engine::scene
