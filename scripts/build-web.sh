#!/usr/bin/env bash
# Builds the web (WebAssembly) version of the game with Debian's Emscripten.
#
#   ./scripts/build-web.sh          dependencies, then the game into build/web/site/
#   ./scripts/build-web.sh deps     only the dependency prefix build/web/deps/
#   ./scripts/build-web.sh serve    then serves build/web/site on http://127.0.0.1:8080
#
# Every library the game links is built from its Debian source package into
# build/web/deps/ (headers, static libraries, pkg-config files), once: a stamp per
# library records the Debian version it was built from, so later runs skip it and take
# seconds. Nothing is downloaded but Debian packages.
#
# Environment: JOBS (parallel compile jobs, default 8); WEB_OPT (the optimisation level of
# the game, default Os, for the smallest download; O2 trades size for speed).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
WEB=$ROOT/build/web
SRC=$WEB/src
OBJ=$WEB/obj
PREFIX=$WEB/deps
STAMPS=$PREFIX/stamps
LOGS=$WEB/logs
JOBS=${JOBS:-8}
stage=${1:-all}
WEB_OPT=${WEB_OPT:-Os}
case "$stage" in all|deps|serve) ;; *) echo "usage: $0 [all|deps|serve]" >&2; exit 2 ;; esac

started=$SECONDS
say() { printf '[build-web %3ds] %s\n' $((SECONDS - started)) "$*"; }

./scripts/install-deps.sh web

# --- Debian source entries --------------------------------------------------------------
# apt-get source needs deb-src lines for the suites already configured. Each deb822 file
# that has "Types: deb" gets a sibling copy with "Types: deb-src" (made once); one-line
# sources.list entries get the same treatment.
enable_deb_src() {
  local changed=0 f name out
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    case "$f" in */tossmere-src-*) continue ;; esac
    grep -q '^Types:.*\bdeb-src\b' "$f" && continue
    grep -q '^Types: *deb *$' "$f" || continue
    name=$(basename "$f")
    out=/etc/apt/sources.list.d/tossmere-src-$name
    [ -e "$out" ] && continue
    sed 's/^Types: *deb *$/Types: deb-src/' "$f" >"$out"
    changed=1
  done
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list \
    && ! grep -q '^deb-src ' /etc/apt/sources.list \
    && [ ! -e /etc/apt/sources.list.d/tossmere-src.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/tossmere-src.list
    changed=1
  fi
  if [ $changed = 1 ] || [ -z "$(apt-cache showsrc zlib 2>/dev/null)" ]; then
    say "apt-get update (source entries)"
    apt-get update -qq
  fi
}

# --- private Emscripten configuration ---------------------------------------------------
# Debian's config freezes a read-only cache under /usr; the build needs a writable copy of
# it (Emscripten adds the system libraries a link asks for) and a config that points at it.
setup_emscripten() {
  mkdir -p "$WEB"
  # The copy is made again when Debian's Emscripten changes; the sanity check that would
  # otherwise wipe the cache whenever the config file's text differs (it does, per
  # checkout) is off, since this cache always matches the installed Emscripten.
  local em_version
  em_version=$(dpkg-query -W -f='${Version}' emscripten)
  if [ "$(cat "$WEB/emcache/.copied" 2>/dev/null)" != "$em_version" ]; then
    say "copying Emscripten's cache into build/web/emcache"
    rm -rf "$WEB/emcache"
    cp -a /usr/share/emscripten/cache "$WEB/emcache"
    echo "$em_version" >"$WEB/emcache/.copied"
  fi
  sed -e 's/^FROZEN_CACHE *=.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten >"$WEB/emscripten.config.new"
  printf "\nCACHE = '%s'\n" "$WEB/emcache" >>"$WEB/emscripten.config.new"
  if ! cmp -s "$WEB/emscripten.config.new" "$WEB/emscripten.config" 2>/dev/null; then
    mv "$WEB/emscripten.config.new" "$WEB/emscripten.config"
  else
    rm "$WEB/emscripten.config.new"
  fi
  # One file to source for anyone running em++ or emcmake by hand against this prefix.
  cat >"$WEB/env.sh" <<EOF
# Source this before running emcc, em++ or emcmake against the prefix in build/web/deps.
export EM_CONFIG='$WEB/emscripten.config'
export EMCC_SKIP_SANITY_CHECK=1
export NODE_PATH=/usr/share/nodejs
export PKG_CONFIG_LIBDIR='$PREFIX/lib/pkgconfig'
export PKG_CONFIG_PATH=
EOF
  # shellcheck disable=SC1091
  . "$WEB/env.sh"
}

# --- a copied or moved build tree --------------------------------------------------------
# The prefix's pkg-config, CMake and libtool files hold its absolute path. When build/web
# was copied from another checkout (or the checkout moved), those paths are rewritten to
# this tree, and the smoke program is built again against it.
relocate_prefix() {
  local old f
  [ -d "$PREFIX" ] || return 0
  old=$(cat "$PREFIX/.location" 2>/dev/null || true)
  if [ -z "$old" ]; then
    # A prefix from before the location was recorded: its bullet.pc names it.
    old=$(sed -n 's/^prefix=//p' "$PREFIX/lib/pkgconfig/bullet.pc" 2>/dev/null || true)
  fi
  if [ -n "$old" ] && [ "$old" != "$PREFIX" ]; then
    say "build/web was made at ${old%/deps}: rewriting its paths for this tree"
    grep -rlIF --null -e "$old" "$PREFIX/lib" "$PREFIX/bin" 2>/dev/null |
      while IFS= read -r -d '' f; do
        sed -i "s|$old|$PREFIX|g" "$f"
      done
    rm -rf "${OBJ:?}/smoke"
  fi
  echo "$PREFIX" >"$PREFIX/.location"
}

# --- fetching sources -------------------------------------------------------------------
# newest_version PKG: the newest version of a source package the archive lists.
newest_version() {
  apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -V -r | awk 'NR == 1' 
}

# fetch_source PKG: unpacks the newest fetchable version of PKG into $SRC/PKG/ and prints
# "VERSION DIR". The archive may list versions whose files its mirror no longer holds (a
# security update newer than the mirror), so older listed versions are tried in turn.
fetch_source() {
  local pkg=$1 v
  for v in $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -V -r | awk '!seen[$0]++'); do
    rm -rf "${SRC:?}/$pkg"
    mkdir -p "$SRC/$pkg"
    if (cd "$SRC/$pkg" && apt-get source -qq "$pkg=$v") >"$LOGS/$pkg.fetch.log" 2>&1; then
      echo "$v $(find "$SRC/$pkg" -mindepth 1 -maxdepth 1 -type d | head -1)"
      return 0
    fi
  done
  echo "cannot fetch the source of $pkg from the Debian archive (see $LOGS/$pkg.fetch.log)" >&2
  return 1
}

# A stamp holds "newest=<version listed when built> built=<version built>". A library is
# up to date while the archive's newest listed version is unchanged.
is_current() {
  local name=$1 pkg=$2
  [ -f "$STAMPS/$name" ] && grep -qx "newest=$(newest_version "$pkg")" <(tr ' ' '\n' <"$STAMPS/$name")
}
write_stamp() { echo "newest=$(newest_version "$2") built=$3" >"$STAMPS/$1"; }

# --- library builds (each runs in its own log) --------------------------------------------
emcmake_build() {  # emcmake_build NAME SRCDIR CMAKE_ARGS...
  local name=$1 dir=$2; shift 2
  rm -rf "${OBJ:?}/$name"
  emcmake cmake -S "$dir" -B "$OBJ/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$OBJ/$name" -- -j"$JOBS"
  cmake --install "$OBJ/$name"
}

build_zlib() {
  cd "$1"
  emconfigure ./configure --static --prefix="$PREFIX"
  emmake make -j"$JOBS" libz.a
  emmake make install
}

build_libpng() {
  emcmake_build libpng "$1" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$PREFIX"
}

build_freetype() {
  emcmake_build freetype "$1" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON
}

build_harfbuzz() {
  emcmake_build harfbuzz "$1" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF
}

build_sdl2() {
  # SDL's own CMake knows the Emscripten backend. Its configure step probes hundreds of
  # symbols (about four minutes, once).
  emcmake_build sdl2 "$1" -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF
}

build_bullet() {
  # Only the three libraries the physics module links; compiled file by file and archived,
  # with the headers laid out as Debian installs them (include/bullet/...).
  local dir=$1 out=$OBJ/bullet lib
  rm -rf "$out"; mkdir -p "$out" "$PREFIX/lib" "$PREFIX/include/bullet"
  for lib in LinearMath BulletCollision BulletDynamics; do
    (cd "$dir/src" && find "$lib" -name '*.cpp' -print0) |
      xargs -0 -P "$JOBS" -I{} sh -c 'mkdir -p "$(dirname "$2/$1")" && em++ -O2 -I"$3/src" -c "$3/src/$1" -o "$2/$1.o"' _ {} "$out" "$dir"
    rm -f "$PREFIX/lib/lib$lib.a"
    find "$out/$lib" -name '*.o' -print0 | sort -z | xargs -0 emar rcs "$PREFIX/lib/lib$lib.a"
  done
  (cd "$dir/src" && find . -name '*.h' -o -name '*.hpp' -o -name '*.inl') |
    (cd "$dir/src" && xargs cp --parents -t "$PREFIX/include/bullet")
  cat >"$PREFIX/lib/pkgconfig/bullet.pc" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include/bullet

Name: bullet
Description: Bullet Continuous Collision Detection and Physics Library
Version: $(cd "$dir" && dpkg-parsechangelog -S Version | sed 's/+.*//')
Libs: -L\${libdir} -lBulletDynamics -lBulletCollision -lLinearMath
Cflags: -I\${includedir}
EOF
}

build_sqlite3() {
  # The amalgamation is generated natively (it needs tclsh), then compiled for the web
  # without threads or extension loading (neither exists there).
  local dir=$1 out=$OBJ/sqlite3 version
  rm -rf "$out"; mkdir -p "$out"
  (cd "$out" && "$dir/configure" >/dev/null && make -j"$JOBS" sqlite3.c sqlite3.h)
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$out/sqlite3.c" -o "$out/sqlite3.o"
  rm -f "$PREFIX/lib/libsqlite3.a"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$out/sqlite3.o"
  cp "$out/sqlite3.h" "$dir/src/sqlite3ext.h" "$PREFIX/include/"
  version=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$out/sqlite3.h")
  cat >"$PREFIX/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine
Version: $version
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF
}

build_fribidi() {
  # The Unicode tables (*.tab.i) ship generated, so only the library directory is built.
  local dir=$1 out=$OBJ/fribidi
  rm -rf "$out"; mkdir -p "$out"
  cd "$out"
  # Its config.sub predates Emscripten; any wasm32 host makes configure cross-compile.
  emconfigure "$dir/configure" --host=wasm32-unknown-none --prefix="$PREFIX" --disable-shared --enable-static
  emmake make -C lib -j"$JOBS" install
  emmake make install-pkgconfigDATA
}

build_imgui() {
  # Dear ImGui for the developer screens: its core only, with its own copies of the stb
  # font and packing code (Debian's build uses the system's stb instead). The screens draw
  # through the game's renderer and read the finger from the game's input, so no backend.
  local dir=$1 out=$OBJ/imgui f
  rm -rf "$out"; mkdir -p "$out" "$PREFIX/include/imgui"
  for f in imgui imgui_draw imgui_widgets imgui_tables; do
    em++ -Os -std=c++17 -I"$dir" -c "$dir/$f.cpp" -o "$out/$f.o"
  done
  rm -f "$PREFIX/lib/libimgui.a"
  emar rcs "$PREFIX/lib/libimgui.a" "$out"/*.o
  cp "$dir"/imgui.h "$dir"/imconfig.h "$dir"/imgui_internal.h "$dir"/imstb_*.h "$PREFIX/include/imgui/"
  cat >"$PREFIX/lib/pkgconfig/imgui.pc" <<EOF
Name: imgui
Description: Dear ImGui core, built for the web from the Debian source
Version: $(sed -n 's/^#define IMGUI_VERSION *"\(.*\)"/\1/p' "$dir/imgui.h")
Libs: -L$PREFIX/lib -limgui
Cflags: -I$PREFIX/include/imgui
EOF
}

build_headers() {
  # glm and RapidJSON are header-only: their Debian packages' headers are copied so that
  # em++ never sees /usr/include.
  mkdir -p "$PREFIX/include" "$PREFIX/lib/cmake/glm" "$PREFIX/lib/cmake/RapidJSON"
  rm -rf "$PREFIX/include/glm" "$PREFIX/include/rapidjson"
  cp -r /usr/include/glm /usr/include/rapidjson "$PREFIX/include/"
  cat >"$PREFIX/lib/cmake/glm/glmConfig.cmake" <<'EOF'
if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
  set_target_properties(glm::glm PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR}/../../../include")
endif()
set(glm_FOUND TRUE)
EOF
  cat >"$PREFIX/lib/cmake/RapidJSON/RapidJSONConfig.cmake" <<'EOF'
get_filename_component(RAPIDJSON_INCLUDE_DIRS "${CMAKE_CURRENT_LIST_DIR}/../../../include" ABSOLUTE)
set(RapidJSON_INCLUDE_DIRS "${RAPIDJSON_INCLUDE_DIRS}")
set(RapidJSON_FOUND TRUE)
EOF
  # OpenAL comes with Emscripten (on WebAudio); a pkg-config file lets the desktop's
  # pkg_check_modules(openal) find it unchanged.
  cat >"$PREFIX/lib/pkgconfig/openal.pc" <<EOF
Name: OpenAL
Description: OpenAL on WebAudio, from Emscripten
Version: 1.1
Libs: -lopenal
Cflags:
EOF
}

# run_lib NAME SOURCE_PACKAGE: fetches and builds one library unless its stamp is current.
run_lib() {
  local name=$1 pkg=$2 fetched version dir t0=$SECONDS
  if is_current "$name" "$pkg"; then return 0; fi
  say "building $name (log: build/web/logs/$name.log)"
  fetched=$(fetch_source "$pkg") || return 1
  version=${fetched%% *}; dir=${fetched#* }
  # Started in the background and waited for, so that errexit holds inside the build
  # (a subshell tested by "if" would ignore every failing step).
  local rc=0
  (set -euo pipefail; "build_$name" "$dir") >"$LOGS/$name.log" 2>&1 &
  wait $! || rc=$?
  if [ $rc != 0 ]; then
    echo "building $name failed; the end of build/web/logs/$name.log:" >&2
    tail -30 "$LOGS/$name.log" >&2
    return 1
  fi
  write_stamp "$name" "$pkg" "$version"
  say "built $name $version in $((SECONDS - t0)) s"
}

run_headers() {
  local v
  v="glm=$(dpkg-query -W -f='${Version}' libglm-dev) rapidjson=$(dpkg-query -W -f='${Version}' rapidjson-dev)"
  if [ -f "$STAMPS/headers" ] && [ "$(cat "$STAMPS/headers")" = "$v" ]; then return 0; fi
  build_headers
  echo "$v" >"$STAMPS/headers"
}

build_deps() {
  mkdir -p "$SRC" "$OBJ" "$LOGS" "$STAMPS" "$PREFIX/lib/pkgconfig" "$PREFIX/include"
  run_headers
  # Three independent chains run side by side: SDL's long configure step alone, the
  # text and image chain (zlib first), and the rest.
  local pids=() rc=0 pid
  run_lib sdl2 libsdl2 & pids+=($!)
  { run_lib zlib zlib && run_lib libpng libpng1.6 && run_lib freetype freetype &&
    run_lib harfbuzz harfbuzz; } & pids+=($!)
  { run_lib bullet bullet && run_lib sqlite3 sqlite3 && run_lib fribidi fribidi &&
    run_lib imgui imgui; } & pids+=($!)
  for pid in "${pids[@]}"; do wait "$pid" || rc=1; done
  [ $rc = 0 ] || { echo "the dependency build failed" >&2; exit 1; }
  echo "$PREFIX" >"$PREFIX/.location"
}

# smoke_test: after any library changed, a small program that uses each of them runs under
# node (tests/web/smoke), so a broken prefix fails here and not in the game's link.
smoke_test() {
  local out=$OBJ/smoke newer
  newer=$(find "$STAMPS" "$ROOT/tests/web/smoke" "$ROOT/cmake" -newer "$out/.passed" 2>/dev/null || true)
  [ -f "$out/.passed" ] && [ -z "$newer" ] && return 0
  say "checking the prefix with tests/web/smoke under node"
  if ! { emcmake cmake -S tests/web/smoke -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
           -DTOSSMERE_WEB_DEPS="$PREFIX" -DSMOKE_FONT=/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf &&
         cmake --build "$out"; } >"$LOGS/smoke.log" 2>&1; then
    tail -30 "$LOGS/smoke.log" >&2
    echo "the smoke program did not build against build/web/deps (log: build/web/logs/smoke.log)" >&2
    exit 1
  fi
  # node 20 has its own fetch, which Emscripten 3.1.6's loader mistakes for a browser's.
  node --no-experimental-fetch "$out/web_smoke.js" | tee -a "$LOGS/smoke.log"
  touch "$out/.passed"
}

enable_deb_src
setup_emscripten
relocate_prefix
build_deps
smoke_test
say "dependencies ready in build/web/deps"
[ "$stage" = deps ] && exit 0

# --- the game -------------------------------------------------------------------------------
GAME=$WEB/game
SITE=$WEB/site
# The "web" preset: Emscripten's toolchain, this checkout's config and prefix, -Os (the
# smallest download; WEB_OPT=O2 overrides it).
say "configuring the game (preset web, build/web/game, -$WEB_OPT)"
cmake --preset web -DTOSSMERE_WEB_DEPS="$PREFIX" \
  -DCMAKE_C_FLAGS_RELEASE="-$WEB_OPT -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-$WEB_OPT -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS_RELEASE="-$WEB_OPT" >"$LOGS/game-configure.log" 2>&1 ||
  { tail -40 "$LOGS/game-configure.log" >&2; exit 1; }
say "building the game"
cmake --build --preset web -- -j"$JOBS"

# The site: the page (the game's shell), its script, the module and the packaged assets.
out=$GAME/apps/tossmere
[ -f "$out/tossmere.html" ] || { echo "no $out/tossmere.html: the game target did not make a page" >&2; exit 1; }
rm -rf "$SITE.new"; mkdir -p "$SITE.new"
cp "$out/tossmere.html" "$SITE.new/index.html"
for f in "$out"/tossmere.js "$out"/tossmere.wasm "$out"/tossmere.data "$out"/tossmere.worker.js; do
  if [ -f "$f" ]; then cp "$f" "$SITE.new/"; fi
done
rm -rf "$SITE"; mv "$SITE.new" "$SITE"

# Sizes as a phone downloads them (gzip -9, what a server would send).
{
  printf '%-16s %12s %12s\n' file bytes gzip
  total=0; ztotal=0
  for f in "$SITE"/*; do
    b=$(stat -c %s "$f"); z=$(gzip -9c "$f" | wc -c)
    total=$((total + b)); ztotal=$((ztotal + z))
    printf '%-16s %12d %12d\n' "$(basename "$f")" "$b" "$z"
  done
  printf '%-16s %12d %12d\n' total "$total" "$ztotal"
} | tee "$WEB/sizes.txt"
say "the web version is in build/web/site"

if [ "$stage" = serve ]; then
  say "serving on http://127.0.0.1:8080 (Ctrl-C stops)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$SITE" 8080
fi
