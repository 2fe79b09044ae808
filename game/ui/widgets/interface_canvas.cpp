#include "game/ui/widgets/interface_canvas.h"

#include <utility>

#include <glm/common.hpp>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/flip/flip_events.h"
#include "game/flip/flip_touch_dispatch.h"
#include "game/graphics/flip_view_renderer.h"
#include "game/localization/localization_manager.h"
#include "game/state/game_data.h"

namespace game::ui::widgets {

InterfaceCanvas::InterfaceCanvas()
    : text(std::make_shared<engine::ui_text::ShapedTextLayouter>()) {}

InterfaceCanvas::~InterfaceCanvas() = default;

namespace {
engine::ui::SdlTextInput* textInput = nullptr;
}

void InterfaceCanvas::SetTextInput(engine::ui::SdlTextInput* input) {
    textInput = input;
}

void InterfaceCanvas::Awake() {
    canvas.SetTextInputHost(textInput);
    // The ring waits for the first key: a mouse or touch player never sees it.
    focus.SetRingVisible(false);
    graphics::FlipViewRenderer::drawInterface = [this](engine::render::RenderFrame& frame) {
        SizeToScreen(frame.viewportSize);
        if (text->Generation() != textGeneration) {
            textGeneration = text->Generation();
            canvas.MarkDirty();
        }
        canvas.Draw(frame);
    };
    flip::FlipTouchDispatch::uiRaycast = [this](glm::vec2 point) { return Hit(point); };
    flip::FlipHooks().interfaceKeepsFlipKey.Install(this, [this](bool pad) {
        return focus.Scope() != nullptr || (pad && focus.Focused() != nullptr) ||
               canvas.KeyboardFocus() != nullptr;
    });
}

void InterfaceCanvas::Start() {
    if (auto* localization = localization::LocalizationManager::instance)
        languageChanged = localization->UpdateLanguage.Connect([this] { ApplyLanguage(); });
    ApplyLanguage();
}

void InterfaceCanvas::OnDestroy() {
    graphics::FlipViewRenderer::drawInterface = nullptr;
    flip::FlipTouchDispatch::uiRaycast = nullptr;
    flip::FlipHooks().interfaceKeepsFlipKey.Uninstall(this);
}

void InterfaceCanvas::ApplyLanguage() {
    auto* localization = localization::LocalizationManager::instance;
    if (!localization)
        return;
    const std::string& language = state::GameData::curLanguage;
    std::vector<std::string> families;
    if (const std::string* font = localization->CurrentFont())
        families.push_back(*font);
    text->SetLanguage(language.empty() ? "en" : language, std::move(families));
    canvas.MarkDirty();
}

namespace {
glm::vec4 safeAreaInsets{0.0f};
}

bool InterfaceCanvas::RightToLeft() {
    const std::string_view lang = state::GameData::curLanguage;
    const std::string_view base = lang.substr(0, lang.find('-'));
    return base == "ar" || base == "he" || base == "fa" || base == "ur";
}

void InterfaceCanvas::SetSafeAreaInsets(glm::vec4 leftTopRightBottom) {
    safeAreaInsets = glm::max(leftTopRightBottom, glm::vec4(0.0f));
}

void InterfaceCanvas::SizeToScreen(glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0)
        return;
    // The canvas counts from the bottom left; insets larger than the screen leave a safe
    // area of at least one pixel.
    const glm::vec2 screen(size);
    const glm::vec2 min = glm::min(glm::vec2(safeAreaInsets.x, safeAreaInsets.w), screen - 1.0f);
    const glm::vec2 max =
        glm::max(screen - glm::vec2(safeAreaInsets.z, safeAreaInsets.y), min + 1.0f);
    const engine::ui::Rect safe{min, max};
    if (size != canvas.ScreenSize() ||
        !(canvas.SafeArea().min == safe.min && canvas.SafeArea().max == safe.max))
        canvas.SetScreen(size, safe);
}

bool InterfaceCanvas::Hit(glm::vec2 screenPoint) {
    canvas.Update();
    return touchOnInterface || canvas.Hit(screenPoint);
}

void InterfaceCanvas::Update() {
    SizeToScreen(engine::input::Input::screenSize());
    canvas.Update();
    FeedPointer();
    const bool hadKeyboard = canvas.KeyboardFocus() != nullptr;
    if (textInput)
        textInput->Deliver(canvas);
    canvas.Tick(engine::core::Time::unscaledDeltaTime());
    FeedKeys(hadKeyboard);
}

void InterfaceCanvas::FeedKeys(bool hadKeyboard) {
    using engine::input::Input;
    using engine::input::Key;
    using engine::ui::FocusDirection;
    const bool keyboard = Input::hasKeyboard();
    bool navigated = false;
    auto pressed = [keyboard, &navigated](Key key, Key pad) {
        const bool down = (keyboard && Input::GetKeyDown(key)) || Input::GetKeyDown(pad);
        navigated |= down;
        return down;
    };
    if (((keyboard && Input::GetKeyDown(Key::RETURN)) || Input::GetKeyDown(Key::PAD_A)) &&
        hadKeyboard)
        acceptTaken = true;
    // Likewise Escape (or B) pressed in a field ends the editing; its release is not the
    // back key for the menus behind the field.
    if (((keyboard && Input::GetKeyDown(Key::ESCAPE)) || Input::GetKeyDown(Key::PAD_B)) &&
        canvas.KeyboardFocus() != nullptr)
        backTaken = true;
    else if (!Input::GetKey(Key::ESCAPE) && !Input::GetKey(Key::PAD_B) &&
             !Input::GetKeyUp(Key::ESCAPE) && !Input::GetKeyUp(Key::PAD_B))
        backTaken = false;
    if (canvas.KeyboardFocus() != nullptr) {
        // A field or an open list holds the keys: the pad's (and, without the desktop's
        // text input, the keyboard's) reach it as editing keys instead of moving the focus.
        using engine::ui::KeyCode;
        const std::pair<Key, KeyCode> keys[] = {
            {Key::PAD_UP, KeyCode::UP},       {Key::PAD_DOWN, KeyCode::DOWN},
            {Key::PAD_LEFT, KeyCode::LEFT},   {Key::PAD_RIGHT, KeyCode::RIGHT},
            {Key::PAD_A, KeyCode::RETURN},    {Key::PAD_B, KeyCode::ESCAPE},
            {Key::UP, KeyCode::UP},           {Key::DOWN, KeyCode::DOWN},
            {Key::LEFT, KeyCode::LEFT},       {Key::RIGHT, KeyCode::RIGHT},
            {Key::RETURN, KeyCode::RETURN},   {Key::ESCAPE, KeyCode::ESCAPE},
            {Key::BACKSPACE, KeyCode::BACKSPACE}, {Key::TAB, KeyCode::TAB}};
        for (const auto& [key, code] : keys) {
            const bool pad = key >= Key::PAD_UP;
            if (Input::GetKeyDown(key) && (pad || (keyboard && textInput == nullptr))) {
                engine::ui::KeyEvent event;
                event.key = code;
                canvas.KeyDown(event);
            }
        }
        return;
    }
    if (pressed(Key::UP, Key::PAD_UP))
        focus.Move(FocusDirection::UP);
    if (pressed(Key::DOWN, Key::PAD_DOWN))
        focus.Move(FocusDirection::DOWN);
    if (pressed(Key::LEFT, Key::PAD_LEFT))
        focus.Move(FocusDirection::LEFT);
    if (pressed(Key::RIGHT, Key::PAD_RIGHT))
        focus.Move(FocusDirection::RIGHT);
    if (keyboard && Input::GetKeyDown(Key::TAB)) {
        navigated = true;
        focus.Next();
    }
    // On release, as a tap is: the same press never reaches what the tap opens.
    if ((keyboard && Input::GetKeyUp(Key::RETURN)) || Input::GetKeyUp(Key::PAD_A)) {
        if (!std::exchange(acceptTaken, false))
            focus.Activate();
    }
    // As browsers show :focus-visible: the ring appears once the keys or the pad steer, and
    // Enter alone (a mouse player accepting a popup) does not bring it up.
    if (navigated && !ringShown)
        ShowFocusRing(true);
}

void InterfaceCanvas::ShowFocusRing(bool shown) {
    ringShown = shown;
    focus.SetRingVisible(shown);
}

void InterfaceCanvas::FeedPointer() {
    using engine::input::TouchPhase;
    // A finger lifted last frame: the next touch is judged afresh (kept one frame so the
    // flip scene, which may read the same touch after us, still sees it as the interface's).
    if (fingerGone)
        touchOnInterface = false;
    for (const engine::input::TouchSample& sample : engine::input::Input::touchSamples()) {
        switch (sample.phase) {
        case TouchPhase::BEGAN:
            if (ringShown)
                ShowFocusRing(false);
            canvas.Update();
            touchOnInterface = canvas.Hit(sample.position);
            canvas.PointerDown(sample.position);
            break;
        case TouchPhase::MOVED:
        case TouchPhase::STATIONARY:
            canvas.PointerMove(sample.position);
            break;
        case TouchPhase::ENDED:
            canvas.PointerUp(sample.position);
            break;
        case TouchPhase::CANCELED:
            canvas.PointerCancel();
            break;
        }
    }
    fingerGone = engine::input::Input::touchCount() == 0;
    const glm::vec2 wheel = engine::input::Input::scrollDelta();
    if (wheel != glm::vec2(0.0f)) {
        canvas.Update();
        canvas.Scroll(engine::input::Input::scrollPosition(), wheel);
    }
    if (const std::string& typed = engine::input::Input::typedText(); !typed.empty())
        canvas.TextInput(typed);
}

}  // namespace game::ui::widgets
