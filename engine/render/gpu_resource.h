#pragma once
// Base of every resource a GPU backend mirrors (meshes, textures, cubemaps, render textures).
// The resource itself is plain CPU data, so game code and tests build and change it with no
// GL context; a backend keeps its copy keyed by Id() and refreshes it when Revision() moves.

#include <cstdint>
#include <vector>

namespace engine::render {

class GpuResource {
  public:
    GpuResource();
    virtual ~GpuResource();
    GpuResource(const GpuResource& other);
    GpuResource& operator=(const GpuResource& other);

    /// A process-wide id that is never reused; copies get a fresh one.
    std::uint64_t Id() const { return id; }
    /// Changes whenever the data changes, so a backend knows its copy is stale.
    std::uint64_t Revision() const { return revision; }
    /// Marks the data as changed; called by every mutator.
    void Touch() { ++revision; }

    /// Ids of resources destroyed since the last call, for a backend to free its copies.
    /// Callable from any thread.
    static std::vector<std::uint64_t> TakeReleased();

  private:
    std::uint64_t id;
    std::uint64_t revision = 1;
};

}  // namespace engine::render
