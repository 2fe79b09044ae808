#pragma once
// The keyboard as an element being edited hears it: editing keys with their modifiers,
// committed text and the input method's uncommitted composition, and the platform's text
// input and clipboard behind a small interface (the desktop's is SdlTextInput; tests use a
// recording one). The canvas routes all of it to the element holding the keyboard
// (Canvas::SetKeyboardFocus).

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/rect.h"

namespace engine::ui {

/// The keys editing reads; letters only for their shortcuts (with control held).
enum class KeyCode : std::uint8_t {
    LEFT,
    RIGHT,
    UP,
    DOWN,
    HOME,
    END,
    PAGE_UP,
    PAGE_DOWN,
    BACKSPACE,
    DELETE,
    RETURN,
    ESCAPE,
    TAB,
    A,
    C,
    V,
    X,
};

/// The name as written in logs and test output ("LEFT", ...).
const char* KeyCodeName(KeyCode key);

/// A key pressed (or repeated while held).
struct KeyEvent {
    KeyCode key = KeyCode::RETURN;
    bool shift = false;
    /// Ctrl, or Command on a Mac: the shortcut modifier.
    bool control = false;
    bool alt = false;
    bool repeat = false;
};

/// The platform's text input: the on-screen keyboard or input method, and the clipboard.
class TextInputHost {
  public:
    virtual ~TextInputHost() = default;
    /// Starts taking text (opens a phone's keyboard, arms the desktop's input method).
    virtual void StartTextInput() = 0;
    virtual void StopTextInput() = 0;
    /// Where the caret is (screen pixels, origin bottom left), so the input method's window
    /// opens beside it rather than over it.
    virtual void SetTextInputRect(const Rect& caret) = 0;
    /// The clipboard's text ("" when it holds none).
    virtual std::string ClipboardText() = 0;
    virtual void SetClipboardText(std::string_view text) = 0;
};

}  // namespace engine::ui
