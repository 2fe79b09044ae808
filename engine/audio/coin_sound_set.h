#pragma once
// Every clip one coin makes on one floor, synthesized from their parameters (modal_synth.h),
// with a key naming those parameters and a byte form, so the set is made once and then read
// back from a cache instead of being synthesized again.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/modal_synth.h"

namespace engine::audio {

/// How many clips a set holds and how hard each event strikes.
struct CoinSoundRecipe {
    /// Clips per impact level, and per other list: enough that repeats do not sound alike.
    int impactVariations = 3;
    int otherVariations = 2;
    /// Strike strength in [0, 1] of impact levels 1 to 4 and of flick levels 1 to 4.
    std::array<float, 4> impactStrengths{0.12f, 0.35f, 0.6f, 0.95f};
    std::array<float, 4> flickStrengths{0.25f, 0.45f, 0.7f, 0.95f};
    /// Rim strikes a second of the spin loops and of the roll loops, one loop each.
    std::array<float, 2> spinTicksPerSecond{24.0f, 30.0f};
    std::array<float, 2> rollTicksPerSecond{6.0f, 8.0f};
    int sampleRate = ModalSynth::SAMPLE_RATE;
};

/// Which clips of a set: those the floor shapes (impacts, spins, slides, ...), those it does
/// not (the flicks, the air whir and the reverb tail ring in the air, away from any floor),
/// or both. A cache keeps the coin's part once and a floor's part per floor.
enum class CoinSoundPart { ALL, COIN, FLOOR };

/// The clip lists of one coin on one floor, named as the coin body reads them.
struct CoinSoundSet {
    using ClipList = std::vector<AudioClipRef>;

    ClipList veryHighImpacts, highImpacts, medImpacts, lowImpacts;
    ClipList fizzles, spins, wobbles, slides, rolls, plops;
    ClipList flicksLow, flicksMed, flicksHigh, flicksSuperHigh;
    AudioClipRef airWhir, slideLoop, epicReverb;

    /// Synthesizes every clip (tens of milliseconds to a few hundred: at load, never in a
    /// frame). Draws nothing from the game's random source.
    static CoinSoundSet Make(const CoinShape& coin, const FloorAcoustics& floor,
                             const CoinSoundRecipe& recipe = {});
    /// Only the clips of one part; Make is the two parts joined, clip for clip.
    static CoinSoundSet MakeCoinPart(const CoinShape& coin, const CoinSoundRecipe& recipe = {});
    static CoinSoundSet MakeFloorPart(const CoinShape& coin, const FloorAcoustics& floor,
                                      const CoinSoundRecipe& recipe = {});
    /// A key that changes whenever any parameter of coin, floor or recipe does, or the
    /// synthesis itself (ModalSynth::VERSION): 16 hex digits, fit for a file name.
    static std::string CacheKey(const CoinShape& coin, const FloorAcoustics& floor,
                                const CoinSoundRecipe& recipe = {});
    /// The same for the coin's part alone: it changes with the coin and the recipe, never
    /// with the floor. Never equal to a CacheKey.
    static std::string CoinPartKey(const CoinShape& coin, const CoinSoundRecipe& recipe = {});

    /// The lists and clips of part (sharing the clips); the others empty.
    CoinSoundSet Part(CoinSoundPart part) const;
    /// Takes the lists and clips of part from other, keeping the rest.
    void Take(const CoinSoundSet& other, CoinSoundPart part);

    /// The clips of part as bytes: every clip with its name, rate and 16-bit samples, deflated.
    std::vector<std::uint8_t> ToBytes(CoinSoundPart part = CoinSoundPart::ALL) const;
    /// The set the bytes of ToBytes(part) hold; nullopt with a warning naming the fault when
    /// they are not such bytes (truncated, another version, a list of part missing, a list
    /// of another part there).
    static std::optional<CoinSoundSet> FromBytes(std::span<const std::uint8_t> bytes,
                                                 CoinSoundPart part = CoinSoundPart::ALL);
    /// Whether a file beginning with head (its first bytes; 8 are enough) is in the byte
    /// form this build reads: a cache can remove the files of earlier builds unread.
    static bool IsCurrentFormat(std::span<const std::uint8_t> head);

    /// Number of clips and their total samples in bytes.
    int ClipCount() const;
    std::size_t SampleBytes() const;
    /// True when every list of part has at least one clip and every single clip is there.
    bool Complete(CoinSoundPart part = CoinSoundPart::ALL) const;
};

}  // namespace engine::audio
