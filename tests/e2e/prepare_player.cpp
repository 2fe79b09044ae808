// Makes DATA_DIR the data folder of a returning player: the privacy policy accepted,
// onboarding finished, the graphics level detected (the highest) and the rating prompt
// already shown once, written through the game's own settings store. With --policy-only,
// the folder of a new player who has only accepted the privacy policy (the one step a
// headless run cannot take on screen): nothing else is stored.
//
//   tossmere-prepare-player [--policy-only] DATA_DIR

#include <cstdio>
#include <string>

#include "engine/platform/data_folder.h"
#include "engine/platform/preference_store.h"
#include "game/state/game_data.h"

int main(int argc, char** argv) {
    const bool policyOnly = argc == 3 && std::string(argv[1]) == "--policy-only";
    if (argc != 2 && !policyOnly) {
        std::fprintf(stderr, "usage: tossmere-prepare-player [--policy-only] DATA_DIR\n");
        return 2;
    }
    const char* folder = argv[argc - 1];
    using game::state::GameData;
    engine::platform::DataFolder::SetPath(folder);
    GameData::RetrievePreferences();
    GameData::AcceptTerms();
    if (!policyOnly) {
        GameData::OnboardingComplete();
        GameData::GraphicsAutoDetected();
        GameData::SaveGraphicsLevel(1);
        GameData::AppRatePrompted();
    }
    const bool stored = engine::platform::PreferenceStore::Shared().isPersistent();
    engine::platform::PreferenceStore::CloseShared();
    if (!stored) {
        std::fprintf(stderr, "tossmere-prepare-player: no preference database in %s\n", folder);
        return 1;
    }
    return 0;
}
