#include "engine/ui/sdl_text_input.h"

#include <optional>
#include <utility>

#include <SDL.h>

#include "engine/ui/canvas.h"

namespace engine::ui {

namespace {

std::optional<KeyCode> KeyFor(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_LEFT:
            return KeyCode::LEFT;
        case SDLK_RIGHT:
            return KeyCode::RIGHT;
        case SDLK_UP:
            return KeyCode::UP;
        case SDLK_DOWN:
            return KeyCode::DOWN;
        case SDLK_HOME:
            return KeyCode::HOME;
        case SDLK_END:
            return KeyCode::END;
        case SDLK_PAGEUP:
            return KeyCode::PAGE_UP;
        case SDLK_PAGEDOWN:
            return KeyCode::PAGE_DOWN;
        case SDLK_BACKSPACE:
            return KeyCode::BACKSPACE;
        case SDLK_DELETE:
            return KeyCode::DELETE;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::RETURN;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::ESCAPE;
        case SDLK_TAB:
            return KeyCode::TAB;
        // Letters by the symbol they type, so the shortcuts follow the keyboard's layout.
        case SDLK_a:
            return KeyCode::A;
        case SDLK_c:
            return KeyCode::C;
        case SDLK_v:
            return KeyCode::V;
        case SDLK_x:
            return KeyCode::X;
        default:
            return std::nullopt;
    }
}

}  // namespace

SdlTextInput::SdlTextInput(SDL_Window* newWindow) : window(newWindow) {
    SDL_StopTextInput();
}

SdlTextInput::~SdlTextInput() {
    SDL_StopTextInput();
}

void SdlTextInput::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN: {
            const std::optional<KeyCode> key = KeyFor(event.key.keysym.sym);
            if (!key)
                return;
            Pending p;
            p.kind = Pending::Kind::KEY;
            p.key.key = *key;
            const Uint16 mod = event.key.keysym.mod;
            p.key.shift = (mod & KMOD_SHIFT) != 0;
            p.key.control = (mod & (KMOD_CTRL | KMOD_GUI)) != 0;
            p.key.alt = (mod & KMOD_ALT) != 0;
            p.key.repeat = event.key.repeat != 0;
            pending.push_back(std::move(p));
            return;
        }
        case SDL_TEXTINPUT: {
            Pending p;
            p.kind = Pending::Kind::TEXT;
            p.text = event.text.text;
            pending.push_back(std::move(p));
            return;
        }
        case SDL_TEXTEDITING: {
            Pending p;
            p.kind = Pending::Kind::EDITING;
            p.text = event.edit.text;
            p.cursor = event.edit.start;
            pending.push_back(std::move(p));
            return;
        }
        default:
            return;
    }
}

void SdlTextInput::Deliver(Canvas& canvas) {
    // Swapped out first: a handler may start or stop text input, which can queue more.
    delivering.clear();
    std::swap(delivering, pending);
    for (const Pending& p : delivering) {
        switch (p.kind) {
            case Pending::Kind::KEY:
                canvas.KeyDown(p.key);
                break;
            case Pending::Kind::TEXT:
                canvas.TextInput(p.text);
                break;
            case Pending::Kind::EDITING:
                canvas.TextEditing(p.text, p.cursor);
                break;
        }
    }
}

void SdlTextInput::StartTextInput() {
    SDL_StartTextInput();
}

void SdlTextInput::StopTextInput() {
    SDL_StopTextInput();
}

void SdlTextInput::SetTextInputRect(const Rect& caret) {
    // Drawable pixels from the bottom left to window coordinates from the top left.
    float sx = 1.0f, sy = 1.0f;
    int windowHeight = 0;
    if (window) {
        int w = 0, h = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        if (dw > 0 && dh > 0) {
            sx = float(w) / float(dw);
            sy = float(h) / float(dh);
        }
        windowHeight = h;
    }
    SDL_Rect rect;
    rect.x = int(caret.min.x * sx);
    rect.y = windowHeight - int(caret.max.y * sy);
    rect.w = std::max(1, int(caret.Width() * sx));
    rect.h = std::max(1, int(caret.Height() * sy));
    SDL_SetTextInputRect(&rect);
}

std::string SdlTextInput::ClipboardText() {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

void SdlTextInput::SetClipboardText(std::string_view text) {
    SDL_SetClipboardText(std::string(text).c_str());
}

}  // namespace engine::ui
