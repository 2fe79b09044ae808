#pragma once
// An easing curve made of keyframes joined by cubic Hermite segments, as authored in
// the game's data files. Between two keys the curve follows the out tangent of the
// first and the in tangent of the second, so it may rise above its keys (a coin's
// turn to a side overshoots and settles back); before the first key and after the
// last it holds their values.
//
// Text form, used in data files: keys separated by ';', each "time,value" or
// "time,value,inTangent,outTangent", e.g. "0,0,0,0; 0.7,1.1,0,0; 1,1,0,0". Spaces
// are ignored. A tangent of "inf" (or "-inf") makes the segment it starts or ends
// a step that holds the earlier key's value.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::core {

/// One point of a curve with its slopes (value per unit time) on either side.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

/// An immutable-by-default easing curve; cheap to copy, safe to evaluate from any thread.
class Curve {
  public:
    /// An empty curve; evaluates to 0 everywhere.
    Curve() = default;
    /// A curve through keys, sorted by time here. Keys with a non-finite time or value
    /// are dropped with a warning.
    explicit Curve(std::vector<Keyframe> keys);

    /// A straight line from (t0, v0) to (t1, v1); (0, 0) to (1, 1) by default.
    static Curve Linear(float t0 = 0.0f, float v0 = 0.0f, float t1 = 1.0f, float v1 = 1.0f);
    /// A smooth S from (t0, v0) to (t1, v1) with flat ends; (0, 0) to (1, 1) by default.
    static Curve EaseInOut(float t0 = 0.0f, float v0 = 0.0f, float t1 = 1.0f, float v1 = 1.0f);
    /// A flat curve of value.
    static Curve Constant(float value);

    /// The curve written in text, or nothing (with an error line naming the bad part)
    /// when the text is not a valid curve.
    static std::optional<Curve> Parse(std::string_view text);
    /// The curve written in text, or fallback when it is not valid (the error is logged).
    static Curve ParseOr(std::string_view text, const Curve& fallback);

    /// The value at time t: Hermite between keys, held flat outside them.
    float Evaluate(float t) const;
    /// Evaluate(t), for reading as a function.
    float operator()(float t) const { return Evaluate(t); }

    /// The keys, sorted by time.
    const std::vector<Keyframe>& keys() const { return keyList; }
    /// Number of keys.
    int length() const { return static_cast<int>(keyList.size()); }
    /// The text form of this curve; Parse(ToString()) gives the same curve back.
    std::string ToString() const;

  private:
    std::vector<Keyframe> keyList;
};

}  // namespace engine::core
