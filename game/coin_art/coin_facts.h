#pragma once
// What a coin's generated body is made from: its real figures (millimetres and grams), its
// outline, hole, edge, metals and what its faces carry. The catalogue fills one per coin
// from the coin table; the art generators read nothing else.

#include <string>

namespace game::coin_art {

/// The coin's outline seen from a face.
enum class CoinOutline {
    ROUND,
    /// A regular polygon with straight sides; the diameter is across the corners.
    POLYGON,
    /// A polygon with an odd count of curved sides, each an arc centred on the opposite
    /// corner, so the coin has one width in every direction; the diameter is that width.
    REULEAUX,
    /// A round blank with notches cut into its rim at equal angles.
    SCALLOPED,
};

/// What runs around the coin's edge.
enum class CoinEdge {
    PLAIN,
    /// Grooves all the way round.
    REEDED,
    /// Reeded sections alternating with smooth ones.
    INTERRUPTED,
    /// Incuse lettering (over reeds when reeds is set).
    LETTERED,
    /// Fine rounded scallops, wider and deeper than reeds.
    SCALLOPED,
};

/// The generated relief's centrepiece of the heads face: shapes drawn for the game, each
/// chosen per country.
enum class CoinMotif { PORTRAIT, STAR, WREATH, LEAF, CROWN, BUILDING, WAVES, SUN, MOUNTAIN };

struct CoinFacts {
    std::string uniqueID;
    /// Millimetres and grams.
    float diameter = 24.26f;
    float thickness = 1.75f;
    float weight = 5.67f;
    CoinOutline outline = CoinOutline::ROUND;
    /// Corners of a POLYGON or REULEAUX outline, notches of a SCALLOPED one.
    int sides = 0;
    /// Diameter of the centre hole in millimetres; 0: no hole.
    float holeDiameter = 0.0f;
    CoinEdge edge = CoinEdge::PLAIN;
    /// Reeds (or scallops) around the whole edge; for INTERRUPTED, as if it ran all round.
    int reeds = 0;
    /// Milled sections of an INTERRUPTED edge.
    int sections = 0;
    /// The lettering of a LETTERED (or lettered INTERRUPTED) edge.
    std::string edgeText;
    /// Palette names of the metal (the core of a bimetallic coin) and of the ring around it
    /// (empty: one metal).
    std::string alloy = "cupronickel";
    std::string ringAlloy;
    /// Diameter of a bimetallic coin's core in millimetres.
    float coreDiameter = 0.0f;
    CoinMotif motif = CoinMotif::PORTRAIT;
    /// The country's name in its own script, the face value, and the year shown.
    std::string legend;
    std::string denomination;
    std::string year;
    /// The faces are turned half a turn against each other (coin alignment): the tails face
    /// reads upright when the coin is turned over top to bottom.
    bool turned = false;
    /// BCP-47 language of the legend, which picks its font ("ja", "zh", "ko", "hi", "ru", ...).
    std::string legendLanguage = "en";
};

}  // namespace game::coin_art
