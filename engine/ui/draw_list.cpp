#include "engine/ui/draw_list.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/render_frame.h"

namespace engine::ui {

DrawList::DrawList() : glyphTexId(render::Material::PropertyToId("_GlyphTex")) {
    for (int i = 0; i < IMAGE_SLOTS; ++i) {
        imageTexIds[std::size_t(i)] = render::Material::PropertyToId(
            i == 0 ? std::string("_MainTex") : "_MainTex" + std::to_string(i));
    }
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

namespace {

// The slot of image in batch: the one holding it, else the first free one; -1 when full.
int ImageSlot(const Batch& batch, const std::shared_ptr<render::Texture>& image) {
    int free = -1;
    for (int i = 0; i < IMAGE_SLOTS; ++i) {
        const auto& held = batch.images[std::size_t(i)];
        if (held == image)
            return i;
        if (!held && free < 0)
            free = i;
    }
    return free;
}

}  // namespace

Batch& DrawList::Open(const std::shared_ptr<render::Texture>& image,
                      const std::shared_ptr<render::Texture>& glyphs, int& slot) {
    slot = -1;
    if (!batches.empty()) {
        Batch& last = batches.back();
        // A free slot takes whatever comes; a quad without a texture of a kind joins any.
        const int imageSlot = image ? ImageSlot(last, image) : -1;
        const bool glyphsFit = !glyphs || !last.glyphs || last.glyphs == glyphs;
        if ((!image || imageSlot >= 0) && glyphsFit) {
            if (image) {
                last.images[std::size_t(imageSlot)] = image;
                slot = imageSlot;
            }
            if (!last.glyphs)
                last.glyphs = glyphs;
            return last;
        }
    }
    Batch& batch = batches.emplace_back();
    if (image) {
        batch.images[0] = image;
        slot = 0;
    }
    batch.glyphs = glyphs;
    batch.firstIndex = std::uint32_t(indices.size());
    batch.indexCount = 0;
    return batch;
}

void DrawList::AddQuad(const Rect& rect, glm::vec4 uv, glm::vec4 color, Fill fill,
                       const std::shared_ptr<render::Texture>& texture, const Shape& shape,
                       int layer) {
    if (rect.IsEmpty() || currentAlpha * color.a <= 0.0f)
        return;
    Rect drawn = rect;
    if (clipping) {
        // Cut to the mask here rather than with a scissor per mask, so masks never split a
        // batch. Every attribute is linear across an axis-aligned quad, so the cut quad
        // samples and shades exactly the pixels the whole one would have there.
        drawn = rect.Intersect(clip);
        if (drawn.IsEmpty())
            return;
        const glm::vec2 size = rect.Size();
        const glm::vec2 low = (drawn.min - rect.min) / size;
        const glm::vec2 high = (drawn.max - rect.min) / size;
        const glm::vec4 whole = uv;
        uv = glm::vec4(whole.x + (whole.z - whole.x) * low.x, whole.y + (whole.w - whole.y) * low.y,
                       whole.x + (whole.z - whole.x) * high.x,
                       whole.y + (whole.w - whole.y) * high.y);
    }
    static const std::shared_ptr<render::Texture> NO_TEXTURE;
    const std::shared_ptr<render::Texture>& used = fill == Fill::SOLID ? NO_TEXTURE : texture;
    const bool layered = used && used->IsArray();
    int slot = -1;
    Batch& batch = Open(layered ? NO_TEXTURE : used, layered ? used : NO_TEXTURE, slot);
    // The shader reads the position's z: -1 - slot for an image slot, else a glyph layer.
    const float select = layered ? float(layer) : -1.0f - float(std::max(slot, 0));
    color.a *= currentAlpha;
    const glm::vec2 center = shape.rect.Center();
    const glm::vec4 shapeData(shape.rect.Size() * 0.5f, shape.softness, float(fill));
    const auto base = std::uint32_t(vertices.size());
    const glm::vec2 corners[4] = {
        drawn.min, {drawn.max.x, drawn.min.y}, drawn.max, {drawn.min.x, drawn.max.y}};
    const glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    for (int i = 0; i < 4; ++i) {
        render::Vertex& v = vertices.emplace_back();
        v.position = glm::vec3(corners[i], select);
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
        for (int slot = 0; slot < IMAGE_SLOTS; ++slot) {
            const auto& image = batches[i].images[std::size_t(slot)];
            if (materials[i]->GetTexture(imageTexIds[std::size_t(slot)]) != image)
                materials[i]->SetTexture(imageTexIds[std::size_t(slot)], image);
        }
        if (materials[i]->GetTexture(glyphTexId) != batches[i].glyphs)
            materials[i]->SetTexture(glyphTexId, batches[i].glyphs);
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
    }
}

}  // namespace engine::ui
