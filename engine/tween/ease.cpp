#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::tween {
namespace {

// Overshoot of the back eases: about 10 % past the end (Penner's constant).
constexpr float BACK_OVERSHOOT = 1.70158f;
// The in-out back eases overshoot by the same amount on each half.
constexpr float BACK_OVERSHOOT_IN_OUT = BACK_OVERSHOOT * 1.525f;
// Elastic: one third of a turn per tenth of the duration, decaying by 2^-10 over the ease.
constexpr float ELASTIC_PERIOD = 2.0f * std::numbers::pi_v<float> / 3.0f;
constexpr float ELASTIC_PERIOD_IN_OUT = 2.0f * std::numbers::pi_v<float> / 4.5f;

float OutBounce(float t) {
    // Four parabolic hops, each a quarter the height of the one before.
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1.0f / d1)
        return n1 * t * t;
    if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

float InOutPower(float t, float power) {
    return t < 0.5f ? std::pow(2.0f, power - 1.0f) * std::pow(t, power)
                    : 1.0f - std::pow(-2.0f * t + 2.0f, power) / 2.0f;
}

struct NamedEase {
    Ease ease;
    std::string_view name;
};

constexpr NamedEase NAMES[] = {
    {Ease::LINEAR, "linear"},           {Ease::IN_SINE, "inSine"},
    {Ease::OUT_SINE, "outSine"},        {Ease::IN_OUT_SINE, "inOutSine"},
    {Ease::IN_QUAD, "inQuad"},          {Ease::OUT_QUAD, "outQuad"},
    {Ease::IN_OUT_QUAD, "inOutQuad"},   {Ease::IN_CUBIC, "inCubic"},
    {Ease::OUT_CUBIC, "outCubic"},      {Ease::IN_OUT_CUBIC, "inOutCubic"},
    {Ease::IN_QUART, "inQuart"},        {Ease::OUT_QUART, "outQuart"},
    {Ease::IN_OUT_QUART, "inOutQuart"}, {Ease::IN_BACK, "inBack"},
    {Ease::OUT_BACK, "outBack"},        {Ease::IN_OUT_BACK, "inOutBack"},
    {Ease::IN_ELASTIC, "inElastic"},    {Ease::OUT_ELASTIC, "outElastic"},
    {Ease::IN_OUT_ELASTIC, "inOutElastic"}, {Ease::IN_BOUNCE, "inBounce"},
    {Ease::OUT_BOUNCE, "outBounce"},    {Ease::IN_OUT_BOUNCE, "inOutBounce"},
};
static_assert(std::size(NAMES) == EASE_COUNT, "every ease needs a name");

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // The ends are pinned so every ease lands on its end value exactly, whatever the
    // rounding of the formula (the bounce's last hop, the elastic's decay).
    if (!(t > 0.0f))
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    constexpr float pi = std::numbers::pi_v<float>;
    switch (ease) {
        case Ease::LINEAR: return t;
        case Ease::IN_SINE: return 1.0f - std::cos(t * pi / 2.0f);
        case Ease::OUT_SINE: return std::sin(t * pi / 2.0f);
        case Ease::IN_OUT_SINE: return -(std::cos(pi * t) - 1.0f) / 2.0f;
        case Ease::IN_QUAD: return t * t;
        case Ease::OUT_QUAD: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::IN_OUT_QUAD: return InOutPower(t, 2.0f);
        case Ease::IN_CUBIC: return t * t * t;
        case Ease::OUT_CUBIC: return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::IN_OUT_CUBIC: return InOutPower(t, 3.0f);
        case Ease::IN_QUART: return t * t * t * t;
        case Ease::OUT_QUART: return 1.0f - std::pow(1.0f - t, 4.0f);
        case Ease::IN_OUT_QUART: return InOutPower(t, 4.0f);
        case Ease::IN_BACK: {
            constexpr float c3 = BACK_OVERSHOOT + 1.0f;
            return c3 * t * t * t - BACK_OVERSHOOT * t * t;
        }
        case Ease::OUT_BACK: {
            constexpr float c3 = BACK_OVERSHOOT + 1.0f;
            const float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + BACK_OVERSHOOT * u * u;
        }
        case Ease::IN_OUT_BACK: {
            constexpr float c2 = BACK_OVERSHOOT_IN_OUT;
            if (t < 0.5f)
                return (std::pow(2.0f * t, 2.0f) * ((c2 + 1.0f) * 2.0f * t - c2)) / 2.0f;
            return (std::pow(2.0f * t - 2.0f, 2.0f) * ((c2 + 1.0f) * (t * 2.0f - 2.0f) + c2) +
                    2.0f) /
                   2.0f;
        }
        case Ease::IN_ELASTIC:
            return -std::pow(2.0f, 10.0f * t - 10.0f) *
                   std::sin((t * 10.0f - 10.75f) * ELASTIC_PERIOD);
        case Ease::OUT_ELASTIC:
            return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * ELASTIC_PERIOD) +
                   1.0f;
        case Ease::IN_OUT_ELASTIC:
            if (t < 0.5f) {
                return -(std::pow(2.0f, 20.0f * t - 10.0f) *
                         std::sin((20.0f * t - 11.125f) * ELASTIC_PERIOD_IN_OUT)) /
                       2.0f;
            }
            return std::pow(2.0f, -20.0f * t + 10.0f) *
                       std::sin((20.0f * t - 11.125f) * ELASTIC_PERIOD_IN_OUT) / 2.0f +
                   1.0f;
        case Ease::IN_BOUNCE: return 1.0f - OutBounce(1.0f - t);
        case Ease::OUT_BOUNCE: return OutBounce(t);
        case Ease::IN_OUT_BOUNCE:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    return t;
}

std::string_view EaseName(Ease ease) {
    return NAMES[static_cast<int>(ease)].name;
}

std::optional<Ease> EaseFromName(std::string_view name) {
    for (const NamedEase& n : NAMES) {
        if (EqualsIgnoreCase(n.name, name))
            return n.ease;
    }
    return std::nullopt;
}

float Easing::operator()(float t) const {
    if (curve)
        return curve->Evaluate(std::clamp(t, 0.0f, 1.0f));
    return Evaluate(named, t);
}

}  // namespace engine::tween
