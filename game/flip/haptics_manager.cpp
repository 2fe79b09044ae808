#include "game/flip/haptics_manager.h"

#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "game/state/game_data.h"

namespace game::flip {

using engine::platform::HapticPattern;
using engine::platform::HapticPreset;
using engine::platform::Haptics;

namespace {

// Where a device cannot play an authored pattern, a light tap still says something happened.
constexpr HapticPreset kPatternFallback = HapticPreset::LIGHT_IMPACT;
// The first iOS release with the haptics engine that plays pattern texts.
constexpr int kCoreHapticsIosVersion = 13;

std::string VolumeText(float v) {
    // Enough digits to tell 0.4 from 0.41 when reading a log of spin levels.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
    return buffer;
}

}  // namespace

HapticsManager::HapticsManager(const engine::platform::HapticPatternSet& patterns, bool isVerbose)
    : isVerbose(isVerbose) {
    LoadPatterns(patterns);
}

void HapticsManager::LoadPatterns(const engine::platform::HapticPatternSet& patterns) {
    auto take = [&](std::string_view name, Waveform& android, std::string& ios) {
        const HapticPattern p = engine::platform::FindHapticPattern(patterns, name);
        android = p.android;
        ios = p.ios;
    };
    take("spin", spinAndroid, spiniOS);
    take("spinSlow", spinSlowAndroid, spinSlowiOS);
    take("spinFast", spinFastAndroid, spinFastiOS);
    take("lowImpact", lowImpactAndroid, lowImpactiOS);
    take("medImpact", medImpactAndroid, medImpactiOS);
    take("highImpact", highImpactAndroid, highImpactiOS);
    take("veryHighImpact", veryHighImpactAndroid, veryHighImpactiOS);
    take("fizzle", fizzleAndroid, fizzleiOS);
    take("wobble", wobbleAndroid, wobbleiOS);
    take("iceSlideLoop", iceSlideLoop, iceSlideLoopiOS);
    take("woodSlide", woodSlide, woodSlideiOS);
    take("flickHigh", flickHigh, flickHighIOS);
    take("flickMedium", flickMedium, flickMediumIOS);
    take("flickLow", flickLow, flickLowIOS);
    take("flickVeryHigh", flickVeryHigh, flickVeryHighIOS);
    lastAndroidImpact = lowImpactAndroid;
}

void HapticsManager::ResetSharedState() {
    instance = nullptr;
    verbose = false;
    hapticsLevel = 0;
    hapticsEnabled = false;
    hapticSupported = false;
    coreHapticsSupported = false;
    hapticsSharpness = 0.2f;
    minFramesForSpin = 5;
    curSpinFrames = 0;
    coinInAir = false;
    isSpinning = false;
    isIceSliding = false;
    spinLevel = 0;
    lastSpinLevel = 0;
    spinFramesCount = 0;
    spinStarted = false;
}

// ---------------------------------------------------------------------------------------
// Lifecycle

void HapticsManager::Awake() {
    const engine::platform::HapticsCapabilities caps = Haptics::Capabilities();
    hapticSupported = caps.supported;
    coreHapticsSupported = caps.iosMajorVersion >= kCoreHapticsIosVersion;
    SetHapticsLevel(state::GameData::hapticsEnabled);
    verbose = isVerbose;
    lastAndroidImpact = lowImpactAndroid;
}

void HapticsManager::Update() {
    if (!hapticsEnabled)
        return;
    // The continuous haptic starts a few spin frames in, once the spin level has settled;
    // it is started once per run and later spins are carried by the loops alone.
    if (isSpinning && !spinStarted) {
        ++spinFramesCount;
        if (spinFramesCount >= framesBeforeContinuousSpin) {
            spinStarted = true;
            Haptics::PlayContinuous(static_cast<float>(spinLevel) * 0.13f, hapticsSharpness,
                                    continuousHapticSeconds, HapticPreset::NONE);
        }
    }
}

void HapticsManager::OnApplicationFocus(bool hasFocus) {
    if (hasFocus) {
        // The device dropped whatever played while the app was away. Restart the loop of
        // the level the coin is at: feeding the level back in as a spin volume would read
        // as an unchanged level (or as the fastest one) and leave the coin silent.
        if (isSpinning) {
            StopHaptics();
            PlaySpinLoop(spinLevel);
        }
        if (isIceSliding)
            CoinIceSliding();
    } else if (isSpinning || isIceSliding) {
        StopHaptics();
    }
}

// ---------------------------------------------------------------------------------------
// Playing

void HapticsManager::Play(std::string_view name, const Waveform& android, const std::string& ios,
                          bool loop) {
    if (!hapticsEnabled)
        return;
    HapticPattern pattern;
    pattern.name = std::string(name);
    pattern.android = android;
    pattern.ios = ios;
    Haptics::PlayPattern(pattern, loop, kPatternFallback);
}

void HapticsManager::VerboseLog(const std::string& line) const {
    if (verbose)
        engine::core::LogInfo(line);
}

// ---------------------------------------------------------------------------------------
// Settings and menus

void HapticsManager::SetHapticsLevel(int level) {
    hapticsLevel = level;
    hapticsEnabled = level != 0;
    Haptics::SetActive(hapticsEnabled);
    state::GameData::SetHaptics(level != 0);
}

void HapticsManager::ButtonTap() {
    VerboseLog("Button Tap");
    if (hapticsEnabled)
        Haptics::PlayPreset(HapticPreset::SELECTION);
}

void HapticsManager::MenuIn() {
    if (hapticsEnabled)
        Haptics::PlayPreset(HapticPreset::SELECTION);
}

void HapticsManager::MenuOut() {
    if (hapticsEnabled)
        Haptics::PlayPreset(HapticPreset::SELECTION);
}

void HapticsManager::OpenInspect() {
    if (hapticsEnabled)
        Haptics::PlayPreset(HapticPreset::SELECTION);
}

void HapticsManager::CloseInspect() {
    if (hapticsEnabled)
        Haptics::PlayPreset(HapticPreset::SELECTION);
}

// ---------------------------------------------------------------------------------------
// Coin events

void HapticsManager::CoinFlick(int lvl) {
    VerboseLog("HAPTIC - CoinFlick - " + std::to_string(lvl));
    curSpinFrames = 0;
    switch (lvl) {
        case 1:
            Play("flickLow", flickLow, flickLowIOS, false);
            break;
        case 2:
            Play("flickMedium", flickMedium, flickMediumIOS, false);
            break;
        case 3:
            Play("flickHigh", flickHigh, flickHighIOS, false);
            break;
        case 4:
            Play("flickVeryHigh", flickVeryHigh, flickVeryHighIOS, false);
            break;
        default:
            break;
    }
    CoinInAir();
}

void HapticsManager::CoinInAir() {
    coinInAir = true;
    isSpinning = false;
    isIceSliding = false;
}

void HapticsManager::CoinGrounded() {
    coinInAir = false;
}

void HapticsManager::CoinImpact(int impactLevel) {
    VerboseLog("HAPTIC - CoinImpact");
    switch (impactLevel) {
        case 1:
            Play("lowImpact", lowImpactAndroid, lowImpactiOS, false);
            lastAndroidImpact = lowImpactAndroid;
            break;
        case 2:
            Play("medImpact", medImpactAndroid, medImpactiOS, false);
            lastAndroidImpact = medImpactAndroid;
            break;
        case 3:
            Play("highImpact", highImpactAndroid, highImpactiOS, false);
            lastAndroidImpact = highImpactAndroid;
            break;
        case 4:
            Play("veryHighImpact", veryHighImpactAndroid, veryHighImpactiOS, false);
            lastAndroidImpact = veryHighImpactAndroid;
            break;
        default:
            break;
    }
}

void HapticsManager::CoinSpinning(float spinVol) {
    // Called every step of a spin: the line is only built when it is logged.
    if (verbose)
        VerboseLog("HAPTIC - CoinSpinning - " + VolumeText(spinVol));
    ++curSpinFrames;
    // The first calls after a flick or a bounce are the contact settling, not a spin yet.
    if (curSpinFrames <= minFramesForSpin) {
        isSpinning = false;
        if (verbose)
            VerboseLog("HAPTIC - spincount- " + std::to_string(curSpinFrames));
        spinLevel = -1;
        return;
    }
    isSpinning = true;
    lastSpinLevel = spinLevel;
    spinLevel = spinVol > 0.7f ? 3 : spinVol > 0.4f ? 2 : spinVol > 0.1f ? 1 : 0;
    // An unchanged level keeps the loop already playing.
    if (spinLevel == lastSpinLevel)
        return;
    StopHaptics();
    PlaySpinLoop(spinLevel);
}

void HapticsManager::PlaySpinLoop(int level) {
    switch (level) {
        case 1:
            Play("spinSlow", spinSlowAndroid, spinSlowiOS, true);
            break;
        case 2:
            Play("spin", spinAndroid, spiniOS, true);
            break;
        case 3:
            Play("spinFast", spinFastAndroid, spinFastiOS, true);
            break;
        default:
            isSpinning = false;
            break;
    }
}

void HapticsManager::CoinBounced() {
    if (isSpinning)
        StopHaptics();
    curSpinFrames = 0;
    isSpinning = false;
    isIceSliding = false;
}

void HapticsManager::CoinIceSliding() {
    VerboseLog("HAPTIC - CoinIceSliding");
    StopHaptics();
    isSpinning = false;
    isIceSliding = true;
    Play("iceSlideLoop", iceSlideLoop, iceSlideLoopiOS, true);
}

void HapticsManager::UpdateIceSlide(float slideVol) {
    if (!hapticsEnabled)
        return;
    constexpr float kAudible = 0.01f;
    if (slideVol >= kAudible && !isIceSliding) {
        Haptics::PlayContinuous(static_cast<float>(spinLevel) * 0.14f, hapticsSharpness,
                                continuousHapticSeconds, HapticPreset::NONE);
        isIceSliding = true;
    } else if (isIceSliding) {
        if (slideVol >= kAudible) {
            Haptics::UpdateContinuous(static_cast<float>(spinLevel) * 0.07f, hapticsSharpness);
        } else {
            Haptics::StopContinuous();
            isIceSliding = false;
        }
    }
}

void HapticsManager::IceSlideStopped() {
    StopHaptics();
    isIceSliding = false;
}

void HapticsManager::RegularSlide() {
    VerboseLog("HAPTIC - RegularSlide");
    Play("woodSlide", woodSlide, woodSlideiOS, false);
}

void HapticsManager::CoinWobble() {
    VerboseLog("HAPTIC - CoinWobble");
    isSpinning = false;
    isIceSliding = false;
    Play("wobble", wobbleAndroid, wobbleiOS, false);
}

void HapticsManager::CoinFizzleStart() {
    VerboseLog("HAPTIC - CoinFizzleStart");
    StopHaptics();
    isSpinning = false;
    isIceSliding = false;
    Play("fizzle", fizzleAndroid, fizzleiOS, false);
}

void HapticsManager::CoinToppled() {
    VerboseLog("HAPTIC - CoinToppled (STOP)");
    StopHaptics();
    isSpinning = false;
    isIceSliding = false;
}

void HapticsManager::CoinSettled() {
    if (!hapticsEnabled)
        return;
    StopHaptics();
    isSpinning = false;
    isIceSliding = false;
    Haptics::StopAll();
}

void HapticsManager::StopHaptics() {
    if (!hapticsEnabled)
        return;
    VerboseLog("HAPTIC - STOPPED");
    StopAllRoutines();
    Haptics::StopContinuous();
}

HapticsManager* AddHapticsManager(engine::scene::Object& object,
                                  const engine::platform::HapticPatternSet& patterns,
                                  bool isVerbose) {
    return object.AddComponent<HapticsManager>(patterns, isVerbose);
}

}  // namespace game::flip
