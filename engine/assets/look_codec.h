#pragma once
// Generated looks (meshes, materials with their textures, cubemaps) as bytes and back, for the
// disk cache of generated content. Decoding checks every size against the data: bytes that do
// not decode give nothing, never a half-made look.

#include <memory>

#include "engine/assets/byte_stream.h"
#include "engine/render/cubemap.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine::assets {

class LookCodec {
  public:
    /// The mesh's vertices and indices.
    static void PutMesh(ByteWriter& out, const render::Mesh& mesh);
    static std::shared_ptr<render::Mesh> GetMesh(ByteReader& in);
    /// The shader, its render state and every float, colour and texture property (textures
    /// with their pixels and sampling). A material holding a render target, a texture array, a
    /// cubemap or a matrix is not encodable: false, and nothing useful is written.
    static bool PutMaterial(ByteWriter& out, const render::Material& material);
    static std::shared_ptr<render::Material> GetMaterial(ByteReader& in);
    /// Replaces each linear map of the material that is grey and opaque (occlusion,
    /// roughness) with a one-channel copy: shaders read such maps in red, and it takes a
    /// quarter of the memory.
    static void NarrowGreyMaps(render::Material& material);
    /// The six faces of the cube at their size.
    static void PutCubemap(ByteWriter& out, const render::Cubemap& cube);
    static std::shared_ptr<render::Cubemap> GetCubemap(ByteReader& in);
};

}  // namespace engine::assets
