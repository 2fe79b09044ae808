#include "engine/platform/preference_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <variant>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/web_storage.h"

namespace engine::platform {
namespace {

// The kinds as stored in the table's "kind" column; the numbers are on disk, never reorder.
enum class Kind : int { INT = 0, FLOAT = 1, STRING = 2 };

using Value = std::variant<int, float, std::string>;

constexpr const char* createTableSql =
    "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
constexpr const char* upsertSql =
    "INSERT INTO preferences (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* deleteSql = "DELETE FROM preferences WHERE key = ?1";
constexpr const char* deleteAllSql = "DELETE FROM preferences";

// Files SQLite keeps beside a database; they travel with it when it is moved aside, so a
// stale journal is never replayed into the fresh database.
constexpr const char* companionSuffixes[] = {"-journal", "-wal", "-shm"};

// A default-constructed string_view has no data pointer, and SQLite binds a null pointer as
// SQL NULL rather than as an empty text.
const char* TextOf(std::string_view text) {
    return text.data() ? text.data() : "";
}

bool Exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// What an attempt to open the database found.
enum class OpenOutcome {
    OK,
    UNUSABLE,     // the file is there but cannot serve: move it aside and start afresh
    UNAVAILABLE,  // no database can be had now (a full disk, no permission, a lock, no folder)
};

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// What a failure that leaves the file alone means for the player, for the log line.
const char* UnavailableReason(int code) {
    switch (code & 0xff) {
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_READONLY:
            return "the file or its folder is read-only";
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "the file cannot be opened (no permission, or no folder)";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another program holds it locked";
        case SQLITE_IOERR:
            return "the disk reported a read or write error";
        case SQLITE_NOMEM:
            return "out of memory";
        default:
            return "SQLite could not use it";
    }
}

struct OpenError {
    OpenOutcome outcome = OpenOutcome::OK;
    std::string why;
    int code = SQLITE_OK;
};

}  // namespace

struct PreferenceStore::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    std::map<std::string, Value, std::less<>> values;

    ~Impl() { Close(); }

    void Close() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        sqlite3_finalize(removeAll);
        upsert = remove = removeAll = nullptr;
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
    }

    std::string Message() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    OpenError Fail(int code, const std::string& path) {
        OpenError error;
        error.why = Message();
        error.code = code;
        Close();
        values.clear();
        switch (code & 0xff) {
            case SQLITE_CORRUPT:
            case SQLITE_NOTADB:
                // Only a file that really cannot be read is moved aside. Everything else (a
                // full disk, a read-only folder, a lock, an I/O error) is about the machine,
                // not the file: moving it aside would leave one more empty copy at each
                // start while the cause stays.
                error.outcome = OpenOutcome::UNUSABLE;
                break;
            case SQLITE_CANTOPEN:
                // Something other than a file in the database's place (a folder) can never
                // open; a file without permission, or a missing folder, may later.
                error.outcome = Exists(path) && !IsRegularFile(path) ? OpenOutcome::UNUSABLE
                                                                      : OpenOutcome::UNAVAILABLE;
                break;
            default:
                error.outcome = OpenOutcome::UNAVAILABLE;
                break;
        }
        return error;
    }

    OpenError Unusable(std::string why) {
        Close();
        values.clear();
        return {OpenOutcome::UNUSABLE, std::move(why)};
    }

    OpenError Open(const std::string& path) {
        int rc =
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK)
            return Fail(rc, path);
        sqlite3_extended_result_codes(db, 1);
        // Another copy of the game holding the file briefly should not look like a failure.
        sqlite3_busy_timeout(db, 250);

        // quick_check reads every page, so a damaged file is found now, at start, and not by
        // some later write in the middle of play.
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc != SQLITE_OK)
            return Fail(rc, path);
        std::string verdict;
        while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(check, 0);
            if (verdict.empty() && text)
                verdict = reinterpret_cast<const char*>(text);
        }
        sqlite3_finalize(check);
        if (rc != SQLITE_DONE)
            return Fail(rc, path);
        if (verdict != "ok")
            return Unusable("integrity check: " + verdict);

        OpenError shape = CheckOrCreateTable(path);
        if (shape.outcome != OpenOutcome::OK)
            return shape;
        OpenError loaded = LoadRows(path);
        if (loaded.outcome != OpenOutcome::OK)
            return loaded;

        for (auto [sql, statement] : {std::pair{upsertSql, &upsert}, std::pair{deleteSql, &remove},
                                      std::pair{deleteAllSql, &removeAll}}) {
            rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
            if (rc != SQLITE_OK)
                return Fail(rc, path);
        }
        return {};
    }

    OpenError CheckOrCreateTable(const std::string& path) {
        sqlite3_stmt* info = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(preferences)", -1, &info, nullptr);
        if (rc != SQLITE_OK)
            return Fail(rc, path);
        std::string columns;
        while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
            const auto* name = sqlite3_column_text(info, 1);
            const auto* type = sqlite3_column_text(info, 2);
            columns += std::string(name ? reinterpret_cast<const char*>(name) : "") + ":" +
                       (type ? reinterpret_cast<const char*>(type) : "") + ":" +
                       std::to_string(sqlite3_column_int(info, 5)) + ";";
        }
        sqlite3_finalize(info);
        if (rc != SQLITE_DONE)
            return Fail(rc, path);
        if (columns.empty()) {
            rc = sqlite3_exec(db, createTableSql, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                return Fail(rc, path);
            return {};
        }
        if (columns != "key:TEXT:1;kind:INTEGER:0;value::0;") {
            return Unusable("the preferences table has other columns (" + columns + ")");
        }
        return {};
    }

    OpenError LoadRows(const std::string& path) {
        sqlite3_stmt* select = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM preferences", -1, &select,
                                    nullptr);
        if (rc != SQLITE_OK)
            return Fail(rc, path);
        while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
            const auto* keyText = sqlite3_column_text(select, 0);
            if (!keyText)
                continue;
            std::string key(reinterpret_cast<const char*>(keyText),
                            static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
            const int kind = sqlite3_column_int(select, 1);
            const int type = sqlite3_column_type(select, 2);
            if (kind == static_cast<int>(Kind::INT) && type == SQLITE_INTEGER) {
                const sqlite3_int64 number = sqlite3_column_int64(select, 2);
                if (number >= std::numeric_limits<int>::min() &&
                    number <= std::numeric_limits<int>::max()) {
                    values[key] = static_cast<int>(number);
                    continue;
                }
            } else if (kind == static_cast<int>(Kind::FLOAT) &&
                       (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
                const double number = sqlite3_column_double(select, 2);
                if (number >= -std::numeric_limits<float>::max() &&
                    number <= std::numeric_limits<float>::max()) {
                    values[key] = static_cast<float>(number);
                    continue;
                }
            } else if (kind == static_cast<int>(Kind::STRING) && type == SQLITE_TEXT) {
                const auto* text = sqlite3_column_text(select, 2);
                values[key] =
                    std::string(reinterpret_cast<const char*>(text),
                                static_cast<std::size_t>(sqlite3_column_bytes(select, 2)));
                continue;
            }
            core::LogWarning("PreferenceStore: ignoring the unreadable value of \"" + key +
                             "\" in " + path + "; it reads as its default");
        }
        sqlite3_finalize(select);
        if (rc != SQLITE_DONE)
            return Fail(rc, path);
        return {};
    }

    // Runs a prepared write and commits it (each statement is its own transaction).
    bool Run(sqlite3_stmt* statement, std::string_view what, const std::string& path) {
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (rc == SQLITE_DONE) {
            WebStorage::Persist();
            return true;
        }
        core::LogError("PreferenceStore: could not " + std::string(what) + " in " + path + ": " +
                       sqlite3_errmsg(db) + "; the value is kept in memory for this run");
        return false;
    }

    bool Store(std::string_view key, const Value& value, const std::string& path) {
        auto found = values.find(key);
        if (found != values.end()) {
            found->second = value;
        } else {
            values.emplace(std::string(key), value);
        }
        if (!db)
            return false;
        sqlite3_bind_text(upsert, 1, TextOf(key), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, static_cast<int>(value.index()));
        if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_int(upsert, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            sqlite3_bind_double(upsert, 3, *f);
        } else {
            const std::string& s = std::get<std::string>(value);
            sqlite3_bind_text(upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        return Run(upsert, "store \"" + std::string(key) + "\"", path);
    }
};

static_assert(
    std::variant_size_v<Value> == 3 &&
        std::is_same_v<std::variant_alternative_t<static_cast<int>(Kind::INT), Value>, int> &&
        std::is_same_v<std::variant_alternative_t<static_cast<int>(Kind::FLOAT), Value>, float> &&
        std::is_same_v<std::variant_alternative_t<static_cast<int>(Kind::STRING), Value>,
                       std::string>,
    "the variant's index is the kind stored on disk");

PreferenceStore::PreferenceStore(std::string path)
    : databasePath(std::move(path)), impl(std::make_unique<Impl>()) {
    OpenError error = impl->Open(databasePath);
    if (error.outcome == OpenOutcome::UNUSABLE) {
        std::string moveError;
        const std::string aside = DataFolder::KeepAside(databasePath, "unusable", &moveError);
        if (aside.empty()) {
            core::LogError("PreferenceStore: " + databasePath + " cannot be used (" + error.why +
                           ") and cannot be moved aside (" + moveError +
                           "); preferences are kept in memory for this run only");
            return;
        }
        for (const char* suffix : companionSuffixes) {
            const std::string companion = databasePath + suffix;
            if (Exists(companion))
                std::rename(companion.c_str(), (aside + suffix).c_str());
        }
        core::LogError("PreferenceStore: " + databasePath + " cannot be used (" + error.why +
                       "); kept it as " + aside + " and started an empty store");
        error = impl->Open(databasePath);
    }
    if (error.outcome != OpenOutcome::OK) {
        core::LogError("PreferenceStore: cannot use " + databasePath + " now: " +
                       UnavailableReason(error.code) + " (" + error.why +
                       "); the file is left as it is and preferences are kept in memory for "
                       "this run only");
    }
}

PreferenceStore::~PreferenceStore() = default;

namespace {
std::unique_ptr<PreferenceStore>& SharedStore() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}
}  // namespace

PreferenceStore& PreferenceStore::Shared() {
    const std::string path = DataFolder::Path() + "/" + std::string(fileName);
    std::unique_ptr<PreferenceStore>& store = SharedStore();
    if (!store || store->path() != path) {
        // The old database is closed before the new one opens.
        store.reset();
        store = std::make_unique<PreferenceStore>(path);
    }
    return *store;
}

void PreferenceStore::CloseShared() {
    SharedStore().reset();
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    auto found = impl->values.find(key);
    if (found == impl->values.end())
        return defaultValue;
    const int* value = std::get_if<int>(&found->second);
    return value ? *value : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto found = impl->values.find(key);
    if (found == impl->values.end())
        return defaultValue;
    const float* value = std::get_if<float>(&found->second);
    return value ? *value : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto found = impl->values.find(key);
    if (found == impl->values.end())
        return std::string(defaultValue);
    const std::string* value = std::get_if<std::string>(&found->second);
    return value ? *value : std::string(defaultValue);
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
    return impl->Store(key, value, databasePath);
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
    // SQLite keeps NaN as NULL, and the store reads no infinity back: such a value would
    // silently turn into the default at the next start.
    if (!std::isfinite(value)) {
        core::LogWarning("PreferenceStore: not storing \"" + std::string(key) + "\" = " +
                         std::to_string(value) + ": only finite floats are kept");
        return false;
    }
    return impl->Store(key, value, databasePath);
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return impl->Store(key, std::string(value), databasePath);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return impl->values.find(key) != impl->values.end();
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    auto found = impl->values.find(key);
    if (found != impl->values.end())
        impl->values.erase(found);
    if (!impl->db)
        return false;
    sqlite3_bind_text(impl->remove, 1, TextOf(key), static_cast<int>(key.size()), SQLITE_STATIC);
    return impl->Run(impl->remove, "delete \"" + std::string(key) + "\"", databasePath);
}

bool PreferenceStore::DeleteAll() {
    impl->values.clear();
    if (!impl->db)
        return false;
    return impl->Run(impl->removeAll, "delete every key", databasePath);
}

bool PreferenceStore::isPersistent() const {
    return impl->db != nullptr;
}

}  // namespace engine::platform
