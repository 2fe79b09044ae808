#pragma once
// The flip scene "CoinScene": the controller, the coin body, the floor, the camera rig, the
// gestures, haptics, the coin's sounds, the menus and the services around them. Each
// component takes its tuning from its file under assets/tuning/.

#include <string>
#include <vector>

#include "game/content/coin_info.h"

namespace game::scenes {

/// The scene's name, as SceneManager::LoadScene takes it.
inline constexpr const char* coinSceneName = "CoinScene";
/// The controller's tuning file.
inline constexpr const char* coinSceneTuningFile = "coin_scene.txt";

/// The templates the coin catalogue and the environment catalogue are made from.
inline constexpr const char* coinPickerTemplateName = "CoinPicker";
inline constexpr const char* envPickerTemplateName = "EnvironmentPicker";

/// The catalogue the scene starts with: every released coin of the coin table, in its order,
/// each with a body template of its own (see game/content/coin_catalogue.h).
std::vector<game::content::CoinInfo> StarterCatalogue();

/// Registers the scene's builder (and the templates it uses) with the current world.
void RegisterCoinScene();

/// Registers the templates the scene makes its lasting objects from (the coin body, the
/// catalogues, each floor's coin sounds) and the coin loader; the boot registers them before
/// it makes the catalogues, and building the scene registers them again (a start without
/// the boot).
void RegisterCoinSceneTemplates();

/// Builds the scene's objects in the current world now (what loading the scene runs).
void BuildCoinScene();

}  // namespace game::scenes
