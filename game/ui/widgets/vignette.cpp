#include "game/ui/widgets/vignette.h"

#include "engine/tween/tweens.h"

namespace game::ui::widgets {

namespace tween = engine::tween;

Vignette::Vignette(std::string name) : Image(std::move(name)) {
    Stretch();
    SetColor({0.0f, 0.0f, 0.0f, 0.0f});
}

Vignette::~Vignette() { fade.Kill(); }

void Vignette::FadeTo(float alpha, float seconds) {
    fade.Kill();
    fade = tween::To<float>([this] { return Color().a; },
                            [this](const float& a) {
                                glm::vec4 c = Color();
                                c.a = a;
                                SetColor(c);
                            },
                            alpha, seconds);
}

void Vignette::Show() {
    SetVisible(true);
    FadeTo(1.0f, SHOW_SECONDS);
}

void Vignette::Hide() { FadeTo(0.0f, HIDE_SECONDS); }

}  // namespace game::ui::widgets
