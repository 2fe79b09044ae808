#pragma once
// One tuning value to try instead of the shipped one, as the simulator's command line
// names it.

#include <optional>
#include <string>

namespace sim {

/// One changed value: key = value in the tuning file file ("coin.txt").
struct TuningChange {
    std::string file;
    std::string key;
    std::string value;

    /// Reads "file:key=value"; nullopt when the text is not of that form.
    static std::optional<TuningChange> Parse(const std::string& text);
};

/// text without the spaces, tabs and carriage returns at either end, as tuning files are read.
std::string Trim(const std::string& text);

}  // namespace sim
