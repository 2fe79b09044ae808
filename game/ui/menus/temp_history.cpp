/*
 * Keeps the recent flips and times the numbers shown for them. Awake connects to the reveal
 * signal, and AddResult stores each result and passes it to its side's counter, whose delayed call
 * later brings shownCount up to curCount. Hide finishes such waits early; ClearResults drops them.
 */
#include "game/ui/menus/temp_history.h"

#include "engine/tween/tweens.h"
#include "game/flip/flip_events.h"

namespace game::ui::menus {

void ResultNumber::AddResult() {
    ++curCount;
    // A later result takes over the waiting count-up: the number goes up once, to the
    // newest count, instead of one stale delay landing after the bar has already shown it.
    delay.Kill();
    // Two results 0.3 s apart land together 1.25 s after the first: shownCount rises by two, ups
    // by one.
    delay = engine::tween::DelayedCall(updateDelay, [this] {
        UpdateText();
        ++ups;
    });
}

void ResultNumber::HideResult() {
    // Catches up without raising ups, so no count-up is signalled for a bar being hidden.
    if (delay.isActive()) {
        delay.Kill();
        UpdateText();
    }
}

void ResultNumber::ClearResult() {
    delay.Kill();
    // Already at zero, so resets is not raised.
    if (curCount == 0 && shownCount == 0)
        return;
    curCount = 0;
    UpdateText();
    ++resets;
}

void TempHistory::Awake() {
    revealed =
        game::flip::FlipEvents().revealed.Connect([this](bool heads, bool) { AddResult(heads); });
}

void TempHistory::AddResult(bool heads) {
    lastResultHeads = heads;
    results.push_front(heads);
    while (results.size() > maxResults) results.pop_back();
    if (heads) {
        ++totalHeads;
        headsResult.AddResult();
        headsResult.delay.SetTarget(this);
    } else {
        ++totalTails;
        tailsResult.AddResult();
        tailsResult.delay.SetTarget(this);
    }
}

void TempHistory::Show(bool fromFlip) {
    lastShowFromFlip = fromFlip;
    if (isEnabled)
        isShown = true;
}

void TempHistory::Hide() {
    if (!isEnabled)
        return;
    isShown = false;
    headsResult.HideResult();
    tailsResult.HideResult();
    if (editMode)
        ToggleEditMode();
}

void TempHistory::ClearResults() {
    totalHeads = totalTails = 0;
    headsResult.ClearResult();
    tailsResult.ClearResult();
    results.clear();
    editMode = false;
}

}  // namespace game::ui::menus
