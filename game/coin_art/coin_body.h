#pragma once
// A catalogue coin's generated body, made from its CoinFacts alone: the mesh with its outline,
// hole, rim, edge and both faces' relief; its metal; the convex collider points of a
// polygonal outline; and its mass properties from the mesh itself.
//
// Units: the body is built at the size it has at scale 1 (the reference coin, 24.26 mm
// across, is 1.213 units across, 1 unit = 2 cm) and its transform's uniform scale makes it
// the real size, as the physics scales its collider. So the mesh carries the coin's own
// proportions (thickness and outline) and the scale its size.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/mesh.h"
#include "game/coin_art/coin_facts.h"
#include "game/coin_art/coin_look.h"

namespace game::coin_art {

/// How finely a coin is made (graphics quality picks one).
struct CoinArtQuality {
    int faceSize = 512;
    int rings = 24;
    int segments = 192;
};

/// Volume (body units cubed), centre and inertia diagonal per unit mass (body units squared,
/// local axes: z is the coin's axis) of a closed mesh taken as a uniform solid.
struct CoinMassProperties {
    double volume = 0.0;
    glm::vec3 centroid{0.0f};
    glm::vec3 inertiaPerMass{0.0f};
};

struct CoinBody {
    CoinLook look;
    CoinMeshSettings settings;
    /// The uniform scale that makes the body the coin's real size.
    float scale = 1.0f;
    /// Convex collider points in body units for a polygonal outline; empty: a cylinder of
    /// settings.radius and settings.thickness fits the coin.
    std::vector<glm::vec3> hull;
    /// The coin's mass in grams (the table's figure) and its mesh's mass properties.
    float massGrams = 0.0f;
    CoinMassProperties mass;
};

class CoinBodyGenerator {
  public:
    /// The reference coin (the coin at scale 1): its real figures and its size in body units.
    static constexpr float referenceDiameter = 24.26f;
    static constexpr float referenceThickness = 1.75f;
    static constexpr float referenceWeight = 5.67f;
    static constexpr float unitRadius = 0.6065f;
    static constexpr float unitThickness = 0.0875f;

    /// The scale against the reference coin: the ratio of the diameters.
    static float ScaleOf(const CoinFacts& facts);
    /// The coin's thickness in body units (at scale 1).
    static float BodyThickness(const CoinFacts& facts);
    /// The mesh settings of the coin's body at quality.
    static CoinMeshSettings MeshSettings(const CoinFacts& facts, const CoinArtQuality& quality);
    /// What each face carries: heads the country's motif, name and the year; tails the face
    /// value. fieldRadius follows the outline, holeRadius the hole.
    static CoinFaceDesign HeadsDesign(const CoinFacts& facts);
    static CoinFaceDesign TailsDesign(const CoinFacts& facts);
    /// The metal: the alloy's colour and roughness, a bimetallic coin's core and ring.
    static CoinMetal Metal(const CoinFacts& facts);
    /// Convex collider points in body units (outline corners or samples at both faces);
    /// empty for a round coin, with or without a hole.
    static std::vector<glm::vec3> HullPoints(const CoinFacts& facts);
    /// The whole body.
    static CoinBody Make(const CoinFacts& facts, const CoinArtQuality& quality = {});
    /// A size x size picture (RGBA8, sRGB, transparent around the coin and in its hole) of one
    /// face seen straight on under a light from the upper left: the face's own relief shaded
    /// in its metal, the rim and the outline as the body has them. For coin lists, without a
    /// renderer.
    static engine::render::Image Thumbnail(const CoinFacts& facts, const CoinBody& body, bool heads,
                                           int size);
    /// Mass properties of a closed, outward-wound mesh (divergence theorem over its
    /// triangles).
    static CoinMassProperties MassPropertiesOf(const engine::render::Mesh& mesh);
};

}  // namespace game::coin_art
