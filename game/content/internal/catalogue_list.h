#pragma once
// What the floor and environment catalogues read alike: the comma-separated list of ids
// their tuning file orders them by, and an entry found by its id with or without the
// catalogue's prefix ("floor.ice" or "ice").

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/tuning/tuning.h"

namespace game::content::internal {

inline std::string_view WithoutPrefix(std::string_view id, std::string_view prefix) {
    if (id.rfind(prefix, 0) == 0)
        id.remove_prefix(prefix.size());
    return id;
}

/// The ids of the list under key, trimmed, empty items skipped, in their order.
inline std::vector<std::string> ListedIds(const game::tuning::Tuning& tuning,
                                          const std::string& key) {
    std::vector<std::string> ids;
    std::istringstream list(tuning.GetString(key, ""));
    std::string item;
    while (std::getline(list, item, ',')) {
        const auto first = item.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        const auto last = item.find_last_not_of(" \t");
        ids.push_back(item.substr(first, last - first + 1));
    }
    return ids;
}

/// Index of the entry whose name is prefix + id (id given with or without the prefix), or -1.
template <typename Entry>
int IndexByName(const std::vector<Entry>& entries, std::string_view id, std::string_view prefix) {
    const std::string name = std::string(prefix) + std::string(WithoutPrefix(id, prefix));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace game::content::internal
