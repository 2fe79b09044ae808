/*
 * Keeps an object's placement relative to its parent and derives world values by walking up the
 * parent chain on each call, with nothing cached. World setters go the other way: they convert the
 * value into the parent's space and store it as local. Parent pointers and child lists mirror each
 * other, so re-parenting updates both sides, and a change in effective activity is then passed to
 * the world.
 */
#include "engine/scene/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace engine::scene {

void Transform::SetLocalRotation(glm::quat rotation) {
    // Keep rotations unit length so repeated sets cannot drift into a scale.
    float len = glm::length(rotation);
    // Dividing a zero quaternion by its length would give NaNs, hence the identity fallback.
    localRot = len > 0.0f ? rotation / len : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

glm::mat4 Transform::localToWorldMatrix() const {
    // The rightmost factor applies first: scale, then rotation, then translation. With scale 2, no
    // rotation and position (5,0,0), the local point (1,0,0) becomes (2,0,0) and then (7,0,0).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPos) * glm::mat4_cast(localRot) *
                      glm::scale(glm::mat4(1.0f), localScl);
    return parentTransform ? parentTransform->localToWorldMatrix() * local : local;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    // Needs a non-zero scale on every axis up the chain; a zero makes the matrix singular, with no
    // usable inverse.
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
    return parentTransform ? parentTransform->TransformPoint(localPos) : localPos;
}

void Transform::SetPosition(glm::vec3 position) {
    // Local position lives in the parent's space, so the parent's inverse is used, not this
    // transform's own.
    localPos = parentTransform ? parentTransform->InverseTransformPoint(position) : position;
}

glm::quat Transform::rotation() const {
    return parentTransform ? parentTransform->rotation() * localRot : localRot;
}

void Transform::SetRotation(glm::quat rotation) {
    // World rotation is parent times local, so the local one is the parent's inverse times the
    // world one, in that order.
    SetLocalRotation(parentTransform ? glm::inverse(parentTransform->rotation()) * rotation
                                     : rotation);
}

void Transform::SetPositionAndRotation(glm::vec3 position, glm::quat rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

glm::vec3 Transform::lossyScale() const {
    return parentTransform ? parentTransform->lossyScale() * localScl : localScl;
}

glm::vec3 Transform::TransformPoint(glm::vec3 point) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 point) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::InverseTransformDirection(glm::vec3 direction) const {
    return glm::inverse(rotation()) * direction;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parentTransform) t = t->parentTransform;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parentTransform) {
        if (t == &ancestor)
            return true;
    }
    return false;
}

void Transform::DetachFromParent() {
    if (!parentTransform)
        return;
    auto& siblings = parentTransform->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parentTransform = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parentTransform)
        return;
    // A cycle would leave every walk up the parents, such as root() or activeInHierarchy(),
    // without an end.
    if (newParent && newParent->IsChildOf(*this)) {
        core::LogError("SetParent refused: '" + owner.name() + "' cannot become a child of '" +
                       newParent->owner.name() + "', which is itself or below it");
        return;
    }
    if (newParent && &newParent->owner.world() != &owner.world()) {
        core::LogError("SetParent refused: '" + owner.name() + "' and '" + newParent->owner.name() +
                       "' belong to different worlds");
        return;
    }
    // These four readings depend on the old parent chain, so they must be taken before detaching.
    bool wasActive = owner.activeInHierarchy();
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    glm::vec3 worldScale = lossyScale();
    DetachFromParent();
    parentTransform = newParent;
    if (newParent)
        newParent->children.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        glm::vec3 parentScale = newParent ? newParent->lossyScale() : glm::vec3(1.0f);
        // Undoes the parent's scale per axis: world scale 2 under a parent of scale 4 gives local
        // 0.5. Where the parent's axis is 0 the division is skipped and the world value is stored
        // as it is.
        localScl = glm::vec3(parentScale.x != 0.0f ? worldScale.x / parentScale.x : worldScale.x,
                             parentScale.y != 0.0f ? worldScale.y / parentScale.y : worldScale.y,
                             parentScale.z != 0.0f ? worldScale.z / parentScale.z : worldScale.z);
    }
    // Moving under an inactive parent (or out of one) switches the subtree on or off.
    if (wasActive != owner.activeInHierarchy())
        owner.world().PropagateActive(owner);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        core::LogError("GetChild(" + std::to_string(index) + ") out of range on '" + owner.name() +
                       "' with " + std::to_string(childCount()) + " children");
        return nullptr;
    }
    return children[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parentTransform)
        return 0;
    const auto& siblings = parentTransform->children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parentTransform)
        return;
    auto& siblings = parentTransform->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // Clamped after the removal, so the list is one shorter: among three siblings, index 5 becomes
    // 2, which inserts at the end.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

}  // namespace engine::scene
