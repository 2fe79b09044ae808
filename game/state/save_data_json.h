#pragma once
// The save record's JSON form: one compact object with the fields in declaration order,
// a dictionary as {"keys":[...],"values":[...]}. The writer is our own because the
// histories hold a value per flip ever made and the whole text is written after every
// flip; the reader takes members by name and ignores the ones it does not know.

#include <string>
#include <string_view>

#include "game/state/save_data.h"

namespace game::state {

/// Writes and reads SaveData as JSON text.
class SaveDataJson {
  public:
    /// Appends record's JSON text to out. Refills the dictionaries' keys and values first.
    static void Append(SaveData& record, std::string& out);
    /// The record's JSON text.
    static std::string ToJson(SaveData& record);
    /// Parses text into record, which should be fresh: members missing from the text keep
    /// record's values. Returns false with error set when the text is not JSON, is not an
    /// object, holds a known member of the wrong kind (a string where a list belongs, a
    /// number out of range) or a dictionary whose lists differ in length or repeat a key.
    static bool Parse(std::string_view text, SaveData& record, std::string& error);

    /// Appends value as the shortest JSON number that reads back to the same float, always
    /// with a decimal point or an exponent ("0.0", "1.5", "1e+20"). A JSON number cannot be
    /// NaN or infinite: NaN is written 0.0 and the infinities as the largest floats.
    static void AppendFloat(std::string& out, float value);
    /// Appends text as a JSON string, escaping what JSON requires; bytes that are not UTF-8
    /// become U+FFFD, because the reader rejects a file that is not UTF-8.
    static void AppendString(std::string& out, std::string_view text);
};

}  // namespace game::state
