#pragma once
// The user's settings and a few shared run-time values, for the whole process. Every
// setting is a static field mirrored under a fixed key in the preference store: all are
// loaded once at start (RetrievePreferences) and every change is written at once, key by
// key, by the operation that makes it, so the app may be killed at any moment. Flags are
// ints holding 0 or 1, as they are stored.

#include <functional>
#include <memory>
#include <string>

#include "game/state/save_data.h"

namespace game::state {

/// Static settings store; no instances. Main thread only.
class GameData {
  public:
    GameData() = delete;

    /// The identifier of the reference coin, the current coin until one is chosen.
    static constexpr const char* referenceCoinID = "usa_washington_quarter";

    // Stored settings, in load order. Before the load they hold 0 or "" (see ResetFields).
    static inline int audioEnabled = 0;
    static inline std::string curLanguage;
    static inline int curEnvironmentIndex = 0;
    static inline int curFloorIndex = 0;
    static inline int curCoinIndex = 0;
    static inline std::string curCoinID;
    static inline int accelerometerEnabled = 0;
    static inline int tiltViewEnabled = 0;
    static inline int termsAccepted = 0;
    static inline int initialGraphicsDetected = 0;
    static inline int autoDetectGraphics = 0;
    static inline int showResult = 0;
    static inline int showRecentFlipHistory = 0;
    static inline int showIndividualCoinStats = 0;
    static inline int fastForwardEnabled = 0;
    static inline int extraStrengthEnabled = 0;
    static inline int hapticsEnabled = 0;
    static inline int lastGraphicsLevel = 0;
    static inline int floorQuality = 0;
    static inline int physicsQuality = 0;
    static inline int bloomLvl = 0;
    static inline int motionBlurLvl = 0;
    static inline int DOFLvl = 0;
    static inline int onboardingComplete = 0;
    static inline int envOnboardNeeded = 0;
    static inline std::string startingCoin;
    static inline int coinButtonPressed = 0;
    static inline int accelerometerPressed = 0;
    static inline int fastForwardPressed = 0;
    static inline std::string checkedVer;
    static inline std::string savedName;
    static inline std::string savedEmail;
    static inline int lowerFrameRateDeclinedCount = 0;
    static inline int decimalOverride = 0;
    static inline int useComma = 0;
    static inline int appRated = 0;
    static inline int appRatePromptedCount = 0;
    static inline int localizedCoinSides = 0;
    // Loaded from the store but neither used nor written by this version.
    static inline int audioLevel = 0;
    static inline int flipHeightLevel = 1;
    static inline int spinAmountLevel = 1;
    static inline int textureResLvl = 0;

    // Run-time values without a key.
    /// The preferences have been loaded.
    static inline bool preferencesRetrieved = false;
    /// The app's version, set by the load; "0.0.0" before.
    static inline std::string ver = "0.0.0";
    /// Coin quality chosen by graphics detection.
    static inline int coinQuality = 0;
    /// The loaded save record, null before the first load. Replaced only by
    /// SaveDataManager::NewSaveData, so do not keep the pointer across that.
    static inline std::unique_ptr<SaveData> saveData;

    /// Where UpdatePrompted reads the newest version remote configuration knows; the remote
    /// configuration component sets it. While unset, UpdatePrompted writes nothing.
    static inline std::function<std::string()> liveVersionSource;

    /// The app's version string, the build's project version.
    static std::string AppVersion();

    /// Sets ver, reads every key with its default in load order, then preferencesRetrieved.
    /// Loading again reads the same values again.
    static void RetrievePreferences();
    /// Deletes every key of the store and loads the scene "boot" in place of the current
    /// one, so the app starts again from every default.
    static void ClearPreferences();
    /// Puts every field back to its value before the load, as in a new process (tests).
    static void ResetFields();

    static void OnboardingComplete();
    static void SaveStartingCoin(const std::string& sc);
    /// Writes the graphics settings: "floorQuality", "physicsQuality" and the custom effect
    /// levels "bloomLvl", "motionBlurLvl", "DOFLvl".
    static void SaveGraphicsSettings();
    static void SaveAccelerometerSettings();
    static void SaveTiltViewSettings();
    static void SaveEnvironment();
    static void SaveFloor();
    /// Writes "curCoinIndex" and "curCoinID" from the fields.
    static void SaveCoin();
    static void SaveLanguageSetting();
    static void SaveAudioEnabled();
    static void AcceptTerms();
    static void GraphicsAutoDetected();
    static void SaveGraphicsLevel(int level);
    static void SetAutoDetectGraphics(bool on);
    static void SetHaptics(bool on);
    static void SetShowResult(bool on);
    static void SetLocalizedCoinSides(bool on);
    static void SetFastForwardEnabled(bool on);
    static void SetExtraStrengthEnabled(bool on);
    static void SetShowRecentFlipHistory(bool on);
    static void SetShowIndividualCoinStats(bool on);
    static void CoinButtonPressed();
    static void AccelerometerButtonPressed();
    static void FastForwardButtonPressed();
    /// Writes "checkedVer" = the live version; the field keeps its value until the next
    /// start, so this run still knows what the user had seen before.
    static void UpdatePrompted();
    static void SaveName(const std::string& name);
    static void SaveEmail(const std::string& email);
    static void LowerFrameRateDeclined();
    static void AppRated();
    static void AppRatePrompted();
    static void EnvOnboardNeeded();
};

}  // namespace game::state
