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

}  // namespace engine::render
