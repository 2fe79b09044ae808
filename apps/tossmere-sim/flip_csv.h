#pragma once
// One row per flip, written as the flips happen, so a long run that is stopped keeps what
// it measured.

#include <fstream>
#include <string>

#include "apps/tossmere-sim/flip_record.h"

namespace sim {

/// A comma-separated file of flip records with a header row.
class FlipCsv {
  public:
    /// The header row (no newline).
    static std::string Header();
    /// One record as a row (no newline); numbers in fixed notation, faces as heads/tails.
    static std::string Row(const FlipRecord& record);

    /// Creates (or replaces) the file and writes the header; false when it cannot.
    bool Open(const std::string& path);
    /// Appends a row; false once a write failed.
    bool Write(const FlipRecord& record);
    /// Flushes and closes; false when anything failed.
    bool Close();
    bool isOpen() const { return file.is_open(); }

  private:
    std::ofstream file;
};

}  // namespace sim
