#pragma once
// The interface's scroll view: engine/ui's, with a mouse wheel that glides to where its
// steps lead instead of jumping there (several quick steps add up into one glide). Drag,
// inertia and the rubber-band ends are the engine view's. The owner calls Tick every frame
// on real time, so a paused game still scrolls its lists.

#include <string>

#include "engine/ui/scroll_view.h"

namespace game::ui::widgets {

class SmoothScrollView : public engine::ui::ScrollView {
  public:
    /// Seconds in which a wheel glide covers about 95 % of its way.
    static constexpr float wheelGlideSeconds = 0.15f;

    explicit SmoothScrollView(std::string name = {}, engine::ui::ScrollSettings settings = {});

    /// Advances the engine view's glide and spring, then the wheel's glide.
    void Tick(float dt);
    /// Where the wheel's glide is heading (the offset when none runs).
    bool IsWheelGliding() const { return wheelGliding; }
    float WheelTarget() const { return wheelTarget; }

  protected:
    void OnPointer(const engine::ui::PointerEvent& event) override;

  private:
    bool wheelGliding = false;
    float wheelTarget = 0.0f;
};

}  // namespace game::ui::widgets
