/*
 * Draws the first-run gesture prompt from plain interface images and lets an animator move them.
 * The constructor builds the elements with alpha 0 and binds them to animation paths; Show and
 * Hide then choose the state to play and record what was asked for. The animator advances by
 * itself between those calls. A change of language sets the current instruction again through
 * RefreshText. Without an interface canvas no elements exist, and the calls only keep their
 * records.
 */
#include "game/ui/onboarding/onboarding_prompt.h"

#include "engine/anim/element_bindings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/localization/localization_manager.h"
#include "game/ui/widgets/interface_animation.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/safe_area.h"

namespace game::ui::onboarding {

namespace {

using engine::ui::Image;
using engine::ui::Label;
using game::ui::widgets::InterfaceCanvas;

// Canvas units from the safe area's bottom. The hand starts below the coin (a swipe up
// travels 520 units from there, across the coin); the text sits under the hand's start,
// clear of the result plate above it.
constexpr float HAND_BOTTOM = 520.0f;
constexpr float HAND_SIZE = 120.0f;
constexpr float TEXT_BOTTOM = 300.0f;
constexpr float TEXT_HEIGHT = 160.0f;
constexpr float TEXT_WIDTH = 960.0f;
constexpr float TEXT_SIZE = 54.0f;
constexpr float TRAIL_WIDTH = 70.0f;
constexpr glm::vec4 HAND_COLOR{1.0f, 1.0f, 1.0f, 0.6f};
constexpr glm::vec4 RING_COLOR{1.0f, 1.0f, 1.0f, 0.45f};
constexpr glm::vec4 TRAIL_COLOR{1.0f, 1.0f, 1.0f, 0.35f};
constexpr glm::vec4 TEXT_PLATE_COLOR{0.05f, 0.05f, 0.07f, 0.5f};

// Without a localization manager the key itself becomes the text.
std::string Localized(const std::string& key) {
    if (auto* localization = localization::LocalizationManager::instance)
        return localization->GetLocalizedValue(key);
    return key;
}

}  // namespace

OnboardingPrompt::OnboardingPrompt() {
    InterfaceCanvas* canvas = InterfaceCanvas::instance;
    // Leaving here keeps root and text null and animated false, which is why the other methods
    // test them before touching an element.
    if (!canvas)
        return;
    engine::ui::Element& area = canvas->Canvas().Root().Add<widgets::SafeArea>("OnboardingPrompt");
    // The prompt shows the gesture; the finger must still reach the scene under it.
    area.SetBlocksRaycasts(false);
    area.SetAlpha(0.0f);
    root = &area;

    // The trail grows upward from the hand's start; its bottom stays put.
    trail = &area.Add<Image>("OnboardingTrail");
    // Anchor and pivot both sit at the bottom centre, so a new height moves only the top edge: a
    // height of 200 covers 520 to 720. The starting height of 0 draws no trail.
    trail->SetAnchor({0.5f, 0.0f});
    trail->SetPivot({0.5f, 0.0f});
    trail->SetPosition({0.0f, HAND_BOTTOM});
    trail->SetSize({TRAIL_WIDTH, 0.0f});
    trail->SetColor(TRAIL_COLOR);
    trail->SetCornerRadius(TRAIL_WIDTH * 0.5f);
    trail->SetBlocksRaycasts(false);

    ring = &area.Add<Image>("OnboardingRing");
    ring->SetAnchor({0.5f, 0.0f});
    ring->SetPivot({0.5f, 0.5f});
    ring->SetPosition({0.0f, HAND_BOTTOM});
    ring->SetSize({HAND_SIZE, HAND_SIZE});
    ring->SetColor(RING_COLOR);
    ring->SetCornerRadius(HAND_SIZE);
    ring->SetBlocksRaycasts(false);

    hand = &area.Add<Image>("OnboardingHand");
    hand->SetAnchor({0.5f, 0.0f});
    hand->SetPivot({0.5f, 0.5f});
    hand->SetPosition({0.0f, HAND_BOTTOM});
    hand->SetSize({HAND_SIZE, HAND_SIZE});
    hand->SetColor(HAND_COLOR);
    hand->SetCornerRadius(HAND_SIZE);
    hand->SetBlocksRaycasts(false);

    textPlate = &area.Add<Image>("OnboardingTextPlate");
    Image& plate = *textPlate;
    plate.SetAnchor({0.5f, 0.0f});
    plate.SetPosition({0.0f, TEXT_BOTTOM});
    plate.SetSize({TEXT_WIDTH, TEXT_HEIGHT});
    plate.SetColor(TEXT_PLATE_COLOR);
    plate.SetCornerRadius(TEXT_HEIGHT * 0.5f);
    plate.SetBlocksRaycasts(false);
    text = &plate.Add<Label>(canvas->Text(), "OnboardingText");
    text->SetAnchor({0.5f, 0.5f});
    // The label is narrower than its plate, 960 - 80 = 880 units, so long lines stay off the
    // rounded ends.
    text->SetSize({TEXT_WIDTH - 80.0f, TEXT_HEIGHT});
    engine::ui::TextStyle style;
    style.size = TEXT_SIZE;
    text->SetStyle(style);
    text->SetBlocksRaycasts(false);

    const auto controller = widgets::InterfaceController("onboarding_prompt.json");
    // All five states must be in the controller, because Show plays whichever name it is given. If
    // the check fails, no controller is set and Show and Hide set the root's alpha themselves.
    animated = widgets::ControllerFits(
        *controller, "OnboardingPrompt",
        {"Hidden", "SwipeUp", "Tap", "SwipeDown", "OnboardingFinished"}, {});
    animation.SetOwnerName("the onboarding prompt");
    if (animated) {
        engine::anim::BindElement(animation, "", area);
        engine::anim::BindElement(animation, "hand/", *hand);
        engine::anim::BindElement(animation, "ring/", *ring);
        engine::anim::BindElement(animation, "trail/", *trail);
        engine::anim::BindElement(animation, "text/", plate);
        // The ring rides with the hand.
        animation.Bind("hand/offset.y", [this](float y) {
            // The animated offset counts from the resting place, not from the safe area's bottom:
            // 0 leaves both centres at 520, and 100 puts them at 620.
            hand->SetPosition({0.0f, HAND_BOTTOM + y});
            ring->SetPosition({0.0f, HAND_BOTTOM + y});
        });
        animation.SetController(controller);
        animation.StartAutoAdvance();
    }
    if (auto* localization = localization::LocalizationManager::instance)
        languageChanged = localization->UpdateLanguage.Connect([this] { RefreshText(); });
}

OnboardingPrompt::~OnboardingPrompt() {
    // The language callback and the bindings reach this object and its elements through plain
    // pointers. Both are silenced before the root is destroyed, so nothing writes to an element
    // that is gone.
    languageChanged.Disconnect();
    animation.StopAutoAdvance();
    animation.SetController(nullptr);
    if (root && InterfaceCanvas::instance)
        InterfaceCanvas::instance->Canvas().Root().Destroy(*root);
}

void OnboardingPrompt::Show(const std::string& state, const std::string& textKey) {
    // Recorded before the test for a root, so shown(), state() and textKey() answer correctly even
    // when nothing is drawn.
    isShown = true;
    shownState = state;
    shownKey = textKey;
    if (!root)
        return;
    root->SetVisible(true);
    // The instruction fades in with the prompt's first moments.
    if (textPlate)
        textPlate->SetAlpha(0.0f);
    RefreshText();
    if (!animated) {
        root->SetAlpha(1.0f);
        return;
    }
    animation.Play(state);
    // Advancing by zero applies the state's first pose now, so the previous state's last pose is
    // not left standing until the next advance.
    animation.Advance(0.0f);
}

void OnboardingPrompt::Hide() {
    // The state and key of the last Show are kept; only the shown flag changes.
    isShown = false;
    if (!root)
        return;
    if (animated) {
        // The animator keeps running while hidden, so it has to leave the gesture's loop. The
        // alpha is set after this, so that it has the last word over the pose just applied.
        animation.Play("Hidden");
        animation.Advance(0.0f);
    }
    root->SetAlpha(0.0f);
    root->SetVisible(false);
}

void OnboardingPrompt::RefreshText() {
    // Before the first Show there is no key, and a language change leaves the label alone. After
    // Hide the key remains, so the hidden text still follows the language.
    if (text && !shownKey.empty())
        text->SetText(Localized(shownKey));
}

}  // namespace game::ui::onboarding
