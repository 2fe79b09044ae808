#pragma once
// The interface's animator controllers (assets/anim/*.json), read once and shared by every
// element that plays them.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/animator_controller.h"

namespace game::ui::widgets {

/// The controller in assets/anim/file, read on first use; a file that is missing or bad
/// gives the engine's fallback controller (logged once, by the reader).
std::shared_ptr<const engine::anim::AnimatorController> InterfaceController(const std::string& file);

/// True when controller has every named state and every named bool parameter an element
/// plays it with. When it does not, one error line names what is missing and says that
/// owner shows its looks without animating.
bool ControllerFits(const engine::anim::AnimatorController& controller, std::string_view owner,
                    std::initializer_list<const char*> states,
                    std::initializer_list<const char*> boolParameters);

}  // namespace game::ui::widgets
