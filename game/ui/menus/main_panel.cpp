/*
 * Builds the menu's main and options pages with their shared backdrop, and ties the switches to
 * the stored settings and to the running flip, audio and graphics objects. Awake creates the
 * elements under one root on the InterfaceCanvas; other components then hand their pages over
 * through HostPage. A tap on a switch runs its row's handler, which passes the value to the
 * running component, to GameData or to both. Start and Initialize go the other way and bring the
 * switches to the stored levels, so both need the elements Build made. Labels are recorded with
 * their keys, which lets a language change set their texts again and mirror the rows.
 */
#include "game/ui/menus/main_panel.h"

#include <utility>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_system.h"
#include "engine/core/assert.h"
#include "engine/input/input.h"
#include "engine/ui/label.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "game/flip/coin_audio.h"
#include "game/flip/coin_camera.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/fast_forward.h"
#include "game/flip/haptics_manager.h"
#include "game/flip/swipe_manager.h"
#include "game/graphics/graphics_detect.h"
#include "game/localization/localization_manager.h"
#include "game/state/game_data.h"
#include "game/ui/menus/menu_audio.h"
#include "game/ui/menus/menu_controller.h"
#include "game/ui/menus/menu_page.h"
#include "game/ui/menus/menu_state.h"
#include "game/ui/menus/tossmere_title.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/master_button.h"
#include "game/ui/widgets/safe_area.h"
#include "game/ui/widgets/toggle_switcher.h"
#include "game/ui/widgets/ui_panel.h"
#include "game/ui/widgets/underlay.h"
#include "game/ui/widgets/vignette.h"

// [SECTION] layout constants
// [SECTION] building the pages
// [SECTION] switch handlers
// [SECTION] start-up

namespace game::ui::menus {

using engine::ui::Element;
using engine::ui::Label;
using game::state::GameData;
using widgets::StandardButton;
using widgets::ToggleSwitcher;

namespace {

// [SECTION] layout constants, in canvas units of the 1080 x 1920 reference screen.
constexpr float LIST_WIDTH = 880.0f;
constexpr float ROW_HEIGHT = 128.0f;
constexpr float ROW_SPACING = 22.0f;
constexpr float TITLE_TOP = 150.0f;
constexpr float TITLE_HEIGHT = 150.0f;
constexpr float TITLE_SIZE = 84.0f;
constexpr float LIST_TOP = 360.0f;
constexpr float ROW_TEXT_SIZE = 46.0f;
constexpr float SWITCH_TEXT_SIZE = 34.0f;
constexpr glm::vec2 SWITCH_SIZE{230.0f, 92.0f};
constexpr float ROW_PADDING = 36.0f;
constexpr float VERSION_SIZE = 32.0f;
constexpr float VERSION_BOTTOM = 40.0f;
constexpr glm::vec2 MASTER_SIZE{page::CORNER_BUTTON_SIZE, page::CORNER_BUTTON_SIZE};
constexpr float HELP_SIZE = 76.0f;
constexpr float HELP_TEXT_SIZE = 44.0f;
constexpr float MASTER_MARGIN = page::CORNER_BUTTON_MARGIN;
// The vignette's darkest: the blurred scene still shows through behind the pages.
constexpr float VIGNETTE_STRENGTH = 0.62f;
// The underlay adds a lighter shade of its own under the pages (over the vignette's): the
// two together keep white page text readable over a bright sky.
constexpr glm::vec4 UNDERLAY_SHADE{0.02f, 0.03f, 0.05f, 0.22f};
constexpr float UNDERLAY_FADE_SECONDS = 0.25f;
constexpr glm::vec4 TEXT_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 DIM_TEXT_COLOR{1.0f, 1.0f, 1.0f, 0.6f};
constexpr glm::vec3 ROW_COLOR{0.16f, 0.17f, 0.2f};
constexpr glm::vec3 BUTTON_COLOR{0.26f, 0.28f, 0.33f};
constexpr glm::vec4 OFF_COLOR{0.42f, 0.43f, 0.46f, 1.0f};
constexpr glm::vec4 ON_COLOR{0.176f, 0.792f, 0.329f, 1.0f};
constexpr glm::vec4 LOW_COLOR{0.85f, 0.55f, 0.2f, 1.0f};
constexpr glm::vec4 HIGH_COLOR{0.176f, 0.666f, 0.792f, 1.0f};
// The mixer's master while the sound is on and off (decibels).
constexpr const char* MASTER_PARAMETER = MenuAudio::MASTER_PARAMETER;
constexpr float MASTER_ON_DB = 0.0f;
constexpr float MASTER_OFF_DB = -80.0f;

// Without a localization manager the key itself is shown. Labels built in Awake may begin that
// way; Start sets them again through Localize.
std::string Localized(const std::string& key) {
    if (auto* localization = localization::LocalizationManager::instance)
        return localization->GetLocalizedValue(key);
    return key;
}

// An off/on switch is grey then green; a switch over levels runs from amber to blue.
std::vector<widgets::ToggleLevel> Levels(const std::vector<std::string>& keys, bool onOff) {
    std::vector<widgets::ToggleLevel> levels;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // t goes from 0 at the first level to 1 at the last: three keys give 0, 0.5 and 1. A
        // single key would divide zero by zero, so it gets 1 and with it the last colour.
        const float t = keys.size() > 1 ? float(i) / float(keys.size() - 1) : 1.0f;
        const glm::vec4 color = onOff ? (i == 0 ? OFF_COLOR : ON_COLOR)
                                      : LOW_COLOR + (HIGH_COLOR - LOW_COLOR) * t;
        levels.push_back({keys[i], color});
    }
    return levels;
}

// Null stands both for no controller and for a controller without the component, so callers need
// one test.
game::flip::FastForward* FastForwardOfController() {
    auto* controller = game::flip::CoinSceneManager::instance;
    return controller ? controller->GetComponent<game::flip::FastForward>() : nullptr;
}

}  // namespace

MainPanel::MainPanel() = default;
MainPanel::~MainPanel() = default;

// [SECTION] building the pages

void MainPanel::Awake() { Build(); }

// The language connection and the fade are ended first, because both call back into elements
// destroyed below. Without a canvas nothing is destroyed here, but the pointers are still cleared.
void MainPanel::OnDestroy() {
    languageChanged.Disconnect();
    underlayFade.Kill();
    if (root && widgets::InterfaceCanvas::instance) {
        // The hosted pages belong to their own components, which may go after this one:
        // they go back to the canvas's root rather than down with the menus.
        engine::ui::Element& canvasRoot = widgets::InterfaceCanvas::instance->Canvas().Root();
        // Takes child 0 each time because Remove shortens the list; a rising index would skip
        // pages. This must be finished before Destroy, which takes root down with whatever is
        // still under it.
        while (pageHost && pageHost->ChildCount() > 0)
            canvasRoot.Adopt(pageHost->Remove(pageHost->Child(0)));
        canvasRoot.Destroy(*root);
    }
    // Null pointers are what SetUnderlayActive, UnderlayShade and ApplyDirection test, so a late
    // call finds them and leaves these elements alone.
    root = nullptr;
    mainPage = optionsPage = nullptr;
    masterButton = nullptr;
    vignette = nullptr;
    menuUnderlay = nullptr;
    underlayShade = nullptr;
    titleHolder = nullptr;
    pageHost = nullptr;
}

// Moves a page from its present parent to pageHost: Remove hands the element over and Adopt takes
// it, so it is not rebuilt. Hosting the same page twice returns early. The plain tests beside the
// asserts keep null from being used if execution goes on past an assert.
void MainPanel::HostPage(Element& pageRoot) {
    TOSSMERE_ASSERT(pageHost != nullptr,
                    "MainPanel::HostPage before the MainPanel woke: host pages from Start");
    if (!pageHost || pageRoot.Parent() == pageHost)
        return;
    Element* parent = pageRoot.Parent();
    TOSSMERE_ASSERT(parent != nullptr, "MainPanel::HostPage: build the page on the canvas first");
    if (!parent)
        return;
    pageHost->Adopt(parent->Remove(pageRoot));
}

void MainPanel::SetUnderlayActive(bool active, bool instant) {
    if (!menuUnderlay || !underlayShade)
        return;
    // A fade still running would keep writing its own shade over the new one, or over the value an
    // instant change sets.
    underlayFade.Kill();
    // It takes touches from the moment a menu opens, and lets them through as soon as it
    // starts to close, so the coin view answers during the fade.
    menuUnderlay->SetBlocksRaycasts(active);
    // Here a is a share of the full shade: 0.5 gives an alpha of 0.22 * 0.5 = 0.11. At 0 the
    // underlay is hidden too, so the end of a fade-out needs no further step.
    auto setShade = [this](const float& a) {
        underlayShade->SetColor(glm::vec4(glm::vec3(UNDERLAY_SHADE), UNDERLAY_SHADE.a * a));
        menuUnderlay->SetVisible(a > 0.0f);
    };
    const float target = active ? 1.0f : 0.0f;
    if (instant) {
        setShade(target);
        return;
    }
    // Has to be visible before the fade begins, or an opening shade would not show. The alpha is 0
    // after a finished close, so nothing flashes.
    menuUnderlay->SetVisible(true);
    // Starts from the shade now shown, not from 0 or 1. A menu closed halfway through opening
    // fades from about 0.5 down without a jump.
    underlayFade = engine::tween::FromTo<float>(UnderlayShade(), target, UNDERLAY_FADE_SECONDS,
                                                setShade)
                       .SetTimeMode(engine::tween::TimeMode::REAL);
}

// The inverse of setShade: an alpha of 0.11 reads as 0.5. A hidden or missing underlay counts as
// 0.
float MainPanel::UnderlayShade() const {
    if (!underlayShade || !menuUnderlay || !menuUnderlay->IsVisible())
        return 0.0f;
    return underlayShade->Color().a / UNDERLAY_SHADE.a;
}

// Later siblings are drawn over earlier ones, so the order of the Add calls is the order from back
// to front: vignette, underlay, the two pages, hosted pages, corner button. Moving a block changes
// what covers what.
void MainPanel::Build() {
    widgets::InterfaceCanvas* canvas = widgets::InterfaceCanvas::instance;
    TOSSMERE_ASSERT(canvas != nullptr,
                    "MainPanel draws on the InterfaceCanvas: add the canvas to the Interface "
                    "object before the MainPanel");
    if (!canvas)
        return;
    Element& menus = canvas->Canvas().Root().Add<Element>("Menus");
    menus.Stretch();
    root = &menus;

    // The vignette's holder caps its darkness; the vignette itself fades 0 to 1.
    Element& shade = menus.Add<Element>("VignetteHolder");
    shade.Stretch();
    shade.SetAlpha(VIGNETTE_STRENGTH);
    vignette = &shade.Add<widgets::Vignette>("Vignette");

    // The menu underlay: a silent catcher over the whole screen (nothing behind an open
    // menu takes a touch) with its shade.
    menuUnderlay = &menus.Add<widgets::Underlay>("MenuUnderlay");
    menuUnderlay->silent = true;
    underlayShade = &menuUnderlay->Add<engine::ui::Image>("MenuUnderlayShade");
    underlayShade->Stretch();
    underlayShade->SetColor(glm::vec4(glm::vec3(UNDERLAY_SHADE), 0.0f));
    // Together with the zero alpha this is the state an instant SetUnderlayActive(false) leaves,
    // so the first opening starts from a known point.
    menuUnderlay->SetVisible(false);
    menuUnderlay->SetBlocksRaycasts(false);

    mainPage = &menus.Add<widgets::UIPanel>("MainPanel");
    mainPage->SetTimeMode(engine::tween::TimeMode::REAL);
    BuildMainPage(mainPage->Add<widgets::SafeArea>("MainSafeArea"));
    optionsPage = &menus.Add<widgets::UIPanel>("OptionsPanel");
    optionsPage->SetTimeMode(engine::tween::TimeMode::REAL);
    BuildOptionsPage(optionsPage->Add<widgets::SafeArea>("OptionsSafeArea"));

    // The other components' pages (statistics, language, the maker's page, ...) come here
    // when they register: over the shade, under the corner button.
    pageHost = &menus.Add<Element>("Pages");
    pageHost->Stretch();

    // The corner button, above the pages and inside the safe area; hidden until the coin
    // view opens.
    Element& corner = menus.Add<widgets::SafeArea>("MasterSafeArea");
    masterButton = &corner.Add<widgets::MasterButton>("MasterButton");
    masterButton->SetSize(MASTER_SIZE);
    masterButton->SetBackgroundColor(ROW_COLOR);
    masterButton->Background().SetCornerRadius(MASTER_SIZE.x * 0.5f);
    masterButton->BuildIcons(canvas->Text(), TEXT_COLOR);
    masterButton->SetVisible(false);
    masterButton->SetRaycastTarget(false);
    // Needs the rows and the corner button, so it comes last. Start repeats it through Localize,
    // when the language is known.
    ApplyDirection();
}

// Records the label with its key, for Localize, and with its parent, for FindByKey. Labels added
// directly, such as the version and the help mark, are not recorded and keep their text when the
// language changes. The canvas is used without a test because Build returns before making the
// pages when there is none.
Label& MainPanel::AddLabel(Element& parent, const std::string& key, float size, bool wrap,
                           const std::string& name) {
    Label& label =
        parent.Add<Label>(widgets::InterfaceCanvas::instance->Text(), name.empty() ? key : name);
    engine::ui::TextStyle style;
    style.size = size;
    style.color = TEXT_COLOR;
    style.wrap = wrap;
    label.SetStyle(style);
    label.SetText(Localized(key));
    labels.push_back({&label, &parent, key});
    return label;
}

// Hands the label back as a plain Element. Start casts titleHolder back to Label, so the element
// returned here has to stay a Label.
Element& MainPanel::AddTitle(Element& page, const std::string& key) {
    Label& title = AddLabel(page, key, TITLE_SIZE, false);
    title.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    title.SetPivot({0.5f, 1.0f});
    // Both sides keep a corner button's width and two margins free, so the title stays centred and
    // clears the button on whichever side ApplyDirection puts it. The box runs from 150 to 300
    // below the top, which leaves 60 before LIST_TOP.
    title.SetOffsets({MASTER_SIZE.x + MASTER_MARGIN * 2.0f, -TITLE_TOP - TITLE_HEIGHT},
                     {-(MASTER_SIZE.x + MASTER_MARGIN * 2.0f), -TITLE_TOP});
    return title;
}

// The height of 0 is only a start: the list fits its height to its content, while its width stays
// at 880. Children have their width controlled by the list but keep the height they set
// themselves.
Element& MainPanel::AddList(Element& page, float top) {
    auto& list = page.Add<engine::ui::VerticalLayoutGroup>("List");
    list.SetAnchor({0.5f, 1.0f});
    list.SetPivot({0.5f, 1.0f});
    list.SetPosition({0.0f, -top});
    list.SetSize({LIST_WIDTH, 0.0f});
    list.SetSpacing(ROW_SPACING);
    list.SetControlChildSize(true, false);
    list.SetChildForceExpand(true, false);
    list.SetFitContent(false, true);
    return list;
}

ToggleSwitcher& MainPanel::AddSwitchRow(Element& list, const std::string& key,
                                        std::vector<std::string> levelKeys,
                                        std::function<void(int)> handler) {
    auto& row = list.Add<engine::ui::Image>(key + ".row");
    row.SetSize({LIST_WIDTH, ROW_HEIGHT});
    row.SetColor(glm::vec4(ROW_COLOR, 0.82f));
    row.SetCornerRadius(ROW_HEIGHT * 0.5f);
    Label& label = AddLabel(row, key, ROW_TEXT_SIZE, false, "RowLabel");
    label.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // Both the off/on rows and the graphics row have two levels, so the count alone is not enough.
    // The first key decides, and the graphics row gets the amber to blue range.
    const bool onOff = levelKeys.size() == 2 && levelKeys[0] == "options.off";
    auto& toggle = row.Add<ToggleSwitcher>(Levels(levelKeys, onOff), key);
    toggle.SetAnchor({1.0f, 0.5f});
    toggle.SetSize(SWITCH_SIZE);
    engine::ui::TextStyle style;
    style.size = SWITCH_TEXT_SIZE;
    style.color = TEXT_COLOR;
    toggle.ShowLabel(widgets::InterfaceCanvas::instance->Text(), style);
    // The tap feedback sits in this wrapper, not in the handlers, so Start and Initialize can call
    // a handler directly without sound or buzz. The closure owns the handler, which outlives this
    // function.
    toggle.onToggle = [handler = std::move(handler)](int level) {
        widgets::PlayTapFeedback();
        handler(level);
    };
    // ApplyDirection walks this list to place each row's children. The row is also the returned
    // switch's Parent(), through which Initialize shows or hides the whole row.
    rows.push_back(&row);
    return toggle;
}

// Sets no position: ApplyDirection places the button, and recognises it by the ".help" ending of
// its name. A changed ending would leave it unplaced.
void MainPanel::AddHelpButton(Element& row, const std::string& feature,
                              std::function<void()> pressed) {
    auto& help = row.Add<StandardButton>(feature + ".help", StandardButton::Kind::STANDARD,
                                         StandardButton::Preset::MORE_OPAQUE);
    help.SetSize({HELP_SIZE, HELP_SIZE});
    help.SetBackgroundColor(glm::vec3(1.0f));
    help.Background().SetCornerRadius(HELP_SIZE * 0.5f);
    help.AddClickListener(std::move(pressed));
    Label& mark = help.Add<Label>(widgets::InterfaceCanvas::instance->Text(), "HelpMark");
    mark.Stretch();
    engine::ui::TextStyle style;
    style.size = HELP_TEXT_SIZE;
    style.color = TEXT_COLOR;
    style.wrap = false;
    mark.SetStyle(style);
    mark.SetText("?");
}

// Has the size and rounding of a switch row but is not entered in rows, so ApplyDirection does not
// touch it and its label is laid out alike in both directions.
StandardButton& MainPanel::AddPageButton(Element& list, const std::string& key,
                                         std::function<void()> pressed) {
    auto& button = list.Add<StandardButton>(key, StandardButton::Kind::STANDARD,
                                            StandardButton::Preset::MAKER);
    button.SetSize({LIST_WIDTH, ROW_HEIGHT});
    button.SetBackgroundColor(BUTTON_COLOR);
    button.Background().SetCornerRadius(ROW_HEIGHT * 0.5f);
    button.AddClickListener(std::move(pressed));
    Label& label = AddLabel(button, key, ROW_TEXT_SIZE, false);
    // Inset at the sides only: a box cut to the text's size leaves too little height for
    // the tall line of the Arabic face, which then draws the text at half its size.
    label.Stretch();
    label.SetOffsets({ROW_PADDING, 0.0f}, {-ROW_PADDING, 0.0f});
    return button;
}

void MainPanel::BuildMainPage(Element& safe) {
    // The product's title (TossmereTitle) is drawn here; a scene without it shows the
    // localized menu title instead.
    Element& holder = AddTitle(safe, "menu.title");
    titleHolder = &holder;
    Element& list = AddList(safe, LIST_TOP);
    audioToggle = &AddSwitchRow(list, "options.sound", {"options.off", "options.on"},
                                [this](int on) { AudioEnabled(on); });
    hapticsToggle = &AddSwitchRow(list, "options.haptics", {"options.off", "options.on"},
                                  [this](int on) { SetHapticsLevel(on); });
    accelerometerToggle = &AddSwitchRow(list, "options.tilt_flick", {"options.off", "options.on"},
                                        [this](int on) { SetAccelerometerOn(on); });
    // The switch's parent is its row, so the help button becomes the switch's neighbour there and
    // not its child.
    AddHelpButton(*accelerometerToggle->Parent(), "options.tilt_flick", [] {
        if (MenuController* menu = MenuController::instance) {
            menu->AccelHelpOpened();
            menu->OpenHelpWindow("options.tilt_flick");
        }
    });
    tiltViewToggle = &AddSwitchRow(list, "options.tilt_view", {"options.off", "options.on"},
                                   [this](int on) { SetTiltViewOn(on); });
    // The controller is looked up at each press, not while building, so it may appear later or be
    // gone; a press without one does nothing. The page lambdas copy this one because they outlive
    // the function.
    auto menu = [] { return MenuController::instance; };
    // Used only inside this function, so capturing by reference is enough. It records each button
    // under its page, which is how ShowPageButton finds it again.
    auto addPage = [&](MenuState page, const std::string& key, std::function<void()> open) {
        StandardButton& button = AddPageButton(list, key, std::move(open));
        pageButtons.push_back({page, &button});
        // Pages other parts of the game bring show their button once they are there.
        if (page != MenuState::OPTIONS)
            button.SetVisible(false);
    };
    addPage(MenuState::OPTIONS, "menu.options", [menu] {
        if (MenuController* m = menu())
            m->OpenOptionsPage();
    });
    addPage(MenuState::LANGUAGE, "menu.language", [menu] {
        if (MenuController* m = menu())
            m->OpenLanguageMenu();
    });
    addPage(MenuState::ABOUT, "menu.about", [menu] {
        if (MenuController* m = menu())
            m->OpenAboutPage();
    });
    addPage(MenuState::HALVANE, "menu.maker", [menu] {
        if (MenuController* m = menu())
            m->HalvaneButtonPressed();
    });
    addPage(MenuState::FEEDBACK, "menu.feedback", [menu] {
        if (MenuController* m = menu())
            m->OpenFeedbackPanel();
    });

    // Stays empty until Start writes the version. It is anchored to the bottom edge, so its box
    // runs from 40 to 40 + 32 * 1.5 = 88 above it.
    Label& version = safe.Add<Label>(widgets::InterfaceCanvas::instance->Text(), "Version");
    version.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    version.SetPivot({0.5f, 0.0f});
    version.SetOffsets({0.0f, VERSION_BOTTOM}, {0.0f, VERSION_BOTTOM + VERSION_SIZE * 1.5f});
    engine::ui::TextStyle style;
    style.size = VERSION_SIZE;
    style.color = DIM_TEXT_COLOR;
    version.SetStyle(style);
    versionNum = &version;
}

// The switches are kept in fields because Start, Initialize and SyncLevels set their levels
// without testing for null. Those may therefore run only after Build has found a canvas and got
// this far.
void MainPanel::BuildOptionsPage(Element& safe) {
    AddTitle(safe, "menu.options");
    Element& list = AddList(safe, LIST_TOP);
    showResultToggle = &AddSwitchRow(list, "options.show_result", {"options.off", "options.on"},
                                     [this](int on) { ShowResult(on); });
    fastForwardToggle = &AddSwitchRow(list, "options.fast_forward", {"options.off", "options.on"},
                                      [this](int on) { FastForwardOn(on); });
    AddHelpButton(*fastForwardToggle->Parent(), "options.fast_forward", [] {
        if (MenuController* menu = MenuController::instance) {
            menu->FastForwardHelpOpened();
            menu->OpenHelpWindow("options.fast_forward");
        }
    });
    extraStrengthToggle =
        &AddSwitchRow(list, "options.extra_strength", {"options.off", "options.on"},
                      [this](int on) { ExtraStrength(on); });
    graphicsLevelToggle =
        &AddSwitchRow(list, "options.graphics", {"options.graphics_low", "options.graphics_high"},
                      [this](int level) { SetGraphicsLevel(level); });
}

void MainPanel::ApplyDirection() {
    // Rows read from the reading side: the label where the text starts, the switch at the
    // other end.
    const bool rtl = widgets::InterfaceCanvas::RightToLeft();
    // Children are told apart by name first and by type last: the exact name "RowLabel", the
    // ending ".help", then a cast to the switch. Names given in AddSwitchRow and AddHelpButton
    // have to match these tests.
    for (Element* row : rows) {
        for (std::size_t i = 0; i < row->ChildCount(); ++i) {
            Element& child = row->Child(i);
            if (child.Name() == "RowLabel") {
                // On the switch's side the label keeps 230 + 36 * 1.5 = 284 units free, on the
                // other side 36. The right offset is negative because it counts inwards from the
                // right edge.
                child.SetOffsets({rtl ? SWITCH_SIZE.x + ROW_PADDING * 1.5f : ROW_PADDING, 0.0f},
                                 {rtl ? -ROW_PADDING : -(SWITCH_SIZE.x + ROW_PADDING * 1.5f), 0.0f});
                // The cast rests on AddSwitchRow, which gives the name "RowLabel" to a Label.
                auto& label = static_cast<Label&>(child);
                engine::ui::TextStyle style = label.Style();
                style.horizontal =
                    rtl ? engine::ui::HorizontalAlign::RIGHT : engine::ui::HorizontalAlign::LEFT;
                label.SetStyle(style);
            } else if (child.Name().ends_with(".help")) {
                // Between the name and the switch.
                const float inset = SWITCH_SIZE.x + ROW_PADDING;
                // The inset is 230 + 36 = 266 from the row's end. The switch starts 18 in and is
                // 230 wide, so it reaches 248 and 18 units remain between the two.
                child.SetAnchor({rtl ? 0.0f : 1.0f, 0.5f});
                child.SetPivot({rtl ? 0.0f : 1.0f, 0.5f});
                child.SetPosition({rtl ? inset : -inset, 0.0f});
            } else if (auto* toggle = dynamic_cast<ToggleSwitcher*>(&child)) {
                toggle->SetMirrored(rtl);
                child.SetAnchor({rtl ? 0.0f : 1.0f, 0.5f});
                child.SetPivot({rtl ? 0.0f : 1.0f, 0.5f});
                child.SetPosition({rtl ? ROW_PADDING * 0.5f : -ROW_PADDING * 0.5f, 0.0f});
            }
        }
    }
    if (masterButton) {
        // Anchor and pivot change sides together and the horizontal margin changes sign, so the
        // button keeps the same distance from whichever top corner it is in.
        masterButton->SetAnchor({rtl ? 1.0f : 0.0f, 1.0f});
        masterButton->SetPivot({rtl ? 1.0f : 0.0f, 1.0f});
        masterButton->SetPosition({rtl ? -MASTER_MARGIN : MASTER_MARGIN, -MASTER_MARGIN});
    }
}

// Runs once from Start and then at each language update. The direction follows the texts because
// the new language may read the other way.
void MainPanel::Localize() {
    for (const KeyedLabel& entry : labels)
        entry.label->SetText(Localized(entry.key));
    ApplyDirection();
}

// Copies the stored graphics level to its switch, not the reverse; the other switches are left as
// they are.
void MainPanel::SyncLevels() {
    graphicsLevelToggle->SetToggleLevel(GameData::lastGraphicsLevel, true);
}

// BuildMainPage hides the page buttons except the one for options, so a page's owner has to call
// this before the player can reach it. A page without an entry changes nothing.
void MainPanel::ShowPageButton(MenuState page, bool shown) {
    for (const PageButton& entry : pageButtons)
        if (entry.page == page)
            entry.button->SetVisible(shown);
}

// Returns what holds the label: the row for a switch, the button for a page button, the page's
// area for a title. The first match wins, so "menu.options" gives the main page's button, recorded
// before the options page's title. An unknown key gives null.
Element* MainPanel::FindByKey(const std::string& key) const {
    for (const KeyedLabel& entry : labels)
        if (entry.key == key)
            return entry.owner;
    return nullptr;
}

// [SECTION] switch handlers

void MainPanel::AudioEnabled(int on) {
    // The choice is stored even when there is no audio system or mixer to apply it to. Initialize
    // calls this again with the stored value, which then reaches the mixer.
    GameData::audioEnabled = on;
    GameData::SaveAudioEnabled();
    // Only exactly 1 is on: any other stored value mutes rather than guesses.
    if (engine::audio::AudioSystem* system = engine::audio::AudioSystem::Current())
        if (engine::audio::AudioMixer* mixer = system->FindMixer(game::flip::CoinMixer::mixerName))
            mixer->SetFloat(MASTER_PARAMETER, on == 1 ? MASTER_ON_DB : MASTER_OFF_DB);
}

// With a manager the level goes to it alone. GameData is written here only without one, and there
// 0 is off and other values are on.
void MainPanel::SetHapticsLevel(int level) {
    if (auto* haptics = game::flip::HapticsManager::instance)
        haptics->SetHapticsLevel(level);
    else
        GameData::SetHaptics(level != 0);
}

void MainPanel::SetAccelerometerOn(int on) {
    // As with haptics, a running controller gets the value and nothing is stored here. Without one
    // the setting is written and saved directly, so the choice is not lost.
    if (auto* controller = game::flip::CoinSceneManager::instance) {
        controller->SetAccelerometerOn(on);
    } else {
        GameData::accelerometerEnabled = on;
        GameData::SaveAccelerometerSettings();
    }
}

void MainPanel::SetTiltViewOn(int on) {
    GameData::tiltViewEnabled = on;
    GameData::SaveTiltViewSettings();
    // Only switching off resets the camera's accelerometer input; switching on leaves the camera
    // as it is.
    if (on == 0)
        if (auto* camera = game::flip::CoinCamera::instance)
            camera->ResetAccelInput();
}

// The controller has a flag of its own beside the stored setting, so both are written together.
// FastForwardOn and ExtraStrength follow the same pattern, and a component that is not there is
// skipped.
void MainPanel::ShowResult(int on) {
    GameData::SetShowResult(on != 0);
    if (auto* controller = game::flip::CoinSceneManager::instance)
        controller->showResult = on != 0;
}

void MainPanel::FastForwardOn(int on) {
    GameData::SetFastForwardEnabled(on != 0);
    if (auto* fastForward = FastForwardOfController())
        fastForward->fastForwardEnabled = on != 0;
}

void MainPanel::ExtraStrength(int on) {
    GameData::SetExtraStrengthEnabled(on != 0);
    if (auto* swipe = game::flip::SwipeManager::instance)
        swipe->SetExtraStrengthEnabled(on != 0);
}

void MainPanel::SetGraphicsLevel(int level) {
    // Without a GraphicsDetect only the field is set, so that SyncLevels and Initialize still read
    // the chosen level. The save below runs in both cases.
    if (auto* graphics = game::graphics::GraphicsDetect::instance)
        graphics->SetGraphicsLevel(level);
    else
        GameData::lastGraphicsLevel = level;
    // Stored at once as well as when the menu closes: a player who quits from the options
    // page keeps the level.
    GameData::SaveGraphicsLevel(level);
}

// [SECTION] start-up

void MainPanel::Start() {
    // The localization manager may wake after the interface: its language is known by now.
    if (auto* localization = localization::LocalizationManager::instance)
        languageChanged = localization->UpdateLanguage.Connect([this] { Localize(); });
    // Called directly as well, because the signal only reports later changes and labels built in
    // Awake may still show their keys.
    Localize();
    // The flip switches take their stored levels and apply them, so the flip controller,
    // fast forward and the swipe analysis start as the player left them.
    fastForwardToggle->SetToggleLevel(GameData::fastForwardEnabled, true);
    extraStrengthToggle->SetToggleLevel(GameData::extraStrengthEnabled, true);
    showResultToggle->SetToggleLevel(GameData::showResult, true);
    // The handlers are called by hand so that the stored values reach the running components. Each
    // writes the same value back to GameData. A component whose instance is still null at this
    // point misses it.
    ShowResult(GameData::showResult);
    FastForwardOn(GameData::fastForwardEnabled);
    ExtraStrength(GameData::extraStrengthEnabled);
    versionNum->SetText("v " + GameData::ver);
    // Drawn over the views other components made when they started.
    if (root && root->Parent())
        root->SetSiblingIndex(root->Parent()->ChildCount() - 1);
    // The title with its turning sheen replaces the plain title text, centred in its box.
    if (auto* title = GetComponent<TossmereTitle>(); title && titleHolder) {
        title->parent = titleHolder;
        // Only the text goes; the element remains as the box the drawn title uses. titleHolder is
        // the Label made by AddTitle, which the cast depends on.
        static_cast<Label*>(titleHolder)->SetText("");
        // With the entry gone, the next Localize cannot write the plain title back beneath the
        // drawn one. FindByKey then no longer finds "menu.title".
        std::erase_if(labels, [this](const KeyedLabel& entry) { return entry.label == titleHolder; });
    }
}

// Expects the stored settings to be in GameData and the switches to be built. Sound alone also
// runs its handler here, which sets the mixer; the other switches just take their level.
void MainPanel::Initialize() {
    audioToggle->SetToggleLevel(GameData::audioEnabled, true);
    AudioEnabled(GameData::audioEnabled);
    graphicsLevelToggle->SetToggleLevel(GameData::lastGraphicsLevel, true);
    const bool haptics = game::flip::HapticsManager::hapticSupported;
    // Hides the whole row, not just the switch. The stored haptics setting is left untouched on a
    // device without support.
    hapticsToggle->Parent()->SetVisible(haptics);
    if (haptics)
        hapticsToggle->SetToggleLevel(GameData::hapticsEnabled, true);
    if (engine::input::Input::hasAccelerometer()) {
        // The rows are shown explicitly, so a repeated call can bring back rows that an earlier
        // one hid.
        accelerometerToggle->Parent()->SetVisible(true);
        tiltViewToggle->Parent()->SetVisible(true);
        accelerometerToggle->SetToggleLevel(GameData::accelerometerEnabled, true);
        tiltViewToggle->SetToggleLevel(GameData::tiltViewEnabled, true);
    } else {
        // Without an accelerometer both tilt settings are set to 0 and saved, not merely hidden,
        // so code that reads GameData finds them off. A value stored as on is overwritten by this.
        GameData::accelerometerEnabled = 0;
        GameData::tiltViewEnabled = 0;
        GameData::SaveAccelerometerSettings();
        GameData::SaveTiltViewSettings();
        accelerometerToggle->Parent()->SetVisible(false);
        tiltViewToggle->Parent()->SetVisible(false);
    }
}

}  // namespace game::ui::menus
