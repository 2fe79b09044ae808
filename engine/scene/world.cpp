#include "engine/scene/world.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/scene/call_guard.h"

namespace engine::scene {
namespace {

World* currentWorld = nullptr;
// One counter for the whole process, so a Ref from a destroyed world never matches an
// object of a later one that happens to reuse its slot.
std::uint32_t nextRevision = 1;

// Start may add components whose Start then runs in the same phase; this bounds a chain
// that never ends (a Start that always adds another component).
constexpr int MAX_START_ROUNDS = 64;
// OnDestroy may destroy more objects; this bounds a chain that never ends.
constexpr int MAX_DESTROY_ROUNDS = 64;

void CollectSubtree(Object& top, std::vector<Object*>& out) {
    out.push_back(&top);
    for (int i = 0; i < top.transform().childCount(); ++i) {
        CollectSubtree(top.transform().GetChild(i)->gameObject(), out);
    }
}

}  // namespace

// [SECTION] Life of the world

World::World() : previous(currentWorld) {
    currentWorld = this;
    // Slot 0 is never handed out, so a zeroed Ref is always empty.
    slots.push_back({});
}

World::~World() {
    // Everything dies through the normal path so OnDisable and OnDestroy run (components
    // clear their static instance pointers there) and routines stop with their owners.
    for (int round = 0; round < MAX_DESTROY_ROUNDS && !objectList.empty(); ++round) {
        for (const auto& o : objectList) Destroy(o.get());
        FlushDestroys();
    }
    if (!objectList.empty()) {
        core::LogError("World teardown: OnDestroy kept creating objects; freeing the rest");
    }
    scheduler.StopEverything();
    objectList.clear();
    if (currentWorld == this)
        currentWorld = previous;
}

World* World::Current() {
    return currentWorld;
}

std::pair<std::uint32_t, std::uint32_t> World::TakeSlot(void* target) {
    std::uint32_t id;
    if (!freeSlots.empty()) {
        id = freeSlots.back();
        freeSlots.pop_back();
    } else {
        id = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
    }
    std::uint32_t revision = nextRevision++;
    if (nextRevision == 0)
        nextRevision = 1;
    slots[id] = {target, revision};
    return {id, revision};
}

void World::ReleaseSlot(std::uint32_t id) {
    if (id == 0 || id >= slots.size())
        return;
    slots[id] = {};
    freeSlots.push_back(id);
}

void* World::Lookup(std::uint32_t id, std::uint32_t revision) const {
    if (id == 0 || id >= slots.size() || slots[id].revision != revision)
        return nullptr;
    return slots[id].target;
}

// [SECTION] Objects and components

Object* World::CreateObject(std::string name, Transform* parent) {
    objectList.push_back(std::unique_ptr<Object>(new Object(*this, std::move(name))));
    Object* object = objectList.back().get();
    std::tie(object->slot, object->revision) = TakeSlot(object);
    if (parent)
        object->transform().SetParent(parent, false);
    return object;
}

std::vector<Object*> World::Objects() const {
    std::vector<Object*> all;
    all.reserve(objectList.size());
    for (const auto& o : objectList) all.push_back(o.get());
    return all;
}

Object* World::Find(std::string_view name) const {
    for (const auto& o : objectList) {
        if (o->name() == name && !o->destroyRequested && o->activeInHierarchy())
            return o.get();
    }
    return nullptr;
}

void World::Attach(Object& object, std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object = &object;
    std::tie(c.slot, c.revision) = TakeSlot(&c);
    object.components.push_back(std::move(component));
    object.ForgetLookup();
    componentList.push_back(&c);
    if (c.hasFixedUpdate)
        fixedUpdateList.push_back(&c);
    if (c.hasUpdate)
        updateList.push_back(&c);
    if (c.hasLateUpdate)
        lateUpdateList.push_back(&c);
    pendingStart.push_back(&c);
    if (object.destroyRequested) {
        c.destroyRequested = true;
        return;
    }
    if (object.activeInHierarchy())
        Wake(c);
}

void World::Wake(Component& c) {
    if (!c.awoken) {
        c.awoken = true;
        c.InstanceWoke();
        detail::GuardedCall(c, "Awake", [&] { c.Awake(); });
    }
    // Awake may have disabled or destroyed it, or deactivated its object.
    if (c.isEnabled && !c.live && !c.isDestroyed() && c.object->activeInHierarchy()) {
        c.live = true;
        detail::GuardedCall(c, "OnEnable", [&] { c.OnEnable(); });
    }
}

void World::Disable(Component& c) {
    scheduler.StopAll(&c);
    if (!c.live)
        return;
    c.live = false;
    detail::GuardedCall(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::ApplyEnabled(Component& c) {
    if (c.isDestroyed())
        return;
    if (!c.isEnabled) {
        Disable(c);
    } else if (c.awoken && c.object->activeInHierarchy()) {
        Wake(c);
        // A component that was disabled at its first frame has not started yet.
        if (!c.started)
            pendingStart.push_back(&c);
    }
}

void World::PropagateActive(Object& top) {
    bool nowActive = top.activeInHierarchy();
    std::vector<Object*> subtree;
    CollectSubtree(top, subtree);
    for (Object* o : subtree) {
        if (o->destroyRequested)
            continue;
        // Objects whose own flag is off stay inactive whatever their parents do.
        if (o != &top && !o->active)
            continue;
        if (nowActive != o->activeInHierarchy())
            continue;
        // Index loop: Awake and OnEnable may add components to this object.
        for (std::size_t i = 0; i < o->components.size(); ++i) {
            Component& c = *o->components[i];
            if (c.isDestroyed())
                continue;
            if (nowActive) {
                Wake(c);
            } else {
                Disable(c);
            }
        }
    }
}

void World::DontDestroyOnLoad(Object* object) {
    if (!object)
        return;
    // Keeping a child alone would tear it out of its parent's scene; the whole root stays.
    object->transform().root().gameObject().dontDestroyOnLoad = true;
}

// [SECTION] Destruction

void World::Destroy(Object* object) {
    if (!object || object->destroyRequested)
        return;
    std::vector<Object*> subtree;
    CollectSubtree(*object, subtree);
    for (Object* o : subtree) {
        o->destroyRequested = true;
        // Routines end with the calls: nothing of a destroyed object runs after this point.
        for (const auto& c : o->components) scheduler.StopAll(c.get());
    }
    pendingDestroy.push_back({object->slot, object->revision, true});
}

void World::Destroy(Component* component) {
    if (!component || component->isDestroyed())
        return;
    component->destroyRequested = true;
    component->gameObject().ForgetLookup();
    scheduler.StopAll(component);
    pendingDestroy.push_back({component->slot, component->revision, false});
}

void World::DestroyObjectNow(Object& top) {
    std::vector<Object*> subtree;
    CollectSubtree(top, subtree);
    // Every OnDisable of the subtree runs before any OnDestroy, so a component tearing down
    // can still talk to its siblings and children.
    for (Object* o : subtree) {
        for (std::size_t i = 0; i < o->components.size(); ++i) Disable(*o->components[i]);
    }
    for (Object* o : subtree) {
        for (std::size_t i = 0; i < o->components.size(); ++i) {
            Component& c = *o->components[i];
            // Routines started in OnDisable by a sibling would outlive their owner otherwise.
            scheduler.StopAll(&c);
            if (c.awoken) {
                detail::GuardedCall(c, "OnDestroy", [&] { c.OnDestroy(); });
                c.InstanceGone();
            }
            scheduler.StopAll(&c);
        }
    }
    top.transform().DetachFromParent();
    for (Object* o : subtree) {
        for (const auto& c : o->components) {
            ReleaseSlot(c->slot);
            c->slot = 0;
        }
        ReleaseSlot(o->slot);
        o->slot = 0;
    }
}

void World::DestroyComponentNow(Component& c) {
    Disable(c);
    if (c.awoken) {
        detail::GuardedCall(c, "OnDestroy", [&] { c.OnDestroy(); });
        c.InstanceGone();
    }
    scheduler.StopAll(&c);
    ReleaseSlot(c.slot);
    c.slot = 0;
}

void World::FlushDestroys() {
    if (flushing)
        return;  // OnDestroy calling into a flush: the outer loop picks it up
    flushing = true;
    for (int round = 0; round < MAX_DESTROY_ROUNDS && !pendingDestroy.empty(); ++round) {
        std::vector<PendingDestroy> batch;
        batch.swap(pendingDestroy);
        for (const PendingDestroy& entry : batch) {
            // Gone already when its object (or a parent) was destroyed earlier in the batch.
            void* target = Lookup(entry.id, entry.revision);
            if (!target)
                continue;
            if (entry.isObject) {
                DestroyObjectNow(*static_cast<Object*>(target));
            } else {
                DestroyComponentNow(*static_cast<Component*>(target));
            }
        }
    }
    if (!pendingDestroy.empty()) {
        core::LogError("Destroy: OnDestroy kept destroying more; the rest waits a frame");
    }
    // A released slot (slot 0) marks what is freed now. Lists first, then the memory, so
    // no list ever holds a freed pointer.
    auto dead = [](const Component* c) { return c->slot == 0; };
    for (auto* list : {&componentList, &fixedUpdateList, &updateList, &lateUpdateList})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    pendingStart.erase(std::remove_if(pendingStart.begin(), pendingStart.end(), dead),
                       pendingStart.end());
    std::vector<std::unique_ptr<Object>> graveyard;
    auto keep = std::stable_partition(objectList.begin(), objectList.end(),
                                      [](const auto& o) { return o->slot != 0; });
    std::move(keep, objectList.end(), std::back_inserter(graveyard));
    objectList.erase(keep, objectList.end());
    for (const auto& o : objectList) {
        auto& list = o->components;
        auto gone =
            std::remove_if(list.begin(), list.end(), [](const auto& c) { return c->slot == 0; });
        if (gone != list.end()) {
            list.erase(gone, list.end());
            o->ForgetLookup();
        }
    }
    graveyard.clear();
    flushing = false;
}

// [SECTION] Frame phases

template <class F>
void World::EachRunning(const std::vector<Component*>& list, F&& call) {
    // Index loop over the list as it grows: components added during the phase are appended
    // and skipped (not started), components destroyed are only marked until the flush.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component& c = *list[i];
        if (c.started && c.live && !c.isDestroyed())
            call(c);
    }
}

void World::RunStarts() {
    std::vector<Component*> waiting;
    std::vector<Component*> batch;
    for (int round = 0; round < MAX_START_ROUNDS && !pendingStart.empty(); ++round) {
        batch.clear();
        batch.swap(pendingStart);
        for (Component* c : batch) {
            if (c->started || c->isDestroyed())
                continue;
            if (!c->live) {
                waiting.push_back(c);
                continue;
            }
            c->started = true;
            detail::GuardedCall(*c, "Start", [&] { c->Start(); });
        }
    }
    pendingStart.insert(pendingStart.end(), waiting.begin(), waiting.end());
}

void World::RunFixedUpdate() {
    EachRunning(fixedUpdateList, [](Component& c) {
        detail::GuardedCall(c, "FixedUpdate", [&] { c.FixedUpdate(); });
    });
}

void World::RunUpdate() {
    EachRunning(updateList,
                [](Component& c) { detail::GuardedCall(c, "Update", [&] { c.Update(); }); });
}

void World::RunLateUpdate() {
    EachRunning(lateUpdateList, [](Component& c) {
        detail::GuardedCall(c, "LateUpdate", [&] { c.LateUpdate(); });
    });
}

void World::NotifyFocus(bool hasFocus) {
    for (std::size_t i = 0; i < componentList.size(); ++i) {
        Component& c = *componentList[i];
        if (!c.live || c.isDestroyed())
            continue;
        detail::GuardedCall(c, "OnApplicationFocus", [&] { c.OnApplicationFocus(hasFocus); });
    }
}

void World::NotifyPause(bool paused) {
    for (std::size_t i = 0; i < componentList.size(); ++i) {
        Component& c = *componentList[i];
        if (!c.live || c.isDestroyed())
            continue;
        detail::GuardedCall(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); });
    }
}

// [SECTION] Scenes and templates

void World::RegisterScene(std::string name, std::function<void()> builder) {
    if (!builder) {
        core::LogError("RegisterScene('" + name + "') without a builder ignored");
        return;
    }
    scenes[std::move(name)] = std::move(builder);
}

void World::LoadScene(std::string name) {
    requestedScene = std::move(name);
    loadRequested = true;
}

bool World::ApplyPendingSceneLoad() {
    if (!loadRequested)
        return false;
    loadRequested = false;
    std::string name = std::move(requestedScene);
    auto it = scenes.find(name);
    if (it == scenes.end()) {
        core::LogError("LoadScene: no scene named '" + name + "'; staying in '" + activeScene +
                       "'");
        return false;
    }
    FlushDestroys();
    for (const auto& o : objectList) {
        if (!o->dontDestroyOnLoad && !o->transform().parent())
            Destroy(o.get());
    }
    FlushDestroys();
    activeScene = name;
    // Copy: the builder may register scenes and so invalidate the map entry.
    std::function<void()> builder = it->second;
    try {
        builder();
    } catch (const std::exception& e) {
        core::LogError("Scene '" + name + "' builder threw: " + e.what());
    } catch (...) {
        core::LogError("Scene '" + name + "' builder threw an unknown exception");
    }
    return true;
}

void World::RegisterTemplate(std::string name, std::function<Object*()> factory) {
    if (!factory) {
        core::LogError("RegisterTemplate('" + name + "') without a factory ignored");
        return;
    }
    templates[std::move(name)] = std::move(factory);
}

bool World::HasTemplate(std::string_view name) const {
    return templates.find(std::string(name)) != templates.end();
}

Object* World::Instantiate(std::string_view name, Transform* parent) {
    auto it = templates.find(std::string(name));
    if (it == templates.end()) {
        core::LogError("Instantiate: no template named '" + std::string(name) + "'");
        return nullptr;
    }
    std::function<Object*()> factory = it->second;
    Object* object = nullptr;
    try {
        object = factory();
    } catch (const std::exception& e) {
        core::LogError("Template '" + std::string(name) + "' threw: " + e.what());
        return nullptr;
    } catch (...) {
        core::LogError("Template '" + std::string(name) + "' threw an unknown exception");
        return nullptr;
    }
    if (object && parent)
        object->transform().SetParent(parent, false);
    return object;
}

// [SECTION] Free functions

Object* CreateObject(std::string name, Transform* parent) {
    World* world = World::Current();
    if (!world) {
        core::LogError("CreateObject('" + name + "') with no world: create the App first");
        return nullptr;
    }
    return world->CreateObject(std::move(name), parent);
}

void Destroy(Object* object) {
    if (object)
        object->world().Destroy(object);
}

void Destroy(Component* component) {
    if (component)
        component->gameObject().world().Destroy(component);
}

void DontDestroyOnLoad(Object* object) {
    if (object)
        object->world().DontDestroyOnLoad(object);
}

}  // namespace engine::scene
