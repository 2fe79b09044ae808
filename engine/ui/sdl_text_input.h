#pragma once
// The desktop's text input for the UI through SDL2: the input method (SDL_StartTextInput
// while a field is edited, its candidate window placed at the caret), committed text and
// compositions, the editing keys with their modifiers (repeats included), and SDL's
// clipboard. The window hands its SDL events to HandleEvent; Deliver passes them on to a
// canvas, in the order they came, once a frame.
//
// SDL starts with text input on; this stops it until a field asks, so no input method
// window opens over the game.

#include <string>
#include <vector>

#include "engine/ui/text_input.h"

struct SDL_Window;
union SDL_Event;

namespace engine::ui {

class Canvas;

class SdlTextInput : public TextInputHost {
  public:
    /// For window (its size turns the caret's drawable pixels into window coordinates;
    /// null: they are taken as equal). SDL's video subsystem must be up while it lives.
    explicit SdlTextInput(SDL_Window* window);
    ~SdlTextInput() override;
    SdlTextInput(const SdlTextInput&) = delete;
    SdlTextInput& operator=(const SdlTextInput&) = delete;

    /// Takes one SDL event: text input, text editing and key downs; others are ignored.
    void HandleEvent(const SDL_Event& event);
    /// Hands what came since the last call to canvas (to its keyboard focus), in order.
    void Deliver(Canvas& canvas);

    void StartTextInput() override;
    void StopTextInput() override;
    void SetTextInputRect(const Rect& caret) override;
    std::string ClipboardText() override;
    void SetClipboardText(std::string_view text) override;

  private:
    struct Pending {
        enum class Kind { KEY, TEXT, EDITING } kind = Kind::KEY;
        KeyEvent key;
        std::string text;
        int cursor = 0;
    };
    SDL_Window* window = nullptr;
    std::vector<Pending> pending;
    std::vector<Pending> delivering;
};

}  // namespace engine::ui
