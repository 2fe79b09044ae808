/*
 * Builds and fills the two kinds of row in the coin list: a header with a flag and a country name,
 * and a tappable row with two face pictures and up to three lines of text. The constructors create
 * the child elements once; later calls only change their textures, texts and places. Names pass
 * through LocalizedText, which can fall back on the coin table's English. Create stores a coin's
 * keys and atlas pointer, and UpdateText and SetTextures read them again, so both can be repeated
 * after a language change or once pictures arrive. Placement depends on the reading direction and
 * on whether a subtitle exists, so ApplyDirection and Create both end in PlaceText.
 */
#include "game/ui/menus/list_bar.h"

#include <algorithm>
#include <set>

#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/content/coin_catalogue.h"
#include "game/localization/localization_manager.h"
#include "game/state/game_data.h"
#include "game/ui/menus/coin_thumbnail_atlas.h"
#include "game/ui/menus/flag_atlas.h"

namespace game::ui::menus {

namespace {

using engine::ui::HorizontalAlign;
using engine::ui::Image;
using engine::ui::Label;
using engine::ui::TextStyle;

// Canvas units of the 1080 x 1920 reference screen.
constexpr glm::vec2 FLAG_SIZE{112.0f, 84.0f};
constexpr float FLAG_INSET = 28.0f;
constexpr float HEADER_TEXT_SIZE = 54.0f;
constexpr float THUMB_SIZE = 148.0f;
constexpr float THUMB_INSET = 22.0f;
constexpr float THUMB_GAP = 10.0f;
// Comes to 22 + 2 * 148 + 10 + 30 = 358: past both pictures, with 30 units before the text. It
// repeats the terms CoinBar::ApplyDirection places the pictures by, so the two have to change
// together.
constexpr float TEXT_START = THUMB_INSET + 2.0f * THUMB_SIZE + THUMB_GAP + 30.0f;
constexpr float TEXT_END = 28.0f;
constexpr float BAR_RADIUS = 30.0f;
// Each line's top, from the bar's top.
constexpr float TITLE_TOP = 26.0f;
constexpr float SUBTITLE_TOP = 86.0f;
constexpr float YEAR_TOP = 130.0f;
constexpr float TITLE_SIZE = 44.0f;
constexpr float SMALL_SIZE = 32.0f;
constexpr glm::vec4 WHITE{1.0f};
constexpr glm::vec4 SUBTITLE_COLOR{0.80f, 0.82f, 0.86f, 1.0f};
constexpr glm::vec4 YEAR_COLOR{0.93f, 0.80f, 0.52f, 1.0f};
constexpr glm::vec4 PLAIN_FLAG_COLOR{0.55f, 0.58f, 0.63f, 1.0f};

// Anchors the label to the parent's top edge across its full width. PlaceLine relies on this: its
// offsets are then side insets and distances down from the top.
Label& AddLine(engine::ui::Element& parent, std::shared_ptr<engine::ui::TextLayouter> text,
               const std::string& name, float size, glm::vec4 color) {
    Label& label = parent.Add<Label>(std::move(text), name);
    TextStyle style;
    style.size = size;
    style.color = color;
    style.wrap = false;
    style.horizontal = HorizontalAlign::LEFT;
    label.SetStyle(style);
    label.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    label.SetPivot({0.5f, 1.0f});
    return label;
}

// A line spanning the text column at top (from the bar's top), size units high.
void PlaceLine(Label& label, float top, float height, bool rightToLeft) {
    const float start = rightToLeft ? TEXT_END : TEXT_START;
    const float end = rightToLeft ? TEXT_START : TEXT_END;
    // Downwards is negative here. A title at top 26 with height 44 * 1.4 = 61.6 gets a box from
    // -87.6 to -26; its side insets are 358 and 28 left to right, and 28 and 358 right to left.
    label.SetOffsets({start, -top - height}, {-end, -top});
    TextStyle style = label.Style();
    style.horizontal = rightToLeft ? HorizontalAlign::RIGHT : HorizontalAlign::LEFT;
    label.SetStyle(style);
}

}  // namespace

// Tries the localization tables, then the coin table's English texts, then GetLocalizedValue.
// Without a manager a coin text therefore still comes out in English, and only other keys are
// returned as they are. An empty key gives empty text before any lookup.
std::string LocalizedText(const std::string& key) {
    if (key.empty())
        return {};
    const auto* localization = localization::LocalizationManager::instance;
    if (localization && localization->HasKey(key))
        return localization->GetLocalizedValue(key);
    // A coin text the tables do not translate yet (the coins' subtitles) shows as the coin
    // table wrote it in English; the tables are told once per run how many there are.
    for (const auto& [textKey, english] : content::CoinCatalogue::EnglishTexts()) {
        if (textKey == key) {
            // The set keeps its keys for the whole run. The message goes out only when an insert
            // brings the size to 1, so it names the first such key and later ones are added
            // silently.
            static std::set<std::string> untranslated;
            if (untranslated.insert(key).second && untranslated.size() == 1)
                engine::core::LogInfo("coin list: coin texts without a translation are shown "
                                      "in English (first: " + key + ")");
            return english;
        }
    }
    // Not a coin text: the tables should have it, and asking logs that they do not.
    return localization ? localization->GetLocalizedValue(key) : key;
}

// --- CountryBar ---------------------------------------------------------------------------

CountryBar::CountryBar(std::shared_ptr<engine::ui::TextLayouter> text, std::string countryKey)
    : Element("Country " + countryKey), country(std::move(countryKey)),
      titleKey("country." + country) {
    // The initializers above depend on order: the Element base reads countryKey before it is moved
    // into country, and titleKey is built from the country field, not from the moved parameter.
    // Declaring titleKey before country would make it read a string that does not exist yet.
    fullHeight = HEIGHT;
    SetSize({0.0f, HEIGHT});
    flag = &Add<Image>("Flag");
    flag->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    flag->SetSize(FLAG_SIZE);
    flag->SetCornerRadius(10.0f);
    engine::ui::Shadow shadow;
    shadow.enabled = true;
    shadow.offset = {0.0f, -4.0f};
    shadow.blur = 12.0f;
    shadow.color = {0.0f, 0.0f, 0.0f, 0.45f};
    flag->SetShadow(shadow);
    plainLabel = &flag->Add<Label>(text, "PlainFlagText");
    plainLabel->Stretch();
    TextStyle plainStyle;
    plainStyle.size = 30.0f;
    plainStyle.wrap = false;
    plainLabel->SetStyle(plainStyle);
    plainLabel->SetVisible(false);
    title = &AddLine(*this, std::move(text), "CountryTitle", HEADER_TEXT_SIZE, WHITE);
    ApplyDirection(false);
}

// The constructor does not call this, so the title and countryName stay empty until the first
// call.
void CountryBar::UpdateText() {
    title->SetText(LocalizedText(titleKey));
    countryName = title->Text();
}

// Can be repeated with another atlas: both branches set texture and colour, and the plain label
// follows plainFlag at the end. White also replaces the plate's grey left by an earlier call that
// found no region.
void CountryBar::SetFlag(const FlagAtlas& atlas) {
    const std::optional<engine::ui::Rect> region = atlas.Region(country);
    plainFlag = !region.has_value();
    if (region) {
        flag->SetTexture(atlas.Texture());
        flag->SetRegion(*region);
        flag->SetColor(WHITE);
    } else {
        // A neutral plate with the country's key, so the header still reads as a flag.
        flag->SetTexture(nullptr);
        flag->SetColor(PLAIN_FLAG_COLOR);
        std::string code = country;
        // The lambda takes unsigned char because std::toupper is undefined for negative values,
        // which a plain char may hold. The key "usa" becomes "USA".
        std::transform(code.begin(), code.end(), code.begin(),
                       [](unsigned char c) { return char(std::toupper(c)); });
        plainLabel->SetText(code);
    }
    plainLabel->SetVisible(plainFlag);
}

void CountryBar::ApplyDirection(bool rightToLeft) {
    const float side = rightToLeft ? 1.0f : 0.0f;
    // Anchor and pivot lie on the same side, so the flag hangs by its outer edge and FLAG_INSET is
    // the distance between the two edges.
    flag->SetAnchors({side, 0.5f}, {side, 0.5f});
    flag->SetPivot({side, 0.5f});
    flag->SetPosition({rightToLeft ? -FLAG_INSET : FLAG_INSET, 0.0f});
    // 28 + 112 + 32 = 172: the flag's inset, its width and a gap. Left to right the title begins
    // at 172 and ends 28 before the right edge; right to left the two insets change places.
    const float start = FLAG_INSET + FLAG_SIZE.x + 32.0f;
    title->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    title->SetOffsets({rightToLeft ? FLAG_INSET : start, 0.0f},
                      {rightToLeft ? -start : -FLAG_INSET, 0.0f});
    TextStyle style = title->Style();
    style.horizontal = rightToLeft ? HorizontalAlign::RIGHT : HorizontalAlign::LEFT;
    title->SetStyle(style);
}

// --- CoinBar ------------------------------------------------------------------------------

CoinBar::CoinBar(std::shared_ptr<engine::ui::TextLayouter> text)
    : StandardButton("Coin", Kind::STANDARD, Preset::MAKER) {
    fullHeight = HEIGHT;
    SetSize({0.0f, HEIGHT});
    Background().SetCornerRadius(BAR_RADIUS);
    SetBackgroundColor(origColor);
    headsThumbnail = &Add<Image>("Heads");
    tailsThumbnail = &Add<Image>("Tails");
    for (Image* image : {headsThumbnail, tailsThumbnail}) {
        image->SetSize(glm::vec2(THUMB_SIZE));
        image->SetPivot({0.5f, 0.5f});
    }
    titleText = &AddLine(*this, text, "CoinTitle", TITLE_SIZE, WHITE);
    subtitleText = &AddLine(*this, text, "CoinSubtitle", SMALL_SIZE, SUBTITLE_COLOR);
    yearText = &AddLine(*this, std::move(text), "CoinYear", SMALL_SIZE, YEAR_COLOR);
    // Has to come last, as it places the pictures and labels made above. subtitleKey is still
    // empty, so the lines start in the layout without a subtitle until Create places them again.
    ApplyDirection(false);
}

void CoinBar::Create(int id, const std::string& uniqueID, const CoinThumbnailAtlas* pictures,
                     const std::string& title, const std::string& subtitle,
                     const std::string& year) {
    index = id;
    coinID = uniqueID;
    atlas = pictures;
    titleKey = title;
    subtitleKey = subtitle;
    SetTextures();
    UpdateText();
    yearText->SetText(year);
    PlaceText();
}

// For "a.one; a.two" the split is at 5, giving the keys "a.one" and, once its leading blank is
// trimmed, "a.two". Only the first semicolon splits. Without one, split is npos and substr returns
// the whole key.
std::string CoinBar::SubtitleText(const std::string& key) {
    const std::size_t split = key.find(';');
    std::string text = LocalizedText(key.substr(0, split));
    if (split != std::string::npos) {
        std::string second = key.substr(split + 1);
        const auto first = second.find_first_not_of(" \t");
        const auto last = second.find_last_not_of(" \t");
        second = first == std::string::npos ? std::string() : second.substr(first, last - first + 1);
        text += ", " + LocalizedText(second);
    }
    std::erase(text, '\r');
    return text;
}

// Needs no new placement: PlaceText goes by whether there is a subtitle key, not by the text it
// yields.
void CoinBar::UpdateText() {
    titleText->SetText(LocalizedText(titleKey));
    subtitleText->SetText(subtitleKey.empty() ? std::string() : SubtitleText(subtitleKey));
}

// Swapping needs the player's setting, a localization manager and an override for this coin. The
// image elements stay where they are; headsThumbnail then simply shows the tails picture and
// tailsThumbnail the heads.
void CoinBar::SetTextures() {
    const auto* localization = localization::LocalizationManager::instance;
    swapped = state::GameData::localizedCoinSides != 0 && localization &&
              localization->GetCoinOverride(coinID);
    ShowPicture(*headsThumbnail, !swapped);
    ShowPicture(*tailsThumbnail, swapped);
}

// Readiness is asked again at each call, so a bar filled too early gets its pictures at the next
// SetTextures. Both branches set colour and corner radius, since the image may still carry the
// other branch's look.
void CoinBar::ShowPicture(Image& image, bool heads) {
    if (atlas && atlas->IsReady(index)) {
        image.SetTexture(atlas->Texture());
        image.SetRegion(atlas->Region(index, heads));
        image.SetColor(WHITE);
        image.SetCornerRadius(0.0f);
    } else {
        image.SetTexture(nullptr);
        image.SetColor(glm::vec4(standInColor, 1.0f));
        // 148 * 0.42 = 62.16, somewhat under the half side of 74, so about 24 units of each edge
        // stay straight.
        image.SetCornerRadius(THUMB_SIZE * 0.42f);
    }
}

// Changes this bar alone; deselecting the previous one is left to the caller.
void CoinBar::Select() {
    selected = true;
    SetBackgroundColor(selectedColor);
}

void CoinBar::Deselect() {
    selected = false;
    SetBackgroundColor(origColor);
}

void CoinBar::ApplyDirection(bool rtl) {
    rightToLeft = rtl;
    const float side = rtl ? 1.0f : 0.0f;
    const float sign = rtl ? -1.0f : 1.0f;
    // Heads nearest the leading edge, tails after it.
    const float first = THUMB_INSET + THUMB_SIZE * 0.5f;
    // The centres lie at 22 + 74 = 96 and 96 + 148 + 10 = 254 from the leading edge. The second
    // picture ends at 328, 30 before TEXT_START.
    const float second = first + THUMB_SIZE + THUMB_GAP;
    headsThumbnail->SetAnchor({side, 0.5f});
    headsThumbnail->SetPosition({sign * first, 0.0f});
    tailsThumbnail->SetAnchor({side, 0.5f});
    tailsThumbnail->SetPosition({sign * second, 0.0f});
    PlaceText();
}

// The tops are 26, 86 and 130 with a subtitle. Without one the title moves to 44 and the year to
// 86 + 18 = 104, while the empty subtitle label keeps its place.
void CoinBar::PlaceText() {
    const bool hasSubtitle = !subtitleKey.empty();
    // Without a subtitle the title comes down and the year takes the subtitle's line.
    PlaceLine(*titleText, TITLE_TOP + (hasSubtitle ? 0.0f : NO_SUBTITLE_DROP), TITLE_SIZE * 1.4f,
              rightToLeft);
    PlaceLine(*subtitleText, SUBTITLE_TOP, SMALL_SIZE * 1.4f, rightToLeft);
    PlaceLine(*yearText, hasSubtitle ? YEAR_TOP : SUBTITLE_TOP + NO_SUBTITLE_DROP,
              SMALL_SIZE * 1.4f, rightToLeft);
}

}  // namespace game::ui::menus
