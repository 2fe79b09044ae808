/*
 * Polls the wrapped source into a private list, mirrors finger events to ImGui's mouse and passes
 * on what belongs to the game. Ownership of a finger is decided when it goes down, by asking
 * DevScreens whether a window covers the spot, and holds until the finger is lifted. Wheel events
 * are decided one by one, and keys and text by whether ImGui wants the keyboard. In the switch,
 * continue swallows an event and break lets it reach the list at the end.
 */
#include "game/devtools/dev_input_filter.h"

#include <imgui.h>

#include "game/devtools/dev_screens.h"
#include "game/devtools/log_console.h"

namespace game::devtools {

using engine::input::InputEvent;
using engine::input::InputEventType;

DevInputFilter::DevInputFilter(std::shared_ptr<engine::input::InputSource> inner)
    : inner(std::move(inner)) {}

void DevInputFilter::Poll(double now, std::vector<InputEvent>& events) {
    // Events already in the caller's list are left alone; only those from the inner source are
    // filtered.
    fresh.clear();
    if (inner)
        inner->Poll(now, fresh);
    ImGuiIO& io = ImGui::GetIO();
    // Releases the button held over from the last poll before new events are read.
    if (liftPending) {
        io.MouseDown[0] = false;
        liftPending = false;
    }
    // Events positions are bottom-left pixels; ImGui's are top-left.
    const auto topLeft = [&io](glm::vec2 p) { return ImVec2(p.x, io.DisplaySize.y - p.y); };
    const DevScreens* screens = DevScreens::instance;
    bool downThisPoll = false;
    for (const InputEvent& event : fresh) {
        switch (event.type) {
            case InputEventType::TOUCH_DOWN: {
                io.MousePos = topLeft(event.position);
                io.MouseDown[0] = true;
                downThisPoll = true;
                // The position is already converted here, because Covers works in ImGui's top-left
                // pixels. The rectangles are those of the last drawn frame.
                captured = screens && screens->Covers({io.MousePos.x, io.MousePos.y});
                if (captured)
                    continue;
                break;
            }
            case InputEventType::TOUCH_MOVE:
                io.MousePos = topLeft(event.position);
                if (captured)
                    continue;
                break;
            case InputEventType::TOUCH_UP:
            case InputEventType::TOUCH_CANCEL: {
                io.MousePos = topLeft(event.position);
                // For example, a quick tap that arrives as down and up in one poll keeps the
                // button pressed until the next poll.
                if (downThisPoll)
                    liftPending = true;
                else
                    io.MouseDown[0] = false;
                if (captured) {
                    // The lift itself is still swallowed: the game did not see the press and must
                    // not see its end.
                    captured = false;
                    continue;
                }
                break;
            }
            case InputEventType::SCROLL: {
                const ImVec2 at = topLeft(event.position);
                if (screens && screens->Covers({at.x, at.y})) {
                    io.MousePos = at;
                    // Added, not assigned, so several wheel events in one poll sum up.
                    io.MouseWheel += event.delta.y;
                    io.MouseWheelH += event.delta.x;
                    continue;
                }
                break;
            }
            case InputEventType::KEY_DOWN:
                if (event.key == engine::input::Key::BACKQUOTE) {
                    // The key is swallowed even when there is no console to open.
                    if (LogConsole* console = LogConsole::instance)
                        console->isOpen = !console->isOpen;
                    continue;
                }
                // A key typed into a developer field is not the game's (a space would flip).
                if (io.WantCaptureKeyboard)
                    continue;
                break;
            case InputEventType::TEXT:
                // Text a script types goes to a developer field when one has the keyboard.
                if (io.WantCaptureKeyboard) {
                    io.AddInputCharactersUTF8(event.text.c_str());
                    continue;
                }
                break;
            default:
                break;
        }
        events.push_back(event);
    }
}

}  // namespace game::devtools
