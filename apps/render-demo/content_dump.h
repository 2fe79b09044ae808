#pragma once
// Writes the generated render content to a folder as PNG files.

#include <string>

#include "game/coin_art/coin_face_generator.h"

/// The lettering of the demo's coin: the game's reference coin.
game::coin_art::CoinFaceDesign DemoCoinDesign();

/// Writes coin face maps of faceSize, wood maps of woodSize and the room's faces into out;
/// false when a file could not be written.
bool DumpContent(const std::string& out, int faceSize, int woodSize);
