#pragma once
// The strip of recent flip results along the edge of the flip view: each reveal adds one,
// the newest first; the strip hides while a coin is in the air or a view covers it.
//
// Stand-in until the interface lands: it keeps the results and whether it is shown; nothing
// is drawn.

#include <deque>

#include "engine/core/signal.h"
#include "engine/scene/single_instance.h"

namespace game::ui::menus {

/// The recent flip history strip.
class TempHistory : public engine::scene::SingleInstance<TempHistory> {
  public:
    /// How many results the strip holds; older ones drop off.
    static constexpr int maxResults = 10;

    /// The results shown, newest first (true heads).
    std::deque<bool> results;
    /// The strip is on screen.
    bool isShown = true;
    /// The user's option: when off the strip never shows.
    bool isEnabled = true;
    /// The last Show came from the end of a flip (it slides in with the new result).
    bool lastShowFromFlip = false;

    /// Adds the newest result.
    void AddResult(bool heads);
    /// Shows the strip (when enabled).
    void Show(bool fromFlip);
    /// Hides the strip.
    void Hide() { isShown = false; }

  protected:
    void Awake() override;

  private:
    engine::core::Connection revealed;
};

}  // namespace game::ui::menus
