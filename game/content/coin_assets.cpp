#include "game/content/coin_assets.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <utility>
#if !defined(__EMSCRIPTEN__)
#include <future>
#endif

#include "engine/assets/look_codec.h"
#include "engine/audio/coin_sound_set.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "game/content/coin_catalogue.h"
#include "game/content/look_cache.h"
#include "game/flip/coin_audio.h"

namespace game::content {

using engine::assets::LoadJob;
using engine::assets::Step;

CoinAssets::Made CoinAssets::made;
coin_art::CoinArtQuality CoinAssets::quality;
engine::render::Renderer* CoinAssets::gpu = nullptr;
int CoinAssets::smallFaceSize = 256;

namespace {

std::atomic<int> generated{0};

// Raise it whenever the coin body generator changes: every cached body is then made again.
constexpr std::uint32_t FORMAT_VERSION = 1;
constexpr const char* CACHE_KIND = "coin-look";
// The small looks every coin keeps, made from the full ones; raise it when SmallOf changes.
constexpr std::uint32_t SMALL_FORMAT_VERSION = 2;
constexpr const char* SMALL_CACHE_KIND = "coin-look-small";
// A face without relief needs few rings: its grid only carries the normal map's coordinates.
constexpr int SMALL_RINGS = 4;

constexpr float millimetre = 0.001f;
constexpr float gram = 0.001f;

// What a loaded coin keeps: its small body, and where its full body is read back from.
struct Resident {
    std::shared_ptr<const coin_art::CoinBody> body;
    // The body is the full one (no cache to read a full one back from).
    bool full = false;
    coin_art::CoinFacts facts;
    coin_art::CoinArtQuality quality;
    std::optional<engine::assets::DiskCache> cache;
    std::string key;
};

// Main thread only: the loader's completions and the renderer read it.
std::map<std::string, Resident>& Loaded() {
    static std::map<std::string, Resident> loaded;
    return loaded;
}

// The full-detail bodies: the ones kept (the last asked first) and the one on its way in.
struct Detail {
    struct Kept {
        std::string id;
        std::shared_ptr<const coin_art::CoinBody> body;
    };
    std::deque<Kept> kept;
    // The coin asked for last, and since when.
    std::string wanted;
    std::chrono::steady_clock::time_point askedAt;
    double lastSeconds = -1.0;
    // The coin whose full body is being read, then uploaded one slice a call.
    std::string reading;
#if !defined(__EMSCRIPTEN__)
    std::future<std::optional<coin_art::CoinBody>> read;
#endif
    std::optional<coin_art::CoinBody> readNow;
    std::shared_ptr<coin_art::CoinBody> uploading;
    int uploadStep = 0;
    // Coins whose full body could not be had: they keep their small look.
    std::set<std::string> failed;
};

Detail& Details() {
    static Detail detail;
    return detail;
}

const CoinInfo* FindByReference(const std::string& reference) {
    for (const CoinInfo& coin : CoinCatalogue::Imported()) {
        if (coin.coinAsset == reference)
            return &coin;
    }
    return nullptr;
}

// What one coin's load carries from its work to its uploads; the worker touches only this.
struct CoinLoad {
    coin_art::CoinFacts facts;
    coin_art::CoinArtQuality quality;
    bool makeLook = false;
    std::optional<coin_art::CoinBody> body;
    bool makeSounds = false;
    engine::audio::CoinShape shape;
    engine::audio::FloorAcoustics floor;
    engine::audio::CoinSoundRecipe recipe;
    std::optional<engine::audio::CoinSoundSet> sounds;
    // The look cache and this body's entry in it; the small looks' cache and its entry.
    std::optional<engine::assets::DiskCache> cache;
    std::string key;
    std::optional<engine::assets::DiskCache> smallCache;
    std::string smallKey;
    // The upload slice to run next.
    int uploadStep = 0;
};

// Every figure the body is made from, and the detail it is made at.
std::string InputsOf(const coin_art::CoinFacts& f, const coin_art::CoinArtQuality& q) {
    char numbers[256];
    std::snprintf(numbers, sizeof numbers, "%.6g %.6g %.6g %d %d %.6g %d %d %d %.6g %d %d %d %d %d",
                  f.diameter, f.thickness, f.weight, int(f.outline), f.sides, f.holeDiameter,
                  int(f.edge), f.reeds, f.sections, f.coreDiameter, int(f.motif), int(f.turned),
                  q.faceSize, q.rings, q.segments);
    return f.uniqueID + "|" + numbers + "|" + f.edgeText + "|" + f.alloy + "|" + f.ringAlloy + "|" +
           f.legend + "|" + f.denomination + "|" + f.year + "|" + f.legendLanguage;
}

std::vector<std::uint8_t> Encode(const coin_art::CoinBody& body) {
    engine::assets::ByteWriter out;
    if (!body.look.mesh || !body.look.material)
        return {};
    engine::assets::LookCodec::PutMesh(out, *body.look.mesh);
    if (!engine::assets::LookCodec::PutMaterial(out, *body.look.material))
        return {};
    out.Put(body.mass);
    return out.Take();
}

// The body of facts from its cached look; what is cheap to work out is worked out again.
std::optional<coin_art::CoinBody> Decode(std::span<const std::uint8_t> bytes,
                                         const coin_art::CoinFacts& facts,
                                         const coin_art::CoinArtQuality& quality) {
    engine::assets::ByteReader in(bytes);
    coin_art::CoinBody body;
    body.look.mesh = engine::assets::LookCodec::GetMesh(in);
    body.look.material = in.ok() ? engine::assets::LookCodec::GetMaterial(in) : nullptr;
    body.mass = in.Get<coin_art::CoinMassProperties>();
    if (!in.ok() || !in.AtEnd() || !body.look.mesh || !body.look.material)
        return std::nullopt;
    body.settings = coin_art::CoinBodyGenerator::MeshSettings(facts, quality);
    body.scale = coin_art::CoinBodyGenerator::ScaleOf(facts);
    body.hull = coin_art::CoinBodyGenerator::HullPoints(facts);
    body.massGrams = facts.weight;
    return body;
}

// Any thread: the entry's body, or nothing (a problem is logged and the file removed).
std::optional<coin_art::CoinBody> ReadBody(const engine::assets::DiskCache& cache,
                                           const std::string& key, const coin_art::CoinFacts& facts,
                                           const coin_art::CoinArtQuality& quality) {
    engine::assets::DiskCache::Found found = cache.Read(facts.uniqueID, key);
    if (found.bytes) {
        if (std::optional<coin_art::CoinBody> body = Decode(*found.bytes, facts, quality))
            return body;
        found.problem = cache.PathOf(facts.uniqueID, key) + " does not decode";
    }
    if (!found.problem.empty())
        engine::core::LogWarning("CoinAssets: " + found.problem + "; making it anew");
    return std::nullopt;
}

void WriteBody(const engine::assets::DiskCache& cache, const std::string& key,
               const std::string& id, const coin_art::CoinBody& body) {
    const std::vector<std::uint8_t> bytes = Encode(body);
    if (bytes.empty())
        return;
    if (const std::string error = cache.Write(id, key, bytes); !error.empty())
        engine::core::LogWarning("CoinAssets: " + error + "; the coin will be made again");
}

// Any thread: the full body from the cache, else made now and kept there.
coin_art::CoinBody ReadOrMake(const engine::assets::DiskCache& cache, const std::string& key,
                              const coin_art::CoinFacts& facts,
                              const coin_art::CoinArtQuality& quality, bool& madeNow) {
    madeNow = false;
    if (std::optional<coin_art::CoinBody> body = ReadBody(cache, key, facts, quality))
        return std::move(*body);
    const auto began = std::chrono::steady_clock::now();
    coin_art::CoinBody body = coin_art::CoinBodyGenerator::Make(facts, quality);
    madeNow = true;
    if (body.look.material)
        engine::assets::LookCodec::NarrowGreyMaps(*body.look.material);
    WriteBody(cache, key, facts.uniqueID, body);
    engine::core::LogInfo(
        "CoinAssets: " + facts.uniqueID + " made in " +
        std::to_string(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count()) +
        " s");
    return body;
}

// The small look every coin keeps: the full body's figures, its maps at smallFaceSize a face
// and a mesh with flat faces (the normal map shows the relief) at few segments.
coin_art::CoinBody SmallOf(const coin_art::CoinBody& full,
                           const coin_art::CoinArtQuality& quality) {
    coin_art::CoinBody small;
    small.settings = full.settings;
    small.scale = full.scale;
    small.hull = full.hull;
    small.massGrams = full.massGrams;
    small.mass = full.mass;
    coin_art::CoinMeshSettings flat = full.settings;
    flat.rings = std::min(flat.rings, SMALL_RINGS);
    flat.segments = std::min(flat.segments, CoinAssets::SMALL_SEGMENTS);
    // Each reed and edge letter needs vertices of its own, which would raise the segments to
    // several hundred (most of a small look's bytes); at the small look's size they do not
    // show, so its edge is smooth.
    flat.reeds = 0;
    flat.edgeLettering.clear();
    small.look.mesh = coin_art::CoinMeshGenerator::Generate(flat, nullptr, nullptr);
    if (!full.look.material)
        return small;
    small.look.material = std::make_shared<engine::render::Material>(*full.look.material);
    const int factor = std::max(1, quality.faceSize / CoinAssets::smallFaceSize);
    const int normalMap = engine::render::Material::PropertyToId("_BumpMap");
    for (const auto& [property, texture] : full.look.material->Textures()) {
        if (!texture || texture->Pixels().empty() || texture->IsArray())
            continue;
        small.look.material->SetTexture(property, ShrunkMap(*texture, factor, property == normalMap));
    }
    return small;
}

std::string SmallInputsOf(const coin_art::CoinFacts& facts, const coin_art::CoinArtQuality& q) {
    return InputsOf(facts, q) + "|" + std::to_string(CoinAssets::smallFaceSize) + " " +
           std::to_string(CoinAssets::SMALL_SEGMENTS) + " " + std::to_string(SMALL_RINGS);
}

// Main thread: one step of the full body on its way in (read, then one upload a call).
void AdvanceDetail(Detail& d) {
    if (d.uploading) {
        const coin_art::CoinLook& look = d.uploading->look;
        const int step = d.uploadStep++;
        engine::render::Renderer* gpu = CoinAssets::gpu;
        if (step == 0) {
            if (gpu && look.mesh)
                gpu->Prepare(*look.mesh);
            return;
        }
        const std::size_t texture = static_cast<std::size_t>(step - 1);
        if (look.material && texture < look.material->Textures().size()) {
            if (const auto& map = look.material->Textures()[texture].second; gpu && map) {
                gpu->Prepare(*map);
                map->ReleasePixels();
            }
            return;
        }
        d.kept.push_front({d.reading, std::move(d.uploading)});
        while (d.kept.size() > CoinAssets::KEPT_DETAILED) d.kept.pop_back();
        if (d.reading == d.wanted)
            d.lastSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - d.askedAt).count();
        d.uploading.reset();
        d.reading.clear();
        return;
    }
    std::optional<coin_art::CoinBody> arrived;
    bool inFlight = false;
#if !defined(__EMSCRIPTEN__)
    if (d.read.valid()) {
        inFlight = true;
        if (d.read.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        arrived = d.read.get();
    }
#endif
    if (d.readNow) {
        inFlight = true;
        arrived = std::move(d.readNow);
        d.readNow.reset();
    }
    if (inFlight) {
        if (arrived) {
            arrived->look.heads = {};
            arrived->look.tails = {};
            d.uploading = std::make_shared<coin_art::CoinBody>(std::move(*arrived));
            d.uploadStep = 0;
        } else {
            engine::core::LogWarning("CoinAssets: the full look of " + d.reading +
                                     " could not be had; its small look stays");
            d.failed.insert(d.reading);
            d.reading.clear();
        }
        return;
    }
    // Nothing on its way: start the coin asked for last, unless it is in or cannot be had.
    if (d.wanted.empty() || d.failed.count(d.wanted))
        return;
    for (const Detail::Kept& kept : d.kept) {
        if (kept.id == d.wanted)
            return;
    }
    const auto found = Loaded().find(d.wanted);
    if (found == Loaded().end() || !found->second.cache)
        return;
    // The one on its way in takes the oldest one's place now rather than once it is in, so
    // no more than KEPT_DETAILED full looks are held at once (what is on screen holds its own).
    while (!d.kept.empty() && d.kept.size() >= CoinAssets::KEPT_DETAILED) d.kept.pop_back();
    d.reading = d.wanted;
    auto read = [cache = *found->second.cache, key = found->second.key, facts = found->second.facts,
                 quality = found->second.quality]() -> std::optional<coin_art::CoinBody> {
        bool madeNow = false;
        coin_art::CoinBody body = ReadOrMake(cache, key, facts, quality, madeNow);
        if (madeNow)
            ++generated;
        if (!body.look.mesh || !body.look.material)
            return std::nullopt;
        return body;
    };
#if !defined(__EMSCRIPTEN__)
    d.read = std::async(std::launch::async, std::move(read));
#else
    // Without threads the read takes this frame; the browser keeps no looks on disk, so it
    // only happens where a folder was set for it.
    d.readNow = read();
    if (!d.readNow) {
        engine::core::LogWarning("CoinAssets: the full look of " + d.reading +
                                 " could not be had; its small look stays");
        d.failed.insert(d.reading);
        d.reading.clear();
    }
#endif
}

}  // namespace

std::shared_ptr<const coin_art::CoinBody> CoinAssets::Find(const std::string& uniqueID) {
    auto found = Loaded().find(uniqueID);
    return found == Loaded().end() ? nullptr : found->second.body;
}

std::shared_ptr<const coin_art::CoinBody> CoinAssets::FindDetailed(const std::string& uniqueID) {
    const auto found = Loaded().find(uniqueID);
    if (found == Loaded().end())
        return nullptr;
    if (found->second.full)
        return found->second.body;
    Detail& d = Details();
    if (d.wanted != uniqueID) {
        d.wanted = uniqueID;
        d.askedAt = std::chrono::steady_clock::now();
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (auto kept = d.kept.begin(); kept != d.kept.end(); ++kept) {
            if (kept->id != uniqueID)
                continue;
            Detail::Kept hit = *kept;
            d.kept.erase(kept);
            d.kept.push_front(hit);
            return hit.body;
        }
        if (pass == 0)
            AdvanceDetail(d);
    }
    return found->second.body;
}

bool CoinAssets::HasDetail(const std::string& uniqueID) {
    const auto found = Loaded().find(uniqueID);
    if (found == Loaded().end())
        return false;
    if (found->second.full)
        return true;
    const Detail& d = Details();
    return std::any_of(d.kept.begin(), d.kept.end(),
                       [&](const Detail::Kept& kept) { return kept.id == uniqueID; });
}

double CoinAssets::LastDetailSeconds() {
    return Details().lastSeconds;
}

int CoinAssets::Generated() {
    return generated.load();
}

void CoinAssets::ForgetLoaded() {
    Loaded().clear();
    Detail& d = Details();
#if !defined(__EMSCRIPTEN__)
    if (d.read.valid())
        d.read.wait();
#endif
    d = Detail{};
}

engine::audio::CoinShape CoinAssets::SoundShape(const coin_art::CoinFacts& facts) {
    engine::audio::CoinShape shape = engine::audio::ModalSynth::ReferenceCoin();
    shape.id = facts.uniqueID;
    shape.diameterM = facts.diameter * millimetre;
    shape.thicknessM = facts.thickness * millimetre;
    shape.massKg = facts.weight * gram;
    shape.holeDiameterM = facts.holeDiameter * millimetre;
    shape.sides = facts.outline == coin_art::CoinOutline::POLYGON ||
                          facts.outline == coin_art::CoinOutline::REULEAUX
                      ? facts.sides
                      : 0;
    shape.scalloped = facts.outline == coin_art::CoinOutline::SCALLOPED;
    // A bimetallic coin rings mostly as its ring: the ring carries most of the mass.
    const std::string& alloy = facts.ringAlloy.empty() ? facts.alloy : facts.ringAlloy;
    if (const engine::audio::CoinMaterial* metal = engine::audio::ModalSynth::FindMaterial(alloy))
        shape.material = *metal;
    return shape;
}

LoadJob CoinAssets::Job(const std::string& reference) {
    LoadJob job;
    job.name = reference;
    const CoinInfo* info = FindByReference(reference);
    if (!info) {
        job.work = [] { return Step::FAILED; };
        return job;
    }
    auto load = std::make_shared<CoinLoad>();
    load->facts = info->body;
    load->quality = quality;
    load->makeLook = made.looks && !Find(info->uniqueID);
    load->shape = SoundShape(info->body);
    if (made.sounds) {
        // The sounds are made for the floor the coin is heard on now.
        if (const flip::CoinAudio* audio = flip::CoinAudio::instance) {
            load->floor = audio->floor;
            load->recipe = audio->recipe;
        } else {
            const flip::CoinSoundTuning tuning = flip::CoinSoundTuning::Load();
            load->floor = tuning.Floor(flip::CoinSoundTuning::DEFAULT_FLOOR);
            load->recipe = tuning.recipe;
        }
        // A set kept in its file from an earlier start is read where the coin is handed over.
        std::error_code missing;
        load->makeSounds = !flip::CoinSoundCache::Holds(load->shape, load->floor, load->recipe) &&
                           !std::filesystem::exists(
                               flip::CoinSoundCache::FilePath(engine::audio::CoinSoundSet::CacheKey(
                                   load->shape, load->floor, load->recipe)),
                               missing);
    }
    if (load->makeLook) {
        load->cache = LookCache::Of(CACHE_KIND, FORMAT_VERSION);
        load->key = load->cache->KeyOf(InputsOf(load->facts, load->quality));
        // Without a folder nothing can be read back later: the coin keeps its full body.
        if (!load->cache->folder().empty()) {
            load->smallCache = LookCache::Of(SMALL_CACHE_KIND, SMALL_FORMAT_VERSION);
            load->smallKey = load->smallCache->KeyOf(SmallInputsOf(load->facts, load->quality));
        }
    }
    if (!load->makeLook && !load->makeSounds)
        return job;  // nothing to make: the load has no work
    // Worker: one slice for the body, one for the sounds.
    job.work = [load] {
        if (load->makeLook && !load->body) {
            bool madeNow = false;
            if (load->smallCache) {
                load->body =
                    ReadBody(*load->smallCache, load->smallKey, load->facts, load->quality);
                if (!load->body) {
                    const coin_art::CoinBody full =
                        ReadOrMake(*load->cache, load->key, load->facts, load->quality, madeNow);
                    load->body = SmallOf(full, load->quality);
                    WriteBody(*load->smallCache, load->smallKey, load->facts.uniqueID, *load->body);
                }
            } else {
                load->body =
                    ReadOrMake(*load->cache, load->key, load->facts, load->quality, madeNow);
            }
            if (madeNow)
                ++generated;
            // The face reliefs the body was made from are not drawn: only a thumbnail made
            // with the body needs them.
            load->body->look.heads = {};
            load->body->look.tails = {};
            return load->makeSounds ? Step::MORE : Step::DONE;
        }
        if (load->makeSounds && !load->sounds) {
            load->sounds =
                engine::audio::CoinSoundSet::Make(load->shape, load->floor, load->recipe);
            ++generated;
        }
        return Step::DONE;
    };
    // Main thread: the sounds into the cache, then the mesh and each texture to the GPU, one a
    // slice, then the body into the store.
    const std::string id = info->uniqueID;
    job.upload = [load, id] {
        const int step = load->uploadStep++;
        if (step == 0) {
            if (load->sounds)
                flip::CoinSoundCache::Keep(load->shape, load->floor, load->recipe,
                                           std::move(*load->sounds));
            return load->body ? Step::MORE : Step::DONE;
        }
        const coin_art::CoinLook& look = load->body->look;
        if (step == 1) {
            if (gpu && look.mesh)
                gpu->Prepare(*look.mesh);
            return Step::MORE;
        }
        const std::size_t texture = static_cast<std::size_t>(step - 2);
        if (look.material && texture < look.material->Textures().size()) {
            if (const auto& map = look.material->Textures()[texture].second; gpu && map) {
                gpu->Prepare(*map);
                // The GPU holds it now and nothing writes it again.
                map->ReleasePixels();
            }
            return Step::MORE;
        }
        Resident& resident = Loaded()[id];
        resident.body = std::make_shared<const coin_art::CoinBody>(std::move(*load->body));
        resident.full = !load->smallCache;
        resident.facts = load->facts;
        resident.quality = load->quality;
        resident.cache = load->cache;
        resident.key = load->key;
        return Step::DONE;
    };
    return job;
}

}  // namespace game::content
