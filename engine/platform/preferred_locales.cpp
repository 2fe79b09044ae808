#include "engine/platform/preferred_locales.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace engine::platform {

namespace {

bool IsAlpha(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Tag parts after the language: a four-letter script is title case ("Hant"), a region upper
// case ("TW"), anything else (variants) lower case.
std::string NormalisedPart(std::string_view part) {
    std::string out = Lower(part);
    if (out.size() == 4 && std::all_of(out.begin(), out.end(), IsAlpha))
        out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    else if (out.size() == 2 || (out.size() == 3 && std::all_of(out.begin(), out.end(), [](char c) {
                                     return std::isdigit(static_cast<unsigned char>(c)) != 0;
                                 })))
        for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// "zh_Hant-tw" -> "zh-Hant-TW"; "" when the first part is not a language of 2 or 3 letters.
std::string NormalisedTag(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '_' || text[i] == '-') {
            // An empty first part stays, so "_US" is refused rather than read as "us".
            if (i > start || parts.empty())
                parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (parts.empty() || parts[0].size() < 2 || parts[0].size() > 3 ||
        !std::all_of(parts[0].begin(), parts[0].end(), IsAlpha))
        return "";
    std::string tag = Lower(parts[0]);
    for (std::size_t i = 1; i < parts.size(); ++i) tag += "-" + NormalisedPart(parts[i]);
    return tag;
}

void AddOnce(std::vector<std::string>& tags, std::string tag) {
    if (!tag.empty() && std::find(tags.begin(), tags.end(), tag) == tags.end())
        tags.push_back(std::move(tag));
}

}  // namespace

std::string TagFromPosixLocale(std::string_view name) {
    // language[_territory][.codeset][@modifier]: the codeset and modifier name no language.
    const std::size_t end = name.find_first_of(".@");
    name = name.substr(0, end);
    if (name == "C" || name == "POSIX")
        return "";
    return NormalisedTag(name);
}

std::vector<std::string> LocalesFromEnvironment(
    const std::function<const char*(const char*)>& getenv) {
    std::vector<std::string> tags;
    if (const char* list = getenv("LANGUAGE"); list && *list) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            AddOnce(tags, TagFromPosixLocale(rest.substr(0, colon)));
            if (colon == std::string_view::npos)
                break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = getenv(variable); value && *value) {
            AddOnce(tags, TagFromPosixLocale(value));
            break;
        }
    }
    return tags;
}

std::vector<std::string> PreferredLocales() {
    std::vector<std::string> tags;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        for (const SDL_Locale* l = locales; l->language; ++l) {
            std::string name = l->language;
            if (l->country && *l->country)
                name += std::string("-") + l->country;
            AddOnce(tags, NormalisedTag(name));
        }
        SDL_free(locales);
    }
    if (tags.empty())
        tags = LocalesFromEnvironment([](const char* variable) { return std::getenv(variable); });
    return tags;
}

}  // namespace engine::platform
