#pragma once
// The coin catalogue and the current coin. It lives across scene loads; it loads the body of
// the coin that becomes current and swaps it in for the body on screen, keeping its motion,
// and queues the other bodies for background loading.

#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/routine/routine.h"
#include "engine/scene/single_instance.h"
#include "game/content/coin_info.h"
#include "game/state/game_data.h"

namespace game::content {

/// The coin catalogue.
class CoinPicker : public engine::scene::SingleInstance<CoinPicker> {
  public:
    /// The identifier of the reference coin, the current coin until one is chosen.
    static constexpr const char* referenceCoinID = state::GameData::referenceCoinID;


    /// The ordered catalogue; a coin's position is its index.
    std::vector<CoinInfo> coinInfos;
    /// Index of the current coin.
    int curCoinIndex = 0;
    /// The face a newly chosen coin turns toward the camera in the coin view: true heads.
    bool defaultSide = false;
    /// Loads started and hand-overs applied since wake.
    int loadsStarted = 0;
    int handOvers = 0;

    /// The current coin's unique identifier: the catalogue entry at curCoinIndex when there
    /// is a catalogue, else GameData::curCoinID when set, else the reference coin's.
    static std::string GetCurCoinID();

    /// Makes coin id current and loads its body (init: the first coin of a flip scene).
    void ChangeCoin(int id, bool init);
    void NextCoin();
    void PrevCoin();
    /// Index of the first entry with that uniqueID; -1 (and "DID NOT FIND: " + id) if none.
    int IndexOf(const std::string& uniqueID) const;
    /// Queues the other coins' bodies for background loading, nearest forward first.
    void LoadAllCoinsInBackground();
    /// The flip scene started: the statistics know how many coins are owned.
    void CoinSceneStart();
    /// Coins owned, as the statistics page shows it (every coin of the catalogue).
    int coinsOwned = 0;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    engine::core::Connection sceneStarting;
    engine::routine::Routine WaitForAssetLoad(int id, bool init);
    void CoinLoadCompleted(int id, bool init);
};

}  // namespace game::content
