#include "game/scenes/boot_scene.h"

#include <algorithm>
#include <string_view>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/preferred_locales.h"
#include "engine/routine/waits.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "engine/ui/label.h"
#include "game/content/asset_load_manager.h"
#include "game/content/coin_picker.h"
#include "game/content/environment_picker.h"
#include "game/localization/localization_manager.h"
#include "game/scenes/boot_view.h"
#include "game/scenes/coin_scene.h"
#include "game/state/game_data.h"
#include "game/state/save_data_manager.h"

namespace game::scenes {

using engine::core::LogError;
using engine::core::LogInfo;
using engine::core::Time;
using game::state::GameData;

namespace {

// The four loads every start waits for: the coin, the floor, the sky and the reflections.
constexpr int INITIAL_LOADS = 4;

bool DesktopPrefersJapanese() {
    std::vector<std::string> locales;
    if (game::localization::LocalizationManager::systemLocales)
        locales = game::localization::LocalizationManager::systemLocales();
    else
        locales = engine::platform::PreferredLocales();
    if (locales.empty())
        return false;
    const std::string_view first = locales.front();
    return first.substr(0, first.find('-')) == "ja";
}

}  // namespace

// [SECTION] Scene names and building

void RegisterBootScene() {
    RegisterCoinScene();
    engine::scene::SceneManager::RegisterScene(bootSceneName, [] { BuildBootScene(); });
}

void BuildBootScene() {
    // The templates the catalogues are made from, so the catalogues the flip scene finds are
    // made here, while the title shows.
    RegisterCoinSceneTemplates();

    // The loader outlives the scene: the boot's loads are the flip scene's first ones.
    if (!game::content::AssetLoadManager::instance)
        engine::scene::CreateObject("AssetLoader")->AddComponent<game::content::AssetLoadManager>();

    auto* title = engine::scene::CreateObject("BootTitle")->AddComponent<BootTitle>();

    engine::scene::Object* coin = engine::scene::CreateObject("SpinningCoin");
    coin->AddComponent<BootSpin>();

    engine::scene::Object* buildNumber = engine::scene::CreateObject("BuildNum");
    buildNumber->SetActive(false);
    auto* build = buildNumber->AddComponent<BuildNum>();
    build->label = title->buildNumber;
    buildNumber->SetActive(true);

    // The boot wakes last, with its references set.
    engine::scene::Object* bootObject = engine::scene::CreateObject("Boot");
    bootObject->SetActive(false);
    bootObject->AddComponent<SceneTransitioner>();
    auto* boot = bootObject->AddComponent<Boot>();
    boot->coinPicker = coinPickerTemplateName;
    boot->envPicker = envPickerTemplateName;
    boot->latinTitleGroup = title->latinGroup;
    boot->japaneseTitleGroup = title->japaneseGroup;
    boot->halvaneText = title->maker;
    boot->verNum = title->version;
    boot->spinningCoin = coin;
    boot->nextScene = coinSceneName;
    bootObject->SetActive(true);
}

// [SECTION] Boot

bool Boot::UsesJapaneseTitle(const std::string& storedLanguage, bool deviceIsJapanese) {
    // A first run has no stored language yet: the device's own decides.
    return (storedLanguage.empty() && deviceIsJapanese) || storedLanguage == "ja";
}

void Boot::Awake() {
    startTime = Time::time();
    if (keepScreenAwake)
        keepScreenAwake();

    GameData::RetrievePreferences();
    game::state::SaveDataManager::LoadGameData();

    if (verNum)
        verNum->SetText("v " + GameData::ver);

    // The catalogues outlive this scene; when they wake they take the current coin, floor
    // and environment from the settings just loaded.
    if (!game::content::CoinPicker::instance) {
        TOSSMERE_ASSERT(engine::scene::Templates::Has(coinPicker),
                        "Boot needs the coin catalogue's template: set coinPicker to a "
                        "registered template (RegisterCoinSceneTemplates)");
        engine::scene::Templates::Instantiate(coinPicker);
    }
    if (!game::content::EnvironmentPicker::instance) {
        TOSSMERE_ASSERT(engine::scene::Templates::Has(envPicker),
                        "Boot needs the environment catalogue's template: set envPicker to a "
                        "registered template (RegisterCoinSceneTemplates)");
        engine::scene::Templates::Instantiate(envPicker);
    }

    assetsToLoad += static_cast<int>(texturesToLoad.size()) + INITIAL_LOADS;

    const bool deviceJapanese =
        systemLanguageIsJapanese ? systemLanguageIsJapanese() : DesktopPrefersJapanese();
    titleGroup = UsesJapaneseTitle(GameData::curLanguage, deviceJapanese) ? japaneseTitleGroup
                                                                          : latinTitleGroup;
    if (latinTitleGroup)
        latinTitleGroup->SetVisible(titleGroup == latinTitleGroup);
    if (japaneseTitleGroup)
        japaneseTitleGroup->SetVisible(titleGroup == japaneseTitleGroup);

    SetMakerNameAlpha(1.0f);
    fadeInTime = titleSeconds;
}

void Boot::Start() {
    if (syncEveryRefresh)
        syncEveryRefresh();
    StartRoutine(FadeInWait());
    RequestInitialAssets();
}

void Boot::RequestInitialAssets() {
    auto* loader = game::content::AssetLoadManager::instance;
    TOSSMERE_ASSERT(loader, "Boot needs the AssetLoadManager: make it before the boot wakes");
    auto* coins = game::content::CoinPicker::instance;
    auto* environments = game::content::EnvironmentPicker::instance;
    TOSSMERE_ASSERT(coins && environments,
                    "Boot needs both catalogues: their templates must make a CoinPicker and an "
                    "EnvironmentPicker");

    // The boot keeps no handle to its loads: each completion is counted through the live
    // boot, if there still is one, and a completion after the scene change changes nothing.
    // A load may complete at once (already loaded), inside this loop.
    loaderBudgetBefore = loader->frameBudgetSeconds;
    loader->frameBudgetSeconds = std::max(loader->frameBudgetSeconds, loadBudgetSeconds);

    const auto counted = [] {
        if (Boot* boot = Boot::instance)
            boot->LoadFinished();
    };

    std::string coinReference;
    if (coins->curCoinIndex >= 0 &&
        static_cast<std::size_t>(coins->curCoinIndex) < coins->coinInfos.size())
        coinReference = coins->coinInfos[static_cast<std::size_t>(coins->curCoinIndex)].coinAsset;
    const game::content::Floor floor = environments->CurrentFloor();
    const game::content::Environment environment = environments->CurrentEnvironment();
    // A floor quality other than 0 or 1 names no floor material: that load fails.
    std::string floorReference;
    if (GameData::floorQuality == 1)
        floorReference = floor.floorMatHQAsset;
    else if (GameData::floorQuality == 0)
        floorReference = floor.floorMatLQAsset;

    const std::string references[INITIAL_LOADS] = {
        coinReference, floorReference, environment.skyboxAsset, environment.reflectionProbeAsset};
    for (int i = 0; i < INITIAL_LOADS; ++i) {
        const std::string& reference = references[i];
        const bool isCoin = i == 0;
        if (reference.empty()) {
            if (isCoin)
                LogError("coin load () status: " + std::string(engine::assets::LoadStatusName(
                                                       engine::assets::LoadStatus::FAILED)));
            counted();
            continue;
        }
        // The boot tells the coin's outcome itself and the others' not at all.
        loader->LoadPriority(
            reference, [reference, isCoin, counted](engine::assets::LoadStatus status) {
                if (isCoin) {
                    const std::string line = "coin load (" + reference +
                                             ") status: " + engine::assets::LoadStatusName(status);
                    if (status == engine::assets::LoadStatus::SUCCEEDED)
                        LogInfo(line);
                    else
                        LogError(line);
                }
                counted();
            },
            /*logFailure=*/false);
    }
}

void Boot::RestoreLoadBudget() {
    if (loaderBudgetBefore < 0.0)
        return;
    if (auto* loader = game::content::AssetLoadManager::instance)
        loader->frameBudgetSeconds = loaderBudgetBefore;
    loaderBudgetBefore = -1.0;
}

void Boot::OnDestroy() {
    RestoreLoadBudget();
}

void Boot::LoadFinished() {
    ++loadedAssets;
    LogInfo(" assets loaded: " + std::to_string(loadedAssets) +
            " assetsToLoad: " + std::to_string(assetsToLoad));
    if (loadedAssets < assetsToLoad || allAssetsLoaded)
        return;
    allAssetsLoaded = true;
    // The loads after these are the background queue's, which share frames with the flip scene.
    RestoreLoadBudget();
    LogInfo("BOOT - ALL ASSETS LOADED");
    LogInfo("boot end time: " + std::to_string(Time::time()));
    if (fadeInFinished)
        GoToFlipScene();
}

engine::routine::Routine Boot::FadeInWait() {
    float waited = 0.0f;
    while (waited < fadeInTime) {
        co_await engine::routine::EndOfFrame{};
        waited += Time::deltaTime();
    }
    SetMakerNameAlpha(1.0f);
    fadeInFinished = true;
    if (allAssetsLoaded)
        GoToFlipScene();
}

void Boot::SkipFadeIn() {
    SetMakerNameAlpha(1.0f);
    fadeInFinished = true;
}

void Boot::StartTransition() {
    StartRoutine(FadeOut());
}

engine::routine::Routine Boot::FadeOut() {
    float t = fadeOutTime;
    while (t > 0.0f) {
        co_await engine::routine::EndOfFrame{};
        t -= Time::deltaTime();
        const float a = fadeOutTime > 0.0f ? glm::max(t, 0.0f) / fadeOutTime : 0.0f;
        if (titleGroup)
            titleGroup->SetAlpha(a);
        SetMakerNameAlpha(a);
        if (verNum)
            verNum->SetAlpha(a);
        coinBrightness = a;
    }
    if (titleGroup)
        titleGroup->SetAlpha(0.0f);
    SetMakerNameAlpha(0.0f);
    if (verNum)
        verNum->SetAlpha(0.0f);
    coinBrightness = 0.0f;
    GoToFlipScene();
}

void Boot::SetMakerNameAlpha(float alpha) {
    if (!halvaneText)
        return;
    engine::ui::TextStyle style = halvaneText->Style();
    style.color = glm::vec4(1.0f);
    halvaneText->SetStyle(style);
    halvaneText->SetAlpha(alpha);
}

void Boot::GoToFlipScene() {
    // Both triggers (the last load, the end of the wait) and the fade-out may arrive in one
    // frame: the scene is asked for once.
    if (leaving)
        return;
    leaving = true;
    if (auto* transitioner = GetComponent<SceneTransitioner>())
        transitioner->GoToScene(nextScene);
    else
        engine::scene::SceneManager::LoadScene(nextScene);
}

// [SECTION] SceneTransitioner

void SceneTransitioner::GoToScene(const std::string& sceneName) {
    engine::scene::SceneManager::LoadScene(sceneName);
}

// [SECTION] BuildNum

void BuildNum::Awake() {
    if (!hideOnDebug)
        return;
    if (label)
        label->SetVisible(false);
    gameObject().SetActive(false);
}

// [SECTION] BootSpin

void BootSpin::Update() {
    const float angle = glm::radians(degreesPerSecond * Time::unscaledDeltaTime());
    engine::scene::Transform& transform = gameObject().transform();
    transform.SetRotation(glm::angleAxis(angle, glm::vec3(0.0f, 1.0f, 0.0f)) *
                          transform.rotation());
}

}  // namespace game::scenes
