#pragma once
// The sounds of the coin on one floor. Each floor brings its own coin-sound object holding the
// clips of every coin event on that surface; the coin body picks a clip of the matching list
// at random and plays it through its own sources. The newest coin-sound object is the one in
// use, so a floor change switches every sound from the next event on.
//
// The coin's sources route into two groups of one mixer ("coinCollision" for impacts and
// spins, "coinWhir" for the air whir) whose pitch follows the size of the current coin through
// the exposed parameters "coinPitch" and "whirPitch". The mixer also holds the two snapshots
// the coin blends between: normal impacts and impacts on ice.
//
// The clips are synthesized from the coin and the floor (engine/audio/modal_synth.h) once,
// then kept: in memory for the run and as files in the data folder for the next start, under
// a key of every parameter, so a start after the first reads them back instead. The clips
// the floor does not shape (flicks, air whir, reverb tail) are one file per coin; the rest
// one file per coin and floor. The files used longest ago go when they outgrow a budget.
//
// Sections: the ice snapshot's tuning and the coin mixer; the synthesis tuning of each floor;
// the cache of synthesized sets; the coin-sound component.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/coin_sound_set.h"
#include "engine/audio/modal_synth.h"
#include "engine/scene/single_instance.h"

namespace engine::audio {
class AudioSystem;
class AudioMixerGroup;
class AudioMixerSnapshot;
}  // namespace engine::audio

namespace game::flip {

/// How the ice snapshot mixes the impacts against the normal one (the ice's hard, ringing
/// surface is quieter at the thud and brighter: a small level cut and pitch lift).
struct CoinAudioTuning {
    float iceCollisionVolumeDb = -3.0f;
    float iceCollisionPitch = 1.06f;
};

/// The coin's mixer: its two groups and two snapshots, made once per audio system.
struct CoinMixer {
    static constexpr const char* mixerName = "CoinMixer";
    static constexpr const char* collisionGroupName = "coinCollision";
    static constexpr const char* whirGroupName = "coinWhir";
    static constexpr const char* collisionPitchParameter = "coinPitch";
    static constexpr const char* whirPitchParameter = "whirPitch";
    static constexpr const char* collisionSnapshotName = "collision";
    static constexpr const char* iceCollisionSnapshotName = "iceCollision";

    engine::audio::AudioMixerGroup* collisionGroup = nullptr;
    engine::audio::AudioMixerGroup* whirGroup = nullptr;
    engine::audio::AudioMixerSnapshot* collisionSnap = nullptr;
    engine::audio::AudioMixerSnapshot* iceCollisionSnap = nullptr;

    /// The coin mixer of system, made on first use with tuning's snapshots (later calls
    /// return the same groups and snapshots). All null when system is null.
    static CoinMixer Get(engine::audio::AudioSystem* system, const CoinAudioTuning& tuning = {});
};

/// What the sounds are synthesized from, read from coin_sound.txt: the clips of a set and
/// the acoustics of every floor.
struct CoinSoundTuning {
    static constexpr const char* TUNING_FILE = "coin_sound.txt";
    /// The floors the file describes, by name without "floor.".
    static constexpr const char* FLOOR_IDS[] = {"wood",  "marble", "slate",    "felt",
                                                "glass", "steel",  "concrete", "ice"};
    /// The floor the game starts on.
    static constexpr const char* DEFAULT_FLOOR = "floor.wood";

    engine::audio::CoinSoundRecipe recipe;
    /// Named "floor.<id>".
    std::vector<engine::audio::FloorAcoustics> floors;

    /// The shipped file's values (a missing key keeps the built-in value, with a log line).
    static CoinSoundTuning Load();
    /// The floor of that name; an unknown name logs and gives the default floor.
    const engine::audio::FloorAcoustics& Floor(std::string_view name) const;
};

/// The synthesized sets of this run, and the files that keep them between runs.
class CoinSoundCache {
  public:
    /// Where a set came from.
    enum class Source { MEMORY, DISK, MADE };

    /// The set of coin on floor: from this run's memory (the last few sets used), else from
    /// its two files in the data folder (the coin's part and the floor's), else each part
    /// missing is synthesized now and written there (a write failure is logged; the set is
    /// used all the same). DISK only when neither part had to be made. Main thread, at
    /// load: making one takes a few hundred milliseconds in a debug build.
    static engine::audio::CoinSoundSet Get(const engine::audio::CoinShape& coin,
                                           const engine::audio::FloorAcoustics& floor,
                                           const engine::audio::CoinSoundRecipe& recipe,
                                           Source* source = nullptr);
    /// Whether this run holds the set of coin on floor (Get would not have to read or make it).
    static bool Holds(const engine::audio::CoinShape& coin,
                      const engine::audio::FloorAcoustics& floor,
                      const engine::audio::CoinSoundRecipe& recipe);
    /// Keeps set, made elsewhere (CoinSoundSet::Make is safe on a worker thread), as the set
    /// of coin on floor: in memory, and in its file. Main thread.
    static void Keep(const engine::audio::CoinShape& coin,
                     const engine::audio::FloorAcoustics& floor,
                     const engine::audio::CoinSoundRecipe& recipe, engine::audio::CoinSoundSet set);
    /// A set from its two files, each part missing (or damaged) made anew: what a coin's
    /// load does in the background, so the hand-over of the coin finds the set in memory.
    /// Safe on any thread: it touches nothing of this run's sets; Keep it on the main thread.
    struct Prepared {
        engine::audio::CoinSoundSet set;
        bool madeCoinPart = false;
        bool madeFloorPart = false;
    };
    static Prepared Prepare(const engine::audio::CoinShape& coin,
                            const engine::audio::FloorAcoustics& floor,
                            const engine::audio::CoinSoundRecipe& recipe);
    /// Keeps a prepared set in memory; only the parts it made are written. Main thread.
    static void Keep(const engine::audio::CoinShape& coin,
                     const engine::audio::FloorAcoustics& floor,
                     const engine::audio::CoinSoundRecipe& recipe, Prepared prepared);
    /// The file that holds the part of that key: the floor's part of a set for a
    /// CoinSoundSet::CacheKey, the coin's own part for a CoinSoundSet::CoinPartKey.
    static std::string FilePath(const std::string& key);
    /// Forgets this run's sets, as a new start would (the files stay).
    static void ForgetLoaded();
    /// After each write the cache's files beyond this many bytes go, those used longest
    /// ago first (never the two just used); files of an earlier byte form go at once. Room for
    /// every coin on two floors: a smaller budget made each start remove sets it then made
    /// again.
    static inline std::uintmax_t maxDiskBytes = 256ull << 20;
};

/// The coin-sound object of the current floor.
class CoinAudio : public engine::scene::SingleInstance<CoinAudio> {
  public:
    using ClipList = std::vector<engine::audio::AudioClipRef>;

    // One-shots of a counted impact by level 4, 3, 2, 1.
    ClipList veryHighImpacts;
    ClipList highImpacts;
    ClipList medImpacts;
    ClipList lowImpacts;
    /// The final fizzle before rest.
    ClipList fizzles;
    /// Loops of the coin spinning on its edge.
    ClipList spins;
    /// The wobble before rest.
    ClipList wobbles;
    /// One-shot of a slide on a floor other than ice.
    ClipList slides;
    /// Loops of the rolling coin.
    ClipList rolls;
    /// One-shot of the coin set back down after inspection.
    ClipList plops;
    // One-shots of the flick by strength level 1 to 4.
    ClipList flicksLow;
    ClipList flicksMed;
    ClipList flicksHigh;
    ClipList flicksSuperHigh;
    /// Loop while the coin is airborne.
    engine::audio::AudioClipRef airWhir;
    /// Loop of a slide on ice.
    engine::audio::AudioClipRef slideLoop;
    /// Once at the start of the coin's final fade-out.
    engine::audio::AudioClipRef epicReverb;
    /// Output of the coin's collision and spin sources; its mixer exposes "coinPitch".
    engine::audio::AudioMixerGroup* coinCollisionMixer = nullptr;
    /// Output of the coin's whir source; its mixer exposes "whirPitch".
    engine::audio::AudioMixerGroup* coinWhirMixer = nullptr;

    /// Sets "coinPitch" of the collision mixer and "whirPitch" of the whir mixer to pitchAmt.
    void SetPitch(float pitchAmt);

    /// A uniformly drawn clip of list (through the game's random source); null for an empty
    /// list, with a warning naming what, so a missing clip is heard as silence, not a crash.
    static engine::audio::AudioClipRef RandomClip(const ClipList& list, const char* what);

    /// Takes every list and clip of set.
    void Fill(const engine::audio::CoinSoundSet& set);

    /// The coin and floor whose sounds the lists hold (set by AddCoinAudio and UseSoundsOf).
    engine::audio::CoinShape coin;
    engine::audio::FloorAcoustics floor;
    engine::audio::CoinSoundRecipe recipe;
    /// Refills every list with the sounds of newCoin on this object's floor, through
    /// CoinSoundCache: for the coin catalogue's hand-over of a new coin body. A set not yet
    /// made is synthesized here, so the catalogue should make it at load (CoinSoundCache::
    /// Get, or CoinSoundSet::Make on a worker and CoinSoundCache::Keep) before the swap.
    void UseSoundsOf(const engine::audio::CoinShape& newCoin);
};

/// Adds a coin-sound object's component to object: the sounds of coin on the floor named
/// floorName (through CoinSoundCache, with the shipped synthesis tuning), and the coin mixer
/// of the live audio system (groups and snapshots made on first use). Returns it.
CoinAudio* AddCoinAudio(
    engine::scene::Object& object, const CoinAudioTuning& tuning = {},
    const engine::audio::CoinShape& coin = engine::audio::ModalSynth::ReferenceCoin(),
    std::string_view floorName = CoinSoundTuning::DEFAULT_FLOOR);

}  // namespace game::flip
