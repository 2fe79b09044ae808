#include "game/content/coin_assets.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>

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
    std::optional<flip::CoinSoundCache::Prepared> sounds;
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

// Main thread: the full-detail bodies, read back from the look cache for the coin on screen.
DetailStream<coin_art::CoinBody>& Details() {
    static DetailStream<coin_art::CoinBody> details({
        .owner = "CoinAssets",
        .what = "full look",
        .fallback = "small look",
        .kept = CoinAssets::KEPT_DETAILED,
        .upload = [](engine::render::Renderer* gpu, const coin_art::CoinBody& body, int step) {
            return UploadSlice(gpu, body.look.mesh.get(), body.look.material.get(), step);
        },
        .gpu = &CoinAssets::gpu,
        .readOf = [](const std::string& id) -> DetailStream<coin_art::CoinBody>::Read {
            const auto found = Loaded().find(id);
            if (found == Loaded().end() || !found->second.cache)
                return {};
            return [cache = *found->second.cache, key = found->second.key,
                    facts = found->second.facts,
                    quality = found->second.quality]() -> std::shared_ptr<coin_art::CoinBody> {
                bool madeNow = false;
                coin_art::CoinBody body = ReadOrMake(cache, key, facts, quality, madeNow);
                if (madeNow)
                    ++generated;
                if (!body.look.mesh || !body.look.material)
                    return nullptr;
                // The face reliefs the body was made from are not drawn.
                body.look.heads = {};
                body.look.tails = {};
                return std::make_shared<coin_art::CoinBody>(std::move(body));
            };
        },
    });
    return details;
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
    if (auto detailed = Details().Ask(uniqueID))
        return detailed;
    return found->second.body;
}

bool CoinAssets::HasDetail(const std::string& uniqueID) {
    const auto found = Loaded().find(uniqueID);
    if (found == Loaded().end())
        return false;
    return found->second.full || Details().Has(uniqueID);
}

double CoinAssets::LastDetailSeconds() {
    return Details().LastSeconds();
}

int CoinAssets::Generated() {
    return generated.load();
}

void CoinAssets::ForgetLoaded() {
    Loaded().clear();
    Details().Forget();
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
        // The set is read from its files in the background (made where they are missing),
        // so the coin's hand-over finds it in memory.
        load->makeSounds = !flip::CoinSoundCache::Holds(load->shape, load->floor, load->recipe);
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
            load->sounds = flip::CoinSoundCache::Prepare(load->shape, load->floor, load->recipe);
            if (load->sounds->madeCoinPart || load->sounds->madeFloorPart)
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
        if (!UploadSlice(gpu, look.mesh.get(), look.material.get(), step - 1))
            return Step::MORE;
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
