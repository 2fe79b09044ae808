#include "game/content/floor_assets.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>

#include "engine/assets/look_codec.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "game/content/look_cache.h"

namespace game::content {

using engine::assets::LoadJob;
using engine::assets::Step;
using engine::render::FloorLook;
using engine::render::SurfaceKind;

bool FloorAssets::made = false;
int FloorAssets::textureSize = 1024;
int FloorAssets::lowTextureSize = 256;
engine::render::Renderer* FloorAssets::gpu = nullptr;

namespace {

// Raise it whenever the surface generator or the material it makes changes: every cached
// floor is then made again.
constexpr std::uint32_t FORMAT_VERSION = 1;
constexpr const char* CACHE_KIND = "floor-look";
constexpr std::string_view PREFIX = "floor/";
std::atomic<int> generated{0};
// The small copies high-quality floors keep, made from the full maps; raise it when SmallOf
// changes.
constexpr std::uint32_t SMALL_FORMAT_VERSION = 1;
constexpr const char* SMALL_CACHE_KIND = "floor-small-look";

struct FloorRequest {
    SurfaceKind kind;
    bool highQuality;
};

// What a loaded floor keeps: its look (small for a high-quality floor with a cache folder) and
// where its full maps are read back from.
struct Resident {
    std::shared_ptr<const FloorLook> look;
    bool full = true;
    std::optional<engine::assets::DiskCache> cache;
    std::string key;
    std::string name;
};

// Written on the main thread (uploads) and read by workers deciding whether to make a floor.
std::mutex loadedMutex;
std::map<std::string, Resident>& Loaded() {
    static std::map<std::string, Resident> loaded;
    return loaded;
}

// The small copy of a full high-quality material: the same figures, its maps size a side.
std::shared_ptr<engine::render::Material> SmallOf(const engine::render::Material& full, int size) {
    auto small = std::make_shared<engine::render::Material>(full);
    const int normalMap = engine::render::Material::PropertyToId("_BumpMap");
    for (const auto& [property, texture] : full.Textures()) {
        if (!texture || texture->Pixels().empty() || texture->IsArray())
            continue;
        const int factor = std::max(1, texture->Width() / std::max(1, size));
        small->SetTexture(property, ShrunkMap(*texture, factor, property == normalMap));
    }
    return small;
}

// Any thread: the material of an entry, or null (a problem is logged; the file is made anew).
std::shared_ptr<engine::render::Material> ReadMaterial(const engine::assets::DiskCache& cache,
                                                       const std::string& name,
                                                       const std::string& key) {
    engine::assets::DiskCache::Found found = cache.Read(name, key);
    if (found.bytes) {
        engine::assets::ByteReader in(*found.bytes);
        auto material = engine::assets::LookCodec::GetMaterial(in);
        if (material && in.ok() && in.AtEnd())
            return material;
        found.problem = cache.PathOf(name, key) + " does not decode";
    }
    if (!found.problem.empty())
        engine::core::LogWarning("FloorAssets: " + found.problem + "; making it anew");
    return nullptr;
}

void WriteMaterial(const engine::assets::DiskCache& cache, const std::string& name,
                   const std::string& key, const engine::render::Material& material) {
    engine::assets::ByteWriter out;
    if (!engine::assets::LookCodec::PutMaterial(out, material))
        return;
    if (const std::string error = cache.Write(name, key, out.Bytes()); !error.empty())
        engine::core::LogWarning("FloorAssets: " + error +
                                 "; the floor will be made again next start");
}

// Any thread: the full material from the cache, else made now and kept there.
std::shared_ptr<engine::render::Material> ReadOrMake(const engine::assets::DiskCache& cache,
                                                     const std::string& name,
                                                     const std::string& key, FloorRequest request,
                                                     int size) {
    if (auto material = ReadMaterial(cache, name, key))
        return material;
    const auto began = std::chrono::steady_clock::now();
    auto material = FloorLook::MakeMaterial(request.kind, size, request.highQuality);
    ++generated;
    engine::assets::LookCodec::NarrowGreyMaps(*material);
    WriteMaterial(cache, name, key, *material);
    engine::core::LogInfo(
        "FloorAssets: " + name + " made in " +
        std::to_string(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count()) +
        " s");
    return material;
}

// "floor/<look>/hq" or "floor/<look>/lq".
std::optional<FloorRequest> Parse(const std::string& reference) {
    if (reference.rfind(PREFIX, 0) != 0)
        return std::nullopt;
    const std::string rest = reference.substr(PREFIX.size());
    const std::size_t slash = rest.rfind('/');
    if (slash == std::string::npos)
        return std::nullopt;
    const std::string quality = rest.substr(slash + 1);
    if (quality != "hq" && quality != "lq")
        return std::nullopt;
    const auto kind = engine::render::SurfaceTextureGenerator::KindNamed(rest.substr(0, slash));
    if (!kind)
        return std::nullopt;
    return FloorRequest{*kind, quality == "hq"};
}

// What one floor's load carries from its work to its uploads; the worker touches only this.
struct FloorLoad {
    std::string reference;
    FloorRequest request;
    int size = 0;
    engine::assets::DiskCache cache;
    std::string key;
    // Where a high-quality floor's small copy is kept (none: the floor keeps its full maps).
    std::optional<engine::assets::DiskCache> smallCache;
    std::string smallKey;
    std::shared_ptr<engine::render::Material> material;
    int uploadStep = 0;
};

// Main thread: the full maps of high-quality floors, read back from the look cache for the
// floor in use.
DetailStream<FloorLook>& Details() {
    static DetailStream<FloorLook> details({
        .owner = "FloorAssets",
        .what = "full maps",
        .fallback = "small copy",
        .kept = FloorAssets::KEPT_DETAILED,
        // All floors share one plane, sent with the first floor: only the maps go.
        .upload = [](engine::render::Renderer* gpu, const FloorLook& look, int step) {
            return UploadSlice(gpu, nullptr, look.material.get(), step);
        },
        .gpu = &FloorAssets::gpu,
        .readOf = [](const std::string& reference) -> DetailStream<FloorLook>::Read {
            std::optional<engine::assets::DiskCache> cache;
            std::string key;
            std::string name;
            {
                std::lock_guard lock(loadedMutex);
                const auto found = Loaded().find(reference);
                if (found == Loaded().end() || found->second.full || !found->second.cache)
                    return {};
                cache = found->second.cache;
                key = found->second.key;
                name = found->second.name;
            }
            const std::optional<FloorRequest> request = Parse(reference);
            if (!request)
                return {};
            return [cache = *cache, key, name, request = *request, size = FloorAssets::textureSize,
                    plane = FloorAssets::SharedPlane()]() -> std::shared_ptr<FloorLook> {
                auto material = ReadOrMake(cache, name, key, request, size);
                if (!material)
                    return nullptr;
                auto look = std::make_shared<FloorLook>();
                look->mesh = plane;
                look->material = std::move(material);
                return look;
            };
        },
    });
    return details;
}

}  // namespace

std::shared_ptr<const FloorLook> FloorAssets::Find(const std::string& reference) {
    std::lock_guard lock(loadedMutex);
    auto found = Loaded().find(reference);
    return found == Loaded().end() ? nullptr : found->second.look;
}

std::shared_ptr<const FloorLook> FloorAssets::FindDetailed(
    const std::string& reference) {
    std::shared_ptr<const FloorLook> resident;
    {
        std::lock_guard lock(loadedMutex);
        const auto found = Loaded().find(reference);
        if (found == Loaded().end())
            return nullptr;
        if (found->second.full)
            return found->second.look;
        resident = found->second.look;
    }
    if (auto detailed = Details().Ask(reference))
        return detailed;
    return resident;
}

bool FloorAssets::HasDetail(const std::string& reference) {
    {
        std::lock_guard lock(loadedMutex);
        const auto found = Loaded().find(reference);
        if (found == Loaded().end())
            return false;
        if (found->second.full)
            return true;
    }
    return Details().Has(reference);
}

int FloorAssets::Generated() {
    return generated.load();
}

void FloorAssets::ForgetLoaded() {
    {
        std::lock_guard lock(loadedMutex);
        Loaded().clear();
    }
    Details().Forget();
}

std::shared_ptr<engine::render::Mesh> FloorAssets::SharedPlane() {
    static std::shared_ptr<engine::render::Mesh> plane = FloorLook::Plane(PLANE_SIZE, TILE_SIZE);
    return plane;
}

LoadJob FloorAssets::Job(const std::string& reference) {
    LoadJob job;
    job.name = reference;
    const std::optional<FloorRequest> request = Parse(reference);
    if (!request) {
        job.work = [] { return Step::FAILED; };
        return job;
    }
    if (!made || Find(reference))
        return job;  // nothing to make
    const int size = request->highQuality ? textureSize : std::min(textureSize, lowTextureSize);
    auto load = std::make_shared<FloorLoad>(
        FloorLoad{reference, *request, size, LookCache::Of(CACHE_KIND, FORMAT_VERSION), "",
                  std::nullopt, "", nullptr, 0});
    const std::string inputs =
        std::string(engine::render::SurfaceTextureGenerator::NameOf(request->kind)) + " " +
        (request->highQuality ? "hq " : "lq ") + std::to_string(size);
    load->key = load->cache.KeyOf(inputs);
    // Without a folder nothing can be read back later: the floor keeps its full maps.
    const int smallSize = std::min(size, lowTextureSize);
    if (request->highQuality && smallSize < size && !load->cache.folder().empty()) {
        load->smallCache = LookCache::Of(SMALL_CACHE_KIND, SMALL_FORMAT_VERSION);
        load->smallKey = load->smallCache->KeyOf(inputs + " " + std::to_string(smallSize));
    }
    SharedPlane();
    job.work = [load, smallSize] {
        if (Find(load->reference))
            return Step::DONE;  // an earlier load of the same reference made it
        if (load->smallCache) {
            load->material =
                ReadMaterial(*load->smallCache, load->reference, load->smallKey);
            if (!load->material) {
                const auto full = ReadOrMake(load->cache, load->reference, load->key,
                                             load->request, load->size);
                load->material = SmallOf(*full, smallSize);
                WriteMaterial(*load->smallCache, load->reference, load->smallKey,
                              *load->material);
            }
            return Step::DONE;
        }
        load->material =
            ReadOrMake(load->cache, load->reference, load->key, load->request, load->size);
        return Step::DONE;
    };
    // Main thread: each texture to the GPU, one a slice, then the floor into the store.
    job.upload = [load] {
        if (!load->material)
            return Step::DONE;  // made by an earlier load
        if (!UploadSlice(gpu, nullptr, load->material.get(), load->uploadStep++))
            return Step::MORE;
        auto look = std::make_shared<FloorLook>();
        look->mesh = SharedPlane();
        look->material = std::move(load->material);
        if (gpu)
            gpu->Prepare(*look->mesh);
        std::lock_guard lock(loadedMutex);
        Resident& resident = Loaded()[load->reference];
        resident.look = std::move(look);
        resident.full = !load->smallCache;
        resident.cache = load->cache;
        resident.key = load->key;
        resident.name = load->reference;
        return Step::DONE;
    };
    return job;
}

}  // namespace game::content
