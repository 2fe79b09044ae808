#include "game/content/coin_assets.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>

#include "engine/assets/look_codec.h"
#include "engine/audio/coin_sound_set.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "game/content/coin_catalogue.h"
#include "game/content/look_cache.h"
#include "game/flip/coin_audio.h"

namespace game::content {

using engine::assets::LoadJob;
using engine::assets::Step;

CoinAssets::Made CoinAssets::made;
coin_art::CoinArtQuality CoinAssets::quality;
engine::render::Renderer* CoinAssets::gpu = nullptr;
std::atomic<int> CoinAssets::generated{0};

namespace {

// Raise it whenever the coin body generator changes: every cached body is then made again.
constexpr std::uint32_t FORMAT_VERSION = 1;
constexpr const char* CACHE_KIND = "coin-look";

constexpr float millimetre = 0.001f;
constexpr float gram = 0.001f;

// Main thread only: the loader's completions and the renderer read it.
std::map<std::string, std::shared_ptr<const coin_art::CoinBody>>& Loaded() {
    static std::map<std::string, std::shared_ptr<const coin_art::CoinBody>> loaded;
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
    std::optional<engine::audio::CoinSoundSet> sounds;
    // The look cache and this body's entry in it.
    std::optional<engine::assets::DiskCache> cache;
    std::string key;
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

// Worker: the body from the cache, else made now and kept there.
coin_art::CoinBody ReadOrMake(CoinLoad& load, bool& madeNow) {
    madeNow = false;
    engine::assets::DiskCache::Found found = load.cache->Read(load.facts.uniqueID, load.key);
    if (found.bytes) {
        if (std::optional<coin_art::CoinBody> body = Decode(*found.bytes, load.facts, load.quality))
            return std::move(*body);
        found.problem = load.cache->PathOf(load.facts.uniqueID, load.key) + " does not decode";
    }
    if (!found.problem.empty())
        engine::core::LogWarning("CoinAssets: " + found.problem + "; making it anew");
    const auto began = std::chrono::steady_clock::now();
    coin_art::CoinBody body = coin_art::CoinBodyGenerator::Make(load.facts, load.quality);
    madeNow = true;
    if (body.look.material)
        engine::assets::LookCodec::NarrowGreyMaps(*body.look.material);
    const std::vector<std::uint8_t> bytes = Encode(body);
    if (!bytes.empty()) {
        if (const std::string error = load.cache->Write(load.facts.uniqueID, load.key, bytes);
            !error.empty())
            engine::core::LogWarning("CoinAssets: " + error + "; the coin will be made again");
    }
    engine::core::LogInfo(
        "CoinAssets: " + load.facts.uniqueID + " made in " +
        std::to_string(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count()) +
        " s");
    return body;
}

}  // namespace

std::shared_ptr<const coin_art::CoinBody> CoinAssets::Find(const std::string& uniqueID) {
    auto found = Loaded().find(uniqueID);
    return found == Loaded().end() ? nullptr : found->second;
}

void CoinAssets::ForgetLoaded() { Loaded().clear(); }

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
    }
    if (!load->makeLook && !load->makeSounds)
        return job;  // nothing to make: the load has no work
    // Worker: one slice for the body, one for the sounds.
    job.work = [load] {
        if (load->makeLook && !load->body) {
            bool madeNow = false;
            load->body = ReadOrMake(*load, madeNow);
            if (madeNow)
                ++generated;
            // The face reliefs the body was made from are not drawn: only a thumbnail made
            // with the body needs them.
            load->body->look.heads = {};
            load->body->look.tails = {};
            return load->makeSounds ? Step::MORE : Step::DONE;
        }
        if (load->makeSounds && !load->sounds) {
            load->sounds = engine::audio::CoinSoundSet::Make(load->shape, load->floor, load->recipe);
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
        Loaded()[id] = std::make_shared<const coin_art::CoinBody>(std::move(*load->body));
        return Step::DONE;
    };
    return job;
}

}  // namespace game::content
