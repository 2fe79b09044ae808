#include "engine/render/gl_shader_library.h"

// [SECTION] shared vertex stages
// [SECTION] material shaders: Standard, Unlit, BlobShadow, Trail, Particle
// [SECTION] internal shaders: sky, tonemap, copy, blur passes, cubemap prefilter
// [SECTION] screen effects: motion and depth, depth of field, motion blur, bloom
// [SECTION] defaults and lookup

namespace engine::render {

namespace {

// [SECTION] shared vertex stages

constexpr std::string_view MESH_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aTangent;
layout(location = 4) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 _MainTex_ST;
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vTangent;
out vec2 vUv;
out vec2 vRawUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vTangent = vec4(mat3(uModel) * aTangent.xyz, aTangent.w);
    vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
    vRawUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

// A triangle that covers the screen, from gl_VertexID alone (no buffers).
constexpr std::string_view FULLSCREEN_VERTEX = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The same triangle at the far plane, so the sky only fills what the scene left empty.
constexpr std::string_view SKY_VERTEX = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = p * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

// The screen overlay's vertices (see UI_FRAGMENT for what the spare attributes carry).
constexpr std::string_view UI_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aTangent;
layout(location = 4) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vLocal;
out vec4 vShape;
flat out float vLayer;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aNormal;
    vShape = aTangent;
    vLayer = aPosition.z;
    gl_Position = uViewProj * uModel * vec4(aPosition.xy, 0.0, 1.0);
}
)";

// [SECTION] material shaders: Standard, Unlit, BlobShadow, Trail, Particle, UI

// Metal/rough physically based shading: GGX distribution, Smith-Schlick visibility and
// Schlick Fresnel for the light; a prefiltered cubemap (mip = roughness) with an analytic
// environment BRDF for reflections; nine spherical-harmonic terms for diffuse ambient.
constexpr std::string_view STANDARD_FRAGMENT = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vTangent;
in vec2 vUv;
in vec2 vRawUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
uniform vec4 _Color;
uniform float _Metallic;
uniform float _Roughness;
uniform float _BumpScale;
uniform float _OcclusionStrength;
uniform vec4 _EmissionColor;
uniform float _DetailUvScale;
// A low-quality floor's tint and contrast from the surroundings (1: as made).
uniform vec4 _colormask;
uniform float _ContrastAmt;
uniform sampler2D _MainTex;
uniform sampler2D _BumpMap;
uniform sampler2D _OcclusionMap;
uniform sampler2D _RoughnessMap;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform samplerCube uEnvMap;
uniform float uEnvMaxLod;
uniform float uEnvIntensity;
uniform vec3 uSH[9];
const float PI = 3.14159265;

vec3 Irradiance(vec3 n) {
    vec3 r = uSH[0] * 0.282095;
    r += uSH[1] * (0.488603 * n.y) + uSH[2] * (0.488603 * n.z) + uSH[3] * (0.488603 * n.x);
    r += uSH[4] * (1.092548 * n.x * n.y) + uSH[5] * (1.092548 * n.y * n.z);
    r += uSH[6] * (0.315392 * (3.0 * n.z * n.z - 1.0)) + uSH[7] * (1.092548 * n.x * n.z);
    r += uSH[8] * (0.546274 * (n.x * n.x - n.y * n.y));
    return max(r, vec3(0.0));
}

vec2 EnvBrdfApprox(float roughness, float nDotV) {
    const vec4 c0 = vec4(-1.0, -0.0275, -0.572, 0.022);
    const vec4 c1 = vec4(1.0, 0.0425, 1.04, -0.04);
    vec4 r = roughness * c0 + c1;
    float a004 = min(r.x * r.x, exp2(-9.28 * nDotV)) * r.x + r.y;
    return vec2(-1.04, 1.04) * a004 + r.zw;
}

void main() {
    vec4 base = texture(_MainTex, vUv);
    if (_ContrastAmt != 1.0) {
        // About mid-grey as the eye sees it, so a flatter floor keeps its mean brightness.
        vec3 seen = pow(max(base.rgb, vec3(0.0)), vec3(1.0 / 2.2));
        seen = clamp((seen - 0.5) * _ContrastAmt + 0.5, 0.0, 1.0);
        base.rgb = pow(seen, vec3(2.2));
    }
    base *= _Color * _colormask * vColor;
    float metallic = clamp(_Metallic, 0.0, 1.0);
    float roughness = clamp(_Roughness * texture(_RoughnessMap, vUv * _DetailUvScale).r, 0.045, 1.0);
    vec3 n = normalize(vNormal);
    vec3 t = vTangent.xyz - n * dot(n, vTangent.xyz);
    t = dot(t, t) > 1e-12 ? normalize(t) : vec3(1.0, 0.0, 0.0);
    vec3 b = cross(n, t) * (vTangent.w < 0.0 ? -1.0 : 1.0);
    vec3 m = texture(_BumpMap, vUv).xyz * 2.0 - 1.0;
    m.xy *= _BumpScale;
    n = normalize(t * m.x + b * m.y + n * max(m.z, 1e-3));
    if (!gl_FrontFacing) {
        n = -n;
    }
    vec3 v = normalize(uCameraPos - vWorldPos);
    float nDotV = clamp(dot(n, v), 1e-4, 1.0);
    vec3 f0 = mix(vec3(0.04), base.rgb, metallic);
    vec3 diffuseColor = base.rgb * (1.0 - metallic);

    vec3 l = normalize(-uLightDir);
    vec3 h = normalize(l + v);
    float nDotL = clamp(dot(n, l), 0.0, 1.0);
    float nDotH = clamp(dot(n, h), 0.0, 1.0);
    float vDotH = clamp(dot(v, h), 0.0, 1.0);
    float a = roughness * roughness;
    float a2 = a * a;
    float d = nDotH * nDotH * (a2 - 1.0) + 1.0;
    float distribution = a2 / (PI * d * d);
    float k = (roughness + 1.0) * (roughness + 1.0) / 8.0;
    float visibility = 1.0 / ((nDotV * (1.0 - k) + k) * (nDotL * (1.0 - k) + k) * 4.0);
    vec3 fresnel = f0 + (1.0 - f0) * pow(1.0 - vDotH, 5.0);
    vec3 specular = distribution * visibility * fresnel;
    vec3 direct = (diffuseColor / PI * (1.0 - fresnel) + specular) * uLightColor * nDotL;

    float occlusion = mix(1.0, texture(_OcclusionMap, vRawUv).r, _OcclusionStrength);
    vec3 r = reflect(-v, n);
    vec3 prefiltered = textureLod(uEnvMap, r, roughness * uEnvMaxLod).rgb * uEnvIntensity;
    vec2 brdf = EnvBrdfApprox(roughness, nDotV);
    // Cavities see less of the sky: occlusion darkens reflections too, a little less.
    float specularOcclusion = clamp(occlusion * occlusion * 1.2, 0.0, 1.0);
    vec3 ambient = diffuseColor * Irradiance(n) * uEnvIntensity * occlusion +
                   prefiltered * (f0 * brdf.x + brdf.y) * specularOcclusion;
    fragColor = vec4(direct + ambient + _EmissionColor.rgb, base.a);
}
)";

constexpr std::string_view UNLIT_FRAGMENT = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
    fragColor = texture(_MainTex, vUv) * _Color * vColor;
}
)";

// The UI's one shader, so a whole screen of images, shapes and glyphs draws in one batch for
// every four image textures. The position's z picks the texture: -1 - n for image slot n
// (_MainTex, _MainTex1, _MainTex2, _MainTex3), 0 and up for that layer of the glyph pages
// (_GlyphTex), so glyphs and icons mix freely in one draw. One texture is read per pixel:
// the branches sample with gradients taken before them, which stay defined where
// neighbouring pixels take another branch.
// The normal carries the pixel's place relative to its shape's centre (xy, pixels) and the
// corner radius (z); the tangent the shape's half size (xy), the width of its soft edge (z:
// 0 draws the plain quad, 1 antialiases, more blurs it into a shadow) and how the texture
// fills it (w: 0 its colours, 1 none (a solid colour, so it joins any batch), 2 coverage in
// red, for glyph atlases). The shape is a rounded box measured by its signed distance.
// Masks cut the quads on the CPU, so they need nothing here.
constexpr std::string_view UI_FRAGMENT = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vLocal;
in vec4 vShape;
flat in float vLayer;
layout(location = 0) out vec4 fragColor;
uniform sampler2D _MainTex;
uniform sampler2D _MainTex1;
uniform sampler2D _MainTex2;
uniform sampler2D _MainTex3;
uniform highp sampler2DArray _GlyphTex;
void main() {
    vec2 dx = dFdx(vUv);
    vec2 dy = dFdy(vUv);
    vec4 tex = vec4(1.0);
    if (vShape.w < 0.5 || vShape.w > 1.5) {
        if (vLayer > -0.5)
            tex = textureGrad(_GlyphTex, vec3(vUv, vLayer), dx, dy);
        else if (vLayer > -1.5)
            tex = textureGrad(_MainTex, vUv, dx, dy);
        else if (vLayer > -2.5)
            tex = textureGrad(_MainTex1, vUv, dx, dy);
        else if (vLayer > -3.5)
            tex = textureGrad(_MainTex2, vUv, dx, dy);
        else
            tex = textureGrad(_MainTex3, vUv, dx, dy);
    }
    vec4 fill = vShape.w < 0.5 ? tex : (vShape.w < 1.5 ? vec4(1.0) : vec4(1.0, 1.0, 1.0, tex.r));
    float coverage = 1.0;
    if (vShape.z > 0.0) {
        float r = min(vLocal.z, min(vShape.x, vShape.y));
        vec2 q = abs(vLocal.xy) - vShape.xy + r;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        coverage = 1.0 - smoothstep(-0.5 * vShape.z, 0.5 * vShape.z, d);
    }
    fragColor = vec4(fill.rgb * vColor.rgb, fill.a * vColor.a * coverage);
}
)";

// A soft dark disc: alpha falls off with the distance from the quad's centre.
constexpr std::string_view BLOB_SHADOW_FRAGMENT = R"(
in vec2 vRawUv;
layout(location = 0) out vec4 fragColor;
uniform vec4 _Color;
uniform float _Softness;
void main() {
    float d = length(vRawUv * 2.0 - 1.0);
    float core = 1.0 - smoothstep(1.0 - clamp(_Softness, 0.01, 1.0), 1.0, d);
    fragColor = vec4(0.0, 0.0, 0.0, _Color.a * core * core);
}
)";

// A ribbon whose vertex colours carry the fade along its length; across it the alpha falls
// smoothly from the middle line to nothing at both edges, with no flat band.
constexpr std::string_view TRAIL_FRAGMENT = R"(
in vec2 vRawUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
uniform vec4 _Color;
void main() {
    float across = 1.0 - abs(vRawUv.y * 2.0 - 1.0);
    vec4 c = vColor * _Color;
    fragColor = vec4(c.rgb, c.a * smoothstep(0.0, 1.0, across));
}
)";

constexpr std::string_view PARTICLE_FRAGMENT = R"(
in vec2 vRawUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
uniform vec4 _Color;
void main() {
    vec2 p = vRawUv * 2.0 - 1.0;
    float falloff = 1.0 - smoothstep(0.2, 1.0, length(p));
    vec4 c = vColor * _Color;
    fragColor = vec4(c.rgb, c.a * falloff);
}
)";

// [SECTION] internal shaders: sky, tonemap, copy, blur passes, cubemap prefilter
// [SECTION] screen effects: motion and depth, depth of field, motion blur, bloom

constexpr std::string_view SKY_FRAGMENT = R"(
in vec2 vNdc;
layout(location = 0) out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform samplerCube uSky;
uniform float uHasSky;
uniform float uSkyIntensity;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    vec3 gradient = dir.y >= 0.0 ? mix(uSkyHorizon, uSkyTop, pow(dir.y, 0.6))
                                 : mix(uSkyHorizon, uSkyBottom, pow(-dir.y, 0.4));
    vec3 color = uHasSky > 0.5 ? textureLod(uSky, dir, 0.0).rgb : gradient;
    fragColor = vec4(color * uSkyIntensity, 1.0);
}
)";

// Exposure, a filmic curve (a fitted ACES approximation), display gamma and a little noise
// against banding in the smooth gradients of the floor and the sky.
constexpr std::string_view TONEMAP_FRAGMENT = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSource;
uniform sampler2D uBloom;
uniform float uExposure;
uniform float uBloomIntensity;
void main() {
    vec3 x = texture(uSource, vUv).rgb * uExposure;
    if (uBloomIntensity > 0.0) x += texture(uBloom, vUv).rgb * uBloomIntensity;
    vec3 mapped = clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
    vec3 display = pow(mapped, vec3(1.0 / 2.2));
    float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    fragColor = vec4(display + (noise - 0.5) / 255.0, 1.0);
}
)";

constexpr std::string_view COPY_FRAGMENT = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSource;
void main() {
    fragColor = texture(uSource, vUv);
}
)";

// Pass 0: four bilinear taps around each reduced texel, spread by _Parameter source texels.
constexpr std::string_view BLUR_REDUCE_FRAGMENT = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uSourceTexel;
uniform float _Parameter;
void main() {
    vec2 o = uSourceTexel * (0.5 * _Parameter);
    vec4 c = texture(uSource, vUv + vec2(o.x, o.y));
    c += texture(uSource, vUv + vec2(-o.x, o.y));
    c += texture(uSource, vUv + vec2(o.x, -o.y));
    c += texture(uSource, vUv + vec2(-o.x, -o.y));
    fragColor = c * 0.25;
}
)";

// Passes 1 and 2: a seven-tap Gaussian whose taps are _Parameter texels apart along
// uDirection, (0, 1) for the vertical pass and (1, 0) for the horizontal one.
constexpr std::string_view BLUR_FRAGMENT = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uSourceTexel;
uniform vec2 uDirection;
uniform float _Parameter;
const float WEIGHTS[4] = float[4](0.324, 0.232, 0.0855, 0.0205);
void main() {
    vec2 stride = uSourceTexel * uDirection * _Parameter;
    vec4 c = texture(uSource, vUv) * WEIGHTS[0];
    for (int i = 1; i < 4; ++i) {
        c += (texture(uSource, vUv + stride * float(i)) + texture(uSource, vUv - stride * float(i))) * WEIGHTS[i];
    }
    fragColor = c;
}
)";

// Convolves the cube with the GGX lobe of uRoughness (split-sum, view = normal), sampling
// lower mips where the lobe is wide so a few samples stay smooth.
constexpr std::string_view PREFILTER_FRAGMENT = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform samplerCube uSource;
uniform int uFace;
uniform float uRoughness;
uniform float uSourceSize;
const float PI = 3.14159265;
const int SAMPLE_COUNT = 128;

vec3 FaceDirection(int face, vec2 uv) {
    float u = uv.x * 2.0 - 1.0;
    float v = uv.y * 2.0 - 1.0;
    if (face == 0) return vec3(1.0, -v, -u);
    if (face == 1) return vec3(-1.0, -v, u);
    if (face == 2) return vec3(u, 1.0, v);
    if (face == 3) return vec3(u, -1.0, -v);
    if (face == 4) return vec3(u, -v, 1.0);
    return vec3(-u, -v, -1.0);
}

float RadicalInverse(uint bits) {
    bits = (bits << 16u) | (bits >> 16u);
    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
    return float(bits) * 2.3283064365386963e-10;
}

void main() {
    vec3 n = normalize(FaceDirection(uFace, vUv));
    vec3 up = abs(n.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 tx = normalize(cross(up, n));
    vec3 ty = cross(n, tx);
    float a = uRoughness * uRoughness;
    float texelSolidAngle = 4.0 * PI / (6.0 * uSourceSize * uSourceSize);
    vec3 sum = vec3(0.0);
    float weight = 0.0;
    for (int i = 0; i < SAMPLE_COUNT; ++i) {
        vec2 xi = vec2(float(i) / float(SAMPLE_COUNT), RadicalInverse(uint(i)));
        float phi = 2.0 * PI * xi.x;
        float cosTheta = sqrt((1.0 - xi.y) / (1.0 + (a * a - 1.0) * xi.y));
        float sinTheta = sqrt(1.0 - cosTheta * cosTheta);
        vec3 h = tx * (cos(phi) * sinTheta) + ty * (sin(phi) * sinTheta) + n * cosTheta;
        vec3 l = 2.0 * dot(n, h) * h - n;
        float nDotL = dot(n, l);
        if (nDotL > 0.0) {
            float nDotH = max(dot(n, h), 0.0);
            float d = nDotH * nDotH * (a * a - 1.0) + 1.0;
            float distribution = a * a / (PI * d * d);
            float pdf = distribution * 0.25 + 1e-4;
            float sampleSolidAngle = 1.0 / (float(SAMPLE_COUNT) * pdf);
            float lod = max(0.5 * log2(sampleSolidAngle / texelSolidAngle) + 1.0, 0.0);
            sum += textureLod(uSource, l, lod).rgb * nDotL;
            weight += nDotL;
        }
    }
    fragColor = vec4(sum / max(weight, 1e-4), 1.0);
}
)";

// [SECTION] screen effects: motion and depth, depth of field, motion blur, bloom

// The motion and depth pass: where each opaque item is now and was a frame ago, on screen.
// rg: screen motion in texture units over the open shutter; b: distance along the view;
// a: 1 where an item is (the sky pass writes 0).
constexpr std::string_view MOTION_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uPrevModel;
uniform mat4 uPrevViewProj;
out vec4 vNow;
out vec4 vBefore;
void main() {
    vNow = uViewProj * (uModel * vec4(aPosition, 1.0));
    vBefore = uPrevViewProj * (uPrevModel * vec4(aPosition, 1.0));
    gl_Position = vNow;
}
)";

constexpr std::string_view MOTION_FRAGMENT = R"(
in vec4 vNow;
in vec4 vBefore;
layout(location = 0) out vec4 fragColor;
uniform float uShutter;
void main() {
    vec2 now = vNow.xy / vNow.w;
    vec2 before = vBefore.xy / max(vBefore.w, 1e-3);
    fragColor = vec4((now - before) * 0.5 * uShutter, vNow.w, 1.0);
}
)";

// The sky's motion comes from the camera's turning alone: the direction through each pixel
// now, seen through the camera of the frame before.
constexpr std::string_view MOTION_SKY_FRAGMENT = R"(
in vec2 vNdc;
layout(location = 0) out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform mat4 uPrevViewProj;
uniform float uShutter;
uniform float uFar;
void main() {
    vec4 world = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    world /= world.w;
    vec4 before = uPrevViewProj * world;
    vec2 b = before.w > 1e-3 ? before.xy / before.w : vNdc;
    fragColor = vec4((vNdc - b) * 0.5 * uShutter, uFar, 0.0);
}
)";

// Depth of field: a golden-angle disc of taps whose radius grows with the distance from the
// focus. A tap counts when its own blur reaches the pixel; one behind the pixel counts only
// as far as the pixel's blur reaches too, so a sharp coin keeps its edge over a blurred room
// while a blurred near edge of the table spreads over what lies behind it.
constexpr std::string_view DOF_FRAGMENT = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSource;
uniform sampler2D uMotion;
uniform float uFocus;
uniform float uRange;
uniform float uStrength;
uniform vec2 uRadius;
uniform int uTaps;
float Blur(float depth) {
    float d = max(depth, 1e-3);
    return clamp(max(abs(d - uFocus) - uRange, 0.0) / d * uStrength, 0.0, 1.0);
}
// Taps are read texel by texel, colour and depth alike: a filtered depth halfway between
// the coin and the room behind it would belong to neither, and a filtered colour would bring
// the sharp coin's edge into the blurred room next to it.
ivec2 TexelAt(vec2 uv, ivec2 size) {
    return clamp(ivec2(uv * vec2(size)), ivec2(0), size - 1);
}
void main() {
    ivec2 size = textureSize(uMotion, 0);
    float depth = texelFetch(uMotion, ivec2(gl_FragCoord.xy), 0).b;
    float blur = Blur(depth);
    vec3 sum = texelFetch(uSource, ivec2(gl_FragCoord.xy), 0).rgb;
    float weight = 1.0;
    for (int i = 0; i < 48; ++i) {
        if (i >= uTaps) break;
        float r = sqrt((float(i) + 0.5) / float(uTaps));
        float a = float(i) * 2.39996323;
        vec2 uv = vUv + vec2(cos(a), sin(a)) * r * uRadius;
        ivec2 texel = TexelAt(uv, size);
        float d = texelFetch(uMotion, texel, 0).b;
        float b = Blur(d);
        float reach = d < depth ? b : min(b, blur);
        float w = clamp((reach - r) * 10.0 + 1.0, 0.0, 1.0);
        sum += texelFetch(uSource, texel, 0).rgb * w;
        weight += w;
    }
    fragColor = vec4(sum / weight, 1.0);
}
)";

// The largest motion in each 8 x 8 block of pixels, so a pixel of still table next to a
// spinning coin knows the coin's smear may reach it.
constexpr std::string_view TILE_MAX_FRAGMENT = R"(
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSource;
void main() {
    ivec2 size = textureSize(uSource, 0);
    ivec2 base = ivec2(gl_FragCoord.xy) * 8;
    vec2 best = vec2(0.0);
    float bestLength = 0.0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            ivec2 p = min(base + ivec2(x, y), size - 1);
            vec2 v = texelFetch(uSource, p, 0).rg;
            float l = dot(v, v);
            if (l > bestLength) {
                bestLength = l;
                best = v;
            }
        }
    }
    fragColor = vec4(best, 0.0, 1.0);
}
)";

// Motion blur: samples along the largest motion around the pixel. A sample is taken when it
// lies in front and its own smear reaches this pixel (a moving coin smearing over the still
// table), or when this pixel's own smear reaches the sample (the coin's face smeared in
// itself). Still pixels with nothing moving near them are kept as they are.
constexpr std::string_view MOTION_BLUR_FRAGMENT = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSource;
uniform sampler2D uMotion;
uniform sampler2D uTiles;
uniform int uSamples;
uniform float uMaxBlur;
uniform vec2 uSourceTexel;
vec2 Limit(vec2 v) {
    float l = length(v);
    return l > uMaxBlur ? v * (uMaxBlur / l) : v;
}
void main() {
    vec4 centre = texelFetch(uSource, ivec2(gl_FragCoord.xy), 0);
    ivec2 size = textureSize(uMotion, 0);
    ivec2 tiles = textureSize(uTiles, 0);
    ivec2 tile = ivec2(gl_FragCoord.xy) / 8;
    vec2 widest = vec2(0.0);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            vec2 v = texelFetch(uTiles, clamp(tile + ivec2(x, y), ivec2(0), tiles - 1), 0).rg;
            if (dot(v, v) > dot(widest, widest)) widest = v;
        }
    }
    widest = Limit(widest);
    float reach = length(widest);
    if (reach < 0.5 * uSourceTexel.y) {
        fragColor = centre;
        return;
    }
    vec4 here = texelFetch(uMotion, ivec2(gl_FragCoord.xy), 0);
    float hereReach = length(Limit(here.rg));
    float jitter = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
    vec3 sum = centre.rgb;
    float weight = 1.0;
    for (int i = 0; i < 16; ++i) {
        if (i >= uSamples) break;
        float t = (float(i) + 0.5 + jitter) / float(uSamples) - 0.5;
        vec2 uv = vUv + widest * t;
        // Read texel by texel, colour with motion: a filtered motion would blend a coin's
        // motion and depth with the still table's.
        ivec2 texel = clamp(ivec2(uv * vec2(size)), ivec2(0), size - 1);
        vec4 there = texelFetch(uMotion, texel, 0);
        float along = abs(t) * reach;
        float theirs = (there.b < here.b || here.a < 0.5) ? step(along, length(Limit(there.rg))) : 0.0;
        float mine = step(along, hereReach);
        float w = max(theirs, mine);
        sum += texelFetch(uSource, texel, 0).rgb * w;
        weight += w;
    }
    fragColor = vec4(sum / weight, centre.a);
}
)";

// Bloom's first copy at half size: a wide box of the exposed picture, kept above a soft
// threshold. Very bright texels are limited so a single glint does not flash.
constexpr std::string_view BLOOM_PREFILTER_FRAGMENT = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uSourceTexel;
uniform float uExposure;
uniform float uThreshold;
uniform float uKnee;
void main() {
    vec2 o = uSourceTexel;
    vec3 c = texture(uSource, vUv + vec2(-o.x, -o.y)).rgb + texture(uSource, vUv + vec2(o.x, -o.y)).rgb +
             texture(uSource, vUv + vec2(-o.x, o.y)).rgb + texture(uSource, vUv + vec2(o.x, o.y)).rgb;
    c = min(c * 0.25 * uExposure, vec3(32.0));
    float bright = max(c.r, max(c.g, c.b));
    float soft = clamp(bright - uThreshold + uKnee, 0.0, 2.0 * uKnee);
    soft = soft * soft / (4.0 * uKnee + 1e-4);
    float keep = max(soft, bright - uThreshold) / max(bright, 1e-4);
    fragColor = vec4(c * keep, 1.0);
}
)";

// Down the chain: each copy half the one before, from four bilinear taps (sixteen texels).
constexpr std::string_view BLOOM_DOWN_FRAGMENT = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uSourceTexel;
void main() {
    vec2 o = uSourceTexel;
    vec3 c = texture(uSource, vUv + vec2(-o.x, -o.y)).rgb + texture(uSource, vUv + vec2(o.x, -o.y)).rgb +
             texture(uSource, vUv + vec2(-o.x, o.y)).rgb + texture(uSource, vUv + vec2(o.x, o.y)).rgb;
    fragColor = vec4(c * 0.25, 1.0);
}
)";

// Up the chain: a tent of nine taps of the smaller copy, added onto the larger one.
constexpr std::string_view BLOOM_UP_FRAGMENT = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uSourceTexel;
void main() {
    vec2 o = uSourceTexel;
    vec3 c = texture(uSource, vUv).rgb * 4.0;
    c += (texture(uSource, vUv + vec2(o.x, 0.0)).rgb + texture(uSource, vUv - vec2(o.x, 0.0)).rgb +
          texture(uSource, vUv + vec2(0.0, o.y)).rgb + texture(uSource, vUv - vec2(0.0, o.y)).rgb) * 2.0;
    c += texture(uSource, vUv + o).rgb + texture(uSource, vUv - o).rgb +
         texture(uSource, vUv + vec2(o.x, -o.y)).rgb + texture(uSource, vUv + vec2(-o.x, o.y)).rgb;
    fragColor = vec4(c / 16.0, 1.0);
}
)";

// [SECTION] defaults and lookup

}  // namespace

const std::vector<ShaderSource>& GlShaderLibrary::All() {
    static const std::vector<ShaderSource> all = {
        {"Standard", MESH_VERTEX, STANDARD_FRAGMENT},
        {"Unlit", MESH_VERTEX, UNLIT_FRAGMENT},
        {"BlobShadow", MESH_VERTEX, BLOB_SHADOW_FRAGMENT},
        {"Trail", MESH_VERTEX, TRAIL_FRAGMENT},
        {"Particle", MESH_VERTEX, PARTICLE_FRAGMENT},
        {"UI", UI_VERTEX, UI_FRAGMENT},
        {"Hidden/Sky", SKY_VERTEX, SKY_FRAGMENT},
        {"Hidden/Tonemap", FULLSCREEN_VERTEX, TONEMAP_FRAGMENT},
        {"Hidden/Copy", FULLSCREEN_VERTEX, COPY_FRAGMENT},
        {"Hidden/BlurReduce", FULLSCREEN_VERTEX, BLUR_REDUCE_FRAGMENT},
        {"Hidden/Blur", FULLSCREEN_VERTEX, BLUR_FRAGMENT},
        {"Hidden/Prefilter", FULLSCREEN_VERTEX, PREFILTER_FRAGMENT},
        {"Hidden/Motion", MOTION_VERTEX, MOTION_FRAGMENT},
        {"Hidden/MotionSky", SKY_VERTEX, MOTION_SKY_FRAGMENT},
        {"Hidden/DepthOfField", FULLSCREEN_VERTEX, DOF_FRAGMENT},
        {"Hidden/TileMax", FULLSCREEN_VERTEX, TILE_MAX_FRAGMENT},
        {"Hidden/MotionBlur", FULLSCREEN_VERTEX, MOTION_BLUR_FRAGMENT},
        {"Hidden/BloomPrefilter", FULLSCREEN_VERTEX, BLOOM_PREFILTER_FRAGMENT},
        {"Hidden/BloomDown", FULLSCREEN_VERTEX, BLOOM_DOWN_FRAGMENT},
        {"Hidden/BloomUp", FULLSCREEN_VERTEX, BLOOM_UP_FRAGMENT},
    };
    return all;
}

const ShaderSource* GlShaderLibrary::Find(std::string_view name) {
    for (const ShaderSource& source : All()) {
        if (source.name == name) {
            return &source;
        }
    }
    return nullptr;
}

std::string GlShaderLibrary::Header(bool es) {
    if (es) {
        return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    }
    return "#version 330 core\n";
}

float GlShaderLibrary::DefaultFloat(std::string_view name) {
    if (name == "_Roughness")
        return 0.5f;
    if (name == "_BumpScale")
        return 1.0f;
    if (name == "_OcclusionStrength")
        return 1.0f;
    if (name == "_Softness")
        return 0.8f;
    if (name == "_DetailUvScale")
        return 1.0f;
    if (name == "_ContrastAmt")
        return 1.0f;
    return 0.0f;
}

glm::vec4 GlShaderLibrary::DefaultVector(std::string_view name) {
    if (name == "_MainTex_ST")
        return {1.0f, 1.0f, 0.0f, 0.0f};
    if (name == "_EmissionColor")
        return {0.0f, 0.0f, 0.0f, 0.0f};
    return glm::vec4(1.0f);
}

}  // namespace engine::render
