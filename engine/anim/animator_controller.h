#pragma once
// An animator controller: the authored state machine an Animator runs. Parameters (bool,
// trigger, float, int), states that each play a clip, and transitions between them with
// conditions on the parameters and an optional exit time. Read from JSON files in
// assets/anim/ (see assets/anim/README.md for the format); bad data is logged and dropped,
// so a controller is always usable.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine::anim {

enum class ParameterType { BOOL, TRIGGER, FLOAT, INT };

/// A parameter and the value it starts with.
struct ParameterDef {
    std::string name;
    ParameterType type = ParameterType::BOOL;
    float defaultValue = 0.0f;
};

/// How a condition compares its parameter.
enum class ConditionOp {
    IF,         // bool true, or trigger set
    IF_NOT,     // bool false
    GREATER,    // float or int above threshold
    LESS,       // float or int below threshold
    EQUALS,     // int equal to threshold
    NOT_EQUAL,  // int not equal to threshold
};

struct Condition {
    /// Index into the controller's parameters.
    int parameter = 0;
    ConditionOp op = ConditionOp::IF;
    float threshold = 0.0f;
};

/// A state plays one clip (or none: it only waits).
struct StateDef {
    std::string name;
    /// Index into clips; -1 for none.
    int clip = -1;
    /// Clip seconds per second.
    float speed = 1.0f;
    /// A float parameter multiplying speed; -1 for none.
    int speedParameter = -1;
};

/// A way from one state (or from any) to another.
struct TransitionDef {
    /// Index of the source state; ANY_STATE for every state but the destination.
    int from = 0;
    int to = 0;
    /// All must hold; triggers among them are consumed when the transition is taken.
    std::vector<Condition> conditions;
    /// If set, the transition waits until the source state's normalized time reaches
    /// exitTime (1 = the end of one pass; on a looping clip, at that point of any pass).
    bool hasExitTime = false;
    float exitTime = 1.0f;
    /// Seconds over which the new state's values blend in from the old ones.
    float duration = 0.0f;
    /// The blend's weight of the new state over the blend's normalized time (0..1); no keys
    /// means a straight line. "0,0,2,2; 1,1,0,0" starts quickly and lands softly.
    core::Curve blendCurve;
    /// May be taken while a blend runs (else a blend runs to its end first); the new blend
    /// starts from the values as they are at that moment, so a press that is let go early
    /// eases back from where it got to.
    bool interrupts = false;
};

inline constexpr int ANY_STATE = -1;

/// The authored machine, immutable once built; shared by every Animator that runs it.
class AnimatorController {
  public:
    /// The fallback: one state "Default" that plays nothing.
    AnimatorController();

    /// Reads a controller from JSON text. sourceName names it in log lines. Bad entries
    /// are dropped with an error line each; text that is not a controller gives the
    /// fallback with one error line.
    static AnimatorController FromJson(std::string_view text, std::string_view sourceName);
    /// Reads a controller file; a missing or unreadable file gives the fallback and a line.
    static std::shared_ptr<const AnimatorController> Load(const std::string& path);

    /// The name it was read from ("" for the fallback).
    const std::string& name() const { return sourceName; }
    const std::vector<ParameterDef>& parameters() const { return parameterList; }
    const std::vector<AnimationClip>& clips() const { return clipList; }
    const std::vector<StateDef>& states() const { return stateList; }
    const std::vector<TransitionDef>& transitions() const { return transitionList; }
    /// Index of the state an Animator starts in.
    int defaultState() const { return defaultStateIndex; }

    /// Index of the parameter, state or clip named name; -1 if none.
    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;
    int FindClip(std::string_view name) const;

  private:
    std::string sourceName;
    std::vector<ParameterDef> parameterList;
    std::vector<AnimationClip> clipList;
    std::vector<StateDef> stateList;
    std::vector<TransitionDef> transitionList;
    int defaultStateIndex = 0;
};

}  // namespace engine::anim
