#pragma once
// One coin of the catalogue, as authored. Outside the catalogue a coin is named by its
// uniqueID; an index into the list is valid within one run only.

#include <string>

#include "game/coin_art/coin_facts.h"

namespace game::content {

/// A catalogue entry.
struct CoinInfo {
    /// Localization keys of the name and subtitle.
    std::string name;
    std::string subtitle;
    /// Template of the coin body (model, collider, rigid body, Coin); empty: no body.
    std::string coinAsset;
    std::string year;
    std::string country;
    std::string composition;
    /// Grams and millimetres.
    float weight = 0.0f;
    float diameter = 0.0f;
    float thickness = 0.0f;
    std::string yearRange;
    std::string ruler;
    /// The faces are turned half a turn against each other.
    bool orientation = false;
    std::string uniqueID;
    bool specialShape = false;
    int introSeq = 0;

    /// What the coin's body is generated from: its figures, outline, edge, metals and faces.
    coin_art::CoinFacts body;
    /// The figures the table estimated rather than took from a source (";"-separated column
    /// names such as "thickness;reeds"), and the source of the rest.
    std::string estimated;
    std::string source;
};

}  // namespace game::content
