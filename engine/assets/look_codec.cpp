/*
 * Turns meshes, materials and cubemaps into bytes and rebuilds them. Each Put function has a Get
 * that reads the same fields in the same order and widths, so the two must change together; the
 * bytes carry no tags or version of their own. Decoders take counts, enum values and sizes as
 * untrusted: a bad one fails the shared ByteReader and the result is null. Since a failed reader
 * gives zeros from then on, some checks wait until several fields are read. NarrowGreyMaps stands
 * apart and changes a live material.
 */
#include "engine/assets/look_codec.h"

#include <algorithm>
#include <cmath>

#include "engine/render/image.h"

namespace engine::assets {

using render::Cubemap;
using render::Material;
using render::Mesh;
using render::Texture;

namespace {

// Bounds that no generated look comes near: anything larger is damage, not content.
constexpr std::uint64_t MAX_VERTICES = 16u << 20;
// The longest side accepted for both textures and cubemap faces.
constexpr std::uint64_t MAX_SIDE = 8192;
// Applies to each of the three property lists by itself, and exactly 256 is still accepted.
constexpr std::uint32_t MAX_PROPERTIES = 256;

// 1 when every pixel is grey and opaque, 3 when every one is opaque, else 4.
int ChannelsUsed(const std::vector<std::uint8_t>& rgba) {
    // Two pixels (90,90,90,255) and (90,91,90,255) give 3; with an alpha of 254 in either the
    // answer is 4. The loop stops at the first pixel that is not opaque, since grey no longer
    // matters then.
    bool opaque = true;
    bool grey = true;
    for (std::size_t i = 0; i + 3 < rgba.size() && opaque; i += 4) {
        opaque = rgba[i + 3] == 255;
        grey = grey && rgba[i] == rgba[i + 1] && rgba[i] == rgba[i + 2];
    }
    return !opaque ? 4 : grey ? 1 : 3;
}

}  // namespace

void LookCodec::NarrowGreyMaps(render::Material& material) {
    // A copy of the list: the loop replaces its entries.
    const auto textures = material.Textures();
    for (const auto& [id, texture] : textures) {
        // Only plain RGBA8 textures whose pixel vector covers the full width by height are taken,
        // because the copy is built from those pixels alone. Other formats keep their texture.
        if (!texture || texture->Format() != render::TextureFormat::RGBA8 ||
            texture->IsRenderTarget() || texture->IsArray() ||
            texture->Pixels().size() != std::size_t(texture->Width()) * texture->Height() * 4 ||
            ChannelsUsed(texture->Pixels()) != 1)
            continue;
        render::Image image;
        image.width = texture->Width();
        image.height = texture->Height();
        image.channels = 4;
        image.pixels = texture->Pixels();
        auto narrow = Texture::FromImage(image, render::TextureFormat::R8);
        // The new texture is made from pixels only, so the sampling settings are carried over by
        // hand; a sampling field added to Texture would need a line here too.
        narrow->filter = texture->filter;
        narrow->wrap = texture->wrap;
        narrow->anisotropy = texture->anisotropy;
        material.SetTexture(id, std::move(narrow));
    }
}

// Vertices go out as raw memory, so the layout of Vertex is part of the format: changing it makes
// earlier bytes decode wrongly unless the cache's format version changes as well.
void LookCodec::PutMesh(ByteWriter& out, const Mesh& mesh) {
    out.PutArray(mesh.Vertices());
    out.PutArray(mesh.Indices());
}

std::shared_ptr<Mesh> LookCodec::GetMesh(ByteReader& in) {
    std::vector<render::Vertex> vertices = in.GetArray<render::Vertex>(MAX_VERTICES);
    std::vector<std::uint32_t> indices = in.GetArray<std::uint32_t>(MAX_VERTICES * 4);
    // Indices must form whole triangles and point at existing vertices: with 4 vertices, index 3
    // passes and 4 fails the mesh. ok() comes first because a failed array read returns an empty
    // vector, which would pass the other two tests.
    if (!in.ok() || indices.size() % 3 != 0 ||
        std::any_of(indices.begin(), indices.end(),
                    [&](std::uint32_t i) { return i >= vertices.size(); })) {
        in.Fail();
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->Set(std::move(vertices), std::move(indices));
    return mesh;
}

// Returning false can leave a partly written material in out, as textures are checked only when
// their turn comes. The caller has to drop the buffer then.
bool LookCodec::PutMaterial(ByteWriter& out, const Material& material) {
    if (!material.Cubemaps().empty() || !material.Matrices().empty())
        return false;
    out.PutString(material.ShaderName());
    out.Put(static_cast<std::uint8_t>(material.blend));
    out.Put(static_cast<std::uint8_t>(material.cull));
    out.Put(static_cast<std::int32_t>(material.renderQueue));
    out.Put(static_cast<std::uint8_t>(material.depthOffset));
    out.Put(material.stencilMark);
    out.Put(material.stencilHide);
    out.Put(static_cast<std::uint32_t>(material.Floats().size()));
    // Properties are stored by name, not by id, so the bytes do not depend on how ids are
    // numbered.
    for (const auto& [id, value] : material.Floats()) {
        out.PutString(Material::PropertyName(id));
        out.Put(value);
    }
    out.Put(static_cast<std::uint32_t>(material.Colors().size()));
    for (const auto& [id, value] : material.Colors()) {
        out.PutString(Material::PropertyName(id));
        out.Put(value);
    }
    out.Put(static_cast<std::uint32_t>(material.Textures().size()));
    for (const auto& [id, texture] : material.Textures()) {
        // The pixel vector must hold exactly width x height x bytes per pixel, the size from which
        // GetMaterial works out what to expect.
        if (!texture || texture->IsRenderTarget() || texture->IsArray() ||
            texture->Pixels().size() !=
                std::size_t(texture->Width()) * texture->Height() * texture->BytesPerPixel())
            return false;
        out.PutString(Material::PropertyName(id));
        out.Put(static_cast<std::int32_t>(texture->Width()));
        out.Put(static_cast<std::int32_t>(texture->Height()));
        out.Put(static_cast<std::uint8_t>(texture->Format()));
        out.Put(static_cast<std::uint8_t>(texture->filter));
        out.Put(static_cast<std::uint8_t>(texture->wrap));
        out.Put(texture->anisotropy);
        // Only the channels that carry something: a grey opaque map is one, an opaque one three.
        const std::vector<std::uint8_t>& pixels = texture->Pixels();
        // ChannelsUsed walks groups of four bytes, so a one-byte format must not reach it.
        const int channels = texture->BytesPerPixel() == 1 ? 1 : ChannelsUsed(pixels);
        out.Put(static_cast<std::uint8_t>(channels));
        if (channels == texture->BytesPerPixel()) {
            out.PutArray(pixels);
        } else {
            // Keeps the first 1 or 3 bytes of each pixel: an opaque 512 x 512 colour map shrinks
            // from 1,048,576 to 786,432 bytes, a grey one to 262,144. The dropped alpha was 255
            // everywhere.
            std::vector<std::uint8_t> packed(pixels.size() / 4 * std::size_t(channels));
            for (std::size_t i = 0, n = pixels.size() / 4; i < n; ++i)
                std::copy_n(&pixels[i * 4], channels, &packed[i * std::size_t(channels)]);
            out.PutArray(packed);
        }
    }
    return true;
}

// Builds the material as it reads and hands it out only if the reader is still good at the end, so
// properties set before a failure vanish with it.
std::shared_ptr<Material> LookCodec::GetMaterial(ByteReader& in) {
    auto material = std::make_shared<Material>(in.GetString());
    const auto blend = in.Get<std::uint8_t>();
    const auto cull = in.Get<std::uint8_t>();
    // The casts below need values inside the enums. A mode added after DARKEN or NONE is refused
    // here until these bounds move. A short read gives 0, which passes, and is caught by the final
    // ok().
    if (blend > static_cast<std::uint8_t>(render::BlendMode::DARKEN) ||
        cull > static_cast<std::uint8_t>(render::CullMode::NONE)) {
        in.Fail();
        return nullptr;
    }
    material->blend = static_cast<render::BlendMode>(blend);
    material->cull = static_cast<render::CullMode>(cull);
    material->renderQueue = in.Get<std::int32_t>();
    material->depthOffset = in.Get<std::uint8_t>() != 0;
    material->stencilMark = in.Get<std::uint8_t>();
    material->stencilHide = in.Get<std::uint8_t>();
    const auto floats = in.Get<std::uint32_t>();
    for (std::uint32_t i = 0; i < floats && i < MAX_PROPERTIES && in.ok(); ++i) {
        const std::string name = in.GetString();
        material->SetFloat(name, in.Get<float>());
    }
    const auto colors = in.Get<std::uint32_t>();
    for (std::uint32_t i = 0; i < colors && i < MAX_PROPERTIES && in.ok(); ++i) {
        const std::string name = in.GetString();
        material->SetColor(name, in.Get<glm::vec4>());
    }
    const auto textures = in.Get<std::uint32_t>();
    // The loops above stop after 256 entries, so a larger count leaves the reader inside that list
    // and whatever was read after it is meaningless. Failing here keeps the texture loop from
    // running on it.
    if (floats > MAX_PROPERTIES || colors > MAX_PROPERTIES || textures > MAX_PROPERTIES)
        in.Fail();
    for (std::uint32_t i = 0; i < textures && in.ok(); ++i) {
        const std::string name = in.GetString();
        render::Image image;
        image.width = in.Get<std::int32_t>();
        image.height = in.Get<std::int32_t>();
        const auto format = in.Get<std::uint8_t>();
        const auto filter = in.Get<std::uint8_t>();
        const auto wrap = in.Get<std::uint8_t>();
        const auto anisotropy = in.Get<float>();
        // The sign is tested before the casts, since a negative side would turn into a huge
        // unsigned number. Zeros from a reader that ran out are refused here as well.
        if (image.width <= 0 || image.height <= 0 || std::uint64_t(image.width) > MAX_SIDE ||
            std::uint64_t(image.height) > MAX_SIDE ||
            format > static_cast<std::uint8_t>(render::TextureFormat::R8) ||
            filter > static_cast<std::uint8_t>(render::TextureFilter::TRILINEAR) ||
            wrap > static_cast<std::uint8_t>(render::TextureWrap::CLAMP)) {
            in.Fail();
            break;
        }
        image.channels = in.Get<std::uint8_t>();
        const bool single = format == static_cast<std::uint8_t>(render::TextureFormat::R8);
        // One channel is allowed for every format, three or four only when the format is not R8; 0
        // and 2 are refused.
        if (image.channels != 1 && (single || (image.channels != 3 && image.channels != 4))) {
            in.Fail();
            break;
        }
        image.pixels = in.GetArray<std::uint8_t>(MAX_SIDE * MAX_SIDE * 4);
        // The array carries its own count, which must agree with the sides: 256 x 128 at 3
        // channels needs exactly 98,304 bytes.
        if (!in.ok() ||
            image.pixels.size() != std::size_t(image.width) * image.height * image.channels) {
            in.Fail();
            break;
        }
        // The stored format is passed next to the packed channel count, so an RGBA8 map saved as
        // one channel is asked for as RGBA8 again, not as R8.
        auto texture = Texture::FromImage(image, static_cast<render::TextureFormat>(format));
        texture->filter = static_cast<render::TextureFilter>(filter);
        texture->wrap = static_cast<render::TextureWrap>(wrap);
        texture->anisotropy = anisotropy;
        material->SetTexture(name, std::move(texture));
    }
    return in.ok() ? material : nullptr;
}

void LookCodec::PutCubemap(ByteWriter& out, const Cubemap& cube) {
    out.Put(static_cast<std::int32_t>(cube.Size()));
    for (int face = 0; face < Cubemap::FACE_COUNT; ++face) out.PutArray(cube.Face(face));
}

// Every face must hold exactly size x size texels before the cube is built, so the lookup below
// cannot run off a face.
std::shared_ptr<Cubemap> LookCodec::GetCubemap(ByteReader& in) {
    const auto size = in.Get<std::int32_t>();
    if (size <= 0 || std::uint64_t(size) > MAX_SIDE) {
        in.Fail();
        return nullptr;
    }
    std::array<std::vector<glm::vec3>, Cubemap::FACE_COUNT> faces;
    for (auto& face : faces) {
        face = in.GetArray<glm::vec3>(std::uint64_t(size) * size);
        if (!in.ok() || face.size() != std::size_t(size) * size) {
            in.Fail();
            return nullptr;
        }
    }
    // The cube is filled through its own texel directions: each one looks up the texel it
    // came from.
    return Cubemap::FromFunction(size, [&faces, size](glm::vec3 direction) {
        float u = 0.0f;
        float v = 0.0f;
        const int face = Cubemap::FaceOf(direction, u, v);
        // A u of exactly 1 at size 256 gives 256, which the clamp brings back to 255. Faces are
        // stored row by row: x 3, y 2 is element 515. The lambda borrows faces, so it must not be
        // called after this function returns.
        const int x = std::clamp(int(std::floor(u * float(size))), 0, size - 1);
        const int y = std::clamp(int(std::floor(v * float(size))), 0, size - 1);
        return faces[face][std::size_t(y) * size + x];
    });
}

}  // namespace engine::assets
