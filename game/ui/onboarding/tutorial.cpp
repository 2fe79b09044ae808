/*
 * Leads a new player through the opening, the first flip and the privacy policy as a fixed chain
 * of steps. Tutorial holds the current step, and its NextStep does the work due when that step
 * ends. TutorialTrigger decides when: it turns flip and graphics signals, animation events and the
 * accepted policy into NextStep calls. The two meet through Tutorial::instance, which is cleared
 * as soon as the tutorial is over, so later signals find nothing to advance. Signals that repeat
 * with each flip are checked against the current step first.
 */
#include "game/ui/onboarding/tutorial.h"

#include "engine/anim/animator.h"
#include "engine/anim/element_bindings.h"
#include "engine/core/log.h"
#include "engine/core/rotation.h"
#include "engine/routine/waits.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/flip/coin_camera.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/flip_events.h"
#include "game/flip/flip_watch.h"
#include "game/flip/intro_camera_tracker.h"
#include "game/graphics/graphics_events.h"
#include "game/localization/localization_manager.h"
#include "game/state/game_data.h"
#include "game/ui/menus/flip_result.h"
#include "game/ui/menus/menu_controller.h"
#include "game/ui/widgets/interface_animation.h"
#include "game/ui/widgets/interface_canvas.h"
#include "game/ui/widgets/safe_area.h"

namespace game::ui::onboarding {

namespace {

using engine::ui::Image;
using engine::ui::Label;
using game::flip::CameraState;
using game::flip::CoinCamera;
using game::flip::CoinSceneManager;
using game::state::GameData;
using game::ui::widgets::InterfaceCanvas;

// The swipe hint: three bars over the coin lit one after another, bottom to top.
constexpr float HINT_BOTTOM = 700.0f;
constexpr float HINT_GAP = 90.0f;
constexpr glm::vec2 HINT_BAR{170.0f, 26.0f};
// The other-ways note: under the top bar, clear of the prompt at the bottom.
constexpr float NOTE_TOP = 330.0f;
constexpr glm::vec2 NOTE_SIZE{920.0f, 170.0f};
constexpr float NOTE_TEXT = 44.0f;

// Without a localization manager the key itself becomes the text.
std::string Localized(const std::string& key) {
    if (auto* localization = localization::LocalizationManager::instance)
        return localization->GetLocalizedValue(key);
    return key;
}

// The flip scene may be flipped again, unless the player is elsewhere (the coin view, a
// flip in the air), where the scene's own steps make it ready later.
void ReadyToFlip() {
    CoinSceneManager* scene = CoinSceneManager::instance;
    if (scene && scene->curState == game::flip::GameState::FLIP && !scene->isFlipping)
        scene->isFlipReady = true;
}

}  // namespace

const char* TutStepName(TutStep step) {
    switch (step) {
        case TutStep::GRAPHICSDETECT: return "GRAPHICSDETECT";
        case TutStep::CAMINTRO: return "CAMINTRO";
        case TutStep::SWIPEINSTRUX: return "SWIPEINSTRUX";
        case TutStep::INITFLIP: return "INITFLIP";
        case TutStep::OTHERWAYS: return "OTHERWAYS";
        case TutStep::TERMS: return "TERMS";
        case TutStep::ENDTUT: return "ENDTUT";
    }
    return "UNKNOWN";
}

void Tutorial::Awake() {
    curStep = TutStep::GRAPHICSDETECT;
}

// The order matters for a new player: the camera's tracker is looked up and tied to the path
// first, because PlaceCameraAtIntroStart moves that tracker. A returning player gets no elements
// at all.
void Tutorial::Start() {
    // A returning player has had the opening already.
    if (GameData::onboardingComplete != 0) {
        if (engine::scene::Object* path = introPath.Get())
            engine::scene::Destroy(path);
        // Gone at once for the triggers; the object goes at the frame's end.
        instance = nullptr;
        engine::scene::Destroy(&gameObject());
        return;
    }
    if (CoinCamera* camera = CoinCamera::instance) {
        introCamTracker = camera->introTarget.Get();
        if (engine::scene::Object* tracker = introCamTracker.Get()) {
            if (auto* follow = tracker->GetComponent<game::flip::IntroCameraTracker>())
                follow->target = introPath.Get();
        }
    }
    PlaceCameraAtIntroStart();
    BuildElements();
}

void Tutorial::PlaceCameraAtIntroStart() {
    // Until the glide starts the camera holds still (the policy's window and the graphics
    // measurement come first); it holds the glide's first view, not wherever it was made.
    CoinCamera* camera = CoinCamera::instance;
    engine::scene::Object* path = introPath.Get();
    auto* animator = path ? path->GetComponent<engine::anim::Animator>() : nullptr;
    if (!camera || !animator)
        return;
    // Playing the glide and advancing it by zero puts the path on its first pose, which is read
    // below. Idle then keeps the glide from running on before its step.
    animator->Play("CamIntro");
    animator->Advance(0.0f);
    animator->Play("Idle");
    const glm::vec3 start = path->transform().position();
    if (engine::scene::Object* tracker = introCamTracker.Get())
        tracker->transform().SetPosition(start);
    // BeginIntro is called here only to prepare the view, so the state is saved first and put back
    // at the end. The glide proper begins when GRAPHICSDETECT ends.
    const CameraState state = camera->camState;
    camera->BeginIntro();
    // Steps back from the start point against the camera's heading: with an angle of 0 and a
    // distance of 5, the camera stands 5 units behind it along FORWARD.
    glm::vec3 position = start - engine::core::TurnAboutVertical(engine::core::FORWARD,
                                                                 camera->currentRotationAngle) *
                                     camera->currentDistance;
    // The camera keeps its own height, so the true distance can exceed currentDistance: 4 units
    // across and 3 up make 5. The rotation is worked out afterwards, from the final position, so
    // that the start point stays in the middle of the view.
    position.y = camera->transform().position().y;
    camera->transform().SetPosition(position);
    camera->transform().SetRotation(engine::core::LookRotation(start - position));
    camera->camState = state;
}

void Tutorial::OnDestroy() {
    // Also covers a tutorial that is destroyed before its last step. After a finished one the
    // elements are gone already, and this second call finds null roots.
    DestroyElements();
    // Only this object's own registration is withdrawn; another instance that has taken the place
    // stays.
    if (instance == this)
        instance = nullptr;
}

void Tutorial::BuildElements() {
    InterfaceCanvas* canvas = InterfaceCanvas::instance;
    // Without a canvas both roots stay null and neither animator gets a controller; the steps
    // still run, just without pictures.
    if (!canvas)
        return;
    engine::ui::Element& hint = canvas->Canvas().Root().Add<widgets::SafeArea>("SwipeInstruction");
    hint.SetBlocksRaycasts(false);
    // No method here raises this alpha again; the hint can appear only through the animator bound
    // to it below.
    hint.SetAlpha(0.0f);
    swipeAnimRoot = &hint;
    const char* bars[] = {"low", "mid", "high"};
    for (int i = 0; i < 3; ++i) {
        Image& bar = hint.Add<Image>(std::string("SwipeInstruction.") + bars[i]);
        bar.SetAnchor({0.5f, 0.0f});
        bar.SetPivot({0.5f, 0.5f});
        // Each bar a little narrower than the one below: a point upward.
        const float shrink = 1.0f - 0.22f * static_cast<float>(i);
        // The widths come to 170, 132.6 and 95.2 units (factors 1, 0.78 and 0.56), and the centres
        // lie at heights 700, 790 and 880.
        bar.SetSize({HINT_BAR.x * shrink, HINT_BAR.y});
        bar.SetPosition({0.0f, HINT_BOTTOM + HINT_GAP * static_cast<float>(i)});
        bar.SetColor({1.0f, 1.0f, 1.0f, 0.85f});
        bar.SetCornerRadius(HINT_BAR.y * 0.5f);
        bar.SetBlocksRaycasts(false);
        // The animation data addresses the bars as "low/", "mid/" and "high/", so these names must
        // change together with the data.
        engine::anim::BindElement(swipeAnim, std::string(bars[i]) + "/", bar);
    }
    engine::anim::BindElement(swipeAnim, "", hint);
    swipeAnim.SetOwnerName("the swipe instruction");
    const auto swipeController = widgets::InterfaceController("tutorial_swipe.json");
    // If the controller does not fit, the hint is never played, but the player is not stuck: the
    // first launch ends SWIPEINSTRUX anyway.
    if (widgets::ControllerFits(*swipeController, "Tutorial", {"Hidden", "SwipeAnim"}, {})) {
        swipeAnim.SetController(swipeController);
        swipeAnim.StartAutoAdvance();
    }

    engine::ui::Element& noteArea = canvas->Canvas().Root().Add<widgets::SafeArea>("OtherWays");
    noteArea.SetBlocksRaycasts(false);
    noteArea.SetAlpha(0.0f);
    otherWaysRoot = &noteArea;
    Image& note = noteArea.Add<Image>("OtherWaysPlate");
    note.SetAnchor({0.5f, 1.0f});
    note.SetPivot({0.5f, 0.5f});
    // Measured down from the top edge, hence the minus sign. With its pivot in the middle, the 170
    // unit high plate covers 245 to 415 units below the top.
    note.SetPosition({0.0f, -NOTE_TOP});
    note.SetSize(NOTE_SIZE);
    note.SetColor({0.05f, 0.05f, 0.07f, 0.55f});
    note.SetCornerRadius(48.0f);
    note.SetBlocksRaycasts(false);
    Label& text = note.Add<Label>(canvas->Text(), "OtherWaysText");
    text.SetAnchor({0.5f, 0.5f});
    text.SetSize(NOTE_SIZE - glm::vec2(80.0f, 30.0f));
    engine::ui::TextStyle style;
    style.size = NOTE_TEXT;
    text.SetStyle(style);
    text.SetText(Localized("tut.other_ways"));
    text.SetBlocksRaycasts(false);
    engine::anim::BindElement(otherWays, "", noteArea);
    otherWays.SetOwnerName("the other ways to flip");
    const auto noteController = widgets::InterfaceController("tutorial_other_ways.json");
    // Without a fitting controller OtherWaysRoutine ends the step itself.
    if (widgets::ControllerFits(*noteController, "Tutorial", {"Hidden", "OtherWaysAnim"}, {})) {
        otherWays.SetController(noteController);
        otherWays.StartAutoAdvance();
    }
}

void Tutorial::DestroyElements() {
    // The animators are stopped and emptied before their elements go, since the bindings point at
    // those elements. Setting the roots to null at the end makes a repeated call harmless.
    swipeAnim.StopAutoAdvance();
    otherWays.StopAutoAdvance();
    swipeAnim.SetController(nullptr);
    otherWays.SetController(nullptr);
    if (InterfaceCanvas* canvas = InterfaceCanvas::instance) {
        if (swipeAnimRoot)
            canvas->Canvas().Root().Destroy(*swipeAnimRoot);
        if (otherWaysRoot)
            canvas->Canvas().Root().Destroy(*otherWaysRoot);
    }
    swipeAnimRoot = nullptr;
    otherWaysRoot = nullptr;
}

// Ends the current step whatever it is; callers that mean a particular step must check curStep
// first. Each case below is named after the step that has just ended, so the work that opens the
// following step stands there too.
void Tutorial::NextStep() {
    const TutStep ended = curStep;
    // Relies on the enum's values being consecutive and in playing order: SWIPEINSTRUX becomes
    // INITFLIP. The step moves on before the switch, so a routine started there already sees the
    // new one. ENDTUT stays put, and further calls only write the log line.
    if (curStep != TutStep::ENDTUT)
        curStep = static_cast<TutStep>(static_cast<int>(curStep) + 1);
    engine::core::LogInfo(std::string("tutorial: ") + TutStepName(ended) + " ends");
    switch (ended) {
        case TutStep::GRAPHICSDETECT:
            if (CoinCamera* camera = CoinCamera::instance)
                camera->BeginIntro();
            // The glide starts from where the path starts, not from where the tracker was.
            if (engine::scene::Object* path = introPath.Get()) {
                if (auto* animator = path->GetComponent<engine::anim::Animator>()) {
                    // PlaceCameraAtIntroStart left the animator on Idle, so the glide is started
                    // afresh. The zero advance moves the path to its first pose before the tracker
                    // copies the position.
                    animator->Play("CamIntro");
                    animator->Advance(0.0f);
                }
                if (engine::scene::Object* tracker = introCamTracker.Get())
                    tracker->transform().SetPosition(path->transform().position());
            }
            break;
        case TutStep::CAMINTRO:
            // In TutorialTrigger only a "next" animation event can end CAMINTRO, so flipping is
            // opened here once the glide reports its end.
            SceneReadyToFlip();
            if (CoinCamera* camera = CoinCamera::instance) {
                camera->EndIntro();
                // A flip during the glide has taken the camera over already.
                if (camera->camState == CameraState::INTRO)
                    camera->camState = CameraState::BEGIN;
            }
            if (swipeAnim.currentState() != "") {
                swipeAnim.Play("SwipeAnim");
                swipeAnim.Advance(0.0f);
            }
            break;
        case TutStep::SWIPEINSTRUX:
            if (swipeAnim.currentState() != "") {
                // Also cuts off whatever events SwipeAnim has left. Listen does not check the
                // step, so a late "next" from the hint would end INITFLIP before the first result.
                swipeAnim.Play("Hidden");
                swipeAnim.Advance(0.0f);
            }
            if (swipeAnimRoot)
                swipeAnimRoot->SetVisible(false);
            break;
        case TutStep::INITFLIP:
            // curStep is already OTHERWAYS here, so CutOtherWaysShort can act during the routine's
            // waits and not just while the note plays.
            StartRoutine(OtherWaysRoutine());
            break;
        case TutStep::OTHERWAYS:
            // Asked only while it is not accepted: a player who accepted it at the start
            // is not asked twice.
            if (GameData::termsAccepted != 1) {
                // With the policy already accepted no window opens; curStep is TERMS by now, and
                // the trigger's next Update ends it.
                if (auto* menu = game::ui::menus::MenuController::instance)
                    menu->OpenPrivacyPolicyWindow();
            }
            break;
        case TutStep::TERMS: {
            SceneReadyToFlip();
            if (CoinSceneManager* scene = CoinSceneManager::instance) {
                if (auto* watch = scene->GetComponent<game::flip::FlipWatch>()) {
                    // One number scales all three axes, and the wind keeps this size for later
                    // flips, as nothing here sets it back.
                    if (engine::scene::Object* wind = watch->windPFX.Get())
                        wind->transform().SetLocalScale(glm::vec3(windScaleAfter));
                }
            }
            // The elements go now rather than with the object, which lives on until the end of the
            // frame.
            DestroyElements();
            if (engine::scene::Object* path = introPath.Get())
                engine::scene::Destroy(path);
            if (engine::scene::Object* tracker = introCamTracker.Get())
                engine::scene::Destroy(tracker);
            // Gone at once for the triggers; the object goes at the frame's end.
            instance = nullptr;
            engine::scene::Destroy(&gameObject());
            break;
        }
        case TutStep::ENDTUT:
            break;
    }
}

void Tutorial::SceneReadyToFlip() {
    ReadyToFlip();
}

// Clears the first result off the screen, then brings in the note about other ways to flip. The
// two waits add up: the note starts hideResultDelay plus otherWaysDelay after the result was
// shown. From there a "next" event in the note's animation ends the step.
engine::routine::Routine Tutorial::OtherWaysRoutine() {
    co_await engine::routine::Seconds{hideResultDelay};
    if (auto* result = game::ui::menus::FlipResult::instance)
        result->Hide();
    co_await engine::routine::Seconds{otherWaysDelay};
    if (otherWays.currentState() != "") {
        otherWays.Play("OtherWaysAnim");
        otherWays.Advance(0.0f);
    } else {
        // Without the note's animation nothing would end this step.
        NextStep();
    }
}

void Tutorial::CutOtherWaysShort() {
    // The trigger calls this for each change to a view other than the flip view, so outside this
    // one step it must do nothing.
    if (curStep != TutStep::OTHERWAYS)
        return;
    // The note belongs to the flip view: over the coin view or a page it would cover their
    // buttons. The step ends as if the note had played.
    StopAllRoutines();
    if (otherWays.currentState() != "") {
        // Leaving OtherWaysAnim also drops its remaining events; a "next" still to come would end
        // TERMS without an accepted policy.
        otherWays.Play("Hidden");
        otherWays.Advance(0.0f);
    }
    if (otherWaysRoot)
        otherWaysRoot->SetVisible(false);
    NextStep();
}

// [SECTION] The trigger

void TutorialTrigger::Awake() {
    // The opening counts only while its own step is current, so a repeated signal cannot push a
    // later step on.
    connections.push_back(game::graphics::GraphicsEvents().openingEnded.Connect([this] {
        if (Tutorial::instance && Tutorial::instance->curStep == TutStep::GRAPHICSDETECT)
            NextStep();
    }));
    // A player who flips before the hint has finished has understood it.
    connections.push_back(game::flip::FlipEvents().launched.Connect([this] {
        if (Tutorial::instance && Tutorial::instance->curStep == TutStep::SWIPEINSTRUX)
            NextStep();
    }));
    // Each flip shows a result, but only the one that arrives during INITFLIP counts; those of
    // later flips are ignored.
    connections.push_back(game::flip::FlipEvents().resultShown.Connect([this](bool) {
        if (Tutorial::instance && Tutorial::instance->curStep == TutStep::INITFLIP)
            NextStep();
    }));
    connections.push_back(game::flip::FlipEvents().viewChanged.Connect(
        [](game::flip::GameState, game::flip::GameState to) {
            // No step check is needed here, as CutOtherWaysShort makes its own.
            if (to != game::flip::GameState::FLIP && Tutorial::instance)
                Tutorial::instance->CutOtherWaysShort();
        }));
    // The animators are connected once, here, so the tutorial must have registered its instance by
    // now. Otherwise no "next" is ever heard, and CAMINTRO, for one, could not end.
    if (Tutorial* tutorial = Tutorial::instance) {
        Listen(tutorial->SwipeAnim());
        Listen(tutorial->OtherWays());
        if (engine::scene::Object* path = tutorial->introPath.Get()) {
            if (auto* animator = path->GetComponent<engine::anim::Animator>())
                Listen(*animator);
        }
    }
}

void TutorialTrigger::Listen(engine::anim::AnimationPlayer& player) {
    // A "next" is passed on without looking at the step, so each one in the animation data ends
    // exactly one step, whichever is current. Event names other than these two are ignored.
    connections.push_back(player.eventFired.Connect([this](const std::string& event) {
        if (event == "next")
            NextStep();
        else if (event == "wind")
            TriggerWind();
    }));
}

// Polls the stored answer each frame, so it makes no difference whether the policy was accepted
// before or during the step. Ending TERMS clears the instance, and the test then fails from the
// next frame on.
void TutorialTrigger::Update() {
    // The policy's window, opened by the tutorial or still open from the start, ends its
    // step when the player accepts it.
    if (Tutorial::instance && Tutorial::instance->curStep == TutStep::TERMS &&
        GameData::termsAccepted == 1)
        NextStep();
}

void TutorialTrigger::OnDestroy() {
    // The handlers capture this object, while the flip and graphics signals do not belong to it
    // and may fire after it is gone.
    for (engine::core::Connection& c : connections)
        c.Disconnect();
    connections.clear();
}

void TutorialTrigger::NextStep() {
    // Events can still arrive after the tutorial has ended; with no instance they are dropped.
    if (Tutorial* tutorial = Tutorial::instance)
        tutorial->NextStep();
}

void TutorialTrigger::TriggerWind() {
    CoinSceneManager* scene = CoinSceneManager::instance;
    // The wind belongs to the flip scene's watch, so without a scene or a watch the event passes
    // without effect.
    auto* watch = scene ? scene->GetComponent<game::flip::FlipWatch>() : nullptr;
    if (!watch)
        return;
    if (engine::scene::Object* wind = watch->windPFX.Get()) {
        wind->SetActive(true);
        // Counts each trigger, even when the effect was already active.
        ++watch->windPFXPlays;
    }
}

}  // namespace game::ui::onboarding
