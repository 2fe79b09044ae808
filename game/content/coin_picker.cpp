#include "game/content/coin_picker.h"

#include <memory>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/rotation.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/routine/waits.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "game/content/asset_load_manager.h"
#include "game/content/coin_assets.h"
#include "game/content/content_events.h"
#include "game/flip/camera_tracker.h"
#include "game/flip/coin.h"
#include "game/flip/coin_audio.h"
#include "game/flip/coin_camera.h"
#include "game/flip/coin_scene_manager.h"
#include "game/flip/flip_events.h"
#include "game/state/game_data.h"
#include "game/state/save_data_manager.h"

namespace game::content {

using game::flip::Coin;
using game::flip::CoinSceneManager;
using game::state::GameData;

namespace {

// Angular damping of a coin in play and of one spun in the coin view.
constexpr float playAngularDamping = 0.05f;
constexpr float inspectAngularDamping = 1.5f;

// Coin loads in flight. The menus' touch blocker is one switch for all of them: it goes on
// with the first and off with the last, so a second choice made while the first loads does
// not let touches through when the first one lands.
int loadsInFlight = 0;

// Holds the blocker for as long as it lives. It lives in the load routine's frame, so the
// release is announced on every way out of a load: its end, a failure, and the routine being
// stopped with its owner mid-wait.
class BlockerHold {
  public:
    BlockerHold() {
        if (loadsInFlight++ == 0)
            ContentEvents().coinLoading.Emit(true);
    }
    ~BlockerHold() { Release(); }
    BlockerHold(const BlockerHold&) = delete;
    BlockerHold& operator=(const BlockerHold&) = delete;
    void Release() {
        if (!held)
            return;
        held = false;
        if (--loadsInFlight == 0)
            ContentEvents().coinLoading.Emit(false);
    }

  private:
    bool held = true;
};

}  // namespace

std::string CoinPicker::GetCurCoinID() {
    if (instance && instance->curCoinIndex >= 0 &&
        instance->curCoinIndex < static_cast<int>(instance->coinInfos.size()))
        return instance->coinInfos[static_cast<std::size_t>(instance->curCoinIndex)].uniqueID;
    const std::string& id = GameData::curCoinID;
    return id.empty() ? std::string(referenceCoinID) : id;
}

void CoinPicker::Awake() {
    engine::scene::DontDestroyOnLoad(&gameObject());
    curCoinIndex = GameData::curCoinIndex;
    if (curCoinIndex < 0 || curCoinIndex >= static_cast<int>(coinInfos.size())) {
        curCoinIndex = GameData::curCoinIndex = 0;
        GameData::SaveCoin();
    }
    // The flip core and the save file ask the catalogue which coin is which.
    auto& hooks = game::flip::FlipHooks();
    hooks.coinIndexOf.Install(this, [this](const std::string& id) { return IndexOf(id); });
    hooks.changeCoin.Install(this, [this](int id, bool init) {
        ChangeCoin(id, init);
        if (!init)
            curCoinIndex = id;
        return true;
    });
    sceneStarting = game::flip::FlipEvents().sceneStarting.Connect([this] { CoinSceneStart(); });
    game::state::SaveDataManager::currentCoinID = [] { return GetCurCoinID(); };
    engine::core::LogInfo("CoinPicker initialized");
}

void CoinPicker::OnDestroy() {
    game::flip::FlipHooks().coinIndexOf.Uninstall(this);
    game::flip::FlipHooks().changeCoin.Uninstall(this);
    if (instance == this)
        game::state::SaveDataManager::currentCoinID = nullptr;
}

void CoinPicker::ChangeCoin(int id, bool init) {
    if (id < 0 || id >= static_cast<int>(coinInfos.size()) ||
        coinInfos[static_cast<std::size_t>(id)].coinAsset.empty())
        id = 0;
    if (coinInfos.empty()) {
        engine::core::LogError("ChangeCoin: the coin catalogue is empty");
        return;
    }
    ++loadsStarted;
    StartRoutine(WaitForAssetLoad(id, init));
}

void CoinPicker::NextCoin() {
    const int count = static_cast<int>(coinInfos.size());
    curCoinIndex = count > 0 ? (curCoinIndex + 1) % count : 0;
    ChangeCoin(curCoinIndex, false);
}

void CoinPicker::PrevCoin() {
    const int count = static_cast<int>(coinInfos.size());
    curCoinIndex = count > 0 ? (curCoinIndex - 1 + count) % count : 0;
    ChangeCoin(curCoinIndex, false);
}

int CoinPicker::IndexOf(const std::string& uniqueID) const {
    for (std::size_t i = 0; i < coinInfos.size(); ++i) {
        if (coinInfos[i].uniqueID == uniqueID)
            return static_cast<int>(i);
    }
    engine::core::LogInfo("DID NOT FIND: " + uniqueID);
    return -1;
}

void CoinPicker::LoadAllCoinsInBackground() {
    AssetLoadManager* loader = AssetLoadManager::instance;
    if (!loader)
        return;
    const int count = static_cast<int>(coinInfos.size());
    const int current = GameData::curCoinIndex;
    for (int i = current + 1; i < count; ++i) {
        if (!coinInfos[static_cast<std::size_t>(i)].coinAsset.empty())
            loader->AddAsset(coinInfos[static_cast<std::size_t>(i)].coinAsset);
    }
    for (int i = std::min(current - 1, count - 1); i >= 0; --i) {
        if (!coinInfos[static_cast<std::size_t>(i)].coinAsset.empty())
            loader->AddAsset(coinInfos[static_cast<std::size_t>(i)].coinAsset);
    }
}

void CoinPicker::CoinSceneStart() {
    coinsOwned = static_cast<int>(coinInfos.size());
}

engine::routine::Routine CoinPicker::WaitForAssetLoad(int id, bool init) {
    BlockerHold blocker;
    const std::string reference = coinInfos[static_cast<std::size_t>(id)].coinAsset;
    AssetLoadManager* loader = AssetLoadManager::instance;
    if (loader && init) {
        // The first coin of a flip scene is flippable at once: its physics body needs no
        // load. Its look and sounds follow when their load completes (the renderer keeps the
        // look it has until then).
        loader->priorityAssetIsloading = true;
        const std::string uniqueID = coinInfos[static_cast<std::size_t>(id)].uniqueID;
        const coin_art::CoinFacts facts = coinInfos[static_cast<std::size_t>(id)].body;
        loader->LoadPriority(reference, [uniqueID, facts, reference](engine::assets::LoadStatus result) {
            if (result != engine::assets::LoadStatus::SUCCEEDED)
                engine::core::LogError("coin load (" + reference + ") status: " +
                                       engine::assets::LoadStatusName(result));
            else if (GetCurCoinID() == uniqueID && game::flip::CoinAudio::instance &&
                     CoinAssets::made.sounds)
                game::flip::CoinAudio::instance->UseSoundsOf(CoinAssets::SoundShape(facts));
            if (AssetLoadManager::instance)
                AssetLoadManager::instance->PriorityAssetLoaded();
        });
        co_await engine::routine::EndOfFrame{};
        blocker.Release();
        CoinLoadCompleted(id, init);
        co_return;
    }
    if (loader) {
        loader->priorityAssetIsloading = true;
        // Shared with the completion, which may outlive this routine.
        auto status = std::make_shared<std::optional<engine::assets::LoadStatus>>();
        loader->LoadPriority(reference,
                             [status](engine::assets::LoadStatus result) { *status = result; });
        // The completion arrives in the loader's update; this wait ends later in the same
        // frame, so the new body is on screen in the frame its load completes.
        if (status->has_value())
            co_await engine::routine::EndOfFrame{};  // already loaded: the swap keeps its frame
        else {
            // The wait holds a plain pointer: GCC 12 destroys a co_await operand's lambda
            // twice, which a captured shared_ptr does not survive (AddressSanitizer caught
            // it); the routine's own `status` keeps the value alive for the whole wait.
            const std::optional<engine::assets::LoadStatus>* result = status.get();
            // A loader torn down mid-load drops its jobs, completions and all: the wait
            // ends with it instead of holding the blocker for good.
            co_await engine::routine::Until{[result, loader] {
                return result->has_value() || AssetLoadManager::instance != loader;
            }};
        }
        if (!status->has_value()) {
            engine::core::LogError("coin load (" + reference +
                                   ") status: the loader went away before it finished; the "
                                   "body on screen stays");
            co_return;
        }
        if (**status != engine::assets::LoadStatus::SUCCEEDED)
            engine::core::LogError("coin load (" + reference + ") status: " +
                                   engine::assets::LoadStatusName(**status));
    } else {
        // No loader (a scene built on its own): the body is made from its template.
        co_await engine::routine::EndOfFrame{};
    }
    blocker.Release();
    CoinLoadCompleted(id, init);
    if (AssetLoadManager::instance)
        AssetLoadManager::instance->PriorityAssetLoaded();
}

void CoinPicker::CoinLoadCompleted(int id, bool init) {
    CoinSceneManager* controller = CoinSceneManager::instance;
    // A body that arrives after the user left the coin view is dropped, and the choice with
    // it: the coin on screen stays the current one, so its flips are counted for it.
    if (!init && (!controller || controller->curState != game::flip::GameState::COIN)) {
        engine::core::LogInfo("coin load (" + coinInfos[static_cast<std::size_t>(id)].uniqueID +
                              ") came after the coin view closed; the coin on screen stays");
        curCoinIndex = GameData::curCoinIndex;
        return;
    }
    const CoinInfo& info = coinInfos[static_cast<std::size_t>(id)];
    curCoinIndex = id;
    GameData::curCoinID = info.uniqueID;

    engine::scene::Object* oldBody = controller ? controller->flipObject.Get() : nullptr;
    Coin* oldCoin = oldBody ? oldBody->GetComponent<Coin>() : nullptr;
    const glm::vec3 position = oldCoin   ? oldCoin->Position()
                               : oldBody ? oldBody->transform().position()
                                         : glm::vec3(0.0f);
    const glm::quat rotation = oldCoin   ? oldCoin->Rotation()
                               : oldBody ? oldBody->transform().rotation()
                                         : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    engine::core::LogInfo("coin loaded: " + std::to_string(id));

    engine::scene::Object* newBody = engine::scene::Templates::Instantiate(info.coinAsset);
    if (!newBody) {
        engine::core::LogError("coin " + info.uniqueID + ": the body template \"" + info.coinAsset +
                               "\" made nothing; the old body stays");
        return;
    }
    newBody->transform().SetPositionAndRotation(position, rotation);
    Coin* coin = newBody->GetComponent<Coin>();

    if (auto* camera = game::flip::CoinCamera::instance) {
        camera->coin = newBody;
        camera->GetAdjustedDistance();
    }
    if (controller)
        controller->flipObject = newBody;
    if (auto* tracker = game::flip::CameraTracker::instance)
        tracker->target = newBody;

    if (coin) {
        if (coin->basicCollider)
            coin->basicCollider->SetEnabled(false);
        if (coin->rb) {
            coin->rb->SetPositionAndRotation(position, rotation);
            coin->rb->SetUseGravity(false);
        }
        if (oldCoin) {
            coin->savedPosition = oldCoin->savedPosition;
            coin->savedRot = oldCoin->savedRot;
            coin->headsUp = oldCoin->headsUp;
        }
        coin->UpdateSideOverride(GameData::curCoinID);
        coin->orientation = info.orientation;
    }
    // The coin's own sounds, made by its load; a run that makes no sounds keeps the set it has.
    if (game::flip::CoinAudio::instance && CoinAssets::made.sounds)
        game::flip::CoinAudio::instance->UseSoundsOf(CoinAssets::SoundShape(info.body));
    // Larger coins sound lower: a body of scale 1 plays at pitch 1.
    if (game::flip::CoinAudio::instance) {
        const float s = newBody->transform().localScale().x;
        game::flip::CoinAudio::instance->SetPitch(2.0f - (s + 1.4f) / 2.4f);
    }
    if (oldBody && oldBody != newBody)
        engine::scene::Destroy(oldBody);

    if (coin) {
        if (init) {
            const glm::vec3 startPos = controller ? controller->startPosition : position;
            const glm::quat startRot = controller ? controller->startRotation : rotation;
            if (coin->basicCollider)
                coin->basicCollider->SetEnabled(true);
            if (coin->rb) {
                coin->rb->SetUseGravity(true);
                coin->rb->SetAngularDrag(playAngularDamping);
                coin->rb->SetAngularVelocity(glm::vec3(0.0f));
                coin->rb->SetVelocity(glm::vec3(0.0f));
                coin->rb->SetPositionAndRotation(startPos, startRot);
            }
            newBody->transform().SetPositionAndRotation(startPos, startRot);
        } else {
            if (coin->rb) {
                coin->rb->SetAngularVelocity(glm::vec3(0.0f));
                coin->rb->SetAngularDrag(inspectAngularDamping);
            }
            glm::vec3 euler = engine::core::EulerFromQuat(coin->savedRot);
            if (!coin->headsUp)
                euler.x += 180.0f;
            const glm::quat turned = engine::core::QuatFromEuler(euler);
            if (coin->rb)
                coin->rb->SetPositionAndRotation(coin->rb->position(), turned);
            newBody->transform().SetRotation(turned);
            coin->SelectFlick(defaultSide);
        }
    }
    if (init && controller)
        controller->InitCoinLoaded();

    ContentEvents().coinChanged.Emit(curCoinIndex, info.uniqueID);
    GameData::curCoinIndex = curCoinIndex;
    GameData::SaveCoin();
    ++handOvers;
}

}  // namespace game::content
