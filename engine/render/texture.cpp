#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/png_file.h"

namespace engine::render {

std::shared_ptr<Texture> Texture::FromImage(const Image& image, TextureFormat format) {
    auto texture = std::make_shared<Texture>();
    if (image.IsEmpty() || image.channels < 1 || image.channels > 4) {
        core::LogError("Texture: empty or malformed image, using a 1x1 magenta texture");
        return Solid({1.0f, 0.0f, 1.0f, 1.0f});
    }
    texture->width = image.width;
    texture->height = image.height;
    texture->format = format == TextureFormat::RGBA16F ? TextureFormat::RGBA8 : format;
    if (format == TextureFormat::R8) {
        // One channel kept: the image's first.
        texture->pixels.resize(std::size_t(image.width) * image.height);
        for (std::size_t i = 0; i < texture->pixels.size(); ++i)
            texture->pixels[i] = image.pixels[i * image.channels];
        return texture;
    }
    texture->pixels.resize(std::size_t(image.width) * image.height * 4);
    for (std::size_t i = 0, n = std::size_t(image.width) * image.height; i < n; ++i) {
        const std::uint8_t* src = &image.pixels[i * image.channels];
        std::uint8_t* dst = &texture->pixels[i * 4];
        switch (image.channels) {
            case 1:
                dst[0] = dst[1] = dst[2] = src[0];
                dst[3] = 255;
                break;
            case 2:
                dst[0] = dst[1] = dst[2] = src[0];
                dst[3] = src[1];
                break;
            case 3:
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
                dst[3] = 255;
                break;
            default:
                std::copy(src, src + 4, dst);
                break;
        }
    }
    return texture;
}

std::shared_ptr<Texture> Texture::FromPng(const std::string& path, TextureFormat format) {
    std::optional<Image> image = PngFile::Load(path);
    if (!image) {
        return Solid({1.0f, 0.0f, 1.0f, 1.0f});
    }
    return FromImage(*image, format);
}

std::shared_ptr<Texture> Texture::Solid(glm::vec4 color) {
    auto texture = std::make_shared<Texture>();
    texture->width = 1;
    texture->height = 1;
    texture->format = TextureFormat::RGBA8;
    texture->filter = TextureFilter::NEAREST;
    texture->pixels.resize(4);
    for (int c = 0; c < 4; ++c) {
        texture->pixels[c] = std::uint8_t(std::lround(std::clamp(color[c], 0.0f, 1.0f) * 255.0f));
    }
    return texture;
}

std::shared_ptr<Texture> Texture::RenderTarget(int width, int height, TextureFormat format) {
    auto texture = std::make_shared<Texture>();
    texture->width = std::max(1, width);
    texture->height = std::max(1, height);
    texture->format = format;
    texture->renderTarget = true;
    texture->filter = TextureFilter::BILINEAR;
    texture->wrap = TextureWrap::CLAMP;
    return texture;
}

std::shared_ptr<Texture> Texture::Array(int width, int height, int layers, TextureFormat format) {
    auto texture = std::make_shared<Texture>();
    texture->width = std::max(1, width);
    texture->height = std::max(1, height);
    texture->layers = std::max(1, layers);
    texture->array = true;
    texture->format = format == TextureFormat::R8 ? TextureFormat::R8 : TextureFormat::RGBA8;
    texture->filter = TextureFilter::BILINEAR;
    texture->wrap = TextureWrap::CLAMP;
    texture->pixels.assign(std::size_t(texture->width) * std::size_t(texture->height) *
                               std::size_t(texture->layers) * std::size_t(texture->BytesPerPixel()),
                           0);
    return texture;
}

void Texture::Write(int layer, int x, int y, int w, int h, const std::uint8_t* source, int pitch) {
    if (renderTarget || layer < 0 || layer >= layers || source == nullptr)
        return;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
    if (x0 >= x1 || y0 >= y1)
        return;
    const auto bpp = std::size_t(BytesPerPixel());
    const std::size_t layerBytes = std::size_t(width) * std::size_t(height) * bpp;
    for (int row = y0; row < y1; ++row) {
        const std::uint8_t* from =
            source + std::ptrdiff_t(row - y) * pitch + std::ptrdiff_t(x0 - x) * std::ptrdiff_t(bpp);
        std::uint8_t* to = &pixels[std::size_t(layer) * layerBytes +
                                   (std::size_t(row) * std::size_t(width) + std::size_t(x0)) * bpp];
        std::copy(from, from + std::size_t(x1 - x0) * bpp, to);
    }
    if (dirty.IsEmpty()) {
        dirty = DirtyRows{layer, layer, y0, y1};
    } else {
        dirty.firstLayer = std::min(dirty.firstLayer, layer);
        dirty.lastLayer = std::max(dirty.lastLayer, layer);
        dirty.top = std::min(dirty.top, y0);
        dirty.bottom = std::max(dirty.bottom, y1);
    }
    Touch();
}

void Texture::ReleasePixels() {
    std::vector<std::uint8_t>().swap(pixels);
}

void Texture::MarkUploaded() const {
    dirty = DirtyRows{};
    dirtyBase = Revision();
}

}  // namespace engine::render
