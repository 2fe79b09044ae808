#include "game/ui/onboarding/onboarding_manager.h"

#include "engine/core/log.h"
#include "engine/routine/waits.h"
#include "engine/scene/world.h"
#include "game/flip/coin_camera.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/flip_events.h"
#include "game/flip/swipe_manager.h"
#include "game/graphics/graphics_events.h"
#include "game/services/analytics_manager.h"
#include "game/state/game_data.h"
#include "game/ui/menus/flip_result.h"
#include "game/ui/menus/menu_controller.h"
#include "game/ui/onboarding/onboarding_prompt.h"

namespace game::ui::onboarding {

using game::flip::CoinSceneManager;
using game::flip::FlipStep;
using game::flip::SwipeManager;
using game::state::GameData;

namespace {

OnboardAction ActionOf(FlipStep step) {
    switch (step) {
        case FlipStep::SCENE_STARTED_FIRST_RUN: return OnboardAction::INIT;
        case FlipStep::FLIP: return OnboardAction::FLIP;
        case FlipStep::FLIP_END: return OnboardAction::FLIPEND;
        case FlipStep::INSPECT: return OnboardAction::INSPECT;
        case FlipStep::LEAVE_INSPECT: return OnboardAction::LEAVEINSPECT;
        case FlipStep::OPEN_ENV: return OnboardAction::OPENENV;
        case FlipStep::LEAVE_ENV: return OnboardAction::LEAVEENV;
    }
    return OnboardAction::INIT;
}

// The tutorial step each action reports to analytics (INIT and BEGIN report none).
const char* StepName(OnboardAction action) {
    switch (action) {
        case OnboardAction::FLIP: return "flipStart";
        case OnboardAction::FLIPEND: return "flipEnd";
        case OnboardAction::INSPECT: return "inspectEntered";
        case OnboardAction::LEAVEINSPECT: return "inspectLeft";
        case OnboardAction::OPENENV: return "envOpened";
        case OnboardAction::LEAVEENV: return "envClosed";
        case OnboardAction::INIT:
        case OnboardAction::BEGIN: return nullptr;
    }
    return nullptr;
}

// The flip scene's switches; each is left alone when its owner is not in the scene.
struct Gestures {
    CoinSceneManager* scene = CoinSceneManager::instance;
    SwipeManager* swipe = SwipeManager::instance;

    void FlipScene(bool camHoldDisabled, bool coinTapDisabled) const {
        if (!scene)
            return;
        scene->camHoldDisabled = camHoldDisabled;
        scene->coinTapDisabled = coinTapDisabled;
    }
    void Swipes(bool up, bool down, bool camMove) const {
        if (!swipe)
            return;
        swipe->swipeUpEnabled = up;
        swipe->swipeDownEnabled = down;
        swipe->camMoveEnabled = camMove;
    }
    void FlipReady() const {
        if (scene)
            scene->isFlipReady = true;
    }
};

// Only the swipe up and the flip it makes: the first step.
void TeachTheFirstFlip() {
    const Gestures g;
    g.FlipScene(true, true);
    if (g.scene)
        g.scene->isFirstFlip = true;
    if (g.swipe) {
        g.swipe->swipeDownEnabled = false;
        g.swipe->camMoveEnabled = false;
    }
}

}  // namespace

const char* OnboardStateName(OnboardState state) {
    switch (state) {
        case OnboardState::CAMINTRO: return "CAMINTRO";
        case OnboardState::SWIPEUP: return "SWIPEUP";
        case OnboardState::INITFLIP: return "INITFLIP";
        case OnboardState::SWIPEDOWN: return "SWIPEDOWN";
        case OnboardState::END: return "END";
    }
    return "UNKNOWN";
}

OnboardingManager::OnboardingManager() = default;
OnboardingManager::~OnboardingManager() = default;

void OnboardingManager::Awake() {
    stepConnection = game::flip::FlipEvents().step.Connect(
        [this](FlipStep step) { NotifyAction(ActionOf(step)); });
    openingConnection = game::graphics::GraphicsEvents().openingEnded.Connect(
        [this] { NotifyAction(OnboardAction::BEGIN); });
    game::flip::FlipHooks().onboardingBegun.Install(this, [this] { return onboardingBegun; });
}

void OnboardingManager::Start() {
    // A returning player never sees the guide.
    if (GameData::onboardingComplete != 0) {
        DestroySelf();
        return;
    }
    anims = std::make_unique<OnboardingPrompt>();
}

void OnboardingManager::OnDestroy() {
    Release();
    anims.reset();
}

void OnboardingManager::Release() {
    if (released)
        return;
    released = true;
    stepConnection.Disconnect();
    openingConnection.Disconnect();
    game::flip::FlipHooks().onboardingBegun.Uninstall(this);
    // Gone from the moment it removes itself, not only at the end of the frame.
    if (instance == this)
        instance = nullptr;
}

void OnboardingManager::DestroySelf() {
    // Once removed, nothing more arrives, even before the object goes at the frame's end.
    Release();
    anims.reset();
    engine::scene::Destroy(&gameObject());
}

void OnboardingManager::NotifyAction(OnboardAction action) {
    if (released)
        return;
    if (const char* step = StepName(action)) {
        if (auto* analytics = game::services::AnalyticsManager::instance)
            analytics->TutorialStep(step);
    }
    switch (action) {
        case OnboardAction::INIT:
            TeachTheFirstFlip();
            onboardState = OnboardState::SWIPEUP;
            if (auto* camera = game::flip::CoinCamera::instance)
                camera->PauseForGraphicsDetect();
            break;
        case OnboardAction::BEGIN:
            if (GameData::termsAccepted != 1) {
                // The policy comes first; the opening ends again once it is accepted.
                if (auto* menu = game::ui::menus::MenuController::instance)
                    menu->OpenPrivacyPolicyWindow();
                break;
            }
            Begin();
            break;
        case OnboardAction::FLIP:
            if (onboardState == OnboardState::SWIPEUP) {
                // A flip before the swipe-up prompt came: it never comes.
                CancelInvoke(swipeUpCall);
                swipeUpCall = {};
                StopGuideRoutines();
                HidePrompt();
                onboardState = OnboardState::INITFLIP;
            } else {
                HidePrompt();
                StopGuideRoutines();
            }
            break;
        case OnboardAction::FLIPEND:
            if (onboardState == OnboardState::INITFLIP)
                firstFlipEndRoutine = StartRoutine(FirstFlipEnd());
            else if (onboardState == OnboardState::SWIPEDOWN)
                LeaveInspect();
            break;
        case OnboardAction::INSPECT:
            if (onboardState == OnboardState::INITFLIP) {
                HidePrompt();
                StopGuideRoutines();
                // Stored at once: a player who quits in the coin view resumes at the
                // environments, not at the first flip.
                GameData::EnvOnboardNeeded();
            } else if (onboardState == OnboardState::SWIPEDOWN) {
                HidePrompt();
                StopGuideRoutines();
            }
            break;
        case OnboardAction::LEAVEINSPECT:
            if (onboardState == OnboardState::INITFLIP || onboardState == OnboardState::SWIPEDOWN)
                LeaveInspect();
            break;
        case OnboardAction::OPENENV:
            if (onboardState == OnboardState::SWIPEDOWN) {
                HidePrompt();
                StopGuideRoutines();
            }
            break;
        case OnboardAction::LEAVEENV:
            if (onboardState == OnboardState::SWIPEDOWN)
                CompleteOnboarding();
            break;
    }
}

void OnboardingManager::Begin() {
    if (onboardingBegun)
        return;
    onboardingBegun = true;
    if (auto* camera = game::flip::CoinCamera::instance)
        camera->BeginOnboarding();
    const Gestures g;
    if (GameData::envOnboardNeeded == 1) {
        // An earlier run ended after the inspect step: only the environments are left.
        if (g.scene)
            g.scene->isFirstFlip = false;
        g.FlipScene(true, false);
        if (g.swipe) {
            g.swipe->swipeDownEnabled = true;
            g.swipe->camMoveEnabled = false;
        }
        swipeDownRoutine = StartRoutine(SwipeDown());
        return;
    }
    TeachTheFirstFlip();
    onboardState = OnboardState::SWIPEUP;
    swipeUpCall = Invoke([this] { ShowPrompt(swipeUpHash, "tut.swipe_to_flip"); }, swipeUpDelay);
}

engine::routine::Routine OnboardingManager::FirstFlipEnd() {
    const Gestures g;
    if (g.scene && !g.scene->coinTapDisabled)
        g.scene->isFlipReady = true;
    co_await engine::routine::Seconds{firstResultSeconds};
    // The first result leaves the screen to the tap prompt.
    if (auto* result = game::ui::menus::FlipResult::instance)
        result->Hide();
    co_await engine::routine::Seconds{tapPromptDelay};
    if (auto* scene = CoinSceneManager::instance) {
        scene->coinTapDisabled = false;
        scene->isFlipReady = true;
    }
    ShowPrompt(tapHash, "tut.tap_to_inspect");
}

void OnboardingManager::LeaveInspect() {
    onboardState = OnboardState::SWIPEDOWN;
    const Gestures g;
    if (g.scene)
        g.scene->tapOnlyEnabled = false;
    g.FlipReady();
    if (g.swipe)
        g.swipe->swipeUpEnabled = true;
    if (!IsRoutineRunning(swipeDownRoutine))
        swipeDownRoutine = StartRoutine(SwipeDown());
}

engine::routine::Routine OnboardingManager::SwipeDown() {
    co_await engine::routine::Seconds{swipeDownDelay};
    onboardState = OnboardState::SWIPEDOWN;
    if (auto* swipe = SwipeManager::instance)
        swipe->swipeDownEnabled = true;
    ShowPrompt(swipeDownHash, "tut.swipe_down");
}

void OnboardingManager::CompleteOnboarding() {
    onboardState = OnboardState::END;
    const Gestures g;
    g.FlipReady();
    g.FlipScene(false, false);
    g.Swipes(true, true, true);
    ShowPrompt(finishedHash, "tut.finished");
    StopGuideRoutines();
    GameData::OnboardingComplete();
    if (auto* analytics = game::services::AnalyticsManager::instance)
        analytics->IntroComplete();
    engine::core::LogInfo("onboarding complete");
    // Nothing reaches the guide after this; the finished prompt stays its two seconds.
    stepConnection.Disconnect();
    openingConnection.Disconnect();
    removal = Invoke([this] { DestroySelf(); }, removeDelay);
}

void OnboardingManager::ShowPrompt(const char* state, const char* key) {
    engine::core::LogInfo(std::string("onboarding prompt: ") + key);
    if (anims)
        anims->Show(state, key);
}

void OnboardingManager::HidePrompt() {
    if (anims && anims->shown())
        anims->Hide();
}

void OnboardingManager::StopGuideRoutines() {
    StopRoutine(firstFlipEndRoutine);
    StopRoutine(swipeDownRoutine);
    firstFlipEndRoutine = {};
    swipeDownRoutine = {};
}

}  // namespace game::ui::onboarding
