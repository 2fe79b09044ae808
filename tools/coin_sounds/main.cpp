// coin_sounds OUT_FOLDER: synthesizes every clip of each reference coin on each shipped floor
// and writes them as WAV files under OUT_FOLDER/<coin>/<floor>/, so anyone can listen to
// them; then prints each coin's measured ring lines beside the published figures, the time
// the synthesis took and the bytes the game's cache would hold.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/modal_synth.h"
#include "engine/core/log.h"
#include "game/flip/coin_audio.h"
#include "tools/coin_sounds/coin_sound_files.h"

namespace {

using engine::audio::CoinShape;
using engine::audio::ModalSynth;

// What has been published of each coin's ring: recordings of US coins dropped on a table
// (lines near 9 and 16 kHz for the quarter, 14 kHz for the nickel). No recording of the
// other two was found; the thin-plate value stands in, worked by hand from the mint data.
const char* Published(const std::string& id) {
    if (id == "usa_washington_quarter")
        return "9 and 16 kHz (recorded drops)";
    if (id == "usa_jefferson_nickel")
        return "14 kHz (recorded drops)";
    if (id == "usa_morgan_dollar")
        return "none found; plate theory 4.5 kHz";
    if (id == "deu_1_cent")
        return "none found; plate theory 27 kHz";
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: coin_sounds OUT_FOLDER\n");
        return 2;
    }
    const std::string out = argv[1];
    engine::core::SetLogLevel(engine::core::LogLevel::WARNING);
    const game::flip::CoinSoundTuning tuning = game::flip::CoinSoundTuning::Load();

    int files = 0;
    // The cache keeps each coin's own part once and each floor's part per floor; a whole
    // set per coin and floor would hold the coin's part once per floor.
    std::size_t bytes = 0;
    std::size_t wholeSetBytes = 0;
    double seconds = 0.0;
    for (const CoinShape& coin : ModalSynth::ReferenceCoins()) {
        bool coinPartCounted = false;
        for (const engine::audio::FloorAcoustics& floor : tuning.floors) {
            const auto began = std::chrono::steady_clock::now();
            const engine::audio::CoinSoundSet set =
                engine::audio::CoinSoundSet::Make(coin, floor, tuning.recipe);
            seconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            using engine::audio::CoinSoundPart;
            wholeSetBytes += set.ToBytes().size();
            bytes += set.ToBytes(CoinSoundPart::FLOOR).size();
            if (!coinPartCounted)
                bytes += set.ToBytes(CoinSoundPart::COIN).size();
            coinPartCounted = true;
            files += static_cast<int>(
                tools::WriteSoundSet(set, out + "/" + coin.id + "/" + floor.name).size());
        }
    }
    const int sets = static_cast<int>(ModalSynth::ReferenceCoins().size() * tuning.floors.size());
    std::printf("%d coin x floor sets, %d WAV files under %s\n", sets, files, out.c_str());
    std::printf(
        "synthesis %.2f s (%.0f ms a set); cache bytes %.1f MB (%.2f MB a set; %.1f MB "
        "as whole sets)\n\n",
        seconds, 1000.0 * seconds / sets, bytes / 1e6, bytes / 1e6 / sets, wholeSetBytes / 1e6);

    std::printf("%-24s %8s %8s  %-34s %s\n", "coin", "d mm", "plate mm",
                "measured lines (strongest first)", "published");
    for (const CoinShape& coin : ModalSynth::ReferenceCoins()) {
        std::string lines;
        for (const engine::audio::SpectrumPeak& p : tools::MeasureRing(coin, 3)) {
            char text[32];
            std::snprintf(text, sizeof text, "%s%.2f kHz", lines.empty() ? "" : ", ",
                          p.frequencyHz / 1000.0f);
            lines += text;
        }
        std::printf("%-24s %8.2f %8.3f  %-34s %s\n", coin.id.c_str(), coin.diameterM * 1e3f,
                    ModalSynth::BendingThickness(coin) * 1e3f, lines.c_str(), Published(coin.id));
    }
    return files > 0 ? 0 : 1;
}
