#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/tween/internal/tween_node.h"

namespace engine::tween {
namespace {

using detail::TweenNode;

TweenManager* currentManager = nullptr;
// Generations are never reused, also across managers, so a handle kept from an earlier app
// cannot name a tween of a later one.
std::uint32_t nextGeneration = 1;

// Frame times are floats summed in double: sixty frames of 1/60 s can fall a hair short of
// one second. A tween this close to its end is at its end.
constexpr double END_SLACK_SECONDS = 1e-6;
// A pass shorter than a frame could end hundreds of times in one frame; beyond this many the
// passes in between are skipped without their step callbacks.
constexpr int MAX_PASSES_PER_UPDATE = 64;

constexpr double INFINITE_TIME = std::numeric_limits<double>::infinity();

int EffectiveLoops(const TweenNode& n) {
    // A pass of no length cannot repeat forever; it runs once.
    return n.duration <= 0.0 ? 1 : n.loops;
}

double Span(const TweenNode& n) {
    const int loops = EffectiveLoops(n);
    return loops < 0 ? INFINITE_TIME : n.delay + loops * n.duration;
}

bool TargetGone(const TweenNode& n) {
    if (!n.hasTarget)
        return false;
    if (scene::Object* o = n.targetObject.Get())
        return o->isDestroyed();
    if (scene::Component* c = n.targetComponent.Get())
        return c->isDestroyed();
    return true;
}

// Runs a callback; false when it killed the tween it belongs to.
bool Fire(TweenNode& n, const std::function<void()>& callback) {
    if (callback) {
        // A copy: the callback may replace itself (OnComplete inside OnComplete).
        std::function<void()> call = callback;
        call();
    }
    return !n.killed;
}

bool Goto(TweenNode& n, double elapsed);

void Rewind(TweenNode& n);

// Writes the node at position pos (0..duration) of pass number pass.
void Render(TweenNode& n, int pass, double pos);

void SequenceGoto(TweenNode& s, double pos) {
    const double previous = s.sequencePosition;
    const bool fresh = previous < 0.0;
    const bool backward = !fresh && pos < previous;
    // Tweens the timeline has gone back before (or all, on a fresh pass) return to their
    // start, the latest first, so the earliest one's start value is the one left standing.
    if (fresh || backward) {
        for (auto it = s.entries.rbegin(); it != s.entries.rend(); ++it) {
            if (it->child && it->child->started && (fresh || it->at > pos))
                Rewind(*it->child);
        }
    }
    s.sequencePosition = pos;
    const auto crossed = [&](double at) {
        if (fresh)
            return at <= pos;
        return backward ? (pos <= at && at < previous) : (previous < at && at <= pos);
    };
    const auto visit = [&](TweenNode::Entry& e) {
        if (e.child) {
            const double local = std::min(pos - e.at, Span(*e.child));
            if (local < 0.0 || (e.child->started && local == e.child->elapsed))
                return true;
            if (TargetGone(*e.child))
                return true;
            Goto(*e.child, local);
            return !s.killed;
        }
        return !crossed(e.at) || Fire(s, e.callback);
    };
    // Callbacks and tweens are visited in the timeline's direction so they happen in order.
    if (backward) {
        for (std::size_t i = s.entries.size(); i-- > 0;) {
            if (!visit(s.entries[i]))
                return;
        }
    } else {
        for (std::size_t i = 0; i < s.entries.size(); ++i) {
            if (!visit(s.entries[i]))
                return;
        }
    }
}

void Render(TweenNode& n, int pass, double pos) {
    const bool back = n.loopType == LoopType::YOYO && pass % 2 == 1;
    double u = n.duration > 0.0 ? pos / n.duration : 1.0;
    if (back)
        u = 1.0 - u;
    const float eased = n.easing(static_cast<float>(u));
    if (n.isSequence) {
        // An overshooting ease on a sequence cannot run the timeline past its ends.
        SequenceGoto(n, std::clamp(static_cast<double>(eased) * n.duration, 0.0, n.duration));
    } else if (n.apply) {
        n.apply(eased);
    }
}

void Rewind(TweenNode& n) {
    if (n.started)
        Render(n, 0, 0.0);
    n.elapsed = 0.0;
    n.pass = 0;
    n.started = false;
    n.completed = false;
    n.sequencePosition = -1.0;
}

// Moves the node's clock to elapsed (delay included) and writes its value; fires step and
// completion callbacks when moving forward. False when a callback killed it.
bool Goto(TweenNode& n, double elapsed) {
    const bool forward = elapsed >= n.elapsed;
    n.elapsed = elapsed;
    const double t = elapsed - n.delay;
    if (t < 0.0)
        return true;
    if (!n.started) {
        n.started = true;
        // The start value is read once, when the first pass begins: a tween appended after
        // another on the same property starts where that one ended.
        if (!n.captured) {
            n.captured = true;
            if (n.capture)
                n.capture();
        }
    }
    const double d = n.duration;
    const int loops = EffectiveLoops(n);
    const bool finite = loops >= 0;
    const double total = finite ? loops * d : INFINITE_TIME;
    const bool done = finite && t >= total - END_SLACK_SECONDS;
    int pass = done ? loops - 1 : (d > 0.0 ? static_cast<int>(std::floor(t / d)) : 0);
    if (!forward) {
        n.pass = pass;
        n.completed = false;
        Render(n, pass, done ? d : t - pass * d);
        return !n.killed;
    }
    if (pass - n.pass > MAX_PASSES_PER_UPDATE)
        n.pass = pass - MAX_PASSES_PER_UPDATE;
    while (n.pass < pass) {
        Render(n, n.pass, d);
        if (n.killed)
            return false;
        n.pass++;
        if (n.isSequence && n.loopType == LoopType::RESTART)
            n.sequencePosition = -1.0;
        if (!Fire(n, n.onStepComplete))
            return false;
    }
    Render(n, pass, done ? d : t - pass * d);
    if (n.killed)
        return false;
    if (done && !n.completed) {
        n.completed = true;
        if (!Fire(n, n.onStepComplete))
            return false;
        if (!Fire(n, n.onComplete))
            return false;
    }
    return true;
}

void MarkKilled(TweenNode& n, std::vector<std::function<void()>>& onKills) {
    n.killed = true;
    if (n.onKill)
        onKills.push_back(std::move(n.onKill));
    for (TweenNode::Entry& e : n.entries) {
        if (e.child && !e.child->killed)
            MarkKilled(*e.child, onKills);
    }
}

}  // namespace

// [SECTION] Lifetime

TweenManager::TweenManager() : previous(currentManager) {
    currentManager = this;
}

TweenManager::~TweenManager() {
    if (currentManager == this)
        currentManager = previous;
}

TweenManager* TweenManager::Current() {
    return currentManager;
}

// [SECTION] The update

void TweenManager::Update(float gameSeconds, float realSeconds) {
    busy++;
    struct Leave {
        TweenManager& manager;
        ~Leave() {
            manager.busy--;
            manager.Sweep();
        }
    } leave{*this};
    // Tweens made by callbacks during this update start in the next one.
    const std::size_t count = roots.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenNode* n = slots[roots[i]].node.get();
        if (!n || n->killed || n->paused)
            continue;
        if (TargetGone(*n)) {
            KillNode(*n, false);
            continue;
        }
        const double dt = n->timeMode == TimeMode::GAME ? gameSeconds : realSeconds;
        if (!(dt > 0.0))
            continue;
        bool alive = false;
        try {
            alive = Goto(*n, n->elapsed + dt);
        } catch (const std::exception& e) {
            // One broken callback must not stop every other tween of the game.
            core::LogError(std::string("Tween: a callback threw: ") + e.what() +
                           "; the tween is killed");
            alive = !n->killed;
            n->completed = true;
        }
        if (alive && n->completed)
            KillNode(*n, false);
    }
}

void TweenManager::KillNode(TweenNode& node, bool complete) {
    if (node.killed)
        return;
    busy++;
    if (complete && !node.completed && std::isfinite(Span(node))) {
        Goto(node, Span(node));
        if (node.killed) {
            busy--;
            Sweep();
            return;
        }
    }
    std::vector<std::function<void()>> onKills;
    MarkKilled(node, onKills);
    sweepNeeded = true;
    for (auto& call : onKills) call();
    busy--;
    Sweep();
}

void TweenManager::Sweep() {
    // Nothing is freed while any tween code runs: a callback may kill its own tween.
    if (busy > 0 || !sweepNeeded)
        return;
    sweepNeeded = false;
    roots.erase(std::remove_if(roots.begin(), roots.end(),
                               [&](std::uint32_t id) { return slots[id].node->killed; }),
                roots.end());
    for (std::uint32_t id = 0; id < slots.size(); ++id) {
        Slot& slot = slots[id];
        if (slot.node && slot.node->killed) {
            slot.node.reset();
            slot.generation = 0;
            freeSlots.push_back(id);
        }
    }
}

// [SECTION] Kills and counts

int TweenManager::KillTweensOf(const scene::Object* target, bool complete) {
    if (!target)
        return 0;
    const scene::Ref<scene::Object> ref(const_cast<scene::Object*>(target));
    int killed = 0;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        TweenNode* n = slots[roots[i]].node.get();
        if (n && !n->killed && n->hasTarget && n->targetObject == ref) {
            KillNode(*n, complete);
            killed++;
        }
    }
    return killed;
}

int TweenManager::KillTweensOf(const scene::Component* target, bool complete) {
    if (!target)
        return 0;
    const scene::Ref<scene::Component> ref(const_cast<scene::Component*>(target));
    int killed = 0;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        TweenNode* n = slots[roots[i]].node.get();
        if (n && !n->killed && n->hasTarget && n->targetComponent == ref) {
            KillNode(*n, complete);
            killed++;
        }
    }
    return killed;
}

void TweenManager::KillAll() {
    for (Slot& slot : slots) {
        if (slot.node)
            slot.node->killed = true;
    }
    sweepNeeded = true;
    Sweep();
}

int TweenManager::activeCount() const {
    int count = 0;
    for (std::uint32_t id : roots) {
        if (!slots[id].node->killed)
            count++;
    }
    return count;
}

// [SECTION] Making tweens

detail::TweenNode* TweenManager::Find(const Tween& handle) const {
    if (handle.generation == 0 || handle.id >= slots.size())
        return nullptr;
    const Slot& slot = slots[handle.id];
    if (slot.generation != handle.generation || !slot.node || slot.node->killed)
        return nullptr;
    return slot.node.get();
}

std::uint32_t TweenManager::Store(std::unique_ptr<TweenNode> node) {
    std::uint32_t id;
    if (!freeSlots.empty()) {
        id = freeSlots.back();
        freeSlots.pop_back();
    } else {
        id = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    node->id = id;
    node->generation = nextGeneration++;
    slots[id].generation = node->generation;
    slots[id].node = std::move(node);
    return id;
}

Tween TweenManager::Adopt(std::unique_ptr<TweenNode> node) {
    const std::uint32_t id = Store(std::move(node));
    roots.push_back(id);
    return Tween(id, slots[id].generation);
}

Sequence TweenManager::NewSequence() {
    auto node = std::make_unique<TweenNode>();
    node->isSequence = true;
    // A sequence's timeline runs at an even pace unless asked otherwise.
    node->easing = Ease::LINEAR;
    const std::uint32_t id = Store(std::move(node));
    roots.push_back(id);
    return Sequence(id, slots[id].generation);
}

void TweenManager::MakeChild(TweenNode& sequence, Tween child, double at) {
    TweenNode* node = Find(child);
    TOSSMERE_ASSERT(node, "Sequence: put a live tween in it (this one ended or was never made)");
    if (!node)
        return;
    TOSSMERE_ASSERT(!node->nested, "Sequence: a tween can be in one sequence only; make another");
    TOSSMERE_ASSERT(node->elapsed == 0.0 && !node->started,
                    "Sequence: add tweens right after making them, before a frame runs them");
    TOSSMERE_ASSERT(node != &sequence, "Sequence: a sequence cannot contain itself");
    TOSSMERE_ASSERT(std::isfinite(Span(*node)),
                    "Sequence: a tween with infinite loops has no end; loop the sequence instead");
    if (node->nested || node == &sequence || !std::isfinite(Span(*node)))
        return;
    node->nested = true;
    roots.erase(std::remove(roots.begin(), roots.end(), node->id), roots.end());
    const double start = std::max(0.0, at);
    TweenNode::Entry entry;
    entry.at = start;
    entry.child = node;
    // Kept sorted by time; among equals, in the order added.
    auto pos = std::upper_bound(sequence.entries.begin(), sequence.entries.end(), start,
                                [](double t, const TweenNode::Entry& e) { return t < e.at; });
    sequence.entries.insert(pos, std::move(entry));
    sequence.duration = std::max(sequence.duration, start + Span(*node));
}

}  // namespace engine::tween
