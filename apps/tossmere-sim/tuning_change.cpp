#include "apps/tossmere-sim/tuning_change.h"

namespace sim {

std::string Trim(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return "";
    const auto end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

std::optional<TuningChange> TuningChange::Parse(const std::string& text) {
    const auto colon = text.find(':');
    const auto equals = text.find('=', colon == std::string::npos ? 0 : colon);
    if (colon == std::string::npos || equals == std::string::npos)
        return std::nullopt;
    TuningChange change{Trim(text.substr(0, colon)),
                        Trim(text.substr(colon + 1, equals - colon - 1)),
                        Trim(text.substr(equals + 1))};
    if (change.file.empty() || change.key.empty() || change.value.empty() ||
        change.file.find('/') != std::string::npos)
        return std::nullopt;
    return change;
}

}  // namespace sim
