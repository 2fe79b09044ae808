// The desktop's preferred locales as tags: POSIX names as Linux and macOS shells set them,
// and the order in which the environment's variables count.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/preferred_locales.h"

namespace engine::platform {
namespace {

TEST(PreferredLocalesTest, PosixNamesBecomeTags) {
    // The encoding after the dot and the modifier after the @ are dropped, underscores become
    // hyphens and the case is put right, so "EN_us" gives "en-US". Names without a usable language
    // code, such as "_US" or "english", give an empty tag.
    const std::pair<const char*, const char*> cases[] = {
        {"zh_TW.UTF-8", "zh-TW"},   {"pt_BR", "pt-BR"},       {"de_DE.utf8@euro", "de-DE"},
        {"sr_RS@latin", "sr-RS"},   {"ja", "ja"},             {"EN_us", "en-US"},
        {"zh_Hant_HK", "zh-Hant-HK"}, {"es_419", "es-419"},   {"C", ""},
        {"POSIX", ""},              {"C.UTF-8", ""},          {"", ""},
        {"_US", ""},                {"1234", ""},             {"english", ""},
    };
    for (const auto& [name, tag] : cases) EXPECT_EQ(TagFromPosixLocale(name), tag) << name;
}

TEST(PreferredLocalesTest, LanguageListComesFirstThenTheFirstSetLocaleVariable) {
    struct Case {
        const char* name;
        // A variable missing from the map counts as unset, while one mapped to an empty string is
        // set but empty.
        std::map<std::string, std::string> env;
        std::vector<std::string> tags;
    };
    // In the LANGUAGE row "pt_BR:pt::en" gives three tags: the empty entry is skipped, and LANG
    // adds nothing because pt-BR is already listed.
    const Case cases[] = {
        {"nothing set", {}, {}},
        {"LANG alone", {{"LANG", "fr_FR.UTF-8"}}, {"fr-FR"}},
        {"LC_ALL beats LANG", {{"LC_ALL", "ko_KR.UTF-8"}, {"LANG", "en_US.UTF-8"}}, {"ko-KR"}},
        {"LC_MESSAGES beats LANG", {{"LC_MESSAGES", "it_IT"}, {"LANG", "de_DE"}}, {"it-IT"}},
        {"empty LC_ALL is unset", {{"LC_ALL", ""}, {"LANG", "tr_TR"}}, {"tr-TR"}},
        {"LANGUAGE list then LANG, no repeats",
         {{"LANGUAGE", "pt_BR:pt::en"}, {"LANG", "pt_BR.UTF-8"}},
         {"pt-BR", "pt", "en"}},
        {"C locale names nothing", {{"LANG", "C.UTF-8"}}, {}},
    };
    for (const Case& c : cases) {
        // Behaves like getenv, with null for unset. The returned pointer belongs to the case's
        // map, which outlives the call.
        const auto lookup = [&](const char* variable) -> const char* {
            const auto it = c.env.find(variable);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(LocalesFromEnvironment(lookup), c.tags) << c.name;
    }
}

TEST(PreferredLocalesTest, TheDesktopQueryGivesWellFormedTags) {
    // Whatever this machine prefers, each tag starts with a lower-case language.
    for (const std::string& tag : PreferredLocales()) {
        // An assertion, because the first character is read next. An empty list of locales passes
        // the test.
        ASSERT_GE(tag.size(), 2u);
        // The cast matters because islower is undefined for negative char values.
        EXPECT_TRUE(std::islower(static_cast<unsigned char>(tag[0]))) << tag;
    }
}

}  // namespace
}  // namespace engine::platform
