#include "game/content/coin_assets.h"

#include <map>
#include <optional>
#include <utility>

#include "engine/audio/coin_sound_set.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "game/content/coin_catalogue.h"
#include "game/flip/coin_audio.h"

namespace game::content {

using engine::assets::LoadJob;
using engine::assets::Step;

CoinAssets::Made CoinAssets::made;
coin_art::CoinArtQuality CoinAssets::quality;
engine::render::Renderer* CoinAssets::gpu = nullptr;

namespace {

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
    // The upload slice to run next.
    int uploadStep = 0;
};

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
        load->makeSounds = !flip::CoinSoundCache::Holds(load->shape, load->floor, load->recipe);
    }
    if (!load->makeLook && !load->makeSounds)
        return job;  // nothing to make: the load has no work
    // Worker: one slice for the body, one for the sounds.
    job.work = [load] {
        if (load->makeLook && !load->body) {
            load->body = coin_art::CoinBodyGenerator::Make(load->facts, load->quality);
            return load->makeSounds ? Step::MORE : Step::DONE;
        }
        if (load->makeSounds && !load->sounds)
            load->sounds = engine::audio::CoinSoundSet::Make(load->shape, load->floor, load->recipe);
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
            if (const auto& map = look.material->Textures()[texture].second; gpu && map)
                gpu->Prepare(*map);
            return Step::MORE;
        }
        Loaded()[id] = std::make_shared<const coin_art::CoinBody>(std::move(*load->body));
        return Step::DONE;
    };
    return job;
}

}  // namespace game::content
