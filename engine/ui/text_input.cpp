#include "engine/ui/text_input.h"

namespace engine::ui {

const char* KeyCodeName(KeyCode key) {
    switch (key) {
        case KeyCode::LEFT:
            return "LEFT";
        case KeyCode::RIGHT:
            return "RIGHT";
        case KeyCode::UP:
            return "UP";
        case KeyCode::DOWN:
            return "DOWN";
        case KeyCode::HOME:
            return "HOME";
        case KeyCode::END:
            return "END";
        case KeyCode::PAGE_UP:
            return "PAGE_UP";
        case KeyCode::PAGE_DOWN:
            return "PAGE_DOWN";
        case KeyCode::BACKSPACE:
            return "BACKSPACE";
        case KeyCode::DELETE:
            return "DELETE";
        case KeyCode::RETURN:
            return "RETURN";
        case KeyCode::ESCAPE:
            return "ESCAPE";
        case KeyCode::TAB:
            return "TAB";
        case KeyCode::A:
            return "A";
        case KeyCode::C:
            return "C";
        case KeyCode::V:
            return "V";
        case KeyCode::X:
            return "X";
    }
    return "?";
}

}  // namespace engine::ui
