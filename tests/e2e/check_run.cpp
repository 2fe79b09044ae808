// Checks what a scripted run of the game left behind: the save file's flip count, and in
// each picture the coin where the game says it drew it, clearly unlike the table around
// it, and (in the flip view) the room drawn above the table, unlike the table.
//
//   tossmere-check-run --data-dir DIR --flips N [--shot FILE VIEW]...
//                      [--result-label BEFORE AFTER HEADS TAILS]
//                      [--preference KEY VALUE]... [--label-follows FILE FIRST NEXT]...
//                      [--coin-flips ID N]... [--shows FILE TEXT]... [--hides FILE TEXT]...
//
// FILE is a PNG the game wrote and FILE.json its notes (view, coin box in pixels, origin at
// the bottom left, the texts the interface shows); VIEW is the view the picture must show
// (FLIP or COIN). --result-label: the picture AFTER shows the word of the last saved flip
// (HEADS or TAILS, as the player's language spells it) and the picture BEFORE does not.
// --preference: the preference store holds the int VALUE under KEY. --label-follows: among
// the texts picture FILE shows, in the interface's order, NEXT comes right after FIRST (a
// switch's level after its row's name). --coin-flips: the save file's record of coin ID
// (its catalogue identifier) counts N flips, heads and tails and its own history alike; a
// coin never flipped has no record, which counts as 0. --shows / --hides: among the texts
// picture FILE shows, TEXT is (is not) one. Prints what it measured; exit code 0 when everything holds, 1 otherwise, 2 for a bad
// command line.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <glm/glm.hpp>

#include "engine/platform/data_folder.h"
#include "engine/platform/preference_store.h"
#include "engine/render/image.h"
#include "engine/render/png_file.h"
#include "game/state/coin_data.h"
#include "game/state/game_data.h"
#include "game/state/save_data.h"
#include "game/state/save_data_manager.h"

namespace {

// Mean colours closer than this (Euclidean, 0..255 per channel) count as alike.
constexpr float MIN_DIFFERENCE = 30.0f;

struct Shot {
    std::string path;
    std::string view;
};

struct Notes {
    std::string view;
    std::vector<std::string> labels;
    bool coinVisible = false;
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
};

std::optional<Notes> ReadNotes(const std::string& path) {
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    rapidjson::Document json;
    json.Parse(text.str().c_str());
    if (json.HasParseError() || !json.IsObject() || !json.HasMember("coin") ||
        !json.HasMember("view")) {
        return std::nullopt;
    }
    Notes notes;
    notes.view = json["view"].GetString();
    const auto& coin = json["coin"];
    notes.coinVisible = coin["visible"].GetBool();
    notes.min = {coin["min"][0].GetFloat(), coin["min"][1].GetFloat()};
    notes.max = {coin["max"][0].GetFloat(), coin["max"][1].GetFloat()};
    if (json.HasMember("labels") && json["labels"].IsArray()) {
        for (const auto& label : json["labels"].GetArray()) {
            if (label.IsObject() && label.HasMember("text") && label["text"].IsString())
                notes.labels.push_back(label["text"].GetString());
        }
    }
    return notes;
}

// Mean colour of the pixels in [lo, hi) (origin bottom left); nullopt when none are inside.
std::optional<glm::vec3> Mean(const engine::render::Image& image, glm::ivec2 lo, glm::ivec2 hi) {
    lo = glm::clamp(lo, glm::ivec2(0), glm::ivec2(image.width, image.height));
    hi = glm::clamp(hi, glm::ivec2(0), glm::ivec2(image.width, image.height));
    glm::dvec3 sum(0.0);
    long count = 0;
    for (int y = lo.y; y < hi.y; ++y) {
        for (int x = lo.x; x < hi.x; ++x) {
            const std::uint8_t* p = image.At(x, image.height - 1 - y);
            sum += glm::dvec3(p[0], p[1], p[2]);
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    return glm::vec3(sum / double(count));
}

std::string Describe(glm::vec3 c) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.0f, %.0f, %.0f)", c.r, c.g, c.b);
    return text;
}

bool CheckShot(const Shot& shot) {
    std::optional<engine::render::Image> image = engine::render::PngFile::Load(shot.path);
    std::optional<Notes> notes = ReadNotes(shot.path + ".json");
    if (!image || !notes) {
        std::printf("FAIL %s: picture or notes missing\n", shot.path.c_str());
        return false;
    }
    bool ok = true;
    if (notes->view != shot.view) {
        std::printf("FAIL %s: shows the %s view, not %s\n", shot.path.c_str(), notes->view.c_str(),
                    shot.view.c_str());
        ok = false;
    }
    if (!notes->coinVisible) {
        std::printf("FAIL %s: the coin is not on screen\n", shot.path.c_str());
        return false;
    }
    const glm::vec2 size(image->width, image->height);
    const glm::vec2 centre = (notes->min + notes->max) * 0.5f;
    const glm::vec2 extent = notes->max - notes->min;
    // The middle of the coin's box: inside the coin even where the box is an edge-on sliver.
    const glm::vec2 half = glm::max(extent * 0.2f, glm::vec2(1.0f));
    const auto coin = Mean(*image, glm::ivec2(centre - half), glm::ivec2(centre + half) + 1);
    // The table: a band under the coin, past its shadow; in the coin view the coin's card
    // lies under the coin, so the band is above it there.
    const float gap = std::max(extent.y * 0.3f, size.y * 0.03f);
    const float bandLow = shot.view == "COIN" ? notes->max.y + gap
                                              : notes->min.y - gap - size.y * 0.06f;
    const auto table =
        Mean(*image, glm::ivec2(int(centre.x - extent.x), int(bandLow)),
             glm::ivec2(int(centre.x + extent.x), int(bandLow + size.y * 0.06f)));
    if (!coin || !table) {
        std::printf("FAIL %s: the coin or the table under it is off the picture\n",
                    shot.path.c_str());
        return false;
    }
    const float fromTable = glm::length(*coin - *table);
    std::printf("%s %s: coin %s, table %s (difference %.0f)", ok ? "ok  " : "FAIL",
                shot.path.c_str(), Describe(*coin).c_str(), Describe(*table).c_str(), fromTable);
    ok = ok && fromTable >= MIN_DIFFERENCE;
    if (shot.view == "FLIP") {
        // The room above the table, at the top of the picture: drawn, and not more table.
        // (Against the coin it proves nothing: a bright window is as light as the metal.)
        const auto room = Mean(*image, glm::ivec2(0, int(size.y * 0.92f)), glm::ivec2(size));
        const float fromRoom = room ? glm::length(*table - *room) : 0.0f;
        std::printf(", room %s (difference from the table %.0f)",
                    room ? Describe(*room).c_str() : "off the picture", fromRoom);
        ok = ok && fromRoom >= MIN_DIFFERENCE;
    }
    std::printf("%s\n", ok ? "" : "  <- too alike");
    return ok;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: tossmere-check-run --data-dir DIR --flips N [--shot FILE VIEW]...\n"
                 "       [--result-label BEFORE AFTER HEADS TAILS]\n"
                 "       [--preference KEY VALUE]... [--label-follows FILE FIRST NEXT]...\n"
                 "       [--coin-flips ID N]... [--shows FILE TEXT]... [--hides FILE TEXT]...\n");
    return 2;
}

}  // namespace

struct ResultLabel {
    std::string before;
    std::string after;
    std::string heads;
    std::string tails;
};

bool Shows(const Notes& notes, const std::string& word) {
    return std::find(notes.labels.begin(), notes.labels.end(), word) != notes.labels.end();
}

// The interface shows the last flip's word after it and not before it.
bool CheckResultLabel(const ResultLabel& check, bool lastHeads) {
    const std::optional<Notes> before = ReadNotes(check.before + ".json");
    const std::optional<Notes> after = ReadNotes(check.after + ".json");
    if (!before || !after) {
        std::printf("FAIL result label: no notes for %s or %s\n", check.before.c_str(),
                    check.after.c_str());
        return false;
    }
    const std::string& word = lastHeads ? check.heads : check.tails;
    auto list = [](const Notes& notes) {
        std::string joined;
        for (const std::string& label : notes.labels) joined += " '" + label + "'";
        return joined.empty() ? std::string(" nothing") : joined;
    };
    const bool ok = !Shows(*before, word) && Shows(*after, word);
    std::printf("%s result label '%s': before the flip shows%s; after it shows%s\n",
                ok ? "ok  " : "FAIL", word.c_str(), list(*before).c_str(), list(*after).c_str());
    return ok;
}

struct Preference {
    std::string key;
    int value;
};

struct LabelShown {
    std::string file;
    std::string text;
    bool wanted;
};

bool CheckLabelShown(const LabelShown& check) {
    const std::optional<Notes> notes = ReadNotes(check.file + ".json");
    if (!notes) {
        std::printf("FAIL %s: no notes\n", check.file.c_str());
        return false;
    }
    std::string shown;
    for (const std::string& label : notes->labels) shown += " '" + label + "'";
    const bool ok = Shows(*notes, check.text) == check.wanted;
    std::printf("%s %s: %s '%s' among%s\n", ok ? "ok  " : "FAIL", check.file.c_str(),
                check.wanted ? "shows" : "does not show", check.text.c_str(),
                shown.empty() ? " nothing" : shown.c_str());
    return ok;
}

struct LabelFollows {
    std::string file;
    std::string first;
    std::string next;
};

bool CheckLabelFollows(const LabelFollows& check) {
    const std::optional<Notes> notes = ReadNotes(check.file + ".json");
    if (!notes) {
        std::printf("FAIL %s: no notes\n", check.file.c_str());
        return false;
    }
    std::string shown;
    for (const std::string& label : notes->labels) shown += " '" + label + "'";
    const auto at = std::find(notes->labels.begin(), notes->labels.end(), check.first);
    const bool ok = at != notes->labels.end() && at + 1 != notes->labels.end() && at[1] == check.next;
    std::printf("%s %s: '%s' then '%s' among%s\n", ok ? "ok  " : "FAIL", check.file.c_str(),
                check.first.c_str(), check.next.c_str(), shown.c_str());
    return ok;
}

struct CoinFlips {
    std::string id;
    int flips;
};

// The coin's own record agrees with itself and holds the wanted number of flips; every
// coin in the record is listed, so a flip counted for the wrong coin shows where it went.
bool CheckCoinFlips(const CoinFlips& check, const game::state::SaveData* record) {
    if (!record) {
        std::printf("FAIL coin %s: no save record\n", check.id.c_str());
        return false;
    }
    std::string listed;
    for (const auto& [id, coin] : record->individualCoinData.Entries())
        listed += " " + id + " (" + std::to_string(coin.timesHeads) + " heads, " +
                  std::to_string(coin.timesTails) + " tails)";
    const game::state::CoinData* coin = record->individualCoinData.TryGetValue(check.id);
    const int counted = coin ? coin->timesHeads + coin->timesTails : 0;
    const bool consistent = !coin || int(coin->flipHistory.size()) == counted;
    const bool ok = consistent && counted == check.flips;
    std::printf("%s coin %s: %d flips%s (wanted %d); the record holds%s\n", ok ? "ok  " : "FAIL",
                check.id.c_str(), counted, consistent ? "" : ", unlike its own history",
                check.flips, listed.empty() ? " no coin" : listed.c_str());
    return ok;
}

int main(int argc, char** argv) {
    std::string dataDir;
    int flips = -1;
    std::vector<Shot> shots;
    std::optional<ResultLabel> resultLabel;
    std::vector<Preference> preferences;
    std::vector<LabelFollows> follows;
    std::vector<CoinFlips> coinFlips;
    std::vector<LabelShown> labelsShown;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data-dir" && i + 1 < argc) {
            dataDir = argv[++i];
        } else if (arg == "--flips" && i + 1 < argc) {
            flips = std::atoi(argv[++i]);
        } else if (arg == "--shot" && i + 2 < argc) {
            shots.push_back({argv[i + 1], argv[i + 2]});
            i += 2;
        } else if (arg == "--result-label" && i + 4 < argc) {
            resultLabel = ResultLabel{argv[i + 1], argv[i + 2], argv[i + 3], argv[i + 4]};
            i += 4;
        } else if (arg == "--preference" && i + 2 < argc) {
            preferences.push_back({argv[i + 1], std::atoi(argv[i + 2])});
            i += 2;
        } else if (arg == "--label-follows" && i + 3 < argc) {
            follows.push_back({argv[i + 1], argv[i + 2], argv[i + 3]});
            i += 3;
        } else if ((arg == "--shows" || arg == "--hides") && i + 2 < argc) {
            labelsShown.push_back({argv[i + 1], argv[i + 2], arg == "--shows"});
            i += 2;
        } else if (arg == "--coin-flips" && i + 2 < argc) {
            coinFlips.push_back({argv[i + 1], std::atoi(argv[i + 2])});
            i += 2;
        } else {
            return Usage();
        }
    }
    if (dataDir.empty() || flips < 0)
        return Usage();

    bool ok = true;
    using game::state::GameData;
    engine::platform::DataFolder::SetPath(dataDir);
    const bool saved =
        engine::platform::DataFolder::ReadFile(game::state::SaveDataManager::GetFilePath())
            .status == engine::platform::DataFolder::ReadStatus::OK;
    game::state::SaveDataManager::LoadGameData();
    const game::state::SaveData* record = GameData::saveData.get();
    if (!saved || !record) {
        std::printf("FAIL no save file in %s\n", dataDir.c_str());
        ok = false;
    } else {
        const bool counted = record->totalFlips == flips &&
                             int(record->flipHistory.size()) == flips &&
                             record->totalHeads + record->totalTails == flips;
        std::printf("%s save file: %d flips (%d heads, %d tails), %zu in the history\n",
                    counted ? "ok  " : "FAIL", record->totalFlips, record->totalHeads,
                    record->totalTails, record->flipHistory.size());
        ok = ok && counted;
    }
    for (const Shot& shot : shots) ok = CheckShot(shot) && ok;
    if (resultLabel) {
        if (!record || record->flipHistory.empty()) {
            std::printf("FAIL result label: no flip saved to compare with\n");
            ok = false;
        } else {
            ok = CheckResultLabel(*resultLabel, record->flipHistory.back()) && ok;
        }
    }
    for (const Preference& preference : preferences) {
        const engine::platform::PreferenceStore& store = engine::platform::PreferenceStore::Shared();
        const bool has = store.HasKey(preference.key);
        const int value = store.GetInt(preference.key, -1);
        const bool kept = has && value == preference.value;
        std::printf("%s preference %s: %s%d (wanted %d)\n", kept ? "ok  " : "FAIL",
                    preference.key.c_str(), has ? "" : "missing, ", value, preference.value);
        ok = ok && kept;
    }
    for (const LabelFollows& check : follows) ok = CheckLabelFollows(check) && ok;
    for (const LabelShown& check : labelsShown) ok = CheckLabelShown(check) && ok;
    for (const CoinFlips& check : coinFlips) ok = CheckCoinFlips(check, record) && ok;
    return ok ? 0 : 1;
}
