#pragma once
// The named easing curves of tweens (the usual Penner set), and Easing, which is either one
// of them or an authored core::Curve. A named ease maps 0 to 0 and 1 to 1 exactly, so a
// tween ends on its end value to the bit.

#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/curve.h"

namespace engine::tween {

/// A named easing curve over [0, 1].
enum class Ease {
    LINEAR,
    IN_SINE,
    OUT_SINE,
    IN_OUT_SINE,
    IN_QUAD,
    OUT_QUAD,
    IN_OUT_QUAD,
    IN_CUBIC,
    OUT_CUBIC,
    IN_OUT_CUBIC,
    IN_QUART,
    OUT_QUART,
    IN_OUT_QUART,
    IN_BACK,
    OUT_BACK,
    IN_OUT_BACK,
    IN_ELASTIC,
    OUT_ELASTIC,
    IN_OUT_ELASTIC,
    IN_BOUNCE,
    OUT_BOUNCE,
    IN_OUT_BOUNCE,
};

/// Number of named eases, for tables.
inline constexpr int EASE_COUNT = static_cast<int>(Ease::IN_OUT_BOUNCE) + 1;

/// The eased value of t; t is clamped to [0, 1] and the ends are exact (0 and 1). Back and
/// elastic eases leave [0, 1] in between.
float Evaluate(Ease ease, float t);
/// The data-file name of an ease ("linear", "inOutQuad", "outBounce", ...).
std::string_view EaseName(Ease ease);
/// The ease called name (as EaseName writes it, case-insensitive), or nothing.
std::optional<Ease> EaseFromName(std::string_view name);

/// How a tween maps its linear progress to the value's progress: a named ease or a curve.
/// Cheap to copy (a curve is shared).
class Easing {
  public:
    /// Ease::OUT_QUAD, the default of tweens: quick to respond, soft to land.
    Easing() = default;
    Easing(Ease named) : named(named) {}
    /// An authored curve, evaluated at progress 0..1 as it is (its ends are its own).
    Easing(core::Curve curve) : curve(std::make_shared<const core::Curve>(std::move(curve))) {}

    /// The eased progress at linear progress t in [0, 1].
    float operator()(float t) const;

  private:
    Ease named = Ease::OUT_QUAD;
    std::shared_ptr<const core::Curve> curve;
};

}  // namespace engine::tween
