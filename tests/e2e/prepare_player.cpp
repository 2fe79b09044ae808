// Makes DATA_DIR the data folder of a returning player: the privacy policy accepted,
// onboarding finished, the graphics level detected (the highest) and the rating prompt
// already shown once, written through the game's own settings store.
//
//   tossmere-prepare-player DATA_DIR

#include <cstdio>
#include <string>

#include "engine/platform/data_folder.h"
#include "engine/platform/preference_store.h"
#include "game/state/game_data.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tossmere-prepare-player DATA_DIR\n");
        return 2;
    }
    using game::state::GameData;
    engine::platform::DataFolder::SetPath(argv[1]);
    GameData::RetrievePreferences();
    GameData::AcceptTerms();
    GameData::OnboardingComplete();
    GameData::GraphicsAutoDetected();
    GameData::SaveGraphicsLevel(1);
    GameData::AppRatePrompted();
    const bool stored = engine::platform::PreferenceStore::Shared().isPersistent();
    engine::platform::PreferenceStore::CloseShared();
    if (!stored) {
        std::fprintf(stderr, "tossmere-prepare-player: no preference database in %s\n", argv[1]);
        return 1;
    }
    return 0;
}
