#include "game/ui/menus/flip_result_view.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/anim/element_bindings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/localization/localization_manager.h"
#include "game/tuning/tuning.h"
#include "game/ui/menus/flip_result.h"
#include "game/ui/widgets/interface_animation.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/safe_area.h"

namespace game::ui::menus {

namespace {

using engine::ui::Image;
using engine::ui::Label;
using game::ui::widgets::InterfaceCanvas;

// From the safe area's bottom to the plate's centre: below the coin, clear of the history
// list that opens under the bar at the top.
constexpr float BOTTOM = 560.0f;
constexpr float PLATE_HEIGHT = 160.0f;
constexpr float TEXT_SIZE = 104.0f;
constexpr glm::vec4 PLATE_COLOR{0.05f, 0.05f, 0.07f, 0.55f};
// The plate keeps this far from the safe area's sides; a longer word shrinks to fit.
constexpr float SIDE_MARGIN = 40.0f;

// The word without the line breaks a translator may have put in the cell.
std::string Word(const char* key) {
    std::string word = key;
    if (auto* localization = localization::LocalizationManager::instance)
        word = localization->GetLocalizedValue(key);
    std::erase(word, '\r');
    std::erase(word, '\n');
    return word;
}

}  // namespace

void FlipResultView::ApplyTuning(const tuning::Tuning& tuning) {
    tuning.Apply("padding", padding);
}

void FlipResultView::SetController(std::shared_ptr<const engine::anim::AnimatorController> c) {
    TOSSMERE_ASSERT(!root, "FlipResultView::SetController: set it before the view starts");
    controller = std::move(c);
}

void FlipResultView::Start() {
    result = GetComponent<FlipResult>();
    TOSSMERE_ASSERT(result != nullptr,
                    "FlipResultView: add it to the object that holds the FlipResult it shows");
    InterfaceCanvas* canvas = InterfaceCanvas::instance;
    TOSSMERE_ASSERT(canvas != nullptr,
                    "FlipResultView: the scene needs an InterfaceCanvas for the label to draw on");
    if (!result || !canvas)
        return;

    engine::ui::Element& area = canvas->Canvas().Root().Add<widgets::SafeArea>("FlipResult");
    area.SetBlocksRaycasts(false);
    area.SetAlpha(0.0f);
    area.SetVisible(false);
    root = &area;

    plate = &area.Add<Image>("FlipResultPlate");
    plate->SetAnchor({0.5f, 0.0f});
    plate->SetPosition({0.0f, BOTTOM});
    plate->SetSize({padding, PLATE_HEIGHT});
    plate->SetColor(PLATE_COLOR);
    plate->SetCornerRadius(PLATE_HEIGHT * 0.5f);

    text = &plate->Add<Label>(canvas->Text(), "FlipResultText");
    text->SetAnchor({0.5f, 0.5f});
    text->SetSize({1000.0f, PLATE_HEIGHT});
    engine::ui::TextStyle style;
    style.size = TEXT_SIZE;
    style.wrap = false;
    text->SetStyle(style);

    if (auto* localization = localization::LocalizationManager::instance)
        languageChanged = localization->UpdateLanguage.Connect([this] { textStale = true; });
    if (!controller)
        controller = widgets::InterfaceController("result_plate.json");
    animated = widgets::ControllerFits(*controller, "FlipResultView",
                                       {"hidden", "revealing", "shown", "hiding"}, {"shown"});
    animation.SetOwnerName("the result plate");
    if (animated) {
        engine::anim::BindElement(animation, "", area);
        engine::anim::BindElement(animation, "plate/", *plate);
        // A share of the full width, so the data need not know how long the word is.
        animation.Bind("plate/width", [this](float share) {
            plate->SetSize({share * FullWidth(), PLATE_HEIGHT});
        });
        animation.SetController(controller);
        animation.StartAutoAdvance();
    }
    RefreshText();
    UpdateTextWidth();
    Update();
}

void FlipResultView::OnDestroy() {
    animation.StopAutoAdvance();
    animation.SetController(nullptr);
    if (root && InterfaceCanvas::instance)
        InterfaceCanvas::instance->Canvas().Root().Destroy(*root);
    root = nullptr;
    plate = nullptr;
    text = nullptr;
}

void FlipResultView::Update() {
    if (!result || !root)
        return;
    if (textStale || shownKey != result->resultKey)
        RefreshText();
    if (result->isRevealed != shown) {
        if (result->isRevealed)
            Reveal();
        else
            Hide();
    }
}

void FlipResultView::RefreshText() {
    shownKey = result->resultKey;
    textStale = false;
    text->SetText(Word(shownKey));
    // A language change while the word is up re-fits the plate at once.
    if (shown && (!animated || animation.IsInState("shown"))) {
        UpdateTextWidth();
        plate->SetSize({FullWidth(), PLATE_HEIGHT});
    }
}

float FlipResultView::MaxTextWidth() const {
    const engine::ui::Canvas* canvas = root->GetCanvas();
    if (!canvas || canvas->ScaleFactor() <= 0.0f)
        return 0.0f;
    const float area = canvas->SafeArea().Width() / canvas->ScaleFactor();
    return std::max(area - 2.0f * SIDE_MARGIN - padding, PLATE_HEIGHT);
}

void FlipResultView::UpdateTextWidth() {
    if (!text->GetCanvas())
        return;
    // The label's box is the widest the plate may grow inside the safe area: a word longer
    // than that is drawn smaller (the label shrinks a line to its box), so neither the plate
    // nor the word ever runs off the screen, on any screen and in any language.
    const float maxWidth = MaxTextWidth();
    text->SetSize({maxWidth, PLATE_HEIGHT});
    text->GetCanvas()->Update();
    textWidth = std::min(text->PreferredSize().x, maxWidth);
}

void FlipResultView::Reveal() {
    shown = true;
    UpdateTextWidth();
    if (!animated) {
        root->SetVisible(true);
        root->SetAlpha(1.0f);
        plate->SetSize({FullWidth(), PLATE_HEIGHT});
        return;
    }
    animation.SetBool("shown", true);
    animation.Advance(0.0f);
}

void FlipResultView::Hide() {
    shown = false;
    UpdateTextWidth();
    if (!animated) {
        root->SetAlpha(0.0f);
        root->SetVisible(false);
        return;
    }
    animation.SetBool("shown", false);
    animation.Advance(0.0f);
}

}  // namespace game::ui::menus
