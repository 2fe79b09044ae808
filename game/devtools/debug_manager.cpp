/*
 * Carries out the developer actions of the flip scene and keeps the state that the overlay draws
 * from. Awake connects two loggers to the flip events, Start takes the saved switches from the
 * preferences, and Update refreshes the step label and ages the touch markers. The other methods
 * are called from outside, mostly by button presses, and change the physics step, the content
 * catalogues, the language or the overlay texts. The results are left in public fields, which
 * DevScreens reads when it draws. Actions that depend on another manager look it up at the time of
 * the call and cope with its absence.
 */
#include "game/devtools/debug_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/preference_store.h"
#include "game/content/coin_picker.h"
#include "game/content/environment_picker.h"
#include "game/devtools/debug_mode_manager.h"
#include "game/devtools/log_console.h"
#include "game/flip/flip_events.h"
#include "game/flip/swipe_manager.h"
#include "game/flip/accelerometer_manager.h"
#include "game/localization/localization_manager.h"
#include "game/state/game_data.h"
#include "game/ui/menus/language_panel.h"

namespace game::devtools {

using engine::core::LogInfo;
using engine::core::LogWarning;

namespace {

// Five characters keep three decimals: 0.02 becomes "0.020000" and is cut to "0.020". A step finer
// than a millisecond would lose its last digits here.
std::string StepText(float step) {
    return "Fixed time step: " + std::to_string(step).substr(0, 5);
}

}  // namespace

// Both listeners are connected whatever the mode is and check it on each event, so switching the
// developer mode on or off takes effect at the next launch without reconnecting.
void DebugManager::Awake() {
    LogInfo("debugger active");
    flip::FlipEventSet& events = flip::FlipEvents();
    flipBegan = events.flipBegan.Connect([](const flip::FlipGesture& gesture) {
        const DebugModeManager* mode = DebugModeManager::instance;
        const flip::SwipeManager* swipe = flip::SwipeManager::instance;
        // The swipe manager is needed as well, since its two strength limits are part of the line.
        if (!mode || !mode->DebugModeEnabled || !swipe)
            return;
        LogInfo("debug: launch strength " + std::to_string(gesture.strength) + " (minStrength " +
                std::to_string(swipe->minStrength) + ", maxStrength " +
                std::to_string(swipe->maxStrength) + ")");
    });
    revealed = events.revealed.Connect([](bool heads, bool windBlew) {
        const DebugModeManager* mode = DebugModeManager::instance;
        if (mode && mode->DebugModeEnabled)
            LogInfo(std::string("debug: revealed ") + (heads ? "heads" : "tails") +
                    (windBlew ? " after a gust" : ""));
    });
}

// The event set is not owned by this object, so the listeners have to be taken off by hand when
// the scene goes.
void DebugManager::OnDestroy() {
    flipBegan.Disconnect();
    revealed.Disconnect();
}

// Reads the switches that DebugPanel stores under the same two keys; a missing key counts as 0, so
// both start off. The floor label has to agree with singleFloor, which starts false.
void DebugManager::Start() {
    engine::platform::PreferenceStore& store = engine::platform::PreferenceStore::Shared();
    if (LogConsole* console = LogConsole::instance)
        console->popupEnabled = store.GetInt("consoleon", 0) == 1;
    ShowFPS();
    fixedTimeStepText = StepText(engine::core::Time::fixedDeltaTime());
    floorText = "multi floor on";
}

void DebugManager::Update() {
    // The step changes under the page too (fast forward, the graphics level).
    fixedTimeStepText = StepText(engine::core::Time::fixedDeltaTime());
    const float dt = engine::core::Time::deltaTime();
    // Ageing comes before the removal, so a marker whose life runs out in this frame is gone
    // before it can be drawn with no opacity.
    for (DebugSpot& spot : spots) spot.lifeTime -= dt;
    std::erase_if(spots, [](const DebugSpot& spot) { return spot.lifeTime <= 0.0f; });
}

// Reads the stored value, not an argument, so a caller that changes "showfps" must store it first,
// as DebugPanel::ToggleFPS does.
void DebugManager::ShowFPS() {
    fpsVisible = engine::platform::PreferenceStore::Shared().GetInt("showfps", 0) == 1;
}

void DebugManager::DeleteCoin() {
    content::CoinPicker* picker = content::CoinPicker::instance;
    // Only the last entry is ever removed, which leaves the indices of the others unchanged. With
    // 5 coins and index 4 in use nothing happens; with index 2 in use coin 4 goes and index 2
    // still means the same coin.
    if (!picker || picker->coinInfos.size() < 2 ||
        picker->curCoinIndex == int(picker->coinInfos.size()) - 1) {
        LogWarning("DeleteCoin: the last coin is the only one or the one in use; kept");
        return;
    }
    // Logged before the removal, because back() is a different coin afterwards.
    LogInfo("DeleteCoin: removed " + picker->coinInfos.back().uniqueID);
    picker->coinInfos.pop_back();
}

void DebugManager::DeleteFloor() {
    content::EnvironmentPicker* picker = content::EnvironmentPicker::instance;
    // The same guard as in DeleteCoin, against the floor index.
    if (!picker || picker->floors.size() < 2 ||
        picker->floorIndex == int(picker->floors.size()) - 1) {
        LogWarning("DeleteFloor: the last floor is the only one or the one in use; kept");
        return;
    }
    LogInfo("DeleteFloor: removed " + picker->floors.back().name);
    picker->floors.pop_back();
}

void DebugManager::DeleteBG() {
    content::EnvironmentPicker* picker = content::EnvironmentPicker::instance;
    // Floors and environments share one picker but have separate lists and indices, so trimming
    // one leaves the other alone.
    if (!picker || picker->environments.size() < 2 ||
        picker->envIndex == int(picker->environments.size()) - 1) {
        LogWarning("DeleteBG: the last environment is the only one or the one in use; kept");
        return;
    }
    LogInfo("DeleteBG: removed " + picker->environments.back().name);
    picker->environments.pop_back();
}

// Looks up the present step in physicsSteps and sets the one after it. From 0.02 (index 0) it goes
// to 0.011; from 0.002 (index 4) the remainder (4 + 1) % 5 gives 0, so it returns to 0.02.
void DebugManager::TogglePhysicsTime() {
    const float step = engine::core::Time::fixedDeltaTime();
    constexpr int count = int(std::size(physicsSteps));
    for (int i = 0; i < count; ++i) {
        // Steps are stored as floats: compare with a margin, not bit for bit.
        if (std::abs(step - physicsSteps[i]) < 1e-6f) {
            engine::core::Time::SetFixedDeltaTime(physicsSteps[(i + 1) % count]);
            break;
        }
    }
    // Read back from Time instead of taken from the table, so the label is also right when no
    // entry matched.
    fixedTimeStepText = StepText(engine::core::Time::fixedDeltaTime());
    LogInfo("TogglePhysicsTime: " + fixedTimeStepText);
}

void DebugManager::TogglePhysicsQuality() {
    engine::core::Time::SetFixedDeltaTime(highPhysics ? highPhysicsStep : lowPhysicsStep);
    fixedTimeStepText = StepText(engine::core::Time::fixedDeltaTime());
}

void DebugManager::ToggleSingleFloor() {
    // The flip scene has one floor collider whose look the floor catalogue changes, so the
    // swap is only the label: there is no second floor object to make the fall-off terrain.
    singleFloor = !singleFloor;
    floorText = singleFloor ? "single floor on" : "multi floor on";
    LogInfo("ToggleSingleFloor: " + floorText + " (the scene has one floor collider)");
}

void DebugManager::SpawnDebugSpot(float x, float y, float lifetime) {
    SpawnDebugSpot(x, y, lifetime, {1.0f, 1.0f, 1.0f, 1.0f});
}

void DebugManager::SpawnDebugSpot(float x, float y, float lifetime, glm::vec4 colour) {
    if (!debugSpotsOn)
        return;
    // The lifetime goes in twice, as the life at the start and the life left, so Alpha() begins at
    // 1 and falls towards 0 as Update lowers the second.
    spots.push_back({{x, y}, lifetime, lifetime, colour});
}

void DebugManager::RemoveAllDebugSpots() {
    if (debugSpotsOn)
        spots.clear();
}

// Static, so callers need not hold a manager; without one, or with the texts switched off, the
// message is dropped.
void DebugManager::SetDebugText(const std::string& text) {
    if (instance && instance->debugTextEnabled)
        instance->debugText = text;
}

void DebugManager::SetDebugTextTwo(const std::string& text) {
    if (instance && instance->debugTextEnabled)
        instance->debugTextTwo = text;
}

void DebugManager::PrintAccelY(float value) {
    debugTextTwo = std::to_string(value);
}

// Rebuilds the whole second line from the recorded frames. With no accelerometer manager the text
// becomes empty, which also clears what was there before.
void DebugManager::UpdateAccelFrames() {
    std::string text;
    if (const flip::AccelerometerManager* accel = flip::AccelerometerManager::instance) {
        for (const flip::AccelFrame& frame : accel->accelFrames)
            text += std::to_string(frame.zDiff) + "\n";
    }
    debugTextTwo = text;
}

bool DebugManager::LanguagePageOpen() {
    const ui::menus::LanguagePanel* page = ui::menus::LanguagePanel::instance;
    return page && page->IsOpen();
}

void DebugManager::SwitchLanguage(const std::string& code) {
    localization::LocalizationManager* manager = localization::LocalizationManager::instance;
    if (!manager) {
        LogWarning("DebugManager: no localization manager to switch the language");
        return;
    }
    manager->SwitchLang(code);
}

// The language in use is saved only at step 0, before the first switch, so the later steps cannot
// overwrite it. Starting from "es", three presses give the keys, "en" and "es" again.
void DebugManager::ToggleLang() {
    switch (langMode) {
        case 0:
            lastLang = state::GameData::curLanguage;
            SwitchLanguage("");
            langMode = 1;
            break;
        case 1:
            SwitchLanguage("en");
            langMode = 2;
            break;
        default:
            SwitchLanguage(lastLang);
            langMode = 0;
            break;
    }
}

// This setter and the two after it do nothing while the language page is open, whereas
// SetCustomLang works only then: the page chooses the custom code, and SetLangToCustom applies it
// once the page is closed.
void DebugManager::SetLangEnglish() {
    if (!LanguagePageOpen())
        SwitchLanguage("en");
}

void DebugManager::SetLangToCustom() {
    if (!LanguagePageOpen())
        SwitchLanguage(customLang);
}

void DebugManager::SetLangToKeys() {
    if (!LanguagePageOpen())
        SwitchLanguage("");
}

void DebugManager::SetCustomLang(const std::string& code) {
    if (LanguagePageOpen())
        customLang = code;
}

// Static and built from deviceFacts alone, so it needs no live manager; facts the app did not fill
// in read "unknown".
std::string DebugManager::DeviceInfoText() {
    const DeviceFacts& f = deviceFacts;
    return "Name:\n" + f.name + "\nType:\n" + f.type + "\nModel:\n" + f.model + "\nCPU:\n" +
           f.cpu + "\nCPU Freq:\n" + f.cpuFrequency + "\nCPU Count:\n" + f.cpuCount +
           "\nGPU:\n" + f.gpu + "\nGPU ID:\n" + f.gpuId + "\nGPU Type:\n" + f.gpuType +
           "\nGPU Memory Size:\n" + f.gpuMemory + "\nSupports Motion Vectors:\n" +
           (f.supportsMotionVectors ? "True" : "False");
}

}  // namespace game::devtools
