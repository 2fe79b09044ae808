/*
 * Builds the environment chooser's overlay on the interface canvas and keeps its two names and
 * four arrows in step with the game. Awake builds the element tree once, hidden, and connects to
 * the flip and content signals; Start fills in the current names and follows the language. A press
 * only goes out to the MenuController: the name on a wheel changes when a content signal brings
 * the new key back, and a step stored beforehand decides which way it rolls. The canvas owns the
 * elements, so the pointers held here are plain references that OnDestroy clears.
 */
#include "game/ui/menus/env_view.h"

#include "engine/core/assert.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/content/content_events.h"
#include "game/content/environment_picker.h"
#include "game/flip/flip_events.h"
#include "game/localization/localization_manager.h"
#include "game/ui/menus/menu_controller.h"
#include "game/ui/menus/wheel_text.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/safe_area.h"

namespace game::ui::menus {

using engine::ui::Element;
using engine::ui::Label;
using widgets::StandardButton;

namespace {

// Canvas units of the 1080 x 1920 reference screen.
constexpr glm::vec2 ARROW_SIZE{128.0f, 128.0f};
constexpr float ARROW_MARGIN = 24.0f;
constexpr float ARROW_TEXT_SIZE = 96.0f;
constexpr float ENV_TEXT_TOP = 170.0f;
constexpr float ENV_TEXT_SIZE = 72.0f;
// Both names sit above the coin, which the chooser's camera shows low on the screen.
constexpr float FLOOR_ROW_TOP = 330.0f;
constexpr float FLOOR_ROW_WIDTH = 760.0f;
constexpr float FLOOR_TEXT_SIZE = 56.0f;
constexpr glm::vec3 ARROW_COLOR{0.1f, 0.1f, 0.12f};
constexpr glm::vec4 TEXT_COLOR{1.0f};
// A dark pill behind the floor's name keeps it legible over a bright floor.
constexpr glm::vec4 PILL_COLOR{0.05f, 0.05f, 0.06f, 0.45f};

// Makes a round arrow button under parent, which owns it. The canvas instance must exist, as its
// text layouter is used unchecked; Build returns early without one. The label gets its style here
// but no character: ApplyDirection sets that, since it depends on the reading direction.
StandardButton& AddArrow(Element& parent, const std::string& name, std::function<void()> pressed) {
    auto& arrow = parent.Add<StandardButton>(name, StandardButton::Kind::ARROW,
                                             StandardButton::Preset::MORE_OPAQUE);
    arrow.SetSize(ARROW_SIZE);
    arrow.SetBackgroundColor(ARROW_COLOR);
    arrow.Background().SetCornerRadius(ARROW_SIZE.x * 0.5f);
    arrow.AddClickListener(std::move(pressed));
    // Keep this label the button's last child: ApplyDirection finds it by that position and casts
    // it without a check.
    Label& mark = arrow.Add<Label>(widgets::InterfaceCanvas::instance->Text(), "Arrow");
    mark.Stretch();
    engine::ui::TextStyle style;
    style.size = ARROW_TEXT_SIZE;
    style.color = TEXT_COLOR;
    style.wrap = false;
    mark.SetStyle(style);
    return arrow;
}

// Using one value for anchor and pivot measures position from the parent's edge to the element's
// matching edge. With anchor x 0 and position x 24 the left edge sits 24 units inside the parent's
// left; with anchor x 1 and position x -24 the right edge mirrors it.
void Place(Element& element, glm::vec2 anchor, glm::vec2 position) {
    element.SetAnchor(anchor);
    element.SetPivot(anchor);
    element.SetPosition(position);
}

}  // namespace

void EnvView::Awake() {
    Build();
    // Entering ENV shows the view and a change to any other state hides it.
    viewChanged = game::flip::FlipEvents().viewChanged.Connect(
        [this](game::flip::GameState, game::flip::GameState to) {
            Show(to == game::flip::GameState::ENV);
        });
    auto& content = game::content::ContentEvents();
    envChanged = content.environmentChanged.Connect([this](const std::string& key) {
        UpdateEnvText(key);
    });
    floorChanged = content.floorChanged.Connect([this](const std::string& key) {
        UpdateFloorText(key);
    });
}

void EnvView::Start() {
    // The localization manager may wake after the interface: its language is known by now.
    if (auto* localization = localization::LocalizationManager::instance)
        languageChanged = localization->UpdateLanguage.Connect([this] { Localize(); });
    // The signals report only later changes, so the names already current are read once here.
    if (auto* picker = game::content::EnvironmentPicker::instance) {
        UpdateEnvText(picker->CurrentEnvironment().name);
        UpdateFloorText(picker->CurrentFloor().name);
    }
    Localize();
    // Drawn over the flip view's own texts.
    if (root && root->Parent())
        root->SetSiblingIndex(root->Parent()->ChildCount() - 1);
}

// Destroying the root takes the whole tree with it. If the canvas has already gone, only the
// pointers are dropped.
void EnvView::OnDestroy() {
    if (root && widgets::InterfaceCanvas::instance)
        widgets::InterfaceCanvas::instance->Canvas().Root().Destroy(*root);
    root = nullptr;
    envText = floorText = nullptr;
    envWheel = floorWheel = nullptr;
    prevEnvButton = nextEnvButton = prevFloorButton = nextFloorButton = nullptr;
}

void EnvView::Build() {
    widgets::InterfaceCanvas* canvas = widgets::InterfaceCanvas::instance;
    TOSSMERE_ASSERT(canvas != nullptr,
                    "EnvView draws on the InterfaceCanvas: add the canvas to the Interface "
                    "object before the EnvView");
    if (!canvas)
        return;
    // Looked up at each press instead of captured once, so the controller may appear after this
    // view or be gone by then; a press then does nothing.
    auto menu = [] { return MenuController::instance; };
    Element& view = canvas->Canvas().Root().Add<Element>("EnvView");
    view.Stretch();
    root = &view;
    // The surroundings' arrows keep to the middle of the whole screen, not of the safe area,
    // so they sit level with the coin whatever the notch.
    prevEnvButton = &AddArrow(view, "PrevEnv", [menu] {
        if (MenuController* m = menu())
            m->PrevEnv();
    });
    nextEnvButton = &AddArrow(view, "NextEnv", [menu] {
        if (MenuController* m = menu())
            m->NextEnv();
    });
    Element& safe = view.Add<widgets::SafeArea>("EnvSafeArea");
    envWheel = &safe.Add<WheelText>("EnvText", ENV_TEXT_SIZE);
    envWheel->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    envWheel->SetPivot({0.5f, 1.0f});
    // Both anchors lie on the safe area's top edge, so these offsets give the height: from -170
    // down to -170 - 72 * 1.6 = -285.2, which leaves 44.8 units above the floor row at -330.
    envWheel->SetOffsets({ARROW_MARGIN, -ENV_TEXT_TOP - ENV_TEXT_SIZE * 1.6f},
                         {-ARROW_MARGIN, -ENV_TEXT_TOP});
    envText = envWheel->altText;
    auto& row = safe.Add<engine::ui::Image>("FloorRow");
    row.SetAnchor({0.5f, 1.0f});
    row.SetPivot({0.5f, 1.0f});
    row.SetPosition({0.0f, -FLOOR_ROW_TOP});
    // As tall as an arrow, so the floor's arrows fill the pill's ends and its corner radius of 64
    // matches theirs.
    row.SetSize({FLOOR_ROW_WIDTH, ARROW_SIZE.y});
    row.SetColor(PILL_COLOR);
    row.SetCornerRadius(ARROW_SIZE.y * 0.5f);
    floorRow = &row;
    floorWheel = &row.Add<WheelText>("FloorText", FLOOR_TEXT_SIZE);
    floorWheel->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // Leaves an arrow's width free on either side: 760 - 2 * 128 = 504 units for the floor's name.
    floorWheel->SetOffsets({ARROW_SIZE.x, 0.0f}, {-ARROW_SIZE.x, 0.0f});
    floorText = floorWheel->altText;
    prevFloorButton = &AddArrow(row, "PrevFloor", [menu] {
        if (MenuController* m = menu())
            m->PrevFloor();
    });
    nextFloorButton = &AddArrow(row, "NextFloor", [menu] {
        if (MenuController* m = menu())
            m->NextFloor();
    });
    ApplyDirection();
    view.SetVisible(false);
}

// Sets every position and arrow character afresh, so it can run again after each language change.
// All four buttons must exist; Localize makes sure by testing root.
void EnvView::ApplyDirection() {
    const bool rtl = widgets::InterfaceCanvas::RightToLeft();
    // "Next" lies in the reading direction.
    StandardButton* start = rtl ? nextEnvButton : prevEnvButton;
    StandardButton* end = rtl ? prevEnvButton : nextEnvButton;
    Place(*start, {0.0f, 0.5f}, {ARROW_MARGIN, 0.0f});
    Place(*end, {1.0f, 0.5f}, {-ARROW_MARGIN, 0.0f});
    Place(rtl ? *nextFloorButton : *prevFloorButton, {0.0f, 0.5f}, {0.0f, 0.0f});
    Place(rtl ? *prevFloorButton : *nextFloorButton, {1.0f, 0.5f}, {0.0f, 0.0f});
    for (StandardButton* arrow : {prevEnvButton, nextEnvButton, prevFloorButton, nextFloorButton}) {
        // Left to right, a previous arrow gives true != false and points left; right to left it
        // gives true != true and points right, matching the side it has moved to.
        const bool pointsLeft = (arrow == prevEnvButton || arrow == prevFloorButton) != rtl;
        static_cast<Label&>(arrow->Child(arrow->ChildCount() - 1))
            .SetText(pointsLeft ? "\u2039" : "\u203A");
    }
}

void EnvView::Show(bool shown) {
    if (root)
        root->SetVisible(shown);
}

bool EnvView::IsShown() const { return root && root->IsVisible(); }

namespace {
// A new name rolls in from the side of the player's step; a name that changes without a
// step (the first load, a catalogue reload) just shows.
void Roll(WheelText* wheel, const std::string& key, int& pendingStep) {
    if (!wheel)
        return;
    // The same key again, as after a reload, must not roll the name.
    if (key == wheel->curKey) {
        wheel->Refresh();
        return;
    }
    wheel->UpdateKey(key);
    if (pendingStep > 0)
        wheel->NextText();
    else if (pendingStep < 0)
        wheel->PrevText();
    // The step is used up by this change; left set, it would make a later change without a step
    // roll too.
    pendingStep = 0;
}
}  // namespace

void EnvView::UpdateEnvText(const std::string& key) {
    envKey = key;
    Roll(envWheel, key, pendingEnvStep);
}

void EnvView::UpdateFloorText(const std::string& key) {
    floorKey = key;
    Roll(floorWheel, key, pendingFloorStep);
}

void EnvView::Localize() {
    if (envWheel)
        envWheel->Refresh();
    if (floorWheel)
        floorWheel->Refresh();
    if (root)
        ApplyDirection();
}

}  // namespace game::ui::menus
