#pragma once
// The order the coin list's country headers take: alphabetical by their shown names in the
// player's language, the way a reader of that language expects without a collation library.
// Letters compare without their case and accents first ("Österreich" among the O's, "İsviçre"
// among the I's), so accents decide only between names equal without them; scripts other than
// Latin compare by code point, which is their alphabetical order (Cyrillic, Greek, Arabic,
// Hebrew, the kana of Japanese and the Hangul syllables of Korean), with ё beside е.

#include <string_view>

namespace game::ui::menus {

/// True when name a sorts before name b (UTF-8).
bool CountryNameLess(std::string_view a, std::string_view b);

}  // namespace game::ui::menus
