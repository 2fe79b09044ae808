#include "game/ui/menus/wheel_text.h"

#include "engine/tween/tweens.h"
#include "engine/ui/label.h"
#include "game/ui/menus/menu_page.h"

namespace game::ui::menus {

WheelText::WheelText(std::string name, float size) : Element(std::move(name)) {
    SetMask(true);
    text = &page::AddLabel(*this, "text", size, glm::vec4(1.0f));
    altText = &page::AddLabel(*this, "altText", size, glm::vec4(1.0f));
    text->Stretch();
    altText->Stretch();
    Place();
}

WheelText::~WheelText() { roll.Kill(); }

void WheelText::UpdateKey(const std::string& key) {
    prevKey = curKey;
    curKey = key;
    Refresh();
}

void WheelText::Refresh() {
    text->SetText(page::Localized(prevKey));
    altText->SetText(page::Localized(curKey));
}

void WheelText::NextText() { Roll(1); }
void WheelText::PrevText() { Roll(-1); }

void WheelText::Roll(int towards) {
    roll.Kill();
    direction = towards;
    progress = 0.0f;
    Place();
    roll = engine::tween::FromTo<float>(0.0f, 1.0f, ROLL_SECONDS,
                                        [this](const float& u) {
                                            progress = u;
                                            Place();
                                        })
               .SetTimeMode(engine::tween::TimeMode::REAL);
}

void WheelText::Place() {
    // Forwards, the old line leaves upwards and the new one comes from below; backwards the
    // other way. Each line is its own height away from the middle at the ends of the roll.
    const float height = Size().y > 0.0f ? Size().y : 60.0f;
    const float shift = float(direction) * height * progress;
    text->SetOffsets({0.0f, shift}, {0.0f, shift});
    altText->SetOffsets({0.0f, shift - float(direction) * height},
                        {0.0f, shift - float(direction) * height});
    text->SetAlpha(1.0f - progress);
    altText->SetAlpha(progress);
}

}  // namespace game::ui::menus
