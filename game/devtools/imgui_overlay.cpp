#include "game/devtools/imgui_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "engine/render/image.h"
#include "engine/render/render_frame.h"

namespace game::devtools {
namespace {

// The interface shader's rounded-box test, switched off: half-size far beyond any screen,
// no softness, fill TEXTURE; the position's z of -1 picks the first image slot.
constexpr float NO_SHAPE = 1.0e6f;
constexpr float FIRST_IMAGE_SLOT = -1.0f;

}  // namespace

ImGuiOverlay::ImGuiOverlay() {
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    engine::render::Image atlas = engine::render::Image::Filled(width, height, 4, 0);
    std::memcpy(atlas.pixels.data(), pixels, std::size_t(width) * std::size_t(height) * 4);
    // Stored colours, not sRGB: overlay draws land on the display-ready picture.
    font = engine::render::Texture::FromImage(atlas, engine::render::TextureFormat::RGBA8);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(font.get()));
    material.blend = engine::render::BlendMode::ALPHA;
    material.cull = engine::render::CullMode::NONE;
    material.SetTexture("_MainTex", font);
}

void ImGuiOverlay::AppendTo(const ImDrawData& data, engine::render::RenderFrame& frame) {
    vertices.clear();
    indices.clear();
    const float height = data.DisplaySize.y;
    struct Range {
        std::uint32_t first, count;
        glm::ivec4 clip;
    };
    std::vector<Range> ranges;
    for (int list = 0; list < data.CmdListsCount; ++list) {
        const ImDrawList& drawList = *data.CmdLists[list];
        const auto base = std::uint32_t(vertices.size());
        for (const ImDrawVert& v : drawList.VtxBuffer) {
            engine::render::Vertex& out = vertices.emplace_back();
            // ImGui counts pixels from the top; overlay draws from the bottom.
            out.position = {v.pos.x, height - v.pos.y, FIRST_IMAGE_SLOT};
            out.normal = {0.0f, 0.0f, 0.0f};
            out.uv = {v.uv.x, v.uv.y};
            out.tangent = {NO_SHAPE, NO_SHAPE, 0.0f, 0.0f};
            const ImVec4 c = ImGui::ColorConvertU32ToFloat4(v.col);
            out.color = {c.x, c.y, c.z, c.w};
        }
        const auto firstIndex = std::uint32_t(indices.size());
        for (const ImDrawIdx index : drawList.IdxBuffer) indices.push_back(base + index);
        for (const ImDrawCmd& cmd : drawList.CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0)
                continue;
            const ImVec4 r = cmd.ClipRect;
            const int x = int(std::max(r.x, 0.0f));
            const int y = int(std::max(height - r.w, 0.0f));
            const int w = int(r.z - r.x + 0.5f);
            const int h = int(r.w - r.y + 0.5f);
            if (w <= 0 || h <= 0)
                continue;
            ranges.push_back({firstIndex + cmd.IdxOffset, cmd.ElemCount, {x, y, w, h}});
            // Vertex offsets are folded into the indices above: ImGui 1.86 starts every
            // list's commands at vertex 0 unless large meshes are on, which they are not.
        }
    }
    mesh.Swap(vertices, indices);
    for (const Range& range : ranges) {
        engine::render::OverlayDraw& draw = frame.overlay.emplace_back();
        draw.mesh = &mesh;
        draw.material = &material;
        draw.firstIndex = range.first;
        draw.indexCount = range.count;
        draw.clip = true;
        draw.clipRect = range.clip;
    }
}

}  // namespace game::devtools
