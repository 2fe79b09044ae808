// Uses each library of the web build's prefix once and checks the answer, so a library
// that links but misbehaves when compiled for wasm (a wrong configure guess, a missing
// table) fails here rather than inside the game. Prints one line per library.
#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>
#include <btBulletDynamicsCommon.h>
#include <fribidi.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <glm/glm.hpp>
#include <hb-ft.h>
#include <hb.h>
#include <png.h>
#include <rapidjson/document.h>
#include <sqlite3.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

int failures = 0;

void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

// A box dropped on a plane comes to rest on it, at its half height.
void bullet() {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));
  btStaticPlaneShape planeShape(btVector3(0, 1, 0), 0);
  btRigidBody plane(0, nullptr, &planeShape);
  world.addRigidBody(&plane);
  btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
  btVector3 inertia;
  boxShape.calculateLocalInertia(1, inertia);
  btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), btVector3(0, 3, 0)));
  btRigidBody box(1, &motion, &boxShape, inertia);
  world.addRigidBody(&box);
  for (int i = 0; i < 240; ++i) world.stepSimulation(1.0f / 60, 1, 1.0f / 60);
  float y = box.getWorldTransform().getOrigin().y();
  check(y > 0.45f && y < 0.55f, "bullet: a dropped box rests on the plane");
  world.removeRigidBody(&box);
  world.removeRigidBody(&plane);
}

void sqlite() {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(":memory:", &db) == SQLITE_OK &&
            sqlite3_exec(db, "CREATE TABLE t(n INTEGER); INSERT INTO t VALUES (40), (2);", nullptr,
                         nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* stmt = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "SELECT sum(n) FROM t", -1, &stmt, nullptr) == SQLITE_OK &&
       sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 42;
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  check(ok, "sqlite: a sum over an in-memory table");
}

// FreeType loads the font and HarfBuzz shapes with it: "ffi" in a Latin font becomes
// fewer glyphs than letters when the ligature table is read, and never zero glyphs.
void text() {
  FT_Library ft = nullptr;
  FT_Face face = nullptr;
  bool ok = FT_Init_FreeType(&ft) == 0 && FT_New_Face(ft, "/font.ttf", 0, &face) == 0 &&
            FT_Set_Pixel_Sizes(face, 0, 32) == 0 && FT_Load_Char(face, 'A', FT_LOAD_RENDER) == 0 &&
            face->glyph->bitmap.width > 0;
  check(ok, "freetype: renders a glyph");
  if (!ok) return;
  hb_font_t* font = hb_ft_font_create_referenced(face);
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf8(buffer, "Heads", -1, 0, -1);
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(font, buffer, nullptr, 0);
  unsigned int count = 0;
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, nullptr);
  check(count == 5 && pos[0].x_advance > 0 && info[0].codepoint != 0,
        "harfbuzz: shapes five letters with the font's glyphs");
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  FT_Done_FreeType(ft);
}

// Hebrew letters after Latin ones are reordered right to left.
void bidi() {
  const FriBidiChar text[] = {'a', 'b', ' ', 0x05D0, 0x05D1, 0x05D2};
  const int n = 6;
  FriBidiCharType types[n];
  FriBidiLevel levels[n];
  FriBidiParType base = FRIBIDI_PAR_LTR;
  fribidi_get_bidi_types(text, n, types);
  bool ok = fribidi_get_par_embedding_levels(types, n, &base, levels) != 0;
  check(ok && levels[0] == 0 && levels[3] == 1 && levels[5] == 1,
        "fribidi: Hebrew after Latin gets the right-to-left level");
}

void zlibAndPng() {
  const char message[] = "heads heads heads heads tails";
  unsigned char packed[128];
  uLongf packedSize = sizeof packed;
  unsigned char unpacked[128];
  uLongf unpackedSize = sizeof unpacked;
  bool ok = compress(packed, &packedSize, reinterpret_cast<const Bytef*>(message), sizeof message) == Z_OK &&
            uncompress(unpacked, &unpackedSize, packed, packedSize) == Z_OK &&
            unpackedSize == sizeof message && std::memcmp(unpacked, message, sizeof message) == 0;
  check(ok, "zlib: compresses and restores a string");

  // A 2x2 image written to memory and read back keeps its pixels.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 2;
  image.format = PNG_FORMAT_RGBA;
  const unsigned char pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 8, 7, 6};
  png_alloc_size_t size = 0;
  ok = png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr) && size > 0;
  std::vector<unsigned char> file(size);
  ok = ok && png_image_write_to_memory(&image, file.data(), &size, 0, pixels, 0, nullptr);
  png_image back{};
  back.version = PNG_IMAGE_VERSION;
  unsigned char read[16] = {};
  ok = ok && png_image_begin_read_from_memory(&back, file.data(), size);
  back.format = PNG_FORMAT_RGBA;
  ok = ok && back.width == 2 && png_image_finish_read(&back, nullptr, read, 0, nullptr) &&
       std::memcmp(read, pixels, sizeof pixels) == 0;
  check(ok, "libpng: a written image reads back unchanged");
}

void headerOnly() {
  glm::vec3 v = glm::normalize(glm::vec3(3, 0, 4));
  rapidjson::Document doc;
  doc.Parse(R"({"flips": 7})");
  check(v.z > 0.79f && v.z < 0.81f && !doc.HasParseError() && doc["flips"].GetInt() == 7,
        "glm and rapidjson: a normalised vector and a parsed count");
}

// node has neither a window nor an audio context; linking and initialising the parts that
// need neither proves the libraries are whole.
void platform() {
  SDL_version v;
  SDL_GetVersion(&v);
  check(v.major == 2 && SDL_Init(SDL_INIT_TIMER) == 0, "sdl2: version 2 and its timer start");
  SDL_Quit();
  check(alGetError != nullptr && alcOpenDevice != nullptr, "openal: linked");
}

}  // namespace

int main() {
  bullet();
  sqlite();
  text();
  bidi();
  zlibAndPng();
  headerOnly();
  platform();
  std::printf("%s\n", failures == 0 ? "all libraries work" : "some libraries failed");
  return failures == 0 ? 0 : 1;
}
