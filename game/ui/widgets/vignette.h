#pragma once
// The darkening image that fades in behind menus. It never catches touches: blocking is the
// underlay's job. Hide leaves it shown but fully transparent, and a Show during the fade out
// turns back from the alpha it had reached.

#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/image.h"

namespace game::ui::widgets {

class Vignette : public engine::ui::Image {
  public:
    /// Stretched over its parent, black, transparent.
    explicit Vignette(std::string name = {});
    ~Vignette() override;

    void Show();
    void Hide();
    /// The image's alpha now.
    float ImageAlpha() const { return Color().a; }

    static constexpr float SHOW_SECONDS = 0.26f;
    static constexpr float HIDE_SECONDS = 0.24f;

  private:
    void FadeTo(float alpha, float seconds);
    engine::tween::Tween fade;
};

}  // namespace game::ui::widgets
