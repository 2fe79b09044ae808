#include "engine/assets/asset_streamer.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <utility>

#ifndef __EMSCRIPTEN__
#include <condition_variable>
#include <thread>
#endif

#include "engine/core/assert.h"
#include "engine/core/log.h"

namespace engine::assets {

const char* LoadStatusName(LoadStatus status) {
    switch (status) {
        case LoadStatus::NONE: return "None";
        case LoadStatus::QUEUED: return "Queued";
        case LoadStatus::LOADING: return "Loading";
        case LoadStatus::UPLOADING: return "Uploading";
        case LoadStatus::SUCCEEDED: return "Succeeded";
        case LoadStatus::FAILED: return "Failed";
    }
    return "None";
}

namespace {

// One slice of a job's function; a throw is bad data, not a crash: the load fails.
Step RunSlice(const std::function<Step()>& slice, const std::string& name, const char* what) {
    if (!slice)
        return Step::DONE;
    try {
        return slice();
    } catch (const std::exception& e) {
        core::LogError("asset " + name + ": " + what + " failed: " + e.what());
    } catch (...) {
        core::LogError("asset " + name + ": " + what + " failed");
    }
    return Step::FAILED;
}

}  // namespace

struct AssetStreamer::Active {
    LoadJob job;
    Stage stage = Stage::WORK;
    bool failed = false;
    // Set on the main thread when the worker's result arrives.
    bool workReported = false;
    Step workResult = Step::MORE;
};

struct AssetStreamer::Shared {
    std::mutex lock;
    std::function<void(std::function<void()>)> post;
    // The streamer's own mailbox, used when no main-thread queue was given.
    std::deque<std::function<void()>> mailbox;
#ifndef __EMSCRIPTEN__
    std::condition_variable wake;
    std::shared_ptr<Active> pending;
    bool stop = false;
    std::thread worker;
#endif

    void Post(std::function<void()> action) {
        std::function<void(std::function<void()>)> target;
        {
            std::lock_guard guard(lock);
            target = post;
            if (!target) {
                mailbox.push_back(std::move(action));
                return;
            }
        }
        target(std::move(action));
    }

#ifndef __EMSCRIPTEN__
    void Run() {
        for (;;) {
            std::shared_ptr<Active> job;
            {
                std::unique_lock guard(lock);
                wake.wait(guard, [this] { return stop || pending; });
                if (stop)
                    return;
                job = std::move(pending);
                pending.reset();
            }
            Step result = Step::MORE;
            while (result == Step::MORE) {
                result = RunSlice(job->job.work, job->job.name, "loading");
                std::lock_guard guard(lock);
                if (stop)
                    return;
            }
            Post([job, result] {
                job->workReported = true;
                job->workResult = result;
            });
        }
    }
#endif
};

AssetStreamer::Mode AssetStreamer::DefaultMode() {
#ifdef __EMSCRIPTEN__
    return Mode::MAIN_THREAD_SLICES;
#else
    return Mode::WORKER_THREAD;
#endif
}

AssetStreamer::AssetStreamer(Mode mode) : runMode(mode), shared(std::make_shared<Shared>()) {
#ifdef __EMSCRIPTEN__
    runMode = Mode::MAIN_THREAD_SLICES;
#else
    if (runMode == Mode::WORKER_THREAD)
        shared->worker = std::thread([state = shared] { state->Run(); });
#endif
}

AssetStreamer::~AssetStreamer() {
#ifndef __EMSCRIPTEN__
    if (shared->worker.joinable()) {
        {
            std::lock_guard guard(shared->lock);
            shared->stop = true;
        }
        shared->wake.notify_all();
        shared->worker.join();
    }
#endif
}

void AssetStreamer::SetMainThreadDispatch(std::function<void(std::function<void()>)> post) {
    std::lock_guard guard(shared->lock);
    shared->post = std::move(post);
}

void AssetStreamer::Load(LoadJob job, LoadPriority priority) {
    TOSSMERE_ASSERT(!job.name.empty(), "AssetStreamer::Load: give the job the asset's name");
    statuses[job.name] = LoadStatus::QUEUED;
    if (priority == LoadPriority::WAITED_FOR) {
        queue.insert(queue.begin() + static_cast<std::ptrdiff_t>(waitedFor), std::move(job));
        ++waitedFor;
    } else {
        queue.push_back(std::move(job));
    }
}

bool AssetStreamer::IsIdle() const { return !active && queue.empty(); }

LoadStatus AssetStreamer::Status(const std::string& name) const {
    auto found = statuses.find(name);
    return found == statuses.end() ? LoadStatus::NONE : found->second;
}

void AssetStreamer::Start(LoadJob job) {
    active = std::make_shared<Active>();
    active->job = std::move(job);
    statuses[active->job.name] = LoadStatus::LOADING;
#ifndef __EMSCRIPTEN__
    if (runMode == Mode::WORKER_THREAD && !active->job.work) {
        // Nothing for the worker: the load goes straight on to its uploads.
        active->workReported = true;
        active->workResult = Step::DONE;
    } else if (runMode == Mode::WORKER_THREAD) {
        {
            std::lock_guard guard(shared->lock);
            shared->pending = active;
        }
        shared->wake.notify_one();
    }
#endif
}

void AssetStreamer::Finish(LoadStatus status) {
    // The next load may be queued by the completion itself, so the slot is freed first.
    std::shared_ptr<Active> done = std::move(active);
    active.reset();
    statuses[done->job.name] = status;
    if (done->job.completed)
        done->job.completed(status);
}

void AssetStreamer::DrainMailbox() {
    for (;;) {
        std::function<void()> action;
        {
            std::lock_guard guard(shared->lock);
            if (shared->mailbox.empty())
                return;
            action = std::move(shared->mailbox.front());
            shared->mailbox.pop_front();
        }
        action();
    }
}

void AssetStreamer::Pump(double budgetSeconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    auto spent = [&start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    DrainMailbox();
    bool sliced = false;
    for (;;) {
        if (sliced && spent() >= budgetSeconds)
            return;
        if (!active) {
            if (queue.empty())
                return;
            LoadJob next = std::move(queue.front());
            queue.pop_front();
            if (waitedFor > 0)
                --waitedFor;
            Start(std::move(next));
        }
        Active& job = *active;
        if (job.stage == Stage::WORK) {
            Step result = Step::MORE;
            if (runMode == Mode::WORKER_THREAD) {
                // The worker is on it; nothing to do here until its result arrives.
                if (!job.workReported)
                    return;
                result = job.workResult;
            } else {
                result = RunSlice(job.job.work, job.job.name, "loading");
                sliced = true;
            }
            if (result == Step::FAILED) {
                Finish(LoadStatus::FAILED);
            } else if (result == Step::DONE) {
                job.stage = Stage::UPLOAD;
                statuses[job.job.name] = LoadStatus::UPLOADING;
            }
            continue;
        }
        const Step result = RunSlice(job.job.upload, job.job.name, "uploading");
        sliced = sliced || static_cast<bool>(job.job.upload);
        if (result == Step::FAILED)
            Finish(LoadStatus::FAILED);
        else if (result == Step::DONE)
            Finish(LoadStatus::SUCCEEDED);
    }
}

}  // namespace engine::assets
