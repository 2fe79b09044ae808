#pragma once
// What the player feels: the coin body reports each physical event (flick, impact, spin,
// slide, wobble, fizzle, rest) and the menus report taps; this component turns them into
// authored patterns, presets and the continuous haptic of the engine's haptics library.
// The state is shared for the whole run (static), so a scene reload does not restart the
// spin bookkeeping; the component itself only holds the authored patterns.

#include <string>
#include <string_view>

#include "engine/platform/haptics.h"
#include "engine/scene/single_instance.h"

namespace game::flip {

/// The single haptics component of the flip scene.
class HapticsManager : public engine::scene::SingleInstance<HapticsManager> {
  public:
    using Waveform = engine::platform::AndroidWaveform;

    /// Names of the authored patterns in the pattern file, one per event.
    static constexpr std::string_view patternNames[] = {
        "spin",       "spinSlow",       "spinFast",    "lowImpact", "medImpact",
        "highImpact", "veryHighImpact", "fizzle",      "wobble",    "iceSlideLoop",
        "woodSlide",  "flickHigh",      "flickMedium", "flickLow",  "flickVeryHigh"};

    HapticsManager() = default;
    /// A component with the authored patterns (missing ones play their fallback preset).
    explicit HapticsManager(const engine::platform::HapticPatternSet& patterns,
                            bool isVerbose = false);

    /// Takes the authored patterns by name from a pattern set.
    void LoadPatterns(const engine::platform::HapticPatternSet& patterns);

    // Authored patterns: each an Android waveform and an iOS pattern text.
    Waveform spinAndroid;
    std::string spiniOS;
    Waveform spinSlowAndroid;
    std::string spinSlowiOS;
    Waveform spinFastAndroid;
    std::string spinFastiOS;
    Waveform lowImpactAndroid;
    std::string lowImpactiOS;
    Waveform medImpactAndroid;
    std::string medImpactiOS;
    Waveform highImpactAndroid;
    std::string highImpactiOS;
    Waveform veryHighImpactAndroid;
    std::string veryHighImpactiOS;
    Waveform fizzleAndroid;
    std::string fizzleiOS;
    Waveform wobbleAndroid;
    std::string wobbleiOS;
    Waveform iceSlideLoop;
    std::string iceSlideLoopiOS;
    Waveform woodSlide;
    std::string woodSlideiOS;
    Waveform flickHigh;
    std::string flickHighIOS;
    Waveform flickMedium;
    std::string flickMediumIOS;
    Waveform flickLow;
    std::string flickLowIOS;
    Waveform flickVeryHigh;
    std::string flickVeryHighIOS;
    /// The Android waveform of the last impact played.
    Waveform lastAndroidImpact;
    /// Authored switch for the event log lines.
    bool isVerbose = false;

    // Shared state, one copy for the run.
    static inline bool verbose = false;
    static inline int hapticsLevel = 0;
    /// While false nothing is played; the state flags below are still kept.
    static inline bool hapticsEnabled = false;
    static inline bool hapticSupported = false;
    static inline bool coreHapticsSupported = false;
    /// Sharpness of the continuous haptics; each floor sets its own.
    static inline float hapticsSharpness = 0.2f;
    /// Spin calls ignored after a flick or a bounce.
    static inline int minFramesForSpin = 5;
    static inline int curSpinFrames = 0;
    static inline bool coinInAir = false;
    static inline bool isSpinning = false;
    static inline bool isIceSliding = false;
    /// -1 not yet counted, 0 none, 1 slow, 2 normal, 3 fast.
    static inline int spinLevel = 0;
    static inline int lastSpinLevel = 0;
    static inline int spinFramesCount = 0;
    static inline bool spinStarted = false;

    /// Back to the values of a fresh run (tests; the process normally has one run).
    static void ResetSharedState();

    /// The user's setting: 0 is off. Switches the library and stores the setting.
    void SetHapticsLevel(int level);
    int GetHapticsLevel() const { return hapticsLevel; }
    /// Menu feedback: the selection tick.
    void ButtonTap();
    void MenuIn();
    void MenuOut();
    void OpenInspect();
    void CloseInspect();
    /// The coin was launched with flick strength level lvl (1 weakest to 4).
    void CoinFlick(int lvl);
    void CoinInAir();
    /// First contact after a flight.
    void CoinGrounded();
    /// A counted impact of strength level impactLevel (1 weakest to 4).
    void CoinImpact(int impactLevel);
    /// The coin spins on the floor; spinVol is its spin sound's volume (0..1).
    void CoinSpinning(float spinVol);
    /// Contact lost.
    void CoinBounced();
    void CoinIceSliding();
    /// Every physics step while on ice, with the slide sound's volume.
    void UpdateIceSlide(float slideVol);
    void IceSlideStopped();
    void RegularSlide();
    void CoinWobble();
    void CoinFizzleStart();
    void CoinToppled();
    /// Motion over: everything stops.
    void CoinSettled();
    /// Stops this component's routines and the continuous haptic (and a looping pattern).
    void StopHaptics();

    /// Longest the continuous haptic runs before it ends by itself.
    static constexpr float continuousHapticSeconds = 30.0f;
    /// Spin calls counted before the continuous spin haptic starts.
    static constexpr int framesBeforeContinuousSpin = 4;

  protected:
    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;

  private:
    // The spin loop of level 1 to 3; any other level plays nothing and ends the spin.
    void PlaySpinLoop(int level);
    void Play(std::string_view name, const Waveform& android, const std::string& ios, bool loop);
    void VerboseLog(const std::string& line) const;
};

/// Adds the haptics component to object with the authored patterns and returns it.
HapticsManager* AddHapticsManager(engine::scene::Object& object,
                                  const engine::platform::HapticPatternSet& patterns,
                                  bool isVerbose = false);

}  // namespace game::flip
