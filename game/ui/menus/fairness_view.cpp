/*
 * Draws the fairness verdict of a coin record as a headline, a horizontal scale and a sentence.
 * The constructor builds the element tree once, and Show then rewrites only texts, anchors,
 * colours and visibility on it. Places on the scale are anchor fractions of the track, worked out
 * from the half-span that ScaleHalfSpan picks, so the drawing does not depend on the track's
 * width. The helpers above the class methods turn numbers into localized text, which Percent and
 * Verdict set into translated templates.
 */
#include "game/ui/menus/fairness_view.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/localization/localization_manager.h"
#include "game/ui/menus/menu_page.h"

namespace game::ui::menus {

namespace {

using engine::ui::HorizontalAlign;
using engine::ui::Image;
using engine::ui::Label;

constexpr float HEADLINE_SIZE = 44.0f;
constexpr float SENTENCE_SIZE = 38.0f;
constexpr float AXIS_SIZE = 30.0f;
constexpr float TRACK_TOP = 100.0f;
constexpr float TRACK_HEIGHT = 56.0f;
constexpr float MARKER_WIDTH = 10.0f;
constexpr glm::vec4 TRACK_COLOR{0.86f, 0.87f, 0.89f, 1.0f};
constexpr glm::vec4 FAIR_COLOR{0.176f, 0.72f, 0.33f, 0.85f};
constexpr glm::vec4 UNFAIR_COLOR{0.93f, 0.55f, 0.12f, 0.9f};
constexpr glm::vec4 MIDDLE_COLOR{0.45f, 0.46f, 0.50f, 1.0f};
constexpr glm::vec4 MARKER_COLOR{0.13f, 0.13f, 0.15f, 1.0f};

// The scale's half-spans, smallest first: the first that holds the interval with a margin.
constexpr double SPANS[] = {0.02, 0.05, 0.1, 0.2, 0.5};

// Replaces the first occurrence only. A template without the tag comes back unchanged, so such a
// translation loses the value but still shows.
std::string Replace(std::string text, const std::string& tag, const std::string& value) {
    const std::size_t at = text.find(tag);
    if (at != std::string::npos)
        text.replace(at, tag.size(), value);
    return text;
}

// Minimum and maximum digits are the same, so trailing zeros stay: 50 with one digit keeps its
// zero after the decimal mark, and numbers of one record line up in precision.
std::string Number(double value, int digits) {
    localization::NumberStyle style;
    style.maxFractionDigits = digits;
    style.minFractionDigits = digits;
    style.grouping = false;
    return localization::FormatNumber(value, localization::LocalizationManager::CurrentNumberFormat(),
                                      style);
}

// The p-value in two significant digits; below one in a thousand only as "< 0.001".
std::string PText(double p) {
    if (p < 0.001)
        return "< " + Number(0.001, 3);
    // Digits after the point that leave two significant ones: 0.23 takes 2, 0.046 takes 3 and
    // 0.0046 takes 4. Four are enough because p is at least 0.001 here.
    const int digits = p >= 0.1 ? 2 : p >= 0.01 ? 3 : 4;
    return "= " + Number(p, digits);
}

// Hangs a label 8 units below the track, its top edge tied to the track's bottom at the fraction
// x. The horizontal pivot follows the alignment, so the end labels grow inwards from the track's
// ends and the middle one stays centred on its mark.
Label& AddAxisLabel(Image& track, const std::string& name, float x, HorizontalAlign align) {
    Label& label = page::AddLabel(track, name, AXIS_SIZE, page::DIM_TEXT_COLOR, align);
    label.SetAnchors({x, 0.0f}, {x, 0.0f});
    label.SetPivot({align == HorizontalAlign::LEFT    ? 0.0f
                    : align == HorizontalAlign::RIGHT ? 1.0f
                                                      : 0.5f,
                    1.0f});
    label.SetSize({260.0f, 44.0f});
    label.SetPosition({0.0f, -8.0f});
    return label;
}

}  // namespace

// The band and the marker get their anchors, and the band its colour, only in Show, so the view
// has nothing meaningful to display before the first call.
FairnessView::FairnessView(std::string name) : Element(std::move(name)) {
    headline = &page::AddLabel(*this, "FairnessHeadline", HEADLINE_SIZE, page::TEXT_COLOR,
                               page::Start());
    page::PlaceTop(*headline, 0.0f, 80.0f, 0.0f, 0.0f);

    track = &Add<Image>("FairnessTrack");
    page::PlaceTop(*track, TRACK_TOP, TRACK_HEIGHT, 0.0f, 0.0f);
    track->SetColor(TRACK_COLOR);
    track->SetCornerRadius(TRACK_HEIGHT * 0.5f);

    band = &track->Add<Image>("FairnessBand");
    band->SetCornerRadius(TRACK_HEIGHT * 0.5f);
    middle = &track->Add<Image>("FairnessMiddle");
    // The scale is symmetric around one half, so this line never moves. It stands out of the track
    // by 15 % of its height, 8.4 units above and below, and the offsets make it 4 units wide.
    middle->SetAnchors({0.5f, -0.15f}, {0.5f, 1.15f});
    middle->SetOffsets({-2.0f, 0.0f}, {2.0f, 0.0f});
    middle->SetColor(MIDDLE_COLOR);
    marker = &track->Add<Image>("FairnessMarker");
    marker->SetColor(MARKER_COLOR);
    marker->SetCornerRadius(MARKER_WIDTH * 0.5f);

    lowEnd = &AddAxisLabel(*track, "FairnessLow", 0.0f, HorizontalAlign::LEFT);
    midMark = &AddAxisLabel(*track, "FairnessMid", 0.5f, HorizontalAlign::CENTER);
    highEnd = &AddAxisLabel(*track, "FairnessHigh", 1.0f, HorizontalAlign::RIGHT);

    sentence = &page::AddLabel(*this, "FairnessVerdict", SENTENCE_SIZE, page::TEXT_COLOR,
                               page::Start(), true);
    // Tied to the bottom edge while the rest is placed from the top. In a view of HEIGHT 330 it
    // starts 220 units down, just clear of the axis labels, which end at 208.
    sentence->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    sentence->SetPivot({0.5f, 0.0f});
    sentence->SetOffsets({0.0f, 0.0f}, {0.0f, 110.0f});
}

// Takes the farthest of the interval's ends and the share from one half and adds 15 % as the
// margin. An interval of 0.46 to 0.52 reaches 0.04, with the margin 0.046, so the span is 0.05.
double FairnessView::ScaleHalfSpan(const Fairness& fairness) {
    const double reach = std::max({std::abs(fairness.low - 0.5), std::abs(fairness.high - 0.5),
                                   std::abs(fairness.share - 0.5)});
    for (double span : SPANS)
        if (reach * 1.15 <= span)
            return span;
    // Reached when even the widest span leaves no margin, as with no flips, where the interval is
    // 0 to 1 and the scale runs over all shares.
    return 0.5;
}

std::string FairnessView::Percent(double share, int digits) {
    return Replace(page::Localized("fairness.percent"), "{0}", Number(share * 100.0, digits));
}

std::string FairnessView::Verdict(const Fairness& fairness) {
    if (fairness.flips == 0)
        return page::Localized("fairness.no_flips");
    std::string key = "fairness.consistent";
    // Doubling the heads compares them with half the flips without a division: 60 of 100 gives 120
    // > 100, more heads. A tie does not get here from TestFairness, as its p-value is 1.
    if (!fairness.consistent)
        key = 2 * fairness.heads > fairness.flips ? "fairness.more_heads" : "fairness.more_tails";
    return Replace(page::Localized(key), "{0}", "p " + PText(fairness.pValue));
}

void FairnessView::Show(const Fairness& fairness, float width) {
    shown = fairness;
    // Wider records need more digits to tell their interval's ends apart.
    const int digits = fairness.flips >= 1'000'000 ? 3 : fairness.flips >= 10'000 ? 2 : 1;
    // No share to speak of before the first flip.
    std::string head = Replace(page::Localized("fairness.heads_share"), "{0}",
                               fairness.flips > 0 ? Percent(fairness.share, digits) : "–");
    if (fairness.flips > 0) {
        head += "   " + Replace(Replace(page::Localized("fairness.interval"), "{0}",
                                        Percent(fairness.low, digits)),
                                "{1}", Percent(fairness.high, digits));
    }
    page::FitText(*headline, head, HEADLINE_SIZE, width);
    sentence->SetText(Verdict(fairness));

    const double span = ScaleHalfSpan(fairness);
    // Maps a share to its fraction of the track: with a span of 0.05, 0.52 becomes (0.52 - 0.45) /
    // 0.1 = 0.7. The clamp keeps shares beyond the scale at its ends.
    auto at = [span](double share) {
        return float(std::clamp((share - (0.5 - span)) / (2.0 * span), 0.0, 1.0));
    };
    // Without flips the band and the marker are hidden, but the scale keeps its labels.
    const bool any = fairness.flips > 0;
    band->SetVisible(any);
    marker->SetVisible(any);
    band->SetColor(fairness.consistent ? FAIR_COLOR : UNFAIR_COLOR);
    // The band is at least the marker's width, so a very narrow interval still shows.
    band->SetAnchors({at(fairness.low), 0.0f}, {at(fairness.high), 1.0f});
    // Each end is pushed out by 10 units, so a band whose anchors meet is still 20 wide and shows
    // on both sides of the 10-unit marker. The drawn ends therefore lie slightly beyond the
    // interval's.
    band->SetOffsets({-MARKER_WIDTH, 0.0f}, {MARKER_WIDTH, 0.0f});
    marker->SetAnchors({at(fairness.share), -0.2f}, {at(fairness.share), 1.2f});
    marker->SetOffsets({-MARKER_WIDTH * 0.5f, 0.0f}, {MARKER_WIDTH * 0.5f, 0.0f});
    // Whole percents: the spans are whole and even.
    constexpr int axisDigits = 0;
    lowEnd->SetText(Percent(0.5 - span, axisDigits));
    midMark->SetText(Percent(0.5, axisDigits));
    highEnd->SetText(Percent(0.5 + span, axisDigits));
}

}  // namespace game::ui::menus
