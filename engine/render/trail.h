#pragma once
// A ribbon through the recent positions of a moving object: each point lives for `time`
// seconds, and width and colour blend from the head (newest) to the tail. Its alpha also
// rises from nothing over the first stretch behind the head and falls back to nothing over
// the last share of its length, so a young trail ends as softly as an old one and neither
// end is a straight edge across the ribbon.

#include <deque>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/mesh.h"

namespace engine::render {

class Trail {
  public:
    /// Seconds a point stays in the trail.
    float time = 0.5f;
    float startWidth = 0.2f;
    float endWidth = 0.0f;
    /// Colour at the head (its alpha is what a game fades); endColor at the tail.
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    /// A new point is kept only this far from the last one; closer, the head just moves.
    float minVertexDistance = 0.02f;
    /// Length from the head, world units, over which the alpha rises from 0 (the stretch
    /// that lies behind the object followed); 0 starts at full alpha.
    float headFadeLength = 0.0f;
    /// Share of the ribbon's length, at the tail, over which the alpha falls to 0 whatever
    /// the age of the last point; 0 leaves the fade to the colours alone.
    float tailFadeShare = 0.3f;
    /// While false no points are added, and the existing ones age out.
    bool emitting = true;

    /// Moves the head to position at time now (seconds), adds a point when it has moved far
    /// enough, and drops points older than `time`.
    void Update(glm::vec3 position, float now);
    /// Erases every point at once, so nothing joins the old position to the next one.
    void Clear() { points.clear(); }
    std::size_t PointCount() const { return points.size(); }

    /// Fills mesh with the ribbon as seen from cameraPosition (two vertices per point, uv.x
    /// the point's age 0 at the head to 1 at the tail, uv.y 0 to 1 across, the colour with
    /// both end fades in its alpha); an empty mesh below two points.
    void BuildMesh(Mesh& mesh, glm::vec3 cameraPosition, float now) const;

  private:
    struct Point {
        glm::vec3 position;
        float time;
    };
    std::deque<Point> points;  // oldest first
};

}  // namespace engine::render
