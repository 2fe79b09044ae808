#pragma once
// The outline of a coin as a radius for each direction around its axis, in units of the
// outline's circumradius (1 at the outermost points), so a mesh, a collider and a face can
// all follow the same curve. Every outline the game knows is star-shaped about the centre.

#include <vector>

#include <glm/vec2.hpp>

#include "game/coin_art/coin_facts.h"

namespace game::coin_art {

class CoinShape {
  public:
    CoinShape() = default;
    /// The outline of kind with sides corners (or notches); a count below 3 for a shape that
    /// needs corners is raised to 3 (REULEAUX to the next odd count) with a log line.
    CoinShape(CoinOutline kind, int sides);
    static CoinShape Of(const CoinFacts& facts) { return CoinShape(facts.outline, facts.sides); }

    CoinOutline kind() const { return outline; }
    int sides() const { return count; }
    /// The boundary's distance from the centre in direction theta (radians from +x,
    /// anticlockwise), in (0, 1].
    float Radius(float theta) const;
    /// The outward unit normal of the boundary at direction theta (the bisector at a corner).
    glm::vec2 Normal(float theta) const;
    /// The radius of the largest circle inside the outline.
    float Inscribed() const;
    /// Half the table's diameter in units of the circumradius: 1 for outlines measured across
    /// the corners, about 0.975 for a REULEAUX heptagon measured by its width.
    float HalfDiameter() const;
    /// points boundary points at equal angles from +x (corners included when points is a
    /// multiple of sides()).
    std::vector<glm::vec2> Points(int points) const;
    /// Area inside the outline for circumradius 1.
    float Area() const;
    /// Direction of the first corner (corners then follow every 2 pi / sides).
    static constexpr float firstCorner = 1.5707963f;

  private:
    CoinOutline outline = CoinOutline::ROUND;
    int count = 0;
};

}  // namespace game::coin_art
