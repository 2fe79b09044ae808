#include "game/content/environment_assets.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>

#include "engine/assets/look_codec.h"
#include "engine/core/log.h"
#include "engine/render/procedural/environment_generator.h"
#include "engine/render/renderer.h"
#include "game/content/environment_catalogue.h"
#include "game/content/environment_picker.h"
#include "game/content/look_cache.h"

namespace game::content {

using engine::assets::LoadJob;
using engine::assets::Step;
using engine::render::Cubemap;

bool EnvironmentAssets::made = false;
int EnvironmentAssets::size = 128;
engine::render::Renderer* EnvironmentAssets::gpu = nullptr;
std::atomic<int> EnvironmentAssets::generated{0};

namespace {

// Raise it whenever the surroundings generator changes: every cached cube is made again.
constexpr std::uint32_t FORMAT_VERSION = 1;
constexpr const char* CACHE_KIND = "env-look";

// By look. Written on the main thread (uploads), read by workers.
std::mutex loadedMutex;
std::map<std::string, std::shared_ptr<const Cubemap>>& Loaded() {
    static std::map<std::string, std::shared_ptr<const Cubemap>> loaded;
    return loaded;
}

// The look a reference names; "" when it is neither a sky nor a reflection.
std::string LookOf(const std::string& reference) {
    for (std::string_view prefix : {std::string_view("sky/"), std::string_view("reflection/")}) {
        if (reference.rfind(prefix, 0) == 0)
            return reference.substr(prefix.size());
    }
    return "";
}

std::shared_ptr<const Cubemap> FindLook(const std::string& look) {
    std::lock_guard lock(loadedMutex);
    auto found = Loaded().find(look);
    return found == Loaded().end() ? nullptr : found->second;
}

// The direction toward the sun of the environment showing look (an outdoor look draws it).
glm::vec3 SunOf(const std::string& look) {
    if (const EnvironmentPicker* picker = EnvironmentPicker::instance) {
        for (const Environment& env : picker->environments) {
            if (env.look == look)
                return -env.light.direction;
        }
    }
    return -EnvironmentCatalogue::DefaultEnvironment(look).light.direction;
}

struct EnvironmentLoad {
    std::string look;
    int size = 0;
    glm::vec3 sun{0.0f};
    engine::assets::DiskCache cache;
    std::string key;
    std::shared_ptr<Cubemap> cube;
};

}  // namespace

std::shared_ptr<const Cubemap> EnvironmentAssets::Find(const std::string& reference) {
    const std::string look = LookOf(reference);
    return look.empty() ? nullptr : FindLook(look);
}

void EnvironmentAssets::ForgetLoaded() {
    std::lock_guard lock(loadedMutex);
    Loaded().clear();
}

LoadJob EnvironmentAssets::Job(const std::string& reference) {
    LoadJob job;
    job.name = reference;
    const std::string look = LookOf(reference);
    if (look.empty() || !engine::render::EnvironmentGenerator::Knows(look)) {
        job.work = [] { return Step::FAILED; };
        return job;
    }
    if (!made || FindLook(look))
        return job;  // nothing to make
    auto load = std::make_shared<EnvironmentLoad>(EnvironmentLoad{
        look, size, SunOf(look), LookCache::Of(CACHE_KIND, FORMAT_VERSION), "", nullptr});
    char sun[96];
    std::snprintf(sun, sizeof sun, " %d %.6f %.6f %.6f", size, load->sun.x, load->sun.y,
                  load->sun.z);
    load->key = load->cache.KeyOf(look + sun);
    job.work = [load] {
        if (FindLook(load->look))
            return Step::DONE;  // the sky's load made the reflection's cube, or the other way
        const std::string name = "env/" + load->look;
        engine::assets::DiskCache::Found found = load->cache.Read(name, load->key);
        if (found.bytes) {
            engine::assets::ByteReader in(*found.bytes);
            load->cube = engine::assets::LookCodec::GetCubemap(in);
            if (load->cube && in.ok() && in.AtEnd()) {
                // Worked out here rather than by the upload's last slice.
                load->cube->IrradianceSH();
                return Step::DONE;
            }
            found.problem = load->cache.PathOf(name, load->key) + " does not decode";
            load->cube = nullptr;
        }
        if (!found.problem.empty())
            engine::core::LogWarning("EnvironmentAssets: " + found.problem + "; making it anew");
        const auto began = std::chrono::steady_clock::now();
        load->cube = engine::render::EnvironmentGenerator::Make(load->look, load->size, load->sun);
        ++generated;
        engine::assets::ByteWriter out;
        engine::assets::LookCodec::PutCubemap(out, *load->cube);
        if (const std::string error = load->cache.Write(name, load->key, out.Bytes());
            !error.empty())
            engine::core::LogWarning("EnvironmentAssets: " + error +
                                     "; the surroundings will be made again next start");
        load->cube->IrradianceSH();
        engine::core::LogInfo(
            "EnvironmentAssets: " + load->look + " made in " +
            std::to_string(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count()) +
            " s");
        return Step::DONE;
    };
    // Main thread: the cube to the GPU a slice at a time (a face, then each prefiltered
    // level), then into the store.
    job.upload = [load] {
        if (load->cube && gpu && !gpu->Prepare(*load->cube))
            return Step::MORE;
        if (load->cube) {
            std::lock_guard lock(loadedMutex);
            Loaded().emplace(load->look, std::move(load->cube));
        }
        return Step::DONE;
    };
    return job;
}

}  // namespace game::content
