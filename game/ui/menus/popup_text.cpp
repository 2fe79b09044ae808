/*
 * Shows one message bubble at a time, driven by a single clock, elapsed, where a negative value
 * means hidden. StartPopup fills and measures the plate and sets the clock to zero, Update
 * advances it by unscaled time, and Apply derives visibility and alpha from it. The plate is built
 * once in Start and reused; without an interface canvas there is none, and StartPopup then only
 * stores the key.
 */
#include "game/ui/menus/popup_text.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/localization/localization_manager.h"
#include "game/ui/menus/menu_page.h"
#include "game/ui/widgets/interface_canvas.h"

namespace game::ui::menus {

namespace {
constexpr glm::vec4 PLATE_COLOR{0.12f, 0.12f, 0.13f, 0.88f};
constexpr float BOTTOM = 300.0f;
// The bubble grows from this scale as it fades in.
constexpr float START_SCALE = 0.9f;
}  // namespace

void PopupText::Start() {
    widgets::InterfaceCanvas* canvas = widgets::InterfaceCanvas::instance;
    if (!canvas)
        return;
    bg = &canvas->Canvas().Root().Add<engine::ui::Image>("PopupTextBG");
    bg->SetAnchor({0.5f, 0.0f});
    bg->SetPivot({0.5f, 0.0f});
    bg->SetPosition({0.0f, BOTTOM});
    bg->SetSize({400.0f, HEIGHT});
    bg->SetColor(PLATE_COLOR);
    bg->SetCornerRadius(HEIGHT * 0.5f);
    bg->SetBlocksRaycasts(false);
    bg->SetVisible(false);
    message = &page::AddLabel(*bg, "PopupTextMessage", TEXT_SIZE, glm::vec4(1.0f));
    message->Stretch();
    // A language change during a message shows it again in the new language, with the plate
    // remeasured and the time starting over.
    if (auto* localization = localization::LocalizationManager::instance)
        languageChanged = localization->UpdateLanguage.Connect([this] {
            if (IsShowing())
                StartPopup(msgKey);
        });
}

void PopupText::OnDestroy() {
    // The handler captures this, so it must not outlive the object.
    languageChanged.Disconnect();
    if (bg && widgets::InterfaceCanvas::instance)
        widgets::InterfaceCanvas::instance->Canvas().Root().Destroy(*bg);
    bg = nullptr;
    message = nullptr;
}

void PopupText::StartPopup(const std::string& key) {
    // From the language handler key is msgKey itself, which is harmless: assigning a string to
    // itself leaves it as it was.
    msgKey = key;
    if (!message)
        return;
    // Over every page opened since it was made.
    if (engine::ui::Element* parent = bg->Parent())
        bg->SetSiblingIndex(parent->ChildCount() - 1);
    message->SetText(page::Localized(key));
    // Measured at once (the layout pass the plate's width depends on), so a longer message
    // widens the plate before its first frame.
    const float width = message->PreferredSize().x;
    bg->SetSize({width + padding, HEIGHT});
    engine::core::LogInfo("detected width: " + std::to_string(width));
    elapsed = 0.0f;
    Apply();
}

void PopupText::Update() {
    if (!IsShowing())
        return;
    elapsed += engine::core::Time::unscaledDeltaTime();
    // The whole run is 0.2 + 1.6 + 0.35 = 2.15 seconds; the Apply below then hides the plate.
    if (elapsed >= FADE_IN + HOLD + FADE_OUT)
        elapsed = -1.0f;
    Apply();
}

void PopupText::Apply() {
    if (!bg)
        return;
    bg->SetVisible(IsShowing());
    if (!IsShowing())
        return;
    // Alpha is 0.5 at 0.1 s, 1 from 0.2 s to 1.8 s, and 0.5 again at 1.975 s.
    float alpha = 1.0f;
    if (elapsed < FADE_IN)
        alpha = elapsed / FADE_IN;
    else if (elapsed > FADE_IN + HOLD)
        alpha = 1.0f - (elapsed - FADE_IN - HOLD) / FADE_OUT;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    bg->SetAlpha(alpha);
    const float grow = START_SCALE + (1.0f - START_SCALE) * std::min(1.0f, elapsed / FADE_IN);
    bg->SetPosition({0.0f, BOTTOM + (1.0f - grow) * HEIGHT * 0.5f});
}

}  // namespace game::ui::menus
