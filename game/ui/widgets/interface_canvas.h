#pragma once
// The interface's one canvas: the screen the flip view draws over. It owns the UI tree and
// the text layouter (in the current language's font), feeds it the first finger, sizes it
// to the screen each frame, draws it after the 3D scene through the flip view's interface
// hook and answers the flip scene's UI ray cast, so a touch that starts on a button never
// flips or inspects the coin. It also runs the keyboard and gamepad focus: arrows or the
// D-pad move it, Tab cycles it, Enter or A taps the focused element. The focus ring shows
// only once the player steers with keys or a pad and hides at the next touch or click (the
// focus itself stays, so Enter still accepts a popup for a mouse player). The mouse wheel
// scrolls the scroll view under the pointer.
//
// The safe area is the whole screen unless SetSafeAreaInsets gives the edges a notch or a
// rounded corner covers (SDL2 has no query for it; the desktop's --safe-area sets it).

#include <memory>

#include <glm/vec4.hpp>

#include "engine/core/signal.h"
#include "engine/scene/single_instance.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus.h"
#include "engine/ui/sdl_text_input.h"
#include "engine/ui_text/shaped_text_layouter.h"

namespace game::ui::widgets {

class InterfaceCanvas : public engine::scene::SingleInstance<InterfaceCanvas> {
  public:
    InterfaceCanvas();
    ~InterfaceCanvas() override;

    engine::ui::Canvas& Canvas() { return canvas; }
    /// The keyboard and gamepad focus over the canvas.
    engine::ui::FocusNavigator& Focus() { return focus; }
    /// Whether the focus ring is drawn now.
    bool FocusRingShown() const { return ringShown; }
    /// Shows or hides the ring (done by itself on keys and touches).
    void ShowFocusRing(bool shown);
    /// The layouter every label of the interface shares.
    const std::shared_ptr<engine::ui_text::ShapedTextLayouter>& Text() const { return text; }
    /// True when a UI element is under the point or the current touch began on one.
    bool Hit(glm::vec2 screenPoint);
    /// Takes the language and its font from the localization manager (done by itself when
    /// the language changes).
    void ApplyLanguage();
    /// Pixels of the screen's left, top, right and bottom edges the interface keeps clear of;
    /// applies to every canvas from the next frame on (all zero: the whole screen).
    static void SetSafeAreaInsets(glm::vec4 leftTopRightBottom);
    /// The desktop's text input (keys, input method, clipboard) the canvases' fields use, or
    /// null (headless: the game's keys stand in); applies from the next canvas that wakes.
    static void SetTextInput(engine::ui::SdlTextInput* input);
    /// Whether the current language is written right to left: every horizontal row of the
    /// interface (buttons side by side, the history plates) is then laid out mirrored.
    static bool RightToLeft();
    /// True while the back key being pressed went to a text field (it ended the editing):
    /// the menus leave that key's release alone.
    bool BackKeyTakenByField() const { return backTaken || canvas.KeyboardFocus() != nullptr; }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void FeedPointer();
    void FeedKeys(bool hadKeyboard);
    void SizeToScreen(glm::ivec2 size);

    engine::ui::Canvas canvas;
    engine::ui::FocusNavigator focus{canvas};
    std::shared_ptr<engine::ui_text::ShapedTextLayouter> text;
    std::uint64_t textGeneration = 0;
    // The finger that is down went down on the interface.
    bool touchOnInterface = false;
    // Enter (or A) went down while a field or an open list held the keyboard: its release
    // is theirs, not a tap on the focused element.
    bool acceptTaken = false;
    bool backTaken = false;
    bool fingerGone = false;
    bool ringShown = false;
    engine::core::Connection languageChanged;
};

}  // namespace game::ui::widgets
