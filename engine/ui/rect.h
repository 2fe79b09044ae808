#pragma once
// An axis-aligned rectangle in screen pixels (origin bottom left, y up) or canvas units.

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace engine::ui {

struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    /// From the bottom-left corner and a size.
    static Rect FromPositionSize(glm::vec2 position, glm::vec2 size) {
        return {position, position + size};
    }
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    /// True when it holds no area (a zero or negative width or height).
    bool IsEmpty() const { return max.x <= min.x || max.y <= min.y; }
    /// Inside or on the left/bottom edge, outside on the right/top edge, so two rectangles
    /// sharing an edge never both hold a point.
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y;
    }
    /// The overlap of both; empty (max ≤ min) when they do not overlap.
    Rect Intersect(const Rect& other) const {
        return {glm::max(min, other.min), glm::min(max, other.max)};
    }
    bool Overlaps(const Rect& other) const { return !Intersect(other).IsEmpty(); }
    bool operator==(const Rect&) const = default;
};

}  // namespace engine::ui
