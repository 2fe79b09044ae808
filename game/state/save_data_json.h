#pragma once
// The save record's JSON form: one compact object with the fields in declaration order,
// a dictionary as {"keys":[...],"values":[...]}. The writer is our own because the
// histories hold a value per flip ever made and the whole text is written after every
// flip; the reader takes members by name and ignores the ones it does not know.
//
// What a file holds that the game never writes, but that can be read without losing the
// player's statistics, loads with a note rather than failing: a negative count reads as 0,
// a member this version does not know is named, and counts that disagree with each other
// or with the histories are reported and kept as they are.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "game/state/save_data.h"

namespace game::state {

/// Writes and reads SaveData as JSON text.
class SaveDataJson {
  public:
    /// Appends record's JSON text to out. Refills the dictionaries' keys and values first.
    static void Append(SaveData& record, std::string& out);
    /// The record's JSON text.
    static std::string ToJson(SaveData& record);
    /// A remark on a text that loaded: what was read differently from the text, left out or
    /// found inconsistent, at the level it deserves (INFO or WARNING).
    struct Note {
        engine::core::LogLevel level;
        std::string text;
    };
    /// At most this many notes come from one text (a damaged file could hold thousands of
    /// unknown members); the last one then says how many more there were.
    static constexpr int maxNotes = 24;

    /// Parses text into record, which should be fresh: members missing from the text keep
    /// record's values. Returns false with error set when the text is not JSON, is not an
    /// object, holds a known member of the wrong kind (a string where a list belongs, a
    /// number out of range) or a dictionary whose lists differ in length or repeat a key.
    /// On success, notes (when given) receives the remarks on what loaded: negative counts
    /// and times read as 0, unknown and missing members, a member given twice, totals that
    /// disagree with each other, with the history or with the coins' counts.
    static bool Parse(std::string_view text, SaveData& record, std::string& error,
                      std::vector<Note>* notes = nullptr);

    /// Appends value as the shortest JSON number that reads back to the same float, always
    /// with a decimal point or an exponent ("0.0", "1.5", "1e+20"). A JSON number cannot be
    /// NaN or infinite: NaN is written 0.0 and the infinities as the largest floats.
    static void AppendFloat(std::string& out, float value);
    /// Appends text as a JSON string, escaping what JSON requires; bytes that are not UTF-8
    /// become U+FFFD, because the reader rejects a file that is not UTF-8.
    static void AppendString(std::string& out, std::string_view text);
};

}  // namespace game::state
