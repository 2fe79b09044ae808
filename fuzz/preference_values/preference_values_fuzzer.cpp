// Feeds arbitrary rows to the preference store as its database holds them: the bytes are
// cut into rows of (kind, SQLite type, key, value), written into a real preferences table,
// and the store opens it. Whatever the rows, the store must read each key as the table
// says: a value of its kind as that value, anything else as the default. The values it
// read, stored again, must read back the same
// after a restart; and a float set from any 32 bits must read back as set, or be refused.

#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/log.h"
#include "engine/platform/preference_store.h"

namespace {

using engine::platform::PreferenceStore;
using Value = std::variant<int, float, std::string>;

std::string folder;
// Longer than any key a row can have, so it never meets one.
constexpr const char* kFreeKey = "a float set from any 32 bits of the input";

[[noreturn]] void Fail(const std::string& what, const engine::core::LogCapture& log) {
    std::fprintf(stderr, "fuzz_preference_values: %s\nlog:\n%s\n", what.c_str(),
                 log.Text().c_str());
    std::abort();
}

// Reads the input a piece at a time; past its end every piece is empty.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t Byte() {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
    std::string Bytes(std::size_t count) {
        count = std::min(count, size);
        std::string out(reinterpret_cast<const char*>(data), count);
        data += count;
        size -= count;
        return out;
    }
};

// What the store should read for a row (nothing: the default).
std::optional<Value> Expected(int kind, int type, sqlite3_int64 i, double d,
                              const std::string& text) {
    if (kind == 0 && type == SQLITE_INTEGER && i >= std::numeric_limits<int>::min() &&
        i <= std::numeric_limits<int>::max())
        return static_cast<int>(i);
    if (kind == 1 && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
        const double v = type == SQLITE_FLOAT ? d : static_cast<double>(i);
        if (v >= -std::numeric_limits<float>::max() && v <= std::numeric_limits<float>::max())
            return static_cast<float>(v);
    }
    if (kind == 2 && type == SQLITE_TEXT)
        return text;
    return std::nullopt;
}

bool Same(const PreferenceStore& store, const std::string& key, const Value& value) {
    if (const int* i = std::get_if<int>(&value))
        return store.GetInt(key, *i == 1 ? 2 : 1) == *i;
    if (const float* f = std::get_if<float>(&value)) {
        const float got = store.GetFloat(key, *f == 1.0f ? 2.0f : 1.0f);
        return std::memcmp(&got, f, sizeof got) == 0 || (got == 0.0f && *f == 0.0f);
    }
    const std::string& s = std::get<std::string>(value);
    return store.GetString(key, s == "x" ? "y" : "x") == s;
}

void Store(PreferenceStore& store, const std::string& key, const Value& value) {
    if (const int* i = std::get_if<int>(&value))
        store.SetInt(key, *i);
    else if (const float* f = std::get_if<float>(&value))
        store.SetFloat(key, *f);
    else
        store.SetString(key, std::get<std::string>(value));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    folder = (base / ("tossmere-fuzz-prefs-" + std::to_string(::getpid()))).string();
    engine::core::SetLogLevel(static_cast<engine::core::LogLevel>(4));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::core::LogCapture log;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/preferences.db";

    // The rows, written as another program (or an older build) would.
    std::map<std::string, std::optional<Value>> expected;
    std::optional<float> freeFloat;
    {
        sqlite3* db = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
            Fail("cannot make the database", log);
        sqlite3_exec(db,
                     "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT "
                     "NULL, value)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO preferences VALUES (?1, ?2, ?3)", -1,
                           &insert, nullptr);
        Reader in{data, size};
        for (int row = 0; row < 16 && in.size > 0; ++row) {
            const std::uint8_t head = in.Byte();
            const int kind = head % 4 == 3 ? -1 : head % 4;
            const std::string key = in.Bytes(in.Byte() % 32);
            const std::string raw = in.Bytes(8);
            sqlite3_int64 i = 0;
            double d = 0.0;
            std::memcpy(&i, (raw + std::string(8, '\0')).data(), sizeof i);
            std::memcpy(&d, &i, sizeof d);
            std::string text = in.Bytes(in.Byte() % 24);
            sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 2, kind);
            int type = SQLITE_NULL;
            switch ((head / 4) % 5) {
                case 0:
                    // Small numbers are the common case; the high bytes pick how big.
                    if (head & 0x80)
                        i = static_cast<std::int8_t>(i);
                    sqlite3_bind_int64(insert, 3, i);
                    type = SQLITE_INTEGER;
                    break;
                case 1:
                    if (std::isnan(d)) {
                        sqlite3_bind_null(insert, 3);  // SQLite stores NaN as NULL
                    } else {
                        sqlite3_bind_double(insert, 3, d);
                        type = SQLITE_FLOAT;
                    }
                    break;
                case 2:
                    sqlite3_bind_text(insert, 3, text.data(), static_cast<int>(text.size()),
                                      SQLITE_TRANSIENT);
                    type = SQLITE_TEXT;
                    break;
                case 3:
                    sqlite3_bind_blob(insert, 3, text.data(), static_cast<int>(text.size()),
                                      SQLITE_TRANSIENT);
                    type = SQLITE_BLOB;
                    break;
                default:
                    sqlite3_bind_null(insert, 3);
                    break;
            }
            if (sqlite3_step(insert) != SQLITE_DONE)
                Fail(std::string("cannot write a row: ") + sqlite3_errmsg(db), log);
            sqlite3_reset(insert);
            expected[key] = Expected(kind, type, i, d, text);
            if (type == SQLITE_FLOAT) {
                float f;
                std::memcpy(&f, raw.data() + raw.size() - std::min<std::size_t>(4, raw.size()),
                            std::min<std::size_t>(4, raw.size()));
                if (raw.size() >= 4)
                    freeFloat = f;
            }
        }
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }

    std::map<std::string, Value> read;
    {
        PreferenceStore store(path);
        if (!store.isPersistent())
            Fail("the store did not open its table", log);
        for (const auto& [key, value] : expected) {
            if (store.HasKey(key) != value.has_value())
                Fail("\"" + key + "\" is " + (value ? "missing" : "there but unreadable"), log);
            if (value && !Same(store, key, *value))
                Fail("\"" + key + "\" reads as another value", log);
            if (value)
                read.emplace(key, *value);
        }
        // Storing what was read rewrites each row in the store's own form.
        for (const auto& [key, value] : read) Store(store, key, value);
        if (freeFloat) {
            if (store.SetFloat(kFreeKey, *freeFloat))
                read[kFreeKey] = *freeFloat;
            else if (store.HasKey(kFreeKey))
                Fail("a refused float was kept", log);
        }
    }
    // A restart reads the same.
    PreferenceStore store(path);
    for (const auto& [key, value] : read) {
        if (!Same(store, key, value))
            Fail("\"" + key + "\" reads back otherwise after a restart", log);
    }
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
