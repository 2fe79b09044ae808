#pragma once
// A durable first-in first-out queue of text records (the analytics events waiting to be
// sent). Each Append is one committed row, so a kill or a crash at any moment loses at most
// the record being written; a record leaves only when Remove is told it was delivered.
// Records carry a sequence number that is never reused, from which senders derive ids that
// stay the same when a record is sent again after a crash (the receiver drops the repeat).
//
// Kept in an SQLite database. The queue is bounded: past maxRecords the oldest records go,
// counted and logged, so a device that stays offline for months keeps a bounded file. A
// database that cannot be used (damaged, not a database) is moved aside, never deleted, and
// an empty one takes its place; when no database can be had at all, records are kept in
// memory for the run.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::net {

/// One durable queue. Main thread only (one owner).
class Outbox {
  public:
    struct Record {
        std::int64_t sequence = 0;  // increasing, never reused in this database
        std::string text;
    };

    /// Opens (creating when missing) the queue at databasePath. Never fails; see above.
    Outbox(std::string databasePath, std::size_t maxRecords);
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    /// Appends text and commits it; returns its sequence number. When the queue is full the
    /// oldest record is dropped first (with a log line for the first drop of a run and a
    /// running count in DroppedCount()).
    std::int64_t Append(std::string_view text);
    /// The oldest records, at most limit, oldest first.
    std::vector<Record> Peek(std::size_t limit) const;
    /// Removes every record with a sequence number up to and including lastSequence.
    void RemoveThrough(std::int64_t lastSequence);
    /// How many records wait.
    std::size_t Count() const;
    /// Records dropped because the queue was full, in this run.
    std::size_t DroppedCount() const { return dropped; }
    /// The database file's size in bytes (0 in memory or when missing).
    std::uintmax_t FileBytes() const;
    /// The value stored under key beside the queue ("" when none); for the sender's own
    /// small state (such as its install id), kept in the same file.
    std::string GetValue(std::string_view key) const;
    void SetValue(std::string_view key, std::string_view value);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::size_t dropped = 0;
};

}  // namespace engine::net
