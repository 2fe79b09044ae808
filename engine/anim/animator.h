#pragma once
// Runs an AnimatorController on an object: keeps its parameter values and current state,
// takes transitions, plays the state's clip and writes each animated value through the
// binding the owner registered for its property path. Clip events are reported on
// eventFired. The app advances every enabled Animator once a frame, after the tweens.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/signal.h"
#include "engine/scene/component.h"

namespace engine::anim {

/// Which clock advances an animator (as for tweens): game time follows the time scale.
enum class AnimatorTime { GAME, REAL };

/// The state machine of one object. Main thread only.
class Animator : public scene::Component {
  public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    /// Runs controller from its default state, parameters at their defaults.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return machine.get(); }

    /// Registers where the value of a property path goes; replaces an earlier binding of
    /// the same path. A clip's path with no binding is reported once and skipped.
    void Bind(std::string path, std::function<void(float)> setter);
    /// Binds prefix + "position.x|y|z", "scale.x|y|z", "scale" (all three) and
    /// "rotation.x|y|z" (Euler degrees) to object's local transform; the object's tweens
    /// and animator die with it.
    void BindTransform(std::string_view prefix, scene::Object* object);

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

    /// Jumps to a state now (no blend), from its start.
    void Play(std::string_view state);
    /// The current state's name ("" without a controller).
    const std::string& currentState() const;
    /// True when the current state is name.
    bool IsInState(std::string_view name) const { return currentState() == name; }
    /// Seconds of clip time played in the current state (not wrapped by loops).
    float stateTime() const { return timeInState; }
    /// stateTime over the clip's length (1 = one pass).
    float normalizedTime() const;
    /// True while a transition's blend runs.
    bool isInTransition() const { return fromState >= 0; }

    /// Game time (default) or real time.
    void SetTimeMode(AnimatorTime mode) { timeMode = mode; }
    AnimatorTime timeModeSetting() const { return timeMode; }

    /// Advances by seconds: clip time, events, at most one transition, then the values.
    /// The app calls it every frame; tests may call it directly.
    void Advance(float seconds);

    /// A clip event was passed (its name).
    core::Signal<const std::string&> eventFired;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Binding {
        std::string path;
        std::function<void(float)> setter;
    };
    int ParameterIndex(std::string_view name, ParameterType type) const;
    void Enter(int state, float blendSeconds);
    void FireEvents(int state, double from, double to);
    bool ConditionsHold(const TransitionDef& t) const;
    bool ExitTimeReached(const TransitionDef& t, double previousTime) const;
    float StateSpeed(int state) const;
    void Resolve();
    void Evaluate(int state, double time, std::vector<float>& out, std::vector<char>& written);
    void Write();

    std::shared_ptr<const AnimatorController> machine;
    std::vector<float> parameterValues;
    int state = -1;
    double timeInState = 0.0;
    int fromState = -1;
    double fromTime = 0.0;
    float blendElapsed = 0.0f;
    float blendDuration = 0.0f;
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
    bool registered = false;
};

}  // namespace engine::anim
