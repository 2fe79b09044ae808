/*
 * Draws the turning ring as separate dot images. The constructor creates the dots, places them
 * once and starts a looping tween, whose callback turns clock values into elapsed seconds for
 * Advance. Advance moves the angle, and Place works out every dot's position and opacity from it.
 */
#include "game/ui/menus/spinner.h"

#include <cmath>

#include "engine/tween/tweens.h"
#include "engine/ui/image.h"

namespace game::ui::menus {

namespace {
constexpr float PI = 3.14159265358979f;
}

Spinner::Spinner(std::string name, float diameterIn)
    : Element(std::move(name)), diameter(diameterIn) {
    SetSize({diameter, diameter});
    const float dot = diameter * 0.16f;
    for (int i = 0; i < DOTS; ++i) {
        auto& image = Add<engine::ui::Image>("SpinnerDot");
        image.SetAnchor({0.5f, 0.5f});
        image.SetSize({dot, dot});
        image.SetCornerRadius(dot * 0.5f);
        dots.push_back(&image);
    }
    Place();
    // A one-second clock looping for ever on real time; each pass hands over its seconds.
    clock = engine::tween::FromTo<float>(0.0f, 1.0f, 1.0f,
                                         [this](const float& t) {
                                             float step = t - lastClock;
                                             // A drop means the clock wrapped: from 0.98 to 0.02
                                             // gives -0.96, and adding 1 restores the true step of
                                             // 0.04.
                                             if (step < 0.0f)
                                                 step += 1.0f;
                                             lastClock = t;
                                             Advance(step);
                                         })
                .SetEase(engine::tween::Ease::LINEAR)
                .SetLoops(engine::tween::INFINITE_LOOPS)
                .SetTimeMode(engine::tween::TimeMode::REAL);
}

// The clock's callback captures this, so it must not outlive the spinner.
Spinner::~Spinner() { clock.Kill(); }

void Spinner::Advance(float seconds) {
    angle = std::fmod(angle + DEGREES_PER_SECOND * seconds, 360.0f);
    Place();
}

void Spinner::Place() {
    // Pulls the centres in by half a dot, so the dots' outer edges meet the diameter: 40.32 + 7.68
    // = 48 for a 96-unit spinner.
    const float radius = diameter * 0.5f - diameter * 0.08f;
    for (int i = 0; i < DOTS; ++i) {
        // Dot 0 is the bright head; the others trail behind it, counter-clockwise.
        const float degrees = angle + 90.0f + float(i) * 360.0f / float(DOTS);
        const float radians = degrees * PI / 180.0f;
        dots[i]->SetPosition({radius * std::cos(radians), radius * std::sin(radians)});
        dots[i]->SetColor(glm::vec4(1.0f, 1.0f, 1.0f, 1.0f - 0.85f * float(i) / float(DOTS)));
    }
}

}  // namespace game::ui::menus
