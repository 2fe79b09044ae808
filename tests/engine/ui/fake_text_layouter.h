#pragma once
// A stand-in for the real text engine, for tests of the toolkit only: every byte is one
// square glyph 0.6 em wide and 1 em high, left-aligned and vertically centred in the box,
// on a layered 1×1 white coverage atlas (as the real one is layered). It counts its layouts
// so tests can see when a label lays out again.

#include <memory>

#include "engine/render/texture.h"
#include "engine/ui/text_layouter.h"

namespace engine::ui::test {

class FakeTextLayouter : public TextLayouter {
  public:
    glm::vec2 Measure(std::string_view text, const TextStyle&, float pixelSize, float) override {
        return {float(text.size()) * pixelSize * 0.6f, pixelSize};
    }
    void Layout(std::string_view text, const TextStyle& style, float pixelSize, const Rect& box,
                std::vector<GlyphQuad>& out) override {
        ++layouts;
        out.clear();
        const float y = box.Center().y - pixelSize * 0.5f;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const glm::vec2 min(box.min.x + float(i) * pixelSize * 0.6f, y);
            out.push_back({Rect{min, min + glm::vec2(pixelSize * 0.5f, pixelSize)},
                           glm::vec4(0.0f, 1.0f, 1.0f, 0.0f), style.color, layer});
        }
    }
    const std::shared_ptr<render::Texture>& Atlas() const override { return atlas; }
    Fill AtlasFill() const override { return Fill::COVERAGE; }
    std::uint64_t Generation() const override { return generation; }

    static std::shared_ptr<render::Texture> WhiteLayers(int layers) {
        auto texture = render::Texture::Array(1, 1, layers, render::TextureFormat::R8);
        const std::uint8_t covered = 255;
        for (int layer = 0; layer < layers; ++layer) texture->Write(layer, 0, 0, 1, 1, &covered, 1);
        return texture;
    }

    std::shared_ptr<render::Texture> atlas = WhiteLayers(2);
    /// The layer every glyph is put on.
    int layer = 0;
    std::uint64_t generation = 1;
    int layouts = 0;
};

}  // namespace engine::ui::test
