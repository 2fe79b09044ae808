#pragma once
// Position, rotation and scale of an object, relative to its parent, and the ordered
// list of its children. World values are computed from the parent chain when asked.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine::scene {

class Object;

/// The placement of one object in the hierarchy. Owned by its Object; never copied.
class Transform {
  public:
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    /// The object this transform belongs to.
    Object& gameObject() const { return owner; }

    /// Position relative to the parent (the world if none).
    glm::vec3 localPosition() const { return localPos; }
    /// Sets the position relative to the parent.
    void SetLocalPosition(glm::vec3 position) { localPos = position; }
    /// Rotation relative to the parent.
    glm::quat localRotation() const { return localRot; }
    /// Sets the rotation relative to the parent (normalized; a zero quaternion is identity).
    void SetLocalRotation(glm::quat rotation);
    /// Scale relative to the parent.
    glm::vec3 localScale() const { return localScl; }
    /// Sets the scale relative to the parent.
    void SetLocalScale(glm::vec3 scale) { localScl = scale; }

    /// Position in the world.
    glm::vec3 position() const;
    /// Moves the object to a world position, whatever its parents.
    void SetPosition(glm::vec3 position);
    /// Rotation in the world.
    glm::quat rotation() const;
    /// Turns the object to a world rotation, whatever its parents.
    void SetRotation(glm::quat rotation);
    /// Sets both world values at once.
    void SetPositionAndRotation(glm::vec3 position, glm::quat rotation);
    /// The scale in the world, approximate under rotated non-uniform parent scales.
    glm::vec3 lossyScale() const;

    /// Local space to world space.
    glm::mat4 localToWorldMatrix() const;
    /// World space to local space.
    glm::mat4 worldToLocalMatrix() const;
    /// The object's +z, +y and +x axes in the world.
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    /// A local point to world space (position, rotation and scale).
    glm::vec3 TransformPoint(glm::vec3 point) const;
    /// A local direction to world space (rotation only; length kept).
    glm::vec3 TransformDirection(glm::vec3 direction) const { return rotation() * direction; }
    /// A world point to local space.
    glm::vec3 InverseTransformPoint(glm::vec3 point) const;
    /// A world direction to local space (rotation only).
    glm::vec3 InverseTransformDirection(glm::vec3 direction) const;
    /// Moves by a world-space offset.
    void Translate(glm::vec3 offset) { SetPosition(position() + offset); }

    /// The parent, nullptr for a root.
    Transform* parent() const { return parentTransform; }
    /// The topmost ancestor (itself for a root).
    Transform& root();
    /// Re-parents (nullptr: to the root), appended as the last child. With
    /// worldPositionStays the world placement is kept, otherwise the local one. Parenting
    /// to itself or to a descendant is refused with a log line.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    /// Number of direct children.
    int childCount() const { return static_cast<int>(children.size()); }
    /// The child at index in order; nullptr (and a log line) when out of range.
    Transform* GetChild(int index) const;
    /// This transform's index among its parent's children (0 for a root).
    int GetSiblingIndex() const;
    /// Moves this transform to index among its siblings (clamped).
    void SetSiblingIndex(int index);
    /// True if ancestor is this transform or one of its parents.
    bool IsChildOf(const Transform& ancestor) const;

  private:
    friend class Object;
    friend class World;
    explicit Transform(Object& owner) : owner(owner) {}
    void DetachFromParent();

    Object& owner;
    glm::vec3 localPos{0.0f};
    glm::quat localRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScl{1.0f};
    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;
};

}  // namespace engine::scene
