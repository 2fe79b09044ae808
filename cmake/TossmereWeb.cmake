# The web build's dependencies: every library comes from the prefix that
# scripts/build-web.sh builds from Debian sources (build/web/deps), never from the
# desktop's /usr. With the prefix on the search paths, the desktop's own
# pkg_check_modules() and find_package() calls create the same imported targets
# (PkgConfig::BULLET, PkgConfig::SQLITE3, PkgConfig::FREETYPE2, PkgConfig::HARFBUZZ,
# PkgConfig::FRIBIDI, PkgConfig::OPENAL, SDL2::SDL2, PNG::PNG, Freetype::Freetype,
# glm::glm, ...), so the module CMakeLists need no web branch for them.
# Included by Tossmere.cmake when configuring with emcmake.

set(TOSSMERE_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web/deps" CACHE PATH
    "Prefix of the web build's libraries (made by scripts/build-web.sh deps)")
if(NOT EXISTS "${TOSSMERE_WEB_DEPS}/lib/pkgconfig/bullet.pc")
  message(FATAL_ERROR "No web dependency prefix at ${TOSSMERE_WEB_DEPS}: run "
                      "./scripts/build-web.sh deps first, or set TOSSMERE_WEB_DEPS to its build/web/deps")
endif()

list(PREPEND CMAKE_PREFIX_PATH "${TOSSMERE_WEB_DEPS}")
# Emscripten's toolchain searches only inside its sysroot; the prefix is a second root,
# searched first: the sysroot holds a config for Emscripten's own SDL2 port, which would
# download SDL at link time.
list(PREPEND CMAKE_FIND_ROOT_PATH "${TOSSMERE_WEB_DEPS}")
# pkg-config must see the prefix's .pc files and none of the desktop's.
set(ENV{PKG_CONFIG_LIBDIR} "${TOSSMERE_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Link options every web program needs: WebGL 2 only (the renderer is GLES 3), a heap
# that grows, IndexedDB for the data folder, and two JavaScript helpers SDL's audio
# calls that this Emscripten does not pull in by itself. The list goes through a file
# because its "$" names would not survive the shell.
file(WRITE "${CMAKE_BINARY_DIR}/sdl_library_funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]")
add_link_options(
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl_library_funcs.json"
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -lidbfs.js)
