#include "game/content/floor_assets.h"

#include <chrono>
#include <map>
#include <mutex>
#include <optional>

#include "engine/assets/look_codec.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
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
std::atomic<int> FloorAssets::generated{0};

namespace {

// Raise it whenever the surface generator or the material it makes changes: every cached
// floor is then made again.
constexpr std::uint32_t FORMAT_VERSION = 1;
constexpr const char* CACHE_KIND = "floor-look";
constexpr std::string_view PREFIX = "floor/";

// Written on the main thread (uploads) and read by workers deciding whether to make a floor.
std::mutex loadedMutex;
std::map<std::string, std::shared_ptr<const FloorLook>>& Loaded() {
    static std::map<std::string, std::shared_ptr<const FloorLook>> loaded;
    return loaded;
}

struct FloorRequest {
    SurfaceKind kind;
    bool highQuality;
};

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
    std::shared_ptr<engine::render::Material> material;
    std::size_t uploadStep = 0;
};

}  // namespace

std::shared_ptr<const FloorLook> FloorAssets::Find(const std::string& reference) {
    std::lock_guard lock(loadedMutex);
    auto found = Loaded().find(reference);
    return found == Loaded().end() ? nullptr : found->second;
}

void FloorAssets::ForgetLoaded() {
    std::lock_guard lock(loadedMutex);
    Loaded().clear();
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
    auto load = std::make_shared<FloorLoad>(FloorLoad{
        reference, *request, size, LookCache::Of(CACHE_KIND, FORMAT_VERSION), "", nullptr, 0});
    load->key = load->cache.KeyOf(
        std::string(engine::render::SurfaceTextureGenerator::NameOf(request->kind)) + " " +
        (request->highQuality ? "hq " : "lq ") + std::to_string(size));
    SharedPlane();
    job.work = [load] {
        if (Find(load->reference))
            return Step::DONE;  // an earlier load of the same reference made it
        engine::assets::DiskCache::Found found = load->cache.Read(load->reference, load->key);
        if (found.bytes) {
            engine::assets::ByteReader in(*found.bytes);
            load->material = engine::assets::LookCodec::GetMaterial(in);
            if (load->material && in.ok() && in.AtEnd())
                return Step::DONE;
            found.problem = load->cache.PathOf(load->reference, load->key) + " does not decode";
            load->material = nullptr;
        }
        if (!found.problem.empty())
            engine::core::LogWarning("FloorAssets: " + found.problem + "; making it anew");
        const auto began = std::chrono::steady_clock::now();
        load->material =
            FloorLook::MakeMaterial(load->request.kind, load->size, load->request.highQuality);
        ++generated;
        engine::assets::LookCodec::NarrowGreyMaps(*load->material);
        engine::assets::ByteWriter out;
        if (engine::assets::LookCodec::PutMaterial(out, *load->material)) {
            if (const std::string error =
                    load->cache.Write(load->reference, load->key, out.Bytes());
                !error.empty())
                engine::core::LogWarning("FloorAssets: " + error +
                                         "; the floor will be made again next start");
        }
        engine::core::LogInfo(
            "FloorAssets: " + load->reference + " made in " +
            std::to_string(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count()) +
            " s");
        return Step::DONE;
    };
    // Main thread: each texture to the GPU, one a slice, then the floor into the store.
    job.upload = [load] {
        if (!load->material)
            return Step::DONE;  // made by an earlier load
        const auto& textures = load->material->Textures();
        if (load->uploadStep < textures.size()) {
            if (const auto& map = textures[load->uploadStep].second; gpu && map) {
                gpu->Prepare(*map);
                // The GPU holds it now and nothing writes it again.
                map->ReleasePixels();
            }
            ++load->uploadStep;
            return Step::MORE;
        }
        auto look = std::make_shared<FloorLook>();
        look->mesh = SharedPlane();
        look->material = std::move(load->material);
        if (gpu)
            gpu->Prepare(*look->mesh);
        std::lock_guard lock(loadedMutex);
        Loaded()[load->reference] = std::move(look);
        return Step::DONE;
    };
    return job;
}

}  // namespace game::content
