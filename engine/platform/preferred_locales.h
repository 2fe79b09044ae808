#pragma once
// The languages the desktop's user prefers, as BCP 47 tags ("pt-BR", "zh-Hant-TW"), so the
// game can choose its language at first start.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

/// The user's preferred locales, most preferred first, as tags with "-" between their parts
/// (language lower case, region upper case). Asks SDL first; when SDL reports none, reads
/// the POSIX environment (see LocalesFromEnvironment). Empty when nothing is known. Main
/// thread.
std::vector<std::string> PreferredLocales();

/// The tags the POSIX environment names, most preferred first: the entries of LANGUAGE
/// (a ':'-separated list), then the first set of LC_ALL, LC_MESSAGES and LANG. Names that
/// carry no language ("C", "POSIX", empty) are left out, and so are repeats. getenv is the
/// variable lookup (std::getenv in the game, a table in tests).
std::vector<std::string> LocalesFromEnvironment(
    const std::function<const char*(const char*)>& getenv);

/// The tag of a POSIX locale name: "zh_TW.UTF-8" -> "zh-TW", "sr_RS@latin" -> "sr-RS",
/// "de" -> "de"; "" for "C", "POSIX", an empty name or one that starts with no letter.
std::string TagFromPosixLocale(std::string_view name);

}  // namespace engine::platform
