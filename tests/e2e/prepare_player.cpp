// Makes DATA_DIR the data folder of a returning player: the privacy policy accepted,
// onboarding finished, the graphics level detected (the highest) and the rating prompt
// already shown once, written through the game's own settings store. A new player's runs
// start from an empty folder instead and accept the policy in the game.
//
//   tossmere-prepare-player DATA_DIR

#include <cstdio>

#include "engine/platform/data_folder.h"
#include "engine/platform/preference_store.h"
#include "game/state/game_data.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tossmere-prepare-player DATA_DIR\n");
        return 2;
    }
    const char* folder = argv[1];
    using game::state::GameData;
    engine::platform::DataFolder::SetPath(folder);
    GameData::RetrievePreferences();
    GameData::AcceptTerms();
    GameData::OnboardingComplete();
    GameData::GraphicsAutoDetected();
    GameData::SaveGraphicsLevel(1);
    GameData::AppRatePrompted();
    const bool stored = engine::platform::PreferenceStore::Shared().isPersistent();
    engine::platform::PreferenceStore::CloseShared();
    if (!stored) {
        std::fprintf(stderr, "tossmere-prepare-player: no preference database in %s\n", folder);
        return 1;
    }
    return 0;
}
