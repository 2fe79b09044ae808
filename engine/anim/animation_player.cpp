#include "engine/anim/animation_player.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/anim/animator_system.h"
#include "engine/core/assert.h"
#include "engine/core/log.h"

namespace engine::anim {
namespace {

// A looping clip shorter than a frame could pass its events hundreds of times in one frame;
// beyond this many passes the ones in between are skipped.
constexpr int MAX_EVENT_PASSES_PER_FRAME = 8;

const char* ParameterTypeName(ParameterType type) {
    switch (type) {
        case ParameterType::BOOL: return "bool";
        case ParameterType::TRIGGER: return "trigger";
        case ParameterType::FLOAT: return "float";
        case ParameterType::INT: return "int";
    }
    return "?";
}

const std::string EMPTY;

}  // namespace

AnimationPlayer::AnimationPlayer(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

AnimationPlayer::~AnimationPlayer() {
    StopAutoAdvance();
}

// [SECTION] Setup

void AnimationPlayer::SetController(std::shared_ptr<const AnimatorController> controller) {
    machine = std::move(controller);
    parameterValues.clear();
    resolved = false;
    fromState = -1;
    fromPose = false;
    state = -1;
    if (!machine)
        return;
    for (const ParameterDef& p : machine->parameters()) parameterValues.push_back(p.defaultValue);
    Enter(machine->defaultState(), nullptr);
}

void AnimationPlayer::Bind(std::string path, std::function<void(float)> setter) {
    TOSSMERE_ASSERT(static_cast<bool>(setter), "AnimationPlayer::Bind: pass a setter for \"" + path + "\"");
    if (!setter)
        return;
    resolved = false;
    for (Binding& b : bindings) {
        if (b.path == path) {
            b.setter = std::move(setter);
            return;
        }
    }
    bindings.push_back({std::move(path), std::move(setter)});
}

bool AnimationPlayer::StartAutoAdvance() {
    if (system)
        return true;
    AnimatorSystem* current = AnimatorSystem::Current();
    if (!current)
        return false;
    current->Add(this);
    return true;
}

void AnimationPlayer::StopAutoAdvance() {
    if (system)
        system->Remove(this);
}

std::string AnimationPlayer::LogPrefix() const {
    const std::string owner = OwnerName();
    return owner.empty() ? std::string("Animator (owner unnamed)") : "Animator on '" + owner + "'";
}

// [SECTION] Parameters

int AnimationPlayer::ParameterIndex(std::string_view name, ParameterType type) const {
    if (!machine)
        return -1;
    const int index = machine->FindParameter(name);
    if (index < 0) {
        core::LogError(LogPrefix() + ": controller '" + machine->name() +
                       "' has no parameter \"" + std::string(name) + "\"");
        return -1;
    }
    if (machine->parameters()[index].type != type) {
        core::LogError(LogPrefix() + ": parameter \"" + std::string(name) +
                       "\" is a " + ParameterTypeName(machine->parameters()[index].type) + ", not a " +
                       ParameterTypeName(type));
        return -1;
    }
    return index;
}

void AnimationPlayer::SetBool(std::string_view name, bool value) {
    if (int i = ParameterIndex(name, ParameterType::BOOL); i >= 0)
        parameterValues[i] = value ? 1.0f : 0.0f;
}

void AnimationPlayer::SetFloat(std::string_view name, float value) {
    if (!std::isfinite(value)) {
        core::LogError(LogPrefix() + ": float parameter \"" + std::string(name) + "\" set to a non-finite value; ignored");
        return;
    }
    if (int i = ParameterIndex(name, ParameterType::FLOAT); i >= 0)
        parameterValues[i] = value;
}

void AnimationPlayer::SetInt(std::string_view name, int value) {
    if (int i = ParameterIndex(name, ParameterType::INT); i >= 0)
        parameterValues[i] = static_cast<float>(value);
}

void AnimationPlayer::SetTrigger(std::string_view name) {
    if (int i = ParameterIndex(name, ParameterType::TRIGGER); i >= 0)
        parameterValues[i] = 1.0f;
}

void AnimationPlayer::ResetTrigger(std::string_view name) {
    if (int i = ParameterIndex(name, ParameterType::TRIGGER); i >= 0)
        parameterValues[i] = 0.0f;
}

bool AnimationPlayer::GetBool(std::string_view name) const {
    const int i = ParameterIndex(name, ParameterType::BOOL);
    return i >= 0 && parameterValues[i] != 0.0f;
}

float AnimationPlayer::GetFloat(std::string_view name) const {
    const int i = ParameterIndex(name, ParameterType::FLOAT);
    return i >= 0 ? parameterValues[i] : 0.0f;
}

int AnimationPlayer::GetInt(std::string_view name) const {
    const int i = ParameterIndex(name, ParameterType::INT);
    return i >= 0 ? static_cast<int>(parameterValues[i]) : 0;
}

bool AnimationPlayer::HasParameter(std::string_view name, ParameterType type) const {
    const int index = machine ? machine->FindParameter(name) : -1;
    return index >= 0 && machine->parameters()[index].type == type;
}

// [SECTION] States

void AnimationPlayer::Play(std::string_view name) {
    if (!machine)
        return;
    const int index = machine->FindState(name);
    if (index < 0) {
        core::LogError(LogPrefix() + ": controller '" + machine->name() +
                       "' has no state \"" + std::string(name) + "\"");
        return;
    }
    Enter(index, nullptr);
    Write();
}

const std::string& AnimationPlayer::currentState() const {
    return machine && state >= 0 ? machine->states()[state].name : EMPTY;
}

float AnimationPlayer::normalizedTime() const {
    if (!machine || state < 0)
        return 0.0f;
    const int clip = machine->states()[state].clip;
    const float length = clip >= 0 ? machine->clips()[clip].length : 0.0f;
    // A state with nothing to play is over as soon as it starts.
    return length > 0.0f ? static_cast<float>(timeInState / length) : 1.0f;
}

float AnimationPlayer::StateSpeed(int s) const {
    const StateDef& def = machine->states()[s];
    float speed = def.speed;
    if (def.speedParameter >= 0)
        speed *= std::max(0.0f, parameterValues[def.speedParameter]);
    return speed;
}

void AnimationPlayer::Enter(int next, const TransitionDef* via) {
    const bool blending = isInTransition();
    if (via && via->duration > 0.0f && state >= 0) {
        if (blending && resolved) {
            // Interrupted mid-blend: the new blend starts from what was last written.
            poseValues = values;
            poseWritten = written;
            fromPose = true;
            fromState = -1;
        } else {
            fromPose = false;
            fromState = state;
            fromTime = timeInState;
        }
        blendElapsed = 0.0f;
        blendDuration = via->duration;
        blendCurve = via->blendCurve.length() > 0 ? &via->blendCurve : nullptr;
    } else {
        fromState = -1;
        fromPose = false;
        blendCurve = nullptr;
    }
    state = next;
    timeInState = 0.0;
    freshEntry = true;
}

void AnimationPlayer::FireEvents(int s, double from, double to) {
    const int clipIndex = machine->states()[s].clip;
    if (clipIndex < 0)
        return;
    const AnimationClip& clip = machine->clips()[clipIndex];
    if (clip.events.empty() || !(to >= from))
        return;
    // Copies of the names: a listener may change the controller.
    std::vector<std::string> due;
    if (!clip.loop || clip.length <= 0.0f) {
        for (const ClipEvent& e : clip.events) {
            if (from < e.time && e.time <= to)
                due.push_back(e.name);
        }
    } else {
        // Each event happens at time + k * length for every pass k; report those in
        // (from, to], in time order.
        const double len = clip.length;
        double firstPass = std::isfinite(from) ? std::floor(from / len) : 0.0;
        const double lastPass = std::floor(to / len);
        firstPass = std::max(firstPass, lastPass - MAX_EVENT_PASSES_PER_FRAME);
        for (double k = firstPass; k <= lastPass; k += 1.0) {
            for (const ClipEvent& e : clip.events) {
                const double at = k * len + e.time;
                if (from < at && at <= to)
                    due.push_back(e.name);
            }
        }
    }
    for (const std::string& name : due) {
        eventFired.Emit(name);
        if (!machine || state != s)
            return;
    }
}

// [SECTION] Transitions

bool AnimationPlayer::ConditionsHold(const TransitionDef& t) const {
    for (const Condition& c : t.conditions) {
        const float v = parameterValues[c.parameter];
        bool holds = false;
        switch (c.op) {
            case ConditionOp::IF: holds = v != 0.0f; break;
            case ConditionOp::IF_NOT: holds = v == 0.0f; break;
            case ConditionOp::GREATER: holds = v > c.threshold; break;
            case ConditionOp::LESS: holds = v < c.threshold; break;
            case ConditionOp::EQUALS: holds = v == std::round(c.threshold); break;
            case ConditionOp::NOT_EQUAL: holds = v != std::round(c.threshold); break;
        }
        if (!holds)
            return false;
    }
    return true;
}

bool AnimationPlayer::ExitTimeReached(const TransitionDef& t, double previousTime) const {
    if (!t.hasExitTime)
        return true;
    const int clipIndex = machine->states()[state].clip;
    const AnimationClip* clip = clipIndex >= 0 ? &machine->clips()[clipIndex] : nullptr;
    if (!clip || clip->length <= 0.0f)
        return true;
    const double now = timeInState / clip->length;
    if (!clip->loop)
        return now >= t.exitTime;
    // On a loop the exit point comes round every pass (exitTime, exitTime + 1, ...); it is
    // reached in the frame that passes it, so conditions that hold only later wait for
    // the next pass.
    const double before = previousTime / clip->length;
    return std::floor(before - t.exitTime) < std::floor(now - t.exitTime);
}

void AnimationPlayer::Advance(float seconds) {
    if (!machine || state < 0 || !(seconds >= 0.0f))
        return;
    const int playing = state;
    const double before = timeInState;
    // Events at the clip's very start belong to the first advance of a state, so whoever
    // listens after making the animator or taking a transition still hears them.
    const double eventsFrom = freshEntry ? -std::numeric_limits<double>::infinity() : before;
    freshEntry = false;
    timeInState += static_cast<double>(seconds) * StateSpeed(state);
    FireEvents(state, eventsFrom, timeInState);
    if (!machine || state != playing)
        return;  // a listener switched the controller or played another state
    if (isInTransition()) {
        if (fromState >= 0)
            fromTime += static_cast<double>(seconds) * StateSpeed(fromState);
        blendElapsed += seconds;
        if (blendElapsed >= blendDuration) {
            fromState = -1;
            fromPose = false;
        }
    }
    // A blend runs to its end before the new state may leave, unless the transition says
    // it interrupts.
    const bool blending = isInTransition();
    for (const TransitionDef& t : machine->transitions()) {
        const bool fromHere = t.from == state || (t.from == ANY_STATE && t.to != state);
        if (!fromHere || (blending && !t.interrupts) || !ConditionsHold(t) ||
            !ExitTimeReached(t, before))
            continue;
        for (const Condition& c : t.conditions) {
            if (machine->parameters()[c.parameter].type == ParameterType::TRIGGER)
                parameterValues[c.parameter] = 0.0f;
        }
        Enter(t.to, &t);
        break;
    }
    Write();
}

// [SECTION] Values

void AnimationPlayer::Resolve() {
    resolved = true;
    // A pose taken before the bindings changed no longer lines up with them.
    fromPose = false;
    curveBindings.assign(machine->clips().size(), {});
    for (std::size_t c = 0; c < machine->clips().size(); ++c) {
        const AnimationClip& clip = machine->clips()[c];
        for (const PropertyCurve& pc : clip.curves) {
            int found = -1;
            for (std::size_t b = 0; b < bindings.size(); ++b) {
                if (bindings[b].path == pc.path) {
                    found = static_cast<int>(b);
                    break;
                }
            }
            if (found < 0) {
                core::LogWarning(LogPrefix() + ": clip \"" + clip.name +
                                 "\" of '" + machine->name() + "' animates \"" + pc.path +
                                 "\", which nothing is bound to; skipped");
            }
            curveBindings[c].push_back(found);
        }
    }
    values.assign(bindings.size(), 0.0f);
    blendValues.assign(bindings.size(), 0.0f);
    written.assign(bindings.size(), 0);
    blendWritten.assign(bindings.size(), 0);
}

void AnimationPlayer::Evaluate(int s, double time, std::vector<float>& out, std::vector<char>& mark) {
    std::fill(mark.begin(), mark.end(), 0);
    const int clipIndex = machine->states()[s].clip;
    if (clipIndex < 0)
        return;
    const AnimationClip& clip = machine->clips()[clipIndex];
    double t = time;
    if (clip.length > 0.0f) {
        if (clip.loop) {
            t = std::fmod(time, static_cast<double>(clip.length));
        } else {
            t = std::min(time, static_cast<double>(clip.length));
        }
    }
    const std::vector<int>& map = curveBindings[clipIndex];
    for (std::size_t i = 0; i < clip.curves.size(); ++i) {
        if (map[i] < 0)
            continue;
        out[map[i]] = clip.curves[i].curve.Evaluate(static_cast<float>(t));
        mark[map[i]] = 1;
    }
}

void AnimationPlayer::Write() {
    if (!resolved)
        Resolve();
    Evaluate(state, timeInState, values, written);
    if (isInTransition()) {
        if (fromState >= 0) {
            Evaluate(fromState, fromTime, blendValues, blendWritten);
        } else {
            blendValues = poseValues;
            blendWritten = poseWritten;
        }
        float w = std::clamp(blendElapsed / blendDuration, 0.0f, 1.0f);
        if (blendCurve)
            w = blendCurve->Evaluate(w);
        for (std::size_t b = 0; b < bindings.size(); ++b) {
            if (written[b] && blendWritten[b]) {
                values[b] = blendValues[b] + (values[b] - blendValues[b]) * w;
            } else if (blendWritten[b]) {
                // Animated only by the state being left: it holds there until the blend ends.
                values[b] = blendValues[b];
                written[b] = 1;
            }
        }
    }
    for (std::size_t b = 0; b < bindings.size(); ++b) {
        if (written[b])
            bindings[b].setter(values[b]);
    }
}

}  // namespace engine::anim
