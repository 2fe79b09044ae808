#include "tools/coin_sounds/coin_sound_files.h"

#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace tools {

using engine::audio::AudioClipRef;
using engine::audio::CoinSoundSet;

std::vector<WrittenClip> WriteSoundSet(const CoinSoundSet& set, const std::string& folder) {
    std::vector<WrittenClip> written;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        engine::core::LogError("coin_sounds: cannot make " + folder + ": " + error.message());
        return written;
    }
    const auto write = [&](const std::string& name, const AudioClipRef& clip) {
        if (!clip)
            return;
        const std::string path = (std::filesystem::path(folder) / (name + ".wav")).string();
        if (clip->SaveWav(path))
            written.push_back({path, clip});
    };
    const struct {
        const char* name;
        const CoinSoundSet::ClipList& list;
    } lists[] = {
        {"veryHighImpacts", set.veryHighImpacts},
        {"highImpacts", set.highImpacts},
        {"medImpacts", set.medImpacts},
        {"lowImpacts", set.lowImpacts},
        {"fizzles", set.fizzles},
        {"spins", set.spins},
        {"wobbles", set.wobbles},
        {"slides", set.slides},
        {"rolls", set.rolls},
        {"plops", set.plops},
        {"flicksLow", set.flicksLow},
        {"flicksMed", set.flicksMed},
        {"flicksHigh", set.flicksHigh},
        {"flicksSuperHigh", set.flicksSuperHigh},
    };
    for (const auto& l : lists) {
        for (std::size_t i = 0; i < l.list.size(); ++i)
            write(std::string(l.name) + "_" + std::to_string(i + 1), l.list[i]);
    }
    write("airWhir", set.airWhir);
    write("slideLoop", set.slideLoop);
    write("epicReverb", set.epicReverb);
    return written;
}

std::vector<engine::audio::SpectrumPeak> MeasureRing(const engine::audio::CoinShape& coin,
                                                     int count) {
    constexpr int RATE = 96000;
    engine::audio::FloorAcoustics hard;
    hard.name = "floor.measure";
    hard.contactSeconds = 3e-5f;
    hard.dampingPerSecond = 4.0f;
    const AudioClipRef clip = engine::audio::ModalSynth::Impact(coin, hard, 0.7f, 0, RATE);
    if (!clip)
        return {};
    return engine::audio::ClipAnalysis::Peaks(*clip, 1000.0f, 0.48f * RATE, count);
}

}  // namespace tools
