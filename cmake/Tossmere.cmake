# Shared build helpers: dependencies found once, warnings, sanitizers, and the
# folder discovery that lets each module own its CMakeLists.txt.

# The web build (emcmake) finds everything in the prefix scripts/build-web.sh makes.
if(EMSCRIPTEN)
  include(TossmereWeb)
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# Debian's BulletConfig.cmake has relative paths and names a library only
# libbullet-extras-dev ships, so Bullet is found through pkg-config.
# engine/physics reaches into Bullet's solver and collision internals, written against 3.24
# (Debian 12's); its sources static_assert the version and say what to re-check before moving.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet>=3.24)
if(NOT BULLET_VERSION VERSION_EQUAL 3.24)
  message(FATAL_ERROR "Bullet ${BULLET_VERSION} found; engine/physics needs exactly 3.24 (it "
                      "depends on Bullet internals: see the static_asserts in engine/physics/internal)")
endif()
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
# Text: shaping, bidirectional order, line breaks and font lookup, all small C libraries that
# Debian packages (and that also build for the web).
pkg_check_modules(FREETYPE2 REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
# libunibreak's source package cannot be fetched from the Debian archive (its files are
# gone from the pool), so the web build has no PkgConfig::UNIBREAK: engine/text breaks
# lines without it there.
if(NOT EMSCRIPTEN)
  pkg_check_modules(UNIBREAK REQUIRED IMPORTED_TARGET libunibreak)
endif()
# A browser has no font configuration to ask: the web build ships its fonts.
if(NOT EMSCRIPTEN)
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
endif()
find_package(glm REQUIRED)
find_package(RapidJSON REQUIRED)

if(TOSSMERE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

set(TOSSMERE_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)

# tossmere_add_subdirectories(): adds every direct child folder that holds a
# CMakeLists.txt, so new modules need no edit of their parent.
function(tossmere_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# tossmere_library(NAME SOURCES... [DEPS...]): a static library whose public
# include root is the repository top, so headers read as "engine/core/log.h".
function(tossmere_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TOSSMERE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  if(name MATCHES "^game_")
    set_property(GLOBAL APPEND PROPERTY TOSSMERE_GAME_LIBRARIES ${name})
  endif()
endfunction()

# tossmere_test(NAME SOURCES... DEPS...): a GoogleTest program registered with CTest.
function(tossmere_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TOSSMERE_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# tossmere_bench(NAME SOURCES... DEPS...): a Google Benchmark program.
function(tossmere_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TOSSMERE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
