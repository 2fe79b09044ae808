#pragma once
// The label that shows the side a flip landed on. It hears the result at the reveal, shows
// it when the flip core shows the result (unless the player turned the label off), and hides
// whenever a new flip starts or a view opens.
//
// This keeps the state (shown, which side, the text's key); FlipResultView draws the word
// on its plate and plays the reveal.

#include <vector>

#include "engine/core/signal.h"
#include "engine/scene/single_instance.h"

namespace game::ui::menus {

/// The flip result label.
class FlipResult : public engine::scene::SingleInstance<FlipResult> {
  public:

    /// The label is shown (the animator's "isRevealed").
    bool isRevealed = false;
    /// The side the label holds: true heads.
    bool heads = true;
    /// Localization key of the text on the label ("game.heads" or "game.tails").
    const char* resultKey = "game.heads";

    /// Hides the label.
    void Hide() { isRevealed = false; }
    /// Puts the result on the (still hidden) label.
    void UpdateResult(bool isHeads);
    /// Shows the label.
    void RevealResult() { isRevealed = true; }

  protected:
    void Awake() override;

  private:
    std::vector<engine::core::Connection> connections;
};

}  // namespace game::ui::menus
