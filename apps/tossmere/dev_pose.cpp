#include "apps/tossmere/dev_pose.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#if !defined(__EMSCRIPTEN__)
#include <thread>
#endif

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/rotation.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "game/content/coin_assets.h"
#include "game/content/coin_picker.h"
#include "game/flip/coin.h"
#include "game/flip/coin_scene_manager.h"
#include "game/state/game_data.h"

namespace apps::tossmere {
namespace {

using game::flip::Coin;
using game::flip::CoinSceneManager;

// The coin is let go this far above where it rests, so it settles onto the floor under
// gravity instead of starting inside it.
constexpr float DROP_HEIGHT = 0.002f;
// How long a coin set on its edge is let settle onto the floor before it is held still.
constexpr double SETTLE_SECONDS = 0.5;
#if !defined(__EMSCRIPTEN__)
// A headless frame's pause while the coin's look is being made.
constexpr auto LOOK_WAIT = std::chrono::milliseconds(50);
#endif
const glm::vec3 WORLD_UP{0.0f, 1.0f, 0.0f};
const glm::vec3 LOCAL_FACE{0.0f, 0.0f, 1.0f};

const char* PoseName(CoinPose pose) {
    switch (pose) {
        case CoinPose::HEADS:
            return "heads up";
        case CoinPose::TAILS:
            return "tails up";
        case CoinPose::EDGE:
            return "on its edge";
        case CoinPose::NONE:
            break;
    }
    return "as it lies";
}

// Whether the current coin is drawn with its own look in full detail (always, when looks are
// made in the frame instead of by the loader).
bool LookIsIn() {
    return !game::content::CoinAssets::made.looks ||
           game::content::CoinAssets::HasDetail(game::content::CoinPicker::GetCurCoinID());
}

float FloorHeight() {
    engine::scene::World* world = engine::scene::World::Current();
    engine::scene::Object* floor = world ? world->Find("Floor") : nullptr;
    return floor ? floor->transform().position().y : 0.0f;
}

// Sets the coin just above the floor in the pose, keeping its place and the way it is
// turned about the vertical; returns the pose's rotation.
glm::quat Place(Coin& coin, CoinPose pose, std::optional<glm::vec2> at) {
    engine::scene::Transform& body = coin.transform();
    const glm::vec3 scale = body.lossyScale();
    const float halfThickness = 0.5f * coin.referenceThickness * scale.z;
    const float radius = 0.5f * coin.referenceDiameter * std::max(scale.x, scale.y);
    const glm::quat current = coin.Rotation();
    // Lay it flat with its face along the vertical first: the heads face is the local face
    // unless the coin's model is turned round.
    const bool faceUp = glm::dot(current * LOCAL_FACE, WORLD_UP) > 0.0f;
    const glm::quat flat =
        engine::core::FromToRotation(current * LOCAL_FACE, faceUp ? WORLD_UP : -WORLD_UP) * current;
    glm::quat rotation = flat;
    float height = halfThickness;
    if (pose == CoinPose::HEADS || pose == CoinPose::TAILS) {
        const bool wantFaceUp = (pose == CoinPose::HEADS) != coin.isSideOverriden;
        // Turned over the way the coin's faces are struck, so the other face reads the same
        // way up to the camera as the first did: about the reading axis (local y) for faces
        // struck alike, about the axis across it (local x) for a coin whose reverse is
        // struck upside down.
        const glm::vec3 axis =
            coin.orientation ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
        if (faceUp != wantFaceUp)
            rotation = engine::core::AngleAxis(180.0f, flat * axis) * flat;
    } else {
        // A quarter turn about the coin's own x axis stands it up with a face toward the
        // side; its reading direction keeps the coin's turn about the vertical.
        rotation = engine::core::AngleAxis(-90.0f, flat * glm::vec3(1.0f, 0.0f, 0.0f)) * flat;
        height = radius;
    }
    glm::vec3 position = coin.Position();
    if (at) {
        position.x = at->x;
        position.z = at->y;
    }
    position.y = FloorHeight() + height + DROP_HEIGHT;
    body.SetPositionAndRotation(position, rotation);
    if (engine::physics::Rigidbody* rb = coin.rb) {
        rb->SetVelocity(glm::vec3(0.0f));
        rb->SetAngularVelocity(glm::vec3(0.0f));
        rb->SetPositionAndRotation(position, rotation);
        rb->WakeUp();
    }
    return rotation;
}

// Keeps the coin turned as posed while it settles onto the floor: only its height changes.
void Hold(Coin& coin, glm::quat rotation) {
    engine::physics::Rigidbody* rb = coin.rb;
    if (!rb)
        return;
    const glm::vec3 position = rb->position();
    rb->SetAngularVelocity(glm::vec3(0.0f));
    rb->SetVelocity(glm::vec3(0.0f, std::min(0.0f, rb->velocity().y), 0.0f));
    rb->SetPositionAndRotation(position, rotation);
    coin.transform().SetPositionAndRotation(position, rotation);
}

}  // namespace

CoinPose CoinPoseNamed(std::string_view word) {
    if (word == "heads")
        return CoinPose::HEADS;
    if (word == "tails")
        return CoinPose::TAILS;
    if (word == "edge")
        return CoinPose::EDGE;
    return CoinPose::NONE;
}

void InstallCoinPose(engine::app::App& app, const std::string& coinID, CoinPose pose,
                     bool holdClock, const glm::vec2* at) {
    using game::state::GameData;
    if (!coinID.empty()) {
        // Stored the way a chosen coin is, so whichever scene reads the preferences first
        // finds it; until the onboarding is complete the scene starts with the starting coin
        // instead, so that is set too.
        if (!GameData::preferencesRetrieved)
            GameData::RetrievePreferences();
        GameData::curCoinID = coinID;
        GameData::SaveCoin();
        GameData::SaveStartingCoin(coinID);
        engine::core::LogInfo("tossmere: developer coin " + coinID);
    }
    if (pose == CoinPose::NONE)
        return;
    // A coin on its edge is balanced on a line (on a corner, for a polygon): the smallest
    // tilt grows until it falls. It is held turned as posed while it settles, then held
    // still until the next flip.
    struct Posing {
        enum class Phase { WAITING, SETTLING, HELD, DONE } phase = Phase::WAITING;
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        double settledAt = 0.0;
    };
    auto posing = std::make_shared<Posing>();
    const std::optional<glm::vec2> place = at ? std::optional<glm::vec2>(*at) : std::nullopt;
    app.AddFrameHook([posing, coinID, pose, holdClock, place] {
        using Phase = Posing::Phase;
        if (posing->phase == Phase::DONE)
            return;
        CoinSceneManager* manager = CoinSceneManager::instance;
        Coin* coin = manager ? manager->CurrentCoin() : nullptr;
        if (!coin)
            return;
        const double now = engine::core::TimeDriver::FrameRealTime();
        switch (posing->phase) {
            case Phase::WAITING:
                if (!manager->isFlipReady || manager->isFlipping)
                    return;
                if (!LookIsIn()) {
#if !defined(__EMSCRIPTEN__)
                    // The look is made off the main thread in real time; a headless run's
                    // clock is virtual and would take its pictures before the look is in.
                    if (holdClock)
                        std::this_thread::sleep_for(LOOK_WAIT);
#else
                    (void)holdClock;  // a page's clock is real time
#endif
                    return;
                }
                posing->rotation = Place(*coin, pose, place);
                posing->settledAt = now + SETTLE_SECONDS;
                posing->phase = pose == CoinPose::EDGE ? Phase::SETTLING : Phase::DONE;
                engine::core::LogInfo(std::string("tossmere: developer pose, ") +
                                      (coinID.empty() ? std::string("the coin") : coinID) + " " +
                                      PoseName(pose));
                return;
            case Phase::SETTLING:
                Hold(*coin, posing->rotation);
                if (now >= posing->settledAt && coin->rb) {
                    coin->rb->SetKinematic(true);
                    posing->phase = Phase::HELD;
                }
                return;
            case Phase::HELD:
                if (manager->isFlipping || !manager->isFlipReady) {
                    if (coin->rb)
                        coin->rb->SetKinematic(false);
                    posing->phase = Phase::DONE;
                }
                return;
            case Phase::DONE:
                return;
        }
    });
}

}  // namespace apps::tossmere
