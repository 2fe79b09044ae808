/*
 * Turns calls on tween and sequence handles into reads and writes of the node they name. The node
 * is looked up again on each call, so a dead handle reads as zero or false and its setters only
 * return the handle for chaining. Sequence calls choose a time on the timeline and place a tween
 * or callback there. A tween's delay and loops must be set before that, because its length is
 * measured when it is placed.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/tween/internal/tween_node.h"
#include "engine/tween/tween_manager.h"

namespace engine::tween {
namespace {

// Find checks the generation as well as the slot id, so a dead handle gives nullptr even after its
// slot is reused. Do not keep the pointer: a later sweep may free the node.
detail::TweenNode* Node(const Tween& handle) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->Find(handle) : nullptr;
}

// A bad number (from data or arithmetic) is not worth a crash: it becomes 0 with a line.
double Seconds(float value, const char* what) {
    if (!std::isfinite(value) || value < 0.0f) {
        core::LogError(std::string("Tween: ") + what + " " + std::to_string(value) +
                       " is invalid; using 0");
        return 0.0;
    }
    return value;
}

}  // namespace

// [SECTION] Tween

bool Tween::isActive() const {
    return Node(*this) != nullptr;
}

bool Tween::isPlaying() const {
    const detail::TweenNode* n = Node(*this);
    return n && !n->paused;
}

float Tween::elapsed() const {
    const detail::TweenNode* n = Node(*this);
    return n ? static_cast<float>(n->elapsed) : 0.0f;
}

float Tween::duration() const {
    const detail::TweenNode* n = Node(*this);
    return n ? static_cast<float>(n->duration) : 0.0f;
}

int Tween::completedLoops() const {
    const detail::TweenNode* n = Node(*this);
    // pass is the index of the current pass and stays on the last one at the end, so completed
    // adds one: after 3 loops pass is 2 and this gives 3.
    return n ? n->pass + (n->completed ? 1 : 0) : 0;
}

Tween& Tween::SetEase(Easing easing) {
    if (detail::TweenNode* n = Node(*this))
        n->easing = std::move(easing);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (detail::TweenNode* n = Node(*this)) {
        // MakeChild counts the delay into the sequence's duration once. A 0.5 s tween given a 1 s
        // delay afterwards would need 1.5 s on a timeline that still ends at 0.5.
        TOSSMERE_ASSERT(!n->nested, "Tween: set the delay before putting the tween in a sequence");
        n->delay = Seconds(seconds, "delay");
    }
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (detail::TweenNode* n = Node(*this)) {
        TOSSMERE_ASSERT(!n->nested, "Tween: set the loops before putting the tween in a sequence");
        if (count == 0 || count < INFINITE_LOOPS) {
            core::LogError("Tween: loop count " + std::to_string(count) + " is invalid; using 1");
            count = 1;
        }
        n->loops = count;
        n->loopType = type;
    }
    return *this;
}

Tween& Tween::SetTimeMode(TimeMode mode) {
    if (detail::TweenNode* n = Node(*this))
        n->timeMode = mode;
    return *this;
}

Tween& Tween::SetTarget(scene::Object* target) {
    if (detail::TweenNode* n = Node(*this)) {
        // Tells a tween that never had a target from one whose target is gone; both refs are empty
        // in either case.
        n->hasTarget = target != nullptr;
        n->targetObject = target;
        n->targetComponent = nullptr;
    }
    return *this;
}

Tween& Tween::SetTarget(scene::Component* target) {
    if (detail::TweenNode* n = Node(*this)) {
        n->hasTarget = target != nullptr;
        n->targetComponent = target;
        n->targetObject = nullptr;
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (detail::TweenNode* n = Node(*this))
        n->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
    if (detail::TweenNode* n = Node(*this))
        n->onStepComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    if (detail::TweenNode* n = Node(*this))
        n->onKill = std::move(callback);
    return *this;
}

void Tween::Pause() {
    if (detail::TweenNode* n = Node(*this))
        n->paused = true;
}

void Tween::Play() {
    if (detail::TweenNode* n = Node(*this))
        n->paused = false;
}

void Tween::Kill(bool complete) {
    detail::TweenNode* n = Node(*this);
    if (!n)
        return;
    TOSSMERE_ASSERT(!n->nested, "Tween: a tween inside a sequence dies with it; kill the sequence");
    // The sequence's entries hold a plain pointer to this node, which would dangle once a sweep
    // freed it.
    if (n->nested)
        return;
    TweenManager::Current()->KillNode(*n, complete);
}

// [SECTION] Sequence

namespace {

detail::TweenNode* SequenceNode(const Sequence& s) {
    detail::TweenNode* n = Node(s);
    TOSSMERE_ASSERT(!n || n->isSequence, "Sequence: this handle names a tween, not a sequence");
    return n && n->isSequence ? n : nullptr;
}

void AddCallback(detail::TweenNode& s, double at, std::function<void()> callback) {
    detail::TweenNode::Entry entry;
    entry.at = at;
    entry.callback = std::move(callback);
    // upper_bound lands after entries of equal time, so callbacks added for one moment run in that
    // order when playing forward.
    auto pos = std::upper_bound(s.entries.begin(), s.entries.end(), at,
                                [](double t, const detail::TweenNode::Entry& e) { return t < e.at; });
    s.entries.insert(pos, std::move(entry));
    // A callback past the end lengthens the timeline, or it would never be reached: one at 3 s
    // makes a 2 s sequence last 3 s.
    s.duration = std::max(s.duration, at);
}

}  // namespace

Sequence& Sequence::Append(Tween tween) {
    if (detail::TweenNode* s = SequenceNode(*this)) {
        // Read before MakeChild moves the end. Appending 1 s and then 2 s starts them at 0 and 1
        // and ends at 3; a Join now starts at 1.
        const double at = s->duration;
        s->lastAppendAt = at;
        TweenManager::Current()->MakeChild(*s, tween, at);
    }
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (detail::TweenNode* s = SequenceNode(*this))
        TweenManager::Current()->MakeChild(*s, tween, s->lastAppendAt);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
    if (detail::TweenNode* s = SequenceNode(*this))
        TweenManager::Current()->MakeChild(*s, tween, Seconds(atSeconds, "insert time"));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (detail::TweenNode* s = SequenceNode(*this)) {
        s->duration += Seconds(seconds, "interval");
        // A Join after a gap starts where the gap ends, not with the tween before it.
        s->lastAppendAt = s->duration;
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (detail::TweenNode* s = SequenceNode(*this))
        AddCallback(*s, s->duration, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (detail::TweenNode* s = SequenceNode(*this))
        AddCallback(*s, Seconds(atSeconds, "callback time"), std::move(callback));
    return *this;
}

}  // namespace engine::tween
