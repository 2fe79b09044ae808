/*
 * Stores queued text records as SQLite rows, with a fallback to lists in memory, and keeps small
 * key-value state beside them. The constructor decides the mode: if Open leaves a database handle,
 * calls go to SQLite, otherwise to memory. A failed insert also puts its record in memory, so both
 * stores can hold records at once; the sign of a sequence number then tells them apart. A sender
 * reads a batch with Peek and hands the last sequence number to RemoveThrough after delivery, and
 * those two calls share lastPeekedStored.
 */
#include "engine/net/outbox.h"

#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"

namespace engine::net {

namespace {

using engine::core::LogError;
using engine::core::LogWarning;

// AUTOINCREMENT keeps a number from returning after its row is deleted; a plain integer key could
// start again at 1 once the table is empty. IF NOT EXISTS lets the same script run on a file that
// already holds records.
constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS outbox(sequence INTEGER PRIMARY KEY AUTOINCREMENT, text TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS state(key TEXT PRIMARY KEY, value TEXT NOT NULL);";

// A prepared statement that finalizes itself.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    // A null database or SQL that does not compile leaves stmt null, so test the statement before
    // binding to it.
    Statement(sqlite3* db, const char* sql) {
        if (db)
            sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt); }
    explicit operator bool() const { return stmt != nullptr; }
};

// Extended result codes carry the primary code in their low byte, so the mask comes first: 267 (a
// kind of SQLITE_CORRUPT) becomes 11. Busy, full or permission errors are not damage and must not
// cause the file to be moved.
bool IsDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_FORMAT;
}

}  // namespace

struct Outbox::Impl {
    std::string path;
    std::size_t maxRecords = 0;
    // Null means the run works in memory; nothing reopens the database after the constructor.
    sqlite3* db = nullptr;
    // Mirrors the number of rows in the outbox table, so Count needs no query. Each insert or
    // delete must adjust it; records in memory are not included.
    std::size_t count = 0;
    // Without a database (the machine refused one) the run keeps its records here.
    std::deque<Record> memory;
    // The transparent comparator lets GetValue search with a string_view without building a
    // string.
    std::map<std::string, std::string, std::less<>> memoryValues;
    std::int64_t memorySequence = 0;
    // The newest stored record the last Peek returned: a batch that ends with in-memory
    // records holds the stored ones up to here.
    std::int64_t lastPeekedStored = 0;

    // Opens the file and checks it; returns the SQLite result of the first failing step.
    int TryOpen() {
        // SQLite reads the file lazily, so a damaged one can open here and fail only at a later
        // statement. On failure db may still be set; Open needs it for the message and then closes
        // it.
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK)
            return rc;
        // Waits up to 250 ms for a lock held by another connection before reporting busy.
        sqlite3_busy_timeout(db, 250);
        // WAL with NORMAL sync: each commit survives a kill of the process without a flush
        // to the device per event (a power loss may take the last moments' events).
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
        rc = sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
        Statement countRows(db, "SELECT COUNT(*) FROM outbox");
        if (!countRows)
            return sqlite3_errcode(db);
        rc = sqlite3_step(countRows.stmt);
        if (rc != SQLITE_ROW)
            return rc;
        count = static_cast<std::size_t>(sqlite3_column_int64(countRows.stmt, 0));
        return SQLITE_OK;
    }

    void Close() {
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
    }

    void Open() {
        int rc = TryOpen();
        if (rc == SQLITE_OK)
            return;
        // The message belongs to the connection, so it is copied before Close.
        const std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        Close();
        if (IsDamage(rc)) {
            std::string error;
            const std::string aside = engine::platform::DataFolder::KeepAside(path, "damaged", &error);
            LogWarning("Outbox " + path + " is damaged (" + reason + "); moved aside to " +
                       (aside.empty() ? "(nowhere: " + error + ")" : aside) + ", starting an empty one");
            std::error_code ignored;
            // These side files belong to the database just moved; left in place, SQLite could try
            // to apply them to the new file of the same name.
            std::filesystem::remove(path + "-wal", ignored);
            std::filesystem::remove(path + "-shm", ignored);
            // Retries only when the old file is out of the way. A second failure ends in memory
            // mode.
            if (!aside.empty() && TryOpen() == SQLITE_OK)
                return;
            Close();
        }
        LogError("Outbox " + path + " could not be opened (" + reason + "); events are kept in memory for this run");
    }

    bool Exec(Statement& statement, const char* what) {
        const int rc = statement ? sqlite3_step(statement.stmt) : SQLITE_ERROR;
        if (rc == SQLITE_DONE || rc == SQLITE_ROW)
            return true;
        LogError(std::string("Outbox: could not ") + what + " (" + sqlite3_errmsg(db) + ")");
        return false;
    }
};

Outbox::Outbox(std::string databasePath, std::size_t maxRecords) : impl(std::make_unique<Impl>()) {
    impl->path = std::move(databasePath);
    // A limit of zero becomes one, which leaves room for the record being appended.
    impl->maxRecords = maxRecords < 1 ? 1 : maxRecords;
    impl->Open();
}

Outbox::~Outbox() { impl->Close(); }

std::int64_t Outbox::Append(std::string_view text) {
    // Usually one record goes, but a file filled under a larger limit is cut at once: with 120
    // stored and a limit of 100, excess is 21, leaving 99 plus the new one.
    if (Count() >= impl->maxRecords) {
        // Dropping the oldest keeps what the player did lately, which matters more than
        // what happened weeks ago on a device that never got online.
        const std::size_t excess = Count() - impl->maxRecords + 1;
        if (dropped == 0)
            LogWarning("Outbox is full (" + std::to_string(impl->maxRecords) +
                       " records); dropping the oldest to make room");
        dropped += excess;
        if (impl->db) {
            Statement trim(impl->db,
                           "DELETE FROM outbox WHERE sequence IN (SELECT sequence FROM outbox ORDER BY sequence LIMIT ?)");
            if (trim)
                sqlite3_bind_int64(trim.stmt, 1, static_cast<sqlite3_int64>(excess));
            // The minimum keeps the unsigned count from wrapping below zero.
            if (impl->Exec(trim, "drop the oldest records"))
                impl->count -= std::min<std::size_t>(impl->count, static_cast<std::size_t>(sqlite3_changes(impl->db)));
        } else {
            for (std::size_t i = 0; i < excess && !impl->memory.empty(); ++i)
                impl->memory.pop_front();
        }
    }
    if (impl->db) {
        Statement insert(impl->db, "INSERT INTO outbox(text) VALUES (?)");
        if (insert)
            sqlite3_bind_text(insert.stmt, 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        if (impl->Exec(insert, "store a record")) {
            ++impl->count;
            return sqlite3_last_insert_rowid(impl->db);
        }
        // A write that fails now (a full disk) keeps the record for this run rather than losing it.
    }
    Record record;
    record.sequence = ++impl->memorySequence;
    // Stored rows count up from 1 and these count down from -1, so the two ranges cannot meet.
    if (impl->db)
        record.sequence = -record.sequence;  // never mistaken for a stored row
    record.text = std::string(text);
    impl->memory.push_back(std::move(record));
    return impl->memory.back().sequence;
}

std::vector<Outbox::Record> Outbox::Peek(std::size_t limit) const {
    std::vector<Record> records;
    if (impl->db) {
        Statement select(impl->db, "SELECT sequence, text FROM outbox ORDER BY sequence LIMIT ?");
        if (!select)
            return records;
        sqlite3_bind_int64(select.stmt, 1, static_cast<sqlite3_int64>(limit));
        while (records.size() < limit && sqlite3_step(select.stmt) == SQLITE_ROW) {
            Record record;
            record.sequence = sqlite3_column_int64(select.stmt, 0);
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 1));
            record.text.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select.stmt, 1)));
            records.push_back(std::move(record));
        }
        // Set before in-memory records are added, so it holds a row number, or 0 when no row was
        // read.
        impl->lastPeekedStored = records.empty() ? 0 : records.back().sequence;
    }
    // Records kept in memory (the database failed) follow the stored ones.
    for (const Record& record : impl->memory) {
        if (records.size() >= limit)
            break;
        records.push_back(record);
    }
    return records;
}

// The sign selects the store. Suppose Peek returned 7, 8, -1, -2: RemoveThrough(-2) pops -1 and
// -2, then deletes rows up to 8, while a later -3 or row 9 stays. A negative number must come from
// the latest Peek, because each successful one replaces lastPeekedStored. A positive number leaves
// in-memory records alone when a database exists.
void Outbox::RemoveThrough(std::int64_t lastSequence) {
    if (lastSequence < 0) {
        // In-memory records (negative when a database exists) are removed from the front.
        while (!impl->memory.empty() && impl->memory.front().sequence >= lastSequence)
            impl->memory.pop_front();
        if (impl->db) {
            Statement remove(impl->db, "DELETE FROM outbox WHERE sequence <= ?");
            if (remove)
                sqlite3_bind_int64(remove.stmt, 1, impl->lastPeekedStored);
            if (impl->Exec(remove, "remove delivered records"))
                impl->count -= std::min<std::size_t>(impl->count, static_cast<std::size_t>(sqlite3_changes(impl->db)));
        }
        return;
    }
    if (impl->db) {
        Statement remove(impl->db, "DELETE FROM outbox WHERE sequence <= ?");
        if (remove)
            sqlite3_bind_int64(remove.stmt, 1, lastSequence);
        if (impl->Exec(remove, "remove delivered records"))
            impl->count -= std::min<std::size_t>(impl->count, static_cast<std::size_t>(sqlite3_changes(impl->db)));
        return;
    }
    while (!impl->memory.empty() && impl->memory.front().sequence <= lastSequence)
        impl->memory.pop_front();
}

std::size_t Outbox::Count() const { return impl->count + impl->memory.size(); }

std::uintmax_t Outbox::FileBytes() const {
    if (!impl->db)
        return 0;
    std::error_code error;
    std::uintmax_t bytes = 0;
    // Recent commits sit in the -wal file until a checkpoint, so both sizes count. A failed lookup
    // returns a huge value, hence the error test before adding.
    for (const char* suffix : {"", "-wal"}) {
        const auto size = std::filesystem::file_size(impl->path + suffix, error);
        if (!error)
            bytes += size;
    }
    return bytes;
}

std::string Outbox::GetValue(std::string_view key) const {
    if (!impl->db) {
        const auto it = impl->memoryValues.find(key);
        return it == impl->memoryValues.end() ? "" : it->second;
    }
    Statement select(impl->db, "SELECT value FROM state WHERE key = ?");
    if (!select)
        return "";
    sqlite3_bind_text(select.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(select.stmt) != SQLITE_ROW)
        return "";
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 0));
    return text ? text : "";
}

// Replaces any earlier value under the key. With a database, a failed write is logged and not kept
// in memory.
void Outbox::SetValue(std::string_view key, std::string_view value) {
    if (!impl->db) {
        impl->memoryValues[std::string(key)] = std::string(value);
        return;
    }
    Statement upsert(impl->db, "INSERT OR REPLACE INTO state(key, value) VALUES (?, ?)");
    if (upsert) {
        sqlite3_bind_text(upsert.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(upsert.stmt, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    impl->Exec(upsert, "store its state");
}

}  // namespace engine::net
