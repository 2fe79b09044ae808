#pragma once
// What the player sees of the recent flip history: at the top of the flip view two plates,
// "Heads - 3" and "Tails - 2", of equal width side by side; tapped, a list opens under them
// with the recent results, newest first (the newest white, the next dimmer, older ones
// dimmer still), and a reset button. A counter that goes up or is cleared flashes; the plates widen
// with their numbers. The list's window grows with the results up to listRows rows and then
// scrolls (drag, glide, wheel) through everything the history keeps. Its rows are a fixed pool
// of labels placed on the rows in view, so a long session costs no element per flip.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace engine::ui {
class Element;
class Image;
class Label;
}  // namespace engine::ui

namespace game::ui::widgets {
class SmoothScrollView;
}

namespace game::ui::menus {

class TempHistory;
struct ResultNumber;

class TempHistoryView : public engine::scene::Component {
  public:
    /// Rows the list window shows at once.
    static constexpr std::size_t listRows = 12;
    /// Labels in the row pool: the rows in view and one more for a row scrolled half in.
    static constexpr std::size_t pooledRows = listRows + 1;
    /// Canvas units of one row.
    static constexpr float rowHeight = 62.0f;

    /// The elements (null before Start), for tests and tools.
    engine::ui::Element* root = nullptr;
    engine::ui::Image* headsPlate = nullptr;
    engine::ui::Image* tailsPlate = nullptr;
    engine::ui::Label* headsText = nullptr;
    engine::ui::Label* tailsText = nullptr;
    engine::ui::Label* headsNumber = nullptr;
    engine::ui::Label* tailsNumber = nullptr;
    engine::ui::Element* list = nullptr;
    /// The scroll view inside the list window; its content is as tall as every kept result.
    widgets::SmoothScrollView* scroll = nullptr;
    engine::ui::Image* resetButton = nullptr;
    /// The pooled row labels in screen order: rows[k] shows result firstRow + k (newest
    /// first); labels past the results are hidden.
    std::vector<engine::ui::Label*> rows;
    /// The result the top label shows.
    std::size_t firstRow = 0;

    /// Lays the plates out from the labels' widths, at once or over a third of a second.
    void AdjustText(bool animated);

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    struct Layout {
        float plateWidth = 0.0f;
        float spacing = 0.0f;
        float headsWord = 0.0f, headsNumber = 0.0f, tailsWord = 0.0f, tailsNumber = 0.0f;
    };
    void Localize();
    void RefreshList();
    void PlaceRows(bool force);
    void RefreshNumber(const ResultNumber& number, engine::ui::Label& label, int& shown, int& ups,
                       bool& changed);
    // The number flashes warm and settles back to white.
    void Pop(engine::ui::Label& label, engine::tween::Tween& pop);
    Layout Measure() const;
    Layout Current() const;
    void Apply(const Layout& layout);

    TempHistory* history = nullptr;
    bool shown = false;
    bool listOpen = false;
    bool localizeStale = true;
    int headsShown = -1, tailsShown = -1;
    int headsUps = 0, tailsUps = 0;
    int headsResets = 0, tailsResets = 0;
    // What the list shows: the number of results added so far and the kept count.
    std::size_t listedResults = static_cast<std::size_t>(-1);
    int listedTotal = -1;
    float placedOffset = -1.0f;
    // The words the rows show, in the current language.
    std::string rowHeads, rowTails;
    engine::tween::Tween fade;
    engine::tween::Tween listFade;
    engine::tween::Tween adjust;
    engine::tween::Tween headsPop, tailsPop;
    engine::core::Connection languageChanged;
};

}  // namespace game::ui::menus
