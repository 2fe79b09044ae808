#pragma once
// The scene the game starts in, "boot": the title over a plain background, the maker's name,
// the version and a spinning coin, shown while the settings, the save file, both catalogues
// and the four assets the flip scene's first view needs are loaded. When the assets are in
// and the title has been up for its minimum time, whichever comes second hands over to the
// flip scene.
//
// [SECTION] Scene names and building
// [SECTION] Boot
// [SECTION] SceneTransitioner
// [SECTION] BuildNum
// [SECTION] BootSpin

#include <functional>
#include <string>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/single_instance.h"

namespace engine::ui {
class Element;
class Label;
}  // namespace engine::ui

namespace game::scenes {

// [SECTION] Scene names and building

/// The scene's name, as SceneManager::LoadScene takes it.
inline constexpr const char* bootSceneName = "boot";

/// Registers the boot scene's builder, and the flip scene's (which it hands over to), with
/// the current world.
void RegisterBootScene();

/// Builds the boot scene's objects in the current world now: the title canvas, the spinning
/// coin, the version label, the loader when none exists yet, and the boot itself, last.
void BuildBootScene();

// [SECTION] Boot

/// Runs the start-up. One at a time (the scene has one).
class Boot : public engine::scene::SingleInstance<Boot> {
  public:
    /// The minimum time the title is shown once the boot has woken.
    static constexpr float titleSeconds = 0.5f;
    /// Main-thread seconds the loader may take each frame while the boot waits for its loads:
    /// the title draws little, and every slice taken now is one the flip scene waits less for.
    static constexpr double loadBudgetSeconds = 0.012;

    /// Templates the catalogues are made from when none exists yet.
    std::string coinPicker;
    std::string envPicker;
    /// Further references counted into assetsToLoad; nothing here loads them, so a non-empty
    /// list leaves the hand-over to StartTransition.
    std::vector<std::string> texturesToLoad;
    /// Loads finished (successful or not) and loads to wait for.
    int loadedAssets = 0;
    int assetsToLoad = 0;
    bool allAssetsLoaded = false;

    /// The title in the Latin script and in Japanese, and the one shown.
    engine::ui::Element* latinTitleGroup = nullptr;
    engine::ui::Element* japaneseTitleGroup = nullptr;
    engine::ui::Element* titleGroup = nullptr;
    /// The coin that spins behind the title; its colour fades with the title.
    engine::scene::Ref<engine::scene::Object> spinningCoin;
    /// Brightness of the spinning coin's colour (1 as made, 0 black).
    float coinBrightness = 1.0f;
    /// The maker's name and the version label.
    engine::ui::Label* halvaneText = nullptr;
    engine::ui::Label* verNum = nullptr;

    /// Minimum time the title is shown (set to titleSeconds when the boot wakes).
    float fadeInTime = 0.1f;
    float fadeOutTime = 0.2f;
    /// Game time when the boot woke.
    float startTime = 0.0f;
    /// The loader's own frame budget while the boot's raised one is in force (negative: not raised).
    double loaderBudgetBefore = -1.0;
    bool fadeInFinished = false;
    /// The scene the boot hands over to.
    std::string nextScene = "CoinScene";

    /// Keeps the screen awake while the boot runs (the platform sets it; null: nothing to
    /// keep awake).
    static inline std::function<void()> keepScreenAwake;
    /// Asks for a swap interval of one (vertical sync on every refresh); null: the platform
    /// has no say.
    static inline std::function<void()> syncEveryRefresh;
    /// Whether the device's own language is Japanese (null: the desktop's preferred locales).
    static inline std::function<bool()> systemLanguageIsJapanese;

    /// Fades the title, the maker's name, the version and the coin out over fadeOutTime,
    /// then goes to the flip scene.
    void StartTransition();
    /// Makes the maker's name opaque white and ends the title's wait at once.
    void SkipFadeIn();
    /// Whether the title shown is the Japanese one, given the stored language and the
    /// device's (the stored one wins once it is set).
    static bool UsesJapaneseTitle(const std::string& storedLanguage, bool deviceIsJapanese);

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void RequestInitialAssets();
    /// Gives the loader back the budget it had before the boot raised it.
    void RestoreLoadBudget();
    void LoadFinished();
    void GoToFlipScene();
    void SetMakerNameAlpha(float alpha);
    engine::routine::Routine FadeInWait();
    engine::routine::Routine FadeOut();

    bool leaving = false;
};

// [SECTION] SceneTransitioner

/// Loads a scene by name in place of the current one.
class SceneTransitioner : public engine::scene::Component {
  public:
    void GoToScene(const std::string& sceneName);
};

// [SECTION] BuildNum

/// The build number label's object: hidden at wake when hideOnDebug is set.
class BuildNum : public engine::scene::Component {
  public:
    bool hideOnDebug = true;
    /// The label the object shows (hidden with the object).
    engine::ui::Element* label = nullptr;

  protected:
    void Awake() override;
};

// [SECTION] BootSpin

/// Turns its object about the vertical at a steady rate, in unscaled time (the title's coin).
class BootSpin : public engine::scene::Component {
  public:
    float degreesPerSecond = 180.0f;

  protected:
    void Update() override;
};

}  // namespace game::scenes
