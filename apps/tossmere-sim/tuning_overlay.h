#pragma once
// A copy of the tuning folder with some values changed, which the game reads instead of the
// shipped files while the overlay lives (through TOSSMERE_TUNING_DIR). The simulator uses it
// to try a value, or a test coin, without editing the shipped files.

#include <optional>
#include <string>
#include <vector>

#include "apps/tossmere-sim/tuning_change.h"

namespace sim {

class TuningOverlay {
  public:
    /// Copies every file of the current tuning folder into folder (which must exist) and
    /// applies changes: a key's line is replaced where the file has one, else the line is
    /// added at the end. An empty list changes nothing and points nowhere else.
    TuningOverlay(const std::string& folder, const std::vector<TuningChange>& changes);
    /// Points the game back at the folder it read before.
    ~TuningOverlay();
    TuningOverlay(const TuningOverlay&) = delete;
    TuningOverlay& operator=(const TuningOverlay&) = delete;

    /// Why the copy failed; empty when the overlay is in place (or had nothing to do).
    const std::string& error() const { return failure; }

  private:
    bool active = false;
    std::optional<std::string> previous;
    std::string failure;
};

}  // namespace sim
