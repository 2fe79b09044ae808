#pragma once
// The statistics page's fairness chart: the heads share of the player's record on a scale
// centred on one half, its 95 % interval as a band (green while the record is consistent
// with a fair coin, amber when it is not), the share as a marker, the scale's ends and the
// middle labelled, a headline with the share and the interval, and a plain sentence with
// the verdict. The scale zooms in as the record grows, so a long record's narrow interval
// still shows as a band rather than a hairline.

#include <string>

#include "engine/ui/element.h"
#include "game/ui/menus/fairness.h"

namespace engine::ui {
class Image;
class Label;
}

namespace game::ui::menus {

class FairnessView : public engine::ui::Element {
  public:
    /// Its labels use the interface canvas's text; the canvas must exist.
    explicit FairnessView(std::string name = {});

    /// Shows the verdict; width is the view's width in canvas units (for fitting the texts).
    void Show(const Fairness& fairness, float width);

    /// Half the width of the scale around one half (0.02 to 0.5) for a record.
    static double ScaleHalfSpan(const Fairness& fairness);
    /// The localized verdict sentence for a record.
    static std::string Verdict(const Fairness& fairness);
    /// share (0..1) as a localized percentage with digits fraction digits.
    static std::string Percent(double share, int digits);

    const Fairness& Shown() const { return shown; }
    engine::ui::Label& Headline() const { return *headline; }
    engine::ui::Label& Sentence() const { return *sentence; }
    engine::ui::Image& Band() const { return *band; }
    engine::ui::Image& Marker() const { return *marker; }

    static constexpr float HEIGHT = 330.0f;

  private:
    Fairness shown;
    engine::ui::Label* headline = nullptr;
    engine::ui::Label* sentence = nullptr;
    engine::ui::Image* track = nullptr;
    engine::ui::Image* band = nullptr;
    engine::ui::Image* middle = nullptr;
    engine::ui::Image* marker = nullptr;
    engine::ui::Label* lowEnd = nullptr;
    engine::ui::Label* midMark = nullptr;
    engine::ui::Label* highEnd = nullptr;
};

}  // namespace game::ui::menus
