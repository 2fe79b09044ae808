#pragma once
// Where the generated looks of coins, floors and surroundings are kept between runs: files in
// the data folder, one per look, made again when any input of the look changes (its key) or
// the way looks are made changes (the kind's format version, raised with the generator).
//
// And the full-detail looks read back from there for what is on screen (DetailStream): every
// coin and floor keeps a small look loaded, and only the one in use has its full one, read in
// the background and uploaded one slice a frame.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#if !defined(__EMSCRIPTEN__)
#include <future>
#endif

#include "engine/assets/disk_cache.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine::render {
class Renderer;
}

namespace game::content {

class LookCache {
  public:
    /// The folder the caches use: the data folder's cache folder unless a test or tool sets
    /// another (main thread, before the first load). In the browser, without a folder set,
    /// looks are not kept: its cache folder is memory.
    static std::string folder;
    /// The cache of one kind of look ("coin-look", "floor-look", "env-look"). Main thread:
    /// the data folder is resolved here, so the cache itself may go to a worker.
    static engine::assets::DiskCache Of(const std::string& kind, std::uint32_t formatVersion);
};

/// A map factor times smaller each way, each texel the mean of the ones it covers; a normal
/// map's means are made unit length again so the relief keeps its slopes' directions. The
/// small looks every coin and floor keeps loaded are made with it.
std::shared_ptr<engine::render::Texture> ShrunkMap(const engine::render::Texture& full, int factor,
                                                   bool normals);

/// Main thread: sends step's part of a look to gpu (null: nothing is sent), counting from 0:
/// first its mesh when one is given, then each map of its material, one a step, letting go of
/// each map's pixels once the GPU holds them. True once every part is sent (the call sent
/// nothing).
bool UploadSlice(engine::render::Renderer* gpu, const engine::render::Mesh* mesh,
                 const engine::render::Material* material, int step);

/// The full-detail looks of one kind, by id: the ones kept,
/// the last asked for first, and the one on its way in. Main thread only; the reads run on a
/// worker (in the browser, without threads, in the asking frame).
template <typename Look>
class DetailStream {
  public:
    /// Any thread: the full look, or null when it cannot be had.
    using Read = std::function<std::shared_ptr<Look>()>;
    struct Kind {
        /// Log lines: "<owner>: the <what> of <id> could not be had; its <fallback> stays".
        std::string owner;
        std::string what;
        std::string fallback;
        /// How many full looks stay loaded.
        std::size_t kept = 1;
        /// Main thread: sends step's part of a look to the GPU (UploadSlice with its parts);
        /// true once all are sent.
        std::function<bool(engine::render::Renderer* gpu, const Look& look, int step)> upload;
        /// Where uploads go (read at each slice: the app may set it after the first load).
        engine::render::Renderer* const* gpu = nullptr;
        /// Main thread: the read of id's full look, or empty when id has none to read.
        std::function<Read(const std::string& id)> readOf;
    };

    explicit DetailStream(Kind kind) : kind(std::move(kind)) {}
    ~DetailStream() { Forget(); }
    DetailStream(const DetailStream&) = delete;
    DetailStream& operator=(const DetailStream&) = delete;

    /// Once a frame for what is on screen: its full look when that is in, else null. Asking
    /// makes id the one wanted (its read starts once nothing else is on its way) and moves
    /// what is on its way on by one step.
    std::shared_ptr<const Look> Ask(const std::string& id) {
        if (wanted != id) {
            wanted = id;
            askedAt = std::chrono::steady_clock::now();
        }
        if (auto hit = Take(id))
            return hit;
        Advance();
        return Take(id);
    }
    /// Whether id's full look is in.
    bool Has(const std::string& id) const {
        return std::any_of(keptLooks.begin(), keptLooks.end(),
                           [&](const Kept& kept) { return kept.id == id; });
    }
    /// Seconds from the first Ask of the last id to get its full look to that look being in;
    /// negative before any.
    double LastSeconds() const { return lastSeconds; }
    /// Drops every look and what is on its way (waiting for a read in flight), as a new start.
    void Forget() {
#if !defined(__EMSCRIPTEN__)
        if (read.valid())
            read.wait();
        read = {};
#endif
        keptLooks.clear();
        wanted.clear();
        lastSeconds = -1.0;
        reading.clear();
        readNow.reset();
        uploading.reset();
        uploadStep = 0;
        failed.clear();
    }

  private:
    struct Kept {
        std::string id;
        std::shared_ptr<const Look> look;
    };

    // The kept look of id, moved to the front (the last asked first); null when not kept.
    std::shared_ptr<const Look> Take(const std::string& id) {
        for (auto kept = keptLooks.begin(); kept != keptLooks.end(); ++kept) {
            if (kept->id != id)
                continue;
            Kept hit = *kept;
            keptLooks.erase(kept);
            keptLooks.push_front(hit);
            return hit.look;
        }
        return nullptr;
    }

    void GiveUp() {
        engine::core::LogWarning(kind.owner + ": the " + kind.what + " of " + reading +
                                 " could not be had; its " + kind.fallback + " stays");
        failed.insert(reading);
        reading.clear();
    }

    // One step of what is on its way: the read's arrival, then one upload slice a call; with
    // nothing on its way, the start of the wanted one's read.
    void Advance() {
        if (uploading) {
            engine::render::Renderer* gpu = kind.gpu ? *kind.gpu : nullptr;
            if (!kind.upload(gpu, *uploading, uploadStep++))
                return;
            keptLooks.push_front({reading, std::move(uploading)});
            while (keptLooks.size() > kind.kept) keptLooks.pop_back();
            if (reading == wanted)
                lastSeconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - askedAt)
                        .count();
            uploading.reset();
            reading.clear();
            return;
        }
        std::shared_ptr<Look> arrived;
        bool inFlight = false;
#if !defined(__EMSCRIPTEN__)
        if (read.valid()) {
            inFlight = true;
            if (read.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                return;
            arrived = read.get();
        }
#endif
        if (readNow) {
            inFlight = true;
            arrived = std::move(readNow);
            readNow.reset();
        }
        if (inFlight) {
            if (arrived) {
                uploading = std::move(arrived);
                uploadStep = 0;
            } else {
                GiveUp();
            }
            return;
        }
        // Nothing on its way: start the one asked for last, unless it is in or cannot be had.
        if (wanted.empty() || failed.count(wanted) || Has(wanted))
            return;
        Read readWanted = kind.readOf(wanted);
        if (!readWanted)
            return;
        // The one on its way in takes the oldest one's place now rather than once it is in,
        // so no more than kept full looks are held at once (what is on screen holds its own).
        while (!keptLooks.empty() && keptLooks.size() >= kind.kept) keptLooks.pop_back();
        reading = wanted;
#if !defined(__EMSCRIPTEN__)
        read = std::async(std::launch::async, std::move(readWanted));
#else
        // Without threads the read takes this frame; the browser keeps no looks on disk, so
        // it only happens where a folder was set for it.
        readNow = readWanted();
        if (!readNow)
            GiveUp();
#endif
    }

    Kind kind;
    std::deque<Kept> keptLooks;
    // The id asked for last, and since when.
    std::string wanted;
    std::chrono::steady_clock::time_point askedAt;
    double lastSeconds = -1.0;
    // The id whose full look is being read, then uploaded one slice a call.
    std::string reading;
#if !defined(__EMSCRIPTEN__)
    std::future<std::shared_ptr<Look>> read;
#endif
    std::shared_ptr<Look> readNow;
    std::shared_ptr<Look> uploading;
    int uploadStep = 0;
    // Ids whose full look could not be had: they keep their small look.
    std::set<std::string> failed;
};

}  // namespace game::content
