#pragma once
// Fonts shipped beside the program instead of found through fontconfig (the web has no font
// configuration to ask). A small list file names each face: one line per face,
// "family<TAB>regular|bold<TAB>file[<TAB>index]", files relative to the list's folder,
// '#' starting a comment.

#include <string>
#include <string_view>
#include <vector>

namespace engine::text::internal {

struct PackagedFont {
    std::string family;
    bool bold = false;
    std::string path;  // absolute or relative to the working folder, ready to open
    int index = 0;     // face index inside a collection file
};

/// Reads the list at listPath; a missing file or a bad line is one error line and is skipped.
std::vector<PackagedFont> ReadFontList(const std::string& listPath);

/// The face to use for family in the given style: the family's own face of that style, else
/// its other style (familyMatches true; the caller emboldens a regular face), else the first
/// listed face (familyMatches false). nullptr only when the list is empty.
const PackagedFont* MatchPackagedFont(const std::vector<PackagedFont>& fonts, std::string_view family,
                                      bool bold, bool& familyMatches);

}  // namespace engine::text::internal
