#pragma once
// Runs an AnimatorController for any owner: keeps its parameter values and current state,
// takes transitions, plays the state's clip and writes each animated value through the
// binding the owner registered for its property path. Clip events are reported on
// eventFired. The owner advances it itself, or hands it to the app's AnimatorSystem
// (StartAutoAdvance), which advances it once a frame after the tweens. The scene component
// Animator is one owner; an interface element that has no scene object is another.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/signal.h"

namespace engine::anim {

class AnimatorSystem;

/// Which clock advances an animator (as for tweens): game time follows the time scale.
enum class AnimatorTime { GAME, REAL };

/// The state machine of one owner. Main thread only.
class AnimationPlayer {
  public:
    AnimationPlayer() = default;
    explicit AnimationPlayer(std::shared_ptr<const AnimatorController> controller);
    virtual ~AnimationPlayer();
    AnimationPlayer(const AnimationPlayer&) = delete;
    AnimationPlayer& operator=(const AnimationPlayer&) = delete;

    /// Runs controller from its default state, parameters at their defaults.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return machine.get(); }

    /// What its log lines call the owner ("" until set).
    void SetOwnerName(std::string name) { ownerName = std::move(name); }
    /// The owner's name in log lines; the scene component gives its object's.
    virtual std::string OwnerName() const { return ownerName; }

    /// Registers where the value of a property path goes; replaces an earlier binding of
    /// the same path. A clip's path with no binding is reported once and skipped.
    void Bind(std::string path, std::function<void(float)> setter);

    /// Sets a parameter; a name the controller does not have, or of another type, is an
    /// error line (data and code disagree) and changes nothing.
    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetInt(std::string_view name, int value);
    /// Sets a trigger: it stays set until a transition that tests it is taken.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int GetInt(std::string_view name) const;
    /// True when the controller has a parameter of that name and type (asks without a
    /// log line, for owners that accept more than one shape of data).
    bool HasParameter(std::string_view name, ParameterType type) const;

    /// Jumps to a state now (no blend), from its start.
    void Play(std::string_view state);
    /// The current state's name ("" without a controller).
    const std::string& currentState() const;
    /// True when the current state is name.
    bool IsInState(std::string_view name) const { return currentState() == name; }
    /// Seconds of clip time played in the current state (not wrapped by loops).
    float stateTime() const { return static_cast<float>(timeInState); }
    /// stateTime over the clip's length (1 = one pass).
    float normalizedTime() const;
    /// True while a transition's blend runs.
    bool isInTransition() const { return fromState >= 0 || fromPose; }

    /// Game time (default) or real time.
    void SetTimeMode(AnimatorTime mode) { timeMode = mode; }
    AnimatorTime timeModeSetting() const { return timeMode; }

    /// Advances by seconds: clip time, events, at most one transition, then the values.
    /// Advance(0) takes a transition whose conditions now hold and writes the values at
    /// once, for an owner that must show a parameter's change in the same frame.
    void Advance(float seconds);

    /// Hands the player to the current AnimatorSystem, which advances it every frame until
    /// StopAutoAdvance, its destruction or the system's. False (and nothing changes) when
    /// there is no system: the owner then advances it itself.
    bool StartAutoAdvance();
    void StopAutoAdvance();
    bool isAutoAdvanced() const { return system != nullptr; }

    /// A clip event was passed (its name).
    core::Signal<const std::string&> eventFired;

  private:
    friend class AnimatorSystem;
    struct Binding {
        std::string path;
        std::function<void(float)> setter;
    };
    int ParameterIndex(std::string_view name, ParameterType type) const;
    std::string LogPrefix() const;
    void Enter(int state, const TransitionDef* via);
    void FireEvents(int state, double from, double to);
    bool ConditionsHold(const TransitionDef& t) const;
    bool ExitTimeReached(const TransitionDef& t, double previousTime) const;
    float StateSpeed(int state) const;
    void Resolve();
    void Evaluate(int state, double time, std::vector<float>& out, std::vector<char>& written);
    void Write();

    std::shared_ptr<const AnimatorController> machine;
    std::string ownerName;
    std::vector<float> parameterValues;
    int state = -1;
    double timeInState = 0.0;
    // The blend's source: a state still playing (fromState), or the values as they were
    // when an interrupting transition was taken (fromPose).
    int fromState = -1;
    double fromTime = 0.0;
    bool fromPose = false;
    float blendElapsed = 0.0f;
    float blendDuration = 0.0f;
    const core::Curve* blendCurve = nullptr;
    AnimatorTime timeMode = AnimatorTime::GAME;
    // The state was just entered: its first advance also reports events at time 0.
    bool freshEntry = false;

    std::vector<Binding> bindings;
    // For each clip, the binding index of each of its curves (-1: unbound); rebuilt when
    // the controller or the bindings change.
    std::vector<std::vector<int>> curveBindings;
    bool resolved = false;
    std::vector<float> values;
    std::vector<float> blendValues;
    std::vector<char> written;
    std::vector<char> blendWritten;
    std::vector<float> poseValues;
    std::vector<char> poseWritten;
    AnimatorSystem* system = nullptr;
};

}  // namespace engine::anim
