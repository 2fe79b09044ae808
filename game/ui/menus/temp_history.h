#pragma once
// The bar of recent flips in the flip view: a plate with the word for heads and its count,
// one for tails, and (tapped open) the list of recent results, newest first, with a reset.
// Each reveal adds one result; the bar hides while a coin is in the air or a view covers it
// and shows again when the flip has ended. Nothing here is saved: it counts since the scene
// was loaded or the player last cleared it.
//
// This holds the state and the timing of the counters; TempHistoryView draws it. The list
// keeps the newest maxResults results (a player who flips for hours does not grow memory
// without end); the counts keep counting past that.

#include <cstddef>
#include <deque>

#include "engine/core/signal.h"
#include "engine/scene/single_instance.h"
#include "engine/tween/tween.h"

namespace game::ui::menus {

/// One running count of a side. The count goes up at once; the number shown follows it a
/// moment later (the counting-up animation), or at once when the bar hides.
struct ResultNumber {
    /// Seconds from the result to the number going up on screen.
    static constexpr float updateDelay = 0.95f;

    int curCount = 0;
    /// The number on screen.
    int shownCount = 0;
    /// Raised each time the number on screen goes up (the view plays its count-up).
    int ups = 0;
    /// Raised each time a non-zero count is cleared (the view plays its reset).
    int resets = 0;
    engine::tween::Tween delay;

    void AddResult();
    void UpdateText() { shownCount = curCount; }
    /// Hides the number: a waiting count-up is dropped and the new number shown at once.
    void HideResult();
    void ClearResult();
};

/// The recent flip history bar.
class TempHistory : public engine::scene::SingleInstance<TempHistory> {
  public:
    /// How many results the list keeps; older ones drop off (the counts do not).
    static constexpr std::size_t maxResults = 200;

    /// The results kept, newest first (true heads).
    std::deque<bool> results;
    ResultNumber headsResult;
    ResultNumber tailsResult;
    /// The bar is on screen.
    bool isShown = true;
    /// The user's option: when off, Show and Hide leave the bar as it is (counting goes on).
    bool isEnabled = true;
    /// The list and the reset button are open.
    bool editMode = false;
    /// The last Show came from the end of a flip (it slides in with the new result).
    bool lastShowFromFlip = false;
    bool lastResultHeads = true;
    /// Flips since the last clear (not capped like the list).
    int totalHeads = 0;
    int totalTails = 0;

    /// Adds the newest result.
    void AddResult(bool heads);
    /// Shows the bar (when enabled).
    void Show(bool fromFlip);
    /// Hides the bar (when enabled), showing the counters' numbers at once and closing the list.
    void Hide();
    /// Opens or closes the list (a tap on the bar).
    void ToggleEditMode() { editMode = !editMode; }
    /// The reset button: counts to 0, the list emptied, the list closed.
    void ClearResults();

  protected:
    void Awake() override;

  private:
    engine::core::Connection revealed;
};

}  // namespace game::ui::menus
