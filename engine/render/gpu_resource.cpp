#include "engine/render/gpu_resource.h"

#include <atomic>
#include <mutex>

namespace engine::render {

namespace {

std::atomic<std::uint64_t> nextId{1};

// Only ids that a backend may hold are queued, so a process that never renders (tests with
// the null renderer) keeps the list short by draining it each frame too. The list and its
// lock are never destroyed: resources held by other statics (the shared blob-shadow quad)
// are destroyed at exit too, in no order we control, and must still find them.
std::mutex& ReleasedMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::vector<std::uint64_t>& Released() {
    static auto* released = new std::vector<std::uint64_t>;
    return *released;
}

}  // namespace

GpuResource::GpuResource() : id(nextId.fetch_add(1)) {}

GpuResource::~GpuResource() {
    std::lock_guard lock(ReleasedMutex());
    Released().push_back(id);
}

GpuResource::GpuResource(const GpuResource& other)
    : id(nextId.fetch_add(1)), revision(other.revision) {}

GpuResource& GpuResource::operator=(const GpuResource& other) {
    if (this != &other) {
        ++revision;
    }
    return *this;
}

std::vector<std::uint64_t> GpuResource::TakeReleased() {
    std::lock_guard lock(ReleasedMutex());
    std::vector<std::uint64_t> result;
    result.swap(Released());
    return result;
}

}  // namespace engine::render
