#pragma once
// The OpenGL entry points of the GL backend, from whichever loader the platform has: libepoxy
// on the desktop (a 3.3 core or GLES 3.0 context, found at run time), the browser's WebGL 2
// through Emscripten's GLES 3.0 headers on the web. The three questions the backend asks of
// the loader are answered here, so the rest of it reads the same on both.

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#include <emscripten/html5_webgl.h>

// Desktop-only names the backend uses on its desktop branches (never on a GLES context).
#ifndef GL_TEXTURE_CUBE_MAP_SEAMLESS
#define GL_TEXTURE_CUBE_MAP_SEAMLESS 0x884F
#endif
#else
#include <epoxy/gl.h>
#endif

namespace engine::render {

/// The current context's version times ten (33 for 3.3, 30 for GLES 3.0); 0 without one.
inline int GlVersion() {
#if defined(__EMSCRIPTEN__)
    return emscripten_webgl_get_current_context() != 0 ? 30 : 0;
#else
    return epoxy_gl_version();
#endif
}

/// True for a desktop (core profile) context, false for GLES and WebGL.
inline bool GlIsDesktop() {
#if defined(__EMSCRIPTEN__)
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

/// Whether the current context offers the named extension.
inline bool GlHasExtension(const char* name) {
#if defined(__EMSCRIPTEN__)
    // WebGL enables an extension only when asked for it; ask, and the answer is whether it came.
    return emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(), name) != 0;
#else
    return epoxy_has_gl_extension(name);
#endif
}

}  // namespace engine::render
