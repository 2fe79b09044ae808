#include "engine/ui/draw_list.h"

#include <cmath>

#include "engine/render/render_frame.h"

namespace engine::ui {

DrawList::DrawList() : mainTexId(render::Material::PropertyToId("_MainTex")) {
    mesh.SetDynamic(true);
}

void DrawList::Begin(glm::ivec2 screenSize) {
    screen = screenSize;
    screenRect = Rect{glm::vec2(0.0f), glm::vec2(screenSize)};
    clip = screenRect;
    clipping = false;
    currentAlpha = 1.0f;
    quadCount = 0;
    vertices.clear();
    indices.clear();
    batches.clear();
}

void DrawList::SetClip(const Rect& newClip) {
    const Rect bounded = newClip.Intersect(screenRect);
    clip = bounded;
    clipping = bounded != screenRect;
}

Batch& DrawList::Open(const std::shared_ptr<render::Texture>& texture) {
    if (!batches.empty()) {
        Batch& last = batches.back();
        const bool sameClip = last.clip == clipping && (!clipping || last.clipRect == clip);
        // A solid quad takes any texture; a batch of solid quads so far takes the first one.
        const bool sameTexture = !texture || !last.texture || last.texture == texture;
        if (sameClip && sameTexture) {
            if (!last.texture)
                last.texture = texture;
            return last;
        }
    }
    Batch& batch = batches.emplace_back();
    batch.texture = texture;
    batch.clip = clipping;
    batch.clipRect = clip;
    batch.firstIndex = std::uint32_t(indices.size());
    batch.indexCount = 0;
    return batch;
}

void DrawList::AddQuad(const Rect& rect, glm::vec4 uv, glm::vec4 color, Fill fill,
                       const std::shared_ptr<render::Texture>& texture, const Shape& shape) {
    if (rect.IsEmpty() || !rect.Overlaps(clip) || currentAlpha * color.a <= 0.0f)
        return;
    static const std::shared_ptr<render::Texture> NO_TEXTURE;
    Batch& batch = Open(fill == Fill::SOLID ? NO_TEXTURE : texture);
    color.a *= currentAlpha;
    const glm::vec2 center = shape.rect.Center();
    const glm::vec4 shapeData(shape.rect.Size() * 0.5f, shape.softness, float(fill));
    const auto base = std::uint32_t(vertices.size());
    const glm::vec2 corners[4] = {
        rect.min, {rect.max.x, rect.min.y}, rect.max, {rect.min.x, rect.max.y}};
    const glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    for (int i = 0; i < 4; ++i) {
        render::Vertex& v = vertices.emplace_back();
        v.position = glm::vec3(corners[i], 0.0f);
        v.normal = glm::vec3(corners[i] - center, shape.radius);
        v.uv = uvs[i];
        v.tangent = shapeData;
        v.color = color;
    }
    const std::uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices.insert(indices.end(), quad, quad + 6);
    batch.indexCount += 6;
    ++quadCount;
}

void DrawList::End() {
    mesh.Swap(vertices, indices);
    while (materials.size() < batches.size()) {
        auto material = std::make_unique<render::Material>("UI");
        material->blend = render::BlendMode::ALPHA;
        material->cull = render::CullMode::NONE;
        materials.push_back(std::move(material));
    }
    for (std::size_t i = 0; i < batches.size(); ++i) {
        if (materials[i]->GetTexture(mainTexId) != batches[i].texture)
            materials[i]->SetTexture(mainTexId, batches[i].texture);
    }
}

void DrawList::AppendTo(render::RenderFrame& frame) const {
    for (std::size_t i = 0; i < batches.size(); ++i) {
        const Batch& batch = batches[i];
        if (batch.indexCount == 0)
            continue;
        render::OverlayDraw& draw = frame.overlay.emplace_back();
        draw.mesh = &mesh;
        draw.material = materials[i].get();
        draw.firstIndex = batch.firstIndex;
        draw.indexCount = batch.indexCount;
        draw.clip = batch.clip;
        if (batch.clip) {
            // Whole pixels: a pixel is inside when its centre is.
            const glm::ivec2 low(std::lround(batch.clipRect.min.x),
                                 std::lround(batch.clipRect.min.y));
            const glm::ivec2 high(std::lround(batch.clipRect.max.x),
                                  std::lround(batch.clipRect.max.y));
            draw.clipRect = glm::ivec4(low, high - low);
        }
    }
}

}  // namespace engine::ui
