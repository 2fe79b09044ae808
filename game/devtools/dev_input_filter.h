#pragma once
// Sits between the input source and the game while the developer screens exist: every
// finger event also reaches Dear ImGui (as its mouse), and a finger put down on a developer
// window stays the screens' until it is lifted, so a press on the tweaker never flips the
// coin. Keys typed into a developer field stay there too. The backquote key opens and closes
// the log console.

#include <memory>
#include <vector>

#include "engine/input/input_source.h"

namespace game::devtools {

/// Wraps the game's input source. Main thread; needs a current ImGui context.
class DevInputFilter : public engine::input::InputSource {
  public:
    explicit DevInputFilter(std::shared_ptr<engine::input::InputSource> inner);
    void Poll(double now, std::vector<engine::input::InputEvent>& events) override;

  private:
    std::shared_ptr<engine::input::InputSource> inner;
    std::vector<engine::input::InputEvent> fresh;
    // The finger went down on a developer window.
    bool captured = false;
    // A finger put down and lifted within one poll: ImGui reads its buttons once a frame, so
    // the lift waits for the next poll, or the press would never be seen.
    bool liftPending = false;
};

}  // namespace game::devtools
