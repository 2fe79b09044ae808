#include "engine/ui/image.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"

namespace engine::ui {

Image::Image(std::string name) : Element(std::move(name)) {}

void Image::SetColor(glm::vec4 newColor) {
    color = newColor;
    MarkDirty();
}

void Image::SetTexture(std::shared_ptr<render::Texture> newTexture) {
    texture = std::move(newTexture);
    region =
        texture ? Rect{glm::vec2(0.0f), glm::vec2(texture->Width(), texture->Height())} : Rect{};
    MarkDirty();
}

void Image::SetRegion(const Rect& texels) {
    region = texels;
    MarkDirty();
}

void Image::SetBorder(glm::vec4 leftBottomRightTop) {
    border = glm::max(leftBottomRightTop, glm::vec4(0.0f));
    MarkDirty();
}

void Image::SetBorderScale(float unitsPerTexel) {
    borderScale = std::max(0.0f, unitsPerTexel);
    MarkDirty();
}

void Image::SetCornerRadius(float radius) {
    cornerRadius = std::max(0.0f, radius);
    MarkDirty();
}

void Image::SetSoftness(float newSoftness) {
    softness = std::max(0.0f, newSoftness);
    MarkDirty();
}

void Image::SetShadow(const Shadow& newShadow) {
    shadow = newShadow;
    MarkDirty();
}

void Image::Emit(DrawList& list) {
    const Rect& rect = ScreenRect();
    if (rect.IsEmpty())
        return;
    const float scale = GetCanvas()->ScaleFactor();
    const float radius = cornerRadius * scale;
    // A rounded corner is antialiased over one pixel even when no softness is asked for.
    const float edge = softness > 0.0f ? softness * scale : (radius > 0.0f ? 1.0f : 0.0f);

    if (shadow.enabled && shadow.color.a > 0.0f) {
        const float spread = shadow.spread * scale;
        const float blur = std::max(1.0f, shadow.blur * scale);
        Rect box{rect.min - spread + shadow.offset * scale,
                 rect.max + spread + shadow.offset * scale};
        // The quad reaches past the box by half the blur, where the edge has faded out.
        const Rect quad{box.min - blur * 0.5f - 1.0f, box.max + blur * 0.5f + 1.0f};
        list.AddQuad(quad, glm::vec4(0.0f), shadow.color, Fill::SOLID, nullptr,
                     Shape{box, radius + spread, blur});
    }

    const Shape shape{rect, radius, edge};
    if (!texture) {
        list.AddQuad(rect, glm::vec4(0.0f), color, Fill::SOLID, nullptr, shape);
        return;
    }
    const glm::vec2 texSize(std::max(1, texture->Width()), std::max(1, texture->Height()));
    // Texture coordinates of the region: u across, v down from the top row.
    const float u0 = region.min.x / texSize.x;
    const float u1 = region.max.x / texSize.x;
    const float vTop = region.min.y / texSize.y;
    const float vBottom = region.max.y / texSize.y;
    if (border == glm::vec4(0.0f)) {
        list.AddQuad(rect, glm::vec4(u0, vBottom, u1, vTop), color, Fill::TEXTURE, texture, shape);
        return;
    }
    // Border widths on screen, shrunk together where the element is too small for them.
    glm::vec4 px = border * borderScale * scale;
    const glm::vec2 size = rect.Size();
    const float fitX = px.x + px.z > size.x ? size.x / (px.x + px.z) : 1.0f;
    const float fitY = px.y + px.w > size.y ? size.y / (px.y + px.w) : 1.0f;
    px *= glm::vec4(fitX, fitY, fitX, fitY);
    const float xs[4] = {rect.min.x, rect.min.x + px.x, rect.max.x - px.z, rect.max.x};
    const float ys[4] = {rect.min.y, rect.min.y + px.y, rect.max.y - px.w, rect.max.y};
    const float us[4] = {u0, u0 + border.x / texSize.x, u1 - border.z / texSize.x, u1};
    const float vs[4] = {vBottom, vBottom - border.y / texSize.y, vTop + border.w / texSize.y,
                         vTop};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Rect cell{{xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}};
            list.AddQuad(cell, glm::vec4(us[column], vs[row], us[column + 1], vs[row + 1]), color,
                         Fill::TEXTURE, texture, shape);
        }
    }
}

}  // namespace engine::ui
