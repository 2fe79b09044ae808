/*
 * Keeps a material's properties in one small list per value kind, keyed by integer ids that a
 * process-wide table hands out for names. Setters store through Put and getters read through Find,
 * both linear scans, and Put keeps at most one entry per id. The name table is shared between
 * materials and guarded by a mutex; a material's own lists have no lock.
 */
#include "engine/render/material.h"

#include <cmath>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine::render {

namespace {

// An id is the index of its name in names, and ids maps the other way; both grow together under
// mutex.
struct PropertyNames {
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
    std::deque<std::string> names;  // deque: references stay valid as it grows
};

PropertyNames& Names() {
    static PropertyNames names;
    return names;
}

template <typename T>
void Put(std::vector<std::pair<int, T>>& list, int id, T value) {
    for (auto& entry : list) {
        if (entry.first == id) {
            entry.second = std::move(value);
            return;
        }
    }
    list.emplace_back(id, std::move(value));
}

template <typename T>
const T* Find(const std::vector<std::pair<int, T>>& list, int id) {
    for (const auto& entry : list) {
        if (entry.first == id) {
            return &entry.second;
        }
    }
    return nullptr;
}

}  // namespace

Material::Material(std::string name) : shaderName(std::move(name)) {}

// An unseen name is added here, even when the caller only reads a property; the first name gets 0,
// the next 1.
int Material::PropertyToId(std::string_view name) {
    PropertyNames& names = Names();
    std::lock_guard lock(names.mutex);
    auto found = names.ids.find(std::string(name));
    if (found != names.ids.end()) {
        return found->second;
    }
    int id = int(names.names.size());
    names.names.emplace_back(name);
    names.ids.emplace(std::string(name), id);
    return id;
}

// The returned reference outlives the lock, which works because names are only appended, never
// changed or removed.
const std::string& Material::PropertyName(int id) {
    static const std::string empty;
    PropertyNames& names = Names();
    std::lock_guard lock(names.mutex);
    if (id < 0 || id >= int(names.names.size())) {
        return empty;
    }
    return names.names[std::size_t(id)];
}

void Material::SetFloat(int id, float value) {
    if (!std::isfinite(value)) {
        core::LogWarning("Material: " + PropertyName(id) + " set to a non-finite value, using 0");
        value = 0.0f;
    }
    Put(floats, id, value);
}

float Material::GetFloat(int id, float fallback) const {
    const float* value = Find(floats, id);
    return value ? *value : fallback;
}

void Material::SetColor(int id, glm::vec4 value) {
    for (int c = 0; c < 4; ++c) {
        if (!std::isfinite(value[c])) {
            core::LogWarning("Material: " + PropertyName(id) +
                             " has a non-finite component, using 0");
            // Repairs the by-value copy one component at a time, so (1, NaN, 0, 1) is stored as
            // (1, 0, 0, 1).
            value[c] = 0.0f;
        }
    }
    Put(colors, id, value);
}

glm::vec4 Material::GetColor(int id, glm::vec4 fallback) const {
    const glm::vec4* value = Find(colors, id);
    return value ? *value : fallback;
}

void Material::SetTexture(int id, std::shared_ptr<Texture> texture) {
    if (!texture) {
        // Erased rather than stored as a null entry, which HasProperty would still count as set.
        std::erase_if(textures, [id](const auto& entry) { return entry.first == id; });
        return;
    }
    Put(textures, id, std::move(texture));
}

std::shared_ptr<Texture> Material::GetTexture(int id) const {
    const std::shared_ptr<Texture>* value = Find(textures, id);
    return value ? *value : nullptr;
}

void Material::SetCubemap(int id, std::shared_ptr<Cubemap> cubemap) {
    if (!cubemap) {
        std::erase_if(cubemaps, [id](const auto& entry) { return entry.first == id; });
        return;
    }
    Put(cubemaps, id, std::move(cubemap));
}

std::shared_ptr<Cubemap> Material::GetCubemap(int id) const {
    const std::shared_ptr<Cubemap>* value = Find(cubemaps, id);
    return value ? *value : nullptr;
}

void Material::SetMatrix(int id, const glm::mat4& value) {
    Put(matrices, id, value);
}

glm::mat4 Material::GetMatrix(int id, const glm::mat4& fallback) const {
    const glm::mat4* value = Find(matrices, id);
    return value ? *value : fallback;
}

// The kinds do not exclude each other: one id may hold a float and a colour at once, and either
// makes this true.
bool Material::HasProperty(int id) const {
    return Find(floats, id) || Find(colors, id) || Find(textures, id) || Find(cubemaps, id) ||
           Find(matrices, id);
}

}  // namespace engine::render
