#pragma once
// A data folder for one run of the headless game (a simulation, a benchmark), removed when
// the run ends however it ends. It goes in memory (/dev/shm) where the system has a
// memory-backed folder: the game flushes its save to the device after every flip, as it
// must on a phone, and on a disk those flushes cost more CPU time than the flips.

#include <string>

namespace sim {

/// A fresh folder named prefix-XXXXXX; removed with everything in it when destroyed.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(const std::string& prefix = "tossmere-sim");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    /// The folder; empty when it could not be made.
    const std::string& path() const { return folder; }

  private:
    std::string folder;
};

}  // namespace sim
