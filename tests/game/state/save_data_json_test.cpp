// The record's JSON form on its own: number and string forms that must read back exactly,
// the length prefix, and the ordered dictionary the per-coin statistics live in.

#include "game/state/save_data_json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/random.h"
#include "game/state/length_prefix.h"
#include "game/state/serializable_dictionary.h"

namespace game::state {
namespace {

// The comparison is on the written text, not the value, so the sign of -0.0f and the point in
// "1.0" are both checked. As numbers, -0.0f and 0.0f would count as equal and 1 would pass for
// 1.0.
TEST(SaveDataJsonTest, FloatsAreShortAndAlwaysReadAsNumbersWithAPoint) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {1.0f, "1.0"},
        {16777216.0f, "16777216.0"},
        {0.1f, "0.1"},
        {120.5f, "120.5"},
        {1e20f, "1e+20"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        // JSON has no NaN or infinity; a file holding them could not be read back.
        {std::numeric_limits<float>::quiet_NaN(), "0.0"},
        {std::numeric_limits<float>::infinity(), "3.4028235e+38"},
        {-std::numeric_limits<float>::infinity(), "-3.4028235e+38"},
    };
    for (const Case& c : cases) {
        std::string text;
        SaveDataJson::AppendFloat(text, c.value);
        EXPECT_EQ(text, c.text) << "for " << c.value;
    }
}

// The fixed seed makes a failing value come up again on the next run. Patterns for NaN and
// infinity are skipped without being counted, so 200000 finite values really are checked.
TEST(SaveDataJsonTest, EveryFiniteFloatReadsBackBitForBit) {
    engine::core::Random::Seed(20240611);
    std::string error;
    int checked = 0;
    while (checked < 200000) {
        // Casting raw bits reaches subnormals, both zeros and the full range of exponents, which a
        // random number from an ordinary range would hardly touch.
        const float value = std::bit_cast<float>(engine::core::Random::NextU32());
        if (!std::isfinite(value))
            continue;
        ++checked;
        // highestFlip keeps any float; the times read a negative value as 0.
        std::string text = "{\"highestFlip\":";
        SaveDataJson::AppendFloat(text, value);
        text += '}';
        SaveData back;
        ASSERT_TRUE(SaveDataJson::Parse(text, back, error)) << error;
        // Comparing the bits tells -0.0 from 0.0, which == on floats would accept as the same.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back.highestFlip),
                  std::bit_cast<std::uint32_t>(value))
            << "wrote " << text;
    }
}

// The written and readBack columns hold the same characters except for the invalid UTF-8 case,
// where the replacement happens on writing and the original bytes do not come back.
TEST(SaveDataJsonTest, StringsAreEscapedAndReadBack) {
    struct Case {
        std::string value;
        std::string written;
        std::string readBack;
    };
    const Case cases[] = {
        {"plain_id", R"("plain_id")", "plain_id"},
        {"q\"b\\s/", R"("q\"b\\s/")", "q\"b\\s/"},
        {"\n\t\r\b\f", R"("\n\t\r\b\f")", "\n\t\r\b\f"},
        {std::string("\0\x01\x1F", 3), R"("\u0000\u0001\u001f")", std::string("\0\x01\x1F", 3)},
        {"h\xC3\xA9 \xE4\xB8\x96 \xF0\x9F\xAA\x99", "\"h\xC3\xA9 \xE4\xB8\x96 \xF0\x9F\xAA\x99\"",
         "h\xC3\xA9 \xE4\xB8\x96 \xF0\x9F\xAA\x99"},
        // Bytes that are not UTF-8 (a stray continuation, a cut sequence, an overlong form, a
        // surrogate) become U+FFFD, so the file stays readable.
        {"a\x80"
         "b\xE4\xB8"
         "c\xC0\xAF"
         "d\xED\xA0\x80",
         "\"a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD\xEF\xBF\xBD"
         "c\xEF\xBF\xBD\xEF\xBF\xBD"
         "d\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD\xEF\xBF\xBD"
         "c\xEF\xBF\xBD\xEF\xBF\xBD"
         "d\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        std::string text;
        SaveDataJson::AppendString(text, c.value);
        EXPECT_EQ(text, c.written);

        // Each string travels once as a dictionary key and once as a list element, so both places
        // must escape and decode alike.
        SaveData record;
        record.individualCoinData[c.value].timesHeads = 1;
        record.seenAfterAckSeq = {c.value};
        SaveData back;
        std::string error;
        ASSERT_TRUE(SaveDataJson::Parse(SaveDataJson::ToJson(record), back, error)) << error;
        EXPECT_EQ(back.seenAfterAckSeq, std::vector<std::string>{c.readBack});
        ASSERT_EQ(back.individualCoinData.Count(), 1);
        EXPECT_EQ(back.individualCoinData.Entries()[0].first, c.readBack);
    }
}

TEST(SaveDataJsonTest, EscapesThatAreNotUtf8ReadAsTheWriterWouldWriteThem) {
    // An escaped lone low surrogate gets past the JSON reader as bytes that are not UTF-8.
    SaveData record;
    std::string error;
    // The lone surrogate U+DC00 arrives as the three bytes ED B0 80. Each byte is replaced on its
    // own, which gives three U+FFFD after the "a".
    ASSERT_TRUE(SaveDataJson::Parse(R"({"seenAfterAckSeq":["a\udc00"]})", record, error)) << error;
    EXPECT_EQ(record.seenAfterAckSeq[0], "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    // Two such keys would be one key once written, so they are refused now.
    SaveData twoKeys;
    // Both keys turn into the same three U+FFFD, although their escapes differ. The duplicate
    // check therefore has to run on the cleaned keys, not on the keys as the file spells them.
    EXPECT_FALSE(SaveDataJson::Parse(
        R"({"individualCoinData":{"keys":["\udc00","\udc01"],"values":[{},{}]}})", twoKeys, error));
    EXPECT_NE(error.find("same key"), std::string::npos) << error;
}

TEST(SaveDataJsonTest, LongHistoriesRoundTrip) {
    engine::core::Random::Seed(7);
    SaveData record;
    for (int i = 0; i < 10000; ++i) {
        const bool heads = engine::core::Random::Range(0, 2) == 1;
        record.flipHistory.push_back(heads);
        // Coin "a" gets every third flip, 3334 of the 10000, and "b" the other 6666, so two long
        // histories of different length sit side by side in the values list.
        record.individualCoinData[i % 3 == 0 ? "a" : "b"].flipHistory.push_back(heads);
    }
    SaveData back;
    std::string error;
    ASSERT_TRUE(SaveDataJson::Parse(SaveDataJson::ToJson(record), back, error)) << error;
    EXPECT_EQ(back.flipHistory, record.flipHistory);
    EXPECT_EQ(back.individualCoinData.TryGetValue("a")->flipHistory,
              record.individualCoinData.TryGetValue("a")->flipHistory);
    EXPECT_EQ(back.individualCoinData.TryGetValue("b")->flipHistory,
              record.individualCoinData.TryGetValue("b")->flipHistory);
}

TEST(SaveDataJsonTest, DeeplyNestedUnknownMembersDoNotExhaustTheStack) {
    // A reader or skipper that called itself once per bracket would need 200000 nested calls here.
    // Putting totalFlips after the nested value shows that parsing goes on correctly once it has
    // been passed over.
    const std::string text =
        "{\"x\":" + std::string(200000, '[') + std::string(200000, ']') + ",\"totalFlips\":5}";
    SaveData record;
    std::string error;
    ASSERT_TRUE(SaveDataJson::Parse(text, record, error)) << error;
    EXPECT_EQ(record.totalFlips, 5);
}

TEST(LengthPrefixTest, EncodesSevenBitsAByteLowGroupFirst) {
    struct Case {
        std::uint32_t length;
        std::string bytes;
    };
    // A byte carries seven bits of the length, and its top bit says that another byte follows. For
    // 200 the low seven bits are 0x48, written as 0xC8 with the top bit set, and the remaining 1
    // becomes 0x01. The pairs 127/128 and 16383/16384 sit on either side of the step to a longer
    // prefix.
    const Case cases[] = {
        {0, std::string("\x00", 1)},
        {1, "\x01"},
        {127, "\x7F"},
        {128, "\x80\x01"},
        {200, "\xC8\x01"},
        {340, "\xD4\x02"},
        {16383, "\xFF\x7F"},
        {16384, "\x80\x80\x01"},
        {2097151, "\xFF\xFF\x7F"},
        {2097152, "\x80\x80\x80\x01"},
        {268435455, "\xFF\xFF\xFF\x7F"},
        {268435456, "\x80\x80\x80\x80\x01"},
        {LengthPrefix::maxLength, "\xFF\xFF\xFF\xFF\x07"},
    };
    for (const Case& c : cases) {
        std::string bytes;
        LengthPrefix::Append(bytes, c.length);
        EXPECT_EQ(bytes, c.bytes) << "length " << c.length;
        // Longer lengths are checked for their prefix bytes alone, as decoding them would need a
        // text of up to 2 GiB in memory.
        if (c.length <= 16384) {
            // The four bytes of "tail" lie beyond the announced length. Decode must leave them out
            // of the text and report their number.
            const std::string file = bytes + std::string(c.length, 'x') + "tail";
            const auto decoded = LengthPrefix::Decode(file);
            ASSERT_TRUE(decoded.ok) << decoded.error;
            EXPECT_EQ(decoded.text.size(), c.length);
            EXPECT_EQ(decoded.trailingBytes, 4u);
        }
    }
}

TEST(LengthPrefixTest, RejectsPrefixesNoWriterMakes) {
    // The first prefix is five bytes long but decodes to 4294967295, above
    // LengthPrefix::maxLength. The second still has the continuation bit set in its fifth byte.
    for (const char* bytes : {"\xFF\xFF\xFF\xFF\x0F", "\x80\x80\x80\x80\x80\x00"}) {
        const auto decoded = LengthPrefix::Decode(bytes);
        EXPECT_FALSE(decoded.ok);
        EXPECT_FALSE(decoded.error.empty());
    }
}

TEST(SerializableDictionaryTest, KeepsTheOrderOfAdditionThroughRemovals) {
    SerializableDictionary<std::string, int> dictionary;
    for (const char* key : {"d", "a", "c", "b", "e"}) dictionary[key] = key[0];
    EXPECT_FALSE(dictionary.Add("a", 0));
    EXPECT_TRUE(dictionary.Remove("a"));
    EXPECT_FALSE(dictionary.Remove("a"));
    // The key was removed above, so operator[] adds it anew at the end instead of in its old
    // second place. With "c" gone as well, d a c b e has become d b e a.
    dictionary["a"] = 1;
    EXPECT_TRUE(dictionary.Remove("c"));
    // This fills the parallel keys and values lists from the entries; the checks below read those
    // lists.
    dictionary.OnBeforeSerialize();
    EXPECT_EQ(dictionary.keys, (std::vector<std::string>{"d", "b", "e", "a"}));
    EXPECT_EQ(dictionary.values, (std::vector<int>{'d', 'b', 'e', 1}));
    // Lookups still find each entry after the shifts.
    for (const std::string& key : dictionary.keys) {
        ASSERT_NE(dictionary.TryGetValue(key), nullptr) << key;
        EXPECT_EQ(*dictionary.TryGetValue(key), key == "a" ? 1 : key[0]);
    }

    std::string error;
    SerializableDictionary<std::string, int> copy;
    copy.keys = dictionary.keys;
    copy.values = dictionary.values;
    // The copy has just its two lists set. OnAfterDeserialize builds the entries from them,
    // pairing keys and values by position, and reports a failure through error.
    ASSERT_TRUE(copy.OnAfterDeserialize(error)) << error;
    EXPECT_EQ(copy.Entries(), dictionary.Entries());
}

}  // namespace
}  // namespace game::state
