#pragma once
// Streams assets in one at a time: each load's CPU work runs on a worker thread (or, where
// there are no threads, in slices on the main thread within a per-frame budget), then its GPU
// uploads run on the main thread in small slices, so no single frame pays for a whole asset.
// Loads the player waits for go ahead of background ones. Completion is reported on the main
// thread, in Pump, with the load's status.

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine::assets {

/// Where a load stands. Names: LoadStatusName.
enum class LoadStatus { NONE, QUEUED, LOADING, UPLOADING, SUCCEEDED, FAILED };

/// "None", "Queued", "Loading", "Uploading", "Succeeded", "Failed".
const char* LoadStatusName(LoadStatus status);

/// The answer of one slice of a load's work.
enum class Step { MORE, DONE, FAILED };

/// One asset's load. The work and upload functions are called again and again, one slice per
/// call, until they answer DONE or FAILED; a function that throws fails the load.
struct LoadJob {
    /// The asset's reference, for statuses and log lines.
    std::string name;
    /// CPU work (generate, decode, read a cache); on the worker thread where there is one, so
    /// it may touch only what the job owns. Empty: nothing to do.
    std::function<Step()> work;
    /// Main-thread slices after the work (GPU uploads); each should take well under a
    /// millisecond. Empty: nothing to upload.
    std::function<Step()> upload;
    /// Main thread, once, with SUCCEEDED or FAILED.
    std::function<void(LoadStatus)> completed;
};

/// Which queue a load joins.
enum class LoadPriority {
    /// Behind everything queued.
    BACKGROUND,
    /// Ahead of every background load, behind earlier waited-for ones.
    WAITED_FOR,
};

/// Runs queued loads, strictly one at a time.
class AssetStreamer {
  public:
    enum class Mode {
        /// The work runs on a worker thread the streamer owns.
        WORKER_THREAD,
        /// The work runs in Pump, slice by slice, within the frame's budget (the web).
        MAIN_THREAD_SLICES,
    };
    /// WORKER_THREAD where the platform has threads, else MAIN_THREAD_SLICES.
    static Mode DefaultMode();

    explicit AssetStreamer(Mode mode = DefaultMode());
    /// Waits for the work in flight to finish its slice; queued loads are dropped unreported.
    ~AssetStreamer();
    AssetStreamer(const AssetStreamer&) = delete;
    AssetStreamer& operator=(const AssetStreamer&) = delete;

    /// Queues job (main thread). A load already in flight is never interrupted.
    void Load(LoadJob job, LoadPriority priority = LoadPriority::BACKGROUND);
    /// How the worker's results reach the main thread (main thread, before the first load):
    /// post hands an action to the main-thread queue. Unset, the streamer keeps its own
    /// mailbox, read in Pump.
    void SetMainThreadDispatch(std::function<void(std::function<void()>)> post);
    /// Main thread, once a frame: starts the next load, runs work slices (without a worker)
    /// and upload slices until budgetSeconds are spent (at least one slice), and reports
    /// completions.
    void Pump(double budgetSeconds);

    /// The status of the last load of that name; NONE if there was none.
    LoadStatus Status(const std::string& name) const;
    /// Nothing queued and nothing in flight.
    bool IsIdle() const;
    /// Loads queued and not yet started.
    std::size_t Queued() const { return queue.size(); }
    Mode mode() const { return runMode; }

  private:
    struct Active;
    struct Shared;
    enum class Stage { WORK, UPLOAD, FINISHED };

    void Start(LoadJob job);
    void Finish(LoadStatus status);
    void DrainMailbox();

    Mode runMode;
    std::deque<LoadJob> queue;
    std::size_t waitedFor = 0;
    std::shared_ptr<Active> active;
    std::map<std::string, LoadStatus> statuses;
    std::shared_ptr<Shared> shared;
};

}  // namespace engine::assets
