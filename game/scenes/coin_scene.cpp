#include "game/scenes/coin_scene.h"

#include <sstream>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/rotation.h"
#include "engine/physics/plane_collider.h"
#include "engine/platform/haptics.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "game/content/asset_load_manager.h"
#include "game/content/coin_assets.h"
#include "game/content/coin_catalogue.h"
#include "game/content/coin_picker.h"
#include "game/content/env_menu.h"
#include "game/content/environment_assets.h"
#include "game/content/environment_catalogue.h"
#include "game/content/environment_picker.h"
#include "game/content/floor_assets.h"
#include "game/content/floor_catalogue.h"
#include "game/devtools/dev_tools_objects.h"
#include "game/flip/accelerometer_manager.h"
#include "game/flip/camera_tracker.h"
#include "game/flip/coin.h"
#include "game/flip/coin_audio.h"
#include "game/flip/coin_camera.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/coin_template.h"
#include "game/flip/fast_forward.h"
#include "game/flip/flip_touch_dispatch.h"
#include "game/flip/flip_watch.h"
#include "game/flip/haptics_manager.h"
#include "game/flip/swipe_manager.h"
#include "game/graphics/graphics_detect.h"
#include "game/localization/localization_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/remote_config_manager.h"
#include "game/state/game_data.h"
#include "game/state/save_data_manager.h"
#include "game/tuning/tuning.h"
#include "game/ui/menus/coin_info_view.h"
#include "game/ui/menus/coin_list_panel.h"
#include "game/ui/menus/feedback_panel.h"
#include "game/ui/menus/flip_result.h"
#include "game/ui/menus/flip_result_view.h"
#include "game/ui/menus/halvane_panel.h"
#include "game/ui/menus/language_panel.h"
#include "game/ui/menus/env_view.h"
#include "game/ui/menus/main_panel.h"
#include "game/ui/menus/tossmere_title.h"
#include "game/ui/menus/menu_controller.h"
#include "game/ui/menus/popup_text.h"
#include "game/ui/menus/stats_panel.h"
#include "game/ui/menus/temp_history.h"
#include "game/ui/menus/temp_history_view.h"
#include "game/ui/onboarding/onboarding_manager.h"
#include "game/ui/onboarding/tutorial.h"
#include "game/ui/widgets/interface_animation.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/popup_view.h"
#include "game/ui/widgets/simple_popup.h"

#ifndef TOSSMERE_ASSETS_DIR
#define TOSSMERE_ASSETS_DIR "assets"
#endif

namespace game::scenes {

using engine::scene::CreateObject;
using engine::scene::Object;
using game::tuning::Tuning;

namespace {

constexpr const char* coinPickerTemplate = coinPickerTemplateName;
constexpr const char* envPickerTemplate = envPickerTemplateName;

Tuning LoadTuning(const char* file) {
    Tuning tuning;
    tuning.Load(file);
    return tuning;
}

glm::vec3 ParseVector(const std::string& text, glm::vec3 fallback) {
    std::istringstream in(text);
    glm::vec3 v;
    char comma = 0;
    if (in >> v.x >> comma >> v.y >> comma >> v.z)
        return v;
    engine::core::LogWarning("tuning: '" + text + "' is not a vector x, y, z; using the default");
    return fallback;
}

// Everything that must exist once and outlive scene loads is made by a template the
// controller instantiates when it wakes and finds none.
void RegisterTemplates() {
    const game::flip::CoinBodyTuning coinTuning = game::flip::CoinBodyTuning::Load();
    game::flip::RegisterCoinTemplate(coinTuning);
    game::content::CoinCatalogue::RegisterBodyTemplates(StarterCatalogue(), coinTuning);
    game::content::AssetLoadManager::RegisterLoader("coin/", &game::content::CoinAssets::Job);
    game::content::AssetLoadManager::RegisterLoader("floor/", &game::content::FloorAssets::Job);
    game::content::AssetLoadManager::RegisterLoader("sky/", &game::content::EnvironmentAssets::Job);
    game::content::AssetLoadManager::RegisterLoader("reflection/",
                                                    &game::content::EnvironmentAssets::Job);

    // Each floor's coin-sound object carries the sounds of the coin on that floor.
    const std::vector<game::content::Floor> floors = game::content::FloorCatalogue::Load();
    for (const game::content::Floor& floor : floors) {
        engine::scene::Templates::Register(floor.coinAudio, [name = floor.name] {
            Object* object = CreateObject("CoinAudio");
            if (object)
                game::flip::AddCoinAudio(*object, {}, engine::audio::ModalSynth::ReferenceCoin(),
                                         name);
            return object;
        });
    }

    engine::scene::Templates::Register(coinPickerTemplate, [] {
        Object* object = CreateObject("CoinPicker");
        if (!object)
            return object;
        // Inactive until filled, so the catalogue wakes with its entries.
        object->SetActive(false);
        object->AddComponent<game::content::CoinPicker>()->coinInfos = StarterCatalogue();
        object->SetActive(true);
        return object;
    });

    engine::scene::Templates::Register(envPickerTemplate, [floors] {
        Object* object = CreateObject("EnvironmentPicker");
        if (!object)
            return object;
        object->SetActive(false);
        auto* picker = object->AddComponent<game::content::EnvironmentPicker>();
        picker->floors = floors;
        picker->environments = game::content::EnvironmentCatalogue::Load();
        object->SetActive(true);
        return object;
    });
}

}  // namespace

std::vector<game::content::CoinInfo> StarterCatalogue() {
    return game::content::CoinCatalogue::Imported();
}

void RegisterCoinSceneTemplates() {
    RegisterTemplates();
}

void RegisterCoinScene() {
    engine::scene::SceneManager::RegisterScene(coinSceneName, [] { BuildCoinScene(); });
}

void BuildCoinScene() {
    const Tuning sceneTuning = LoadTuning(coinSceneTuningFile);
    RegisterTemplates();

    const Tuning cameraTuning = LoadTuning(game::flip::CoinCamera::TUNING_FILE);
    const Tuning swipeTuning = LoadTuning(game::flip::SwipeManager::TUNING_FILE);
    const Tuning accelTuning = LoadTuning(game::flip::AccelerometerManager::TUNING_FILE);

    // The floor: a static plane through the origin; the floor catalogue gives it each
    // floor's physics material.
    Object* floor = CreateObject("Floor");
    const game::flip::FloorTuning floorTuning = game::flip::FloorTuning::Load();
    auto* plane = floor->AddComponent<engine::physics::PlaneCollider>();
    plane->SetMaterial(floorTuning.material);
    plane->SetRollingFriction(floorTuning.rollingFriction);

    // The first coin body, at the start pose; the catalogue replaces it with the current
    // coin's body when the scene starts.
    const glm::vec3 startPosition =
        ParseVector(sceneTuning.GetString("startPosition", "0, 0.044, 0"), {0.0f, 0.044f, 0.0f});
    Object* coin = game::flip::CreateCoinBody(game::flip::CoinBodyTuning::Load(), startPosition);

    game::flip::CoinCamera* camera = game::flip::CreateCameraRig(cameraTuning);
    if (camera && coin) {
        camera->coin = coin;
        if (auto* tracker = game::flip::CameraTracker::instance)
            tracker->target = coin;
    }

    Object* feel = CreateObject("Haptics");
    game::flip::AddHapticsManager(
        *feel, engine::platform::LoadHapticPatterns(std::string(TOSSMERE_ASSETS_DIR) +
                                                    "/haptics/coin_haptics.json"));

    Object* gestures = CreateObject("Gestures");
    gestures->AddComponent<game::flip::SwipeManager>(swipeTuning);
    gestures->AddComponent<game::flip::AccelerometerManager>(accelTuning);

    Object* interface = CreateObject("Interface");
    interface->AddComponent<game::ui::widgets::InterfaceCanvas>();
    auto* popup = interface->AddComponent<game::ui::widgets::SimplePopup>();
    interface->AddComponent<game::ui::widgets::PopupView>()->privacyPolicyUrl =
        sceneTuning.GetString("privacyPolicyUrl", "");
    auto* history = interface->AddComponent<game::ui::menus::TempHistory>();
    interface->AddComponent<game::ui::menus::FlipResult>();
    interface->AddComponent<game::ui::menus::FlipResultView>()->ApplyTuning(
        LoadTuning(game::ui::menus::FlipResultView::TUNING_FILE));
    interface->AddComponent<game::ui::menus::TempHistoryView>();
    interface->AddComponent<game::ui::menus::CoinListPanel>();
    interface->AddComponent<game::ui::menus::PopupText>();
    interface->AddComponent<game::ui::menus::StatsPanel>();
    interface->AddComponent<game::ui::menus::CoinInfoView>();
    interface->AddComponent<game::ui::menus::LanguagePanel>();
    interface->AddComponent<game::ui::menus::HalvanePanel>()->links = {
        {"maker.website", sceneTuning.GetString("makerWebsiteUrl", "")},
        {"maker.social", sceneTuning.GetString("makerSocialUrl", "")}};
    interface->AddComponent<game::ui::menus::FeedbackPanel>();
    // The main menu and options, drawn over the views above.
    interface->AddComponent<game::ui::menus::MainPanel>();
    // The product's title on the main menu, with its turning sheen.
    interface->AddComponent<game::ui::menus::TossmereTitle>();
    // The environment chooser's wheels of surroundings and floors.
    interface->AddComponent<game::ui::menus::EnvView>();
    auto* menu = interface->AddComponent<game::ui::menus::MenuController>();
    menu->simplePopup = popup;
    menu->tempHistory = history;
    menu->privacyPolicyUrl = sceneTuning.GetString("privacyPolicyUrl", "");
    menu->storeUrl = sceneTuning.GetString("storeUrl", "");
    interface->AddComponent<game::content::EnvMenu>();

    Object* services = CreateObject("Services");
    services->AddComponent<game::state::SaveDataManager>();
    services->AddComponent<game::services::AnalyticsManager>();
    // Remote configuration: woken before the controller (which is awake by the first frame),
    // so its first apply, at Start, comes before the controller chooses the first coin.
    auto* remoteConfig = services->AddComponent<game::services::RemoteConfigManager>();
    remoteConfig->numberFormatChanged = [menu] {
        if (auto* coinView = game::ui::menus::CoinInfoView::instance) {
            coinView->decimalOverride = game::state::GameData::decimalOverride != 0;
            coinView->useComma = game::state::GameData::useComma != 0;
        }
        menu->UpdateCoinTexts();
    };
    services->AddComponent<game::localization::LocalizationManager>();
    // The loader outlives scene loads (the boot makes it when the game starts there).
    if (!game::content::AssetLoadManager::instance)
        CreateObject("AssetLoader")->AddComponent<game::content::AssetLoadManager>();
    auto* graphics = services->AddComponent<game::graphics::GraphicsDetect>();
    graphics->ApplyTuning(sceneTuning);

    // The guided first run. The guide hears the opening's end before the tutorial, so the
    // tutorial's camera glide takes over from the guide's resting view.
    CreateObject("Onboarding")->AddComponent<game::ui::onboarding::OnboardingManager>();
    Object* introPath = CreateObject("IntroPath");
    introPath->AddComponent<engine::anim::Animator>(
                 game::ui::widgets::InterfaceController("tutorial_intro.json"))
        ->BindTransform("path/", introPath);
    Object* tutorialObject = CreateObject("Tutorial");
    tutorialObject->SetActive(false);
    tutorialObject->AddComponent<game::ui::onboarding::Tutorial>()->introPath = introPath;
    tutorialObject->AddComponent<game::ui::onboarding::TutorialTrigger>();
    tutorialObject->SetActive(true);
    game::devtools::CreateDevToolsObjects();

    Object* windEffect = CreateObject("WindPFX");
    Object* backdrop = CreateObject("CoinSelectBG");
    Object* envPanel = CreateObject("EnvMenu");
    Object* envHitbox = CreateObject("EnvBackExtendedHitbox");
    envHitbox->SetActive(false);

    // The controller wakes last, with its references set, so it records the coin's pose
    // and finds (or makes) the catalogues.
    Object* controllerObject = CreateObject("CoinSceneManager");
    controllerObject->SetActive(false);
    auto* controller = controllerObject->AddComponent<game::flip::CoinSceneManager>();
    controller->ApplyTuning(sceneTuning);
    controllerObject->AddComponent<game::flip::FastForward>()->ApplyTuning(sceneTuning);
    auto* watch = controllerObject->AddComponent<game::flip::FlipWatch>();
    watch->ApplyTuning(sceneTuning);
    watch->windPFX = windEffect;
    controllerObject->AddComponent<game::flip::FlipTouchDispatch>()->ApplyTuning(sceneTuning);
    controller->flipObject = coin;
    controller->cameraTracker = game::flip::CameraTracker::instance;
    controller->coinSelectBG = backdrop;
    controller->envMenu = envPanel;
    controller->envBackExtendedHitbox = envHitbox;
    controller->envPicker = envPickerTemplate;
    controller->coinPicker = coinPickerTemplate;
    controllerObject->SetActive(true);

    if (auto* picker = game::content::EnvironmentPicker::instance)
        picker->floorCollider = floor;
}

}  // namespace game::scenes
