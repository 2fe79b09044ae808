#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/anim/animator_system.h"
#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/rotation.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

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

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

// [SECTION] Setup

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    machine = std::move(controller);
    parameterValues.clear();
    resolved = false;
    fromState = -1;
    state = -1;
    if (!machine)
        return;
    for (const ParameterDef& p : machine->parameters()) parameterValues.push_back(p.defaultValue);
    Enter(machine->defaultState(), 0.0f);
}

void Animator::Bind(std::string path, std::function<void(float)> setter) {
    TOSSMERE_ASSERT(static_cast<bool>(setter), "Animator::Bind: pass a setter for \"" + path + "\"");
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
    AnimatorSystem* system = AnimatorSystem::Current();
    TOSSMERE_ASSERT(system, "Animator: create the app::App (it runs the animators) first");
    if (system) {
        system->Add(this);
        registered = true;
    }
}

void Animator::OnDisable() {
    if (registered) {
        if (AnimatorSystem* system = AnimatorSystem::Current())
            system->Remove(this);
        registered = false;
    }
}

// [SECTION] Parameters

int Animator::ParameterIndex(std::string_view name, ParameterType type) const {
    if (!machine)
        return -1;
    const int index = machine->FindParameter(name);
    if (index < 0) {
        core::LogError("Animator on '" + gameObject().name() + "': controller '" + machine->name() +
                       "' has no parameter \"" + std::string(name) + "\"");
        return -1;
    }
    if (machine->parameters()[index].type != type) {
        core::LogError("Animator on '" + gameObject().name() + "': parameter \"" + std::string(name) +
                       "\" is a " + ParameterTypeName(machine->parameters()[index].type) + ", not a " +
                       ParameterTypeName(type));
        return -1;
    }
    return index;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = ParameterIndex(name, ParameterType::BOOL); i >= 0)
        parameterValues[i] = value ? 1.0f : 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (!std::isfinite(value)) {
        core::LogError("Animator: float parameter \"" + std::string(name) + "\" set to a non-finite value; ignored");
        return;
    }
    if (int i = ParameterIndex(name, ParameterType::FLOAT); i >= 0)
        parameterValues[i] = value;
}

void Animator::SetInt(std::string_view name, int value) {
    if (int i = ParameterIndex(name, ParameterType::INT); i >= 0)
        parameterValues[i] = static_cast<float>(value);
}

void Animator::SetTrigger(std::string_view name) {
    if (int i = ParameterIndex(name, ParameterType::TRIGGER); i >= 0)
        parameterValues[i] = 1.0f;
}

void Animator::ResetTrigger(std::string_view name) {
    if (int i = ParameterIndex(name, ParameterType::TRIGGER); i >= 0)
        parameterValues[i] = 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = ParameterIndex(name, ParameterType::BOOL);
    return i >= 0 && parameterValues[i] != 0.0f;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = ParameterIndex(name, ParameterType::FLOAT);
    return i >= 0 ? parameterValues[i] : 0.0f;
}

int Animator::GetInt(std::string_view name) const {
    const int i = ParameterIndex(name, ParameterType::INT);
    return i >= 0 ? static_cast<int>(parameterValues[i]) : 0;
}

// [SECTION] States

void Animator::Play(std::string_view name) {
    if (!machine)
        return;
    const int index = machine->FindState(name);
    if (index < 0) {
        core::LogError("Animator on '" + gameObject().name() + "': controller '" + machine->name() +
                       "' has no state \"" + std::string(name) + "\"");
        return;
    }
    fromState = -1;
    Enter(index, 0.0f);
    Write();
}

const std::string& Animator::currentState() const {
    return machine && state >= 0 ? machine->states()[state].name : EMPTY;
}

float Animator::normalizedTime() const {
    if (!machine || state < 0)
        return 0.0f;
    const int clip = machine->states()[state].clip;
    const float length = clip >= 0 ? machine->clips()[clip].length : 0.0f;
    // A state with nothing to play is over as soon as it starts.
    return length > 0.0f ? static_cast<float>(timeInState / length) : 1.0f;
}

float Animator::StateSpeed(int s) const {
    const StateDef& def = machine->states()[s];
    float speed = def.speed;
    if (def.speedParameter >= 0)
        speed *= std::max(0.0f, parameterValues[def.speedParameter]);
    return speed;
}

void Animator::Enter(int next, float blendSeconds) {
    if (blendSeconds > 0.0f && state >= 0) {
        fromState = state;
        fromTime = timeInState;
        blendElapsed = 0.0f;
        blendDuration = blendSeconds;
    } else {
        fromState = -1;
    }
    state = next;
    timeInState = 0.0;
    freshEntry = true;
}

void Animator::FireEvents(int s, double from, double to) {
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

bool Animator::ConditionsHold(const TransitionDef& t) const {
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

bool Animator::ExitTimeReached(const TransitionDef& t, double previousTime) const {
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

void Animator::Advance(float seconds) {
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
    if (fromState >= 0) {
        fromTime += static_cast<double>(seconds) * StateSpeed(fromState);
        blendElapsed += seconds;
        if (blendElapsed >= blendDuration)
            fromState = -1;
    }
    // A blend runs to its end before the new state may leave.
    if (fromState < 0) {
        for (const TransitionDef& t : machine->transitions()) {
            const bool fromHere = t.from == state || (t.from == ANY_STATE && t.to != state);
            if (!fromHere || !ConditionsHold(t) || !ExitTimeReached(t, before))
                continue;
            for (const Condition& c : t.conditions) {
                if (machine->parameters()[c.parameter].type == ParameterType::TRIGGER)
                    parameterValues[c.parameter] = 0.0f;
            }
            Enter(t.to, t.duration);
            break;
        }
    }
    Write();
}

// [SECTION] Values

void Animator::Resolve() {
    resolved = true;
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
                core::LogWarning("Animator on '" + gameObject().name() + "': clip \"" + clip.name +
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

void Animator::Evaluate(int s, double time, std::vector<float>& out, std::vector<char>& mark) {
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

void Animator::Write() {
    if (!resolved)
        Resolve();
    Evaluate(state, timeInState, values, written);
    if (fromState >= 0) {
        Evaluate(fromState, fromTime, blendValues, blendWritten);
        const float w = std::clamp(blendElapsed / blendDuration, 0.0f, 1.0f);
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
