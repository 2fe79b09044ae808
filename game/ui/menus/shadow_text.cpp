/*
 * Pairs a label with a plate behind it and resizes the plate whenever UpdateText runs, which a
 * language change triggers. The constructor sets no text, so the owner calls UpdateText once the
 * element is on a canvas.
 */
#include "game/ui/menus/shadow_text.h"

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/localization/localization_manager.h"
#include "game/ui/menus/menu_page.h"

namespace game::ui::menus {

namespace {
constexpr glm::vec4 SHADOW_COLOR{0.0f, 0.0f, 0.0f, 0.35f};
}

ShadowText::ShadowText(std::string keyIn, std::string name, float size)
    : Element(std::move(name)), key(std::move(keyIn)) {
    shadow = &Add<engine::ui::Image>("shadow");
    shadow->SetAnchor({0.5f, 0.5f});
    shadow->SetColor(SHADOW_COLOR);
    shadow->SetSoftness(24.0f);
    shadow->SetCornerRadius(30.0f);
    baseText = &page::AddLabel(*this, "baseText", size, glm::vec4(1.0f));
    baseText->Stretch();
    if (auto* localization = localization::LocalizationManager::instance)
        languageChanged = localization->UpdateLanguage.Connect([this] { UpdateText(); });
}

ShadowText::~ShadowText() { languageChanged.Disconnect(); }

void ShadowText::UpdateText() {
    baseText->SetText(page::Localized(key));
    // Off a canvas the text is set but not measured, and the plate keeps its size.
    if (!GetCanvas())
        return;
    const glm::vec2 wanted = baseText->PreferredSize();
    // A text of 200 x 40 gets a plate of 270 x 77.
    shadow->SetSize({wanted.x + EXTRA_WIDTH, wanted.y + EXTRA_HEIGHT});
}

}  // namespace game::ui::menus
