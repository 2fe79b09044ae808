#pragma once
// The busy indicator: a ring of dots whose bright end turns clockwise at 280 degrees a
// second of real time (it keeps turning while the game is paused or slowed).

#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "engine/ui/element.h"

namespace engine::ui {
class Image;
}

namespace game::ui::menus {

class Spinner : public engine::ui::Element {
  public:
    explicit Spinner(std::string name = {}, float diameter = 96.0f);
    ~Spinner() override;

    /// Degrees per second, negative: clockwise.
    static constexpr float DEGREES_PER_SECOND = -280.0f;
    static constexpr int DOTS = 10;

    /// Turns it by seconds of real time (its own clock calls this every frame).
    void Advance(float seconds);
    /// Its angle in degrees, counter-clockwise from the top (decreasing as it turns).
    float Angle() const { return angle; }
    const std::vector<engine::ui::Image*>& Dots() const { return dots; }

  private:
    void Place();
    float angle = 0.0f;
    float diameter = 96.0f;
    float lastClock = 0.0f;
    std::vector<engine::ui::Image*> dots;
    engine::tween::Tween clock;
};

}  // namespace game::ui::menus
