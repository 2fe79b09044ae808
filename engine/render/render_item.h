#pragma once
// One thing to draw: a mesh with a material at a transform.

#include <glm/mat4x4.hpp>

namespace engine::render {

class Mesh;
class Material;

/// The pointers must stay valid until Render returns; the renderer keeps nothing.
struct RenderItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 transform{1.0f};
    /// Where the item was when the frame before was drawn, for motion blur; only read when
    /// hasPrevious is set (otherwise the item counts as still).
    glm::mat4 previousTransform{1.0f};
    bool hasPrevious = false;
};

}  // namespace engine::render
