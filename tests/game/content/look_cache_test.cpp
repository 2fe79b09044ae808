// The full-detail stream both coins and floors use: what it keeps, what it sends to the GPU a
// frame, and what it does with a look that cannot be had.

#include "game/content/look_cache.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/renderer.h"

namespace game::content {
namespace {

using engine::render::Material;
using engine::render::Mesh;
using engine::render::Texture;

struct TestLook {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
};

// Stands in for the GPU: records what it is sent, draws nothing.
class RecordingRenderer : public engine::render::Renderer {
  public:
    void Render(const engine::render::RenderFrame&) override {}
    std::optional<engine::render::Image> ReadPixels() override { return std::nullopt; }
    const engine::render::RenderStats& Stats() const override { return stats; }
    std::string Name() const override { return "recording"; }
    void Prepare(const Mesh&) override { sent.push_back("mesh"); }
    void Prepare(const Texture& texture) override {
        sent.push_back("map " + std::to_string(texture.Width()));
    }
    std::vector<std::string> sent;
    engine::render::RenderStats stats;
};

std::shared_ptr<TestLook> MakeLook(int mapSide) {
    auto look = std::make_shared<TestLook>();
    look->mesh = std::make_shared<Mesh>();
    look->material = std::make_shared<Material>("Standard");
    const engine::render::Image image = engine::render::Image::Filled(mapSide, mapSide, 4, 128);
    look->material->SetTexture("_MainTex", Texture::FromImage(image, engine::render::TextureFormat::RGBA8));
    look->material->SetTexture("_BumpMap", Texture::FromImage(image, engine::render::TextureFormat::RGBA8));
    return look;
}

class DetailStreamTest : public ::testing::Test {
  protected:
    // A frame's wait, so the background read gets on.
    static void NextFrame() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
    // Asks for id once a frame until it is in (or the frames run out); the frames it took.
    static int AskUntilIn(DetailStream<TestLook>& stream, const std::string& id) {
        for (int frame = 1; frame <= 5000; ++frame) {
            if (stream.Ask(id))
                return frame;
            NextFrame();
        }
        return -1;
    }

    DetailStream<TestLook>::Kind KindReading(std::vector<std::string>& reads, std::size_t kept) {
        return {
            .owner = "TestAssets",
            .what = "full look",
            .fallback = "small look",
            .kept = kept,
            .upload = [](engine::render::Renderer* to, const TestLook& look, int step) {
                return UploadSlice(to, look.mesh.get(), look.material.get(), step);
            },
            .gpu = &gpuSlot,
            .readOf = [&reads](const std::string& id) -> DetailStream<TestLook>::Read {
                if (id == "unknown")
                    return {};
                reads.push_back(id);
                return [id]() -> std::shared_ptr<TestLook> {
                    return id == "broken" ? nullptr : MakeLook(8);
                };
            },
        };
    }

    RecordingRenderer gpu;
    engine::render::Renderer* gpuSlot = &gpu;
};

TEST_F(DetailStreamTest, ALookGoesUpOnePartAFrameAndItsMapsLetGoOfTheirPixels) {
    std::vector<std::string> reads;
    DetailStream<TestLook> stream(KindReading(reads, 1));
    ASSERT_GT(AskUntilIn(stream, "a"), 0);
    EXPECT_EQ(gpu.sent, (std::vector<std::string>{"mesh", "map 8", "map 8"}));
    const auto look = stream.Ask("a");
    for (const auto& [property, map] : look->material->Textures())
        EXPECT_TRUE(map->Pixels().empty()) << property;

    // Each Ask moves the upload by one part at most: the slices never come in one frame.
    gpu.sent.clear();
    int askedWhileSending = 0;
    while (!stream.Has("b")) {
        const std::size_t before = gpu.sent.size();
        stream.Ask("b");
        EXPECT_LE(gpu.sent.size() - before, 1u);
        ++askedWhileSending;
        ASSERT_LT(askedWhileSending, 5000);
        NextFrame();
    }
    EXPECT_EQ(gpu.sent.size(), 3u);
}

TEST_F(DetailStreamTest, KeepsTheLastAskedAndDropsTheOldestOnceANewOneStarts) {
    std::vector<std::string> reads;
    DetailStream<TestLook> stream(KindReading(reads, 2));
    ASSERT_GT(AskUntilIn(stream, "a"), 0);
    ASSERT_GT(AskUntilIn(stream, "b"), 0);
    EXPECT_TRUE(stream.Has("a"));
    EXPECT_TRUE(stream.Has("b"));
    // Asking for "a" again makes it the newest: "b" is the one to go for "c".
    EXPECT_TRUE(stream.Ask("a"));
    ASSERT_GT(AskUntilIn(stream, "c"), 0);
    EXPECT_TRUE(stream.Has("a"));
    EXPECT_FALSE(stream.Has("b"));
    EXPECT_EQ(reads, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_GE(stream.LastSeconds(), 0.0);
}

TEST_F(DetailStreamTest, ALookThatCannotBeHadIsReportedOnceAndNotReadEveryFrame) {
    std::vector<std::string> reads;
    DetailStream<TestLook> stream(KindReading(reads, 1));
    engine::core::LogCapture log;
    for (int frame = 0; frame < 200; ++frame) {
        EXPECT_FALSE(stream.Ask("broken"));
        NextFrame();
    }
    EXPECT_EQ(reads, (std::vector<std::string>{"broken"}));
    EXPECT_EQ(log.Count("TestAssets: the full look of broken could not be had; its small look "
                        "stays"),
              1)
        << log.Text();
    // One with nothing to read is never started; the others still come in.
    for (int frame = 0; frame < 20; ++frame) EXPECT_FALSE(stream.Ask("unknown"));
    ASSERT_GT(AskUntilIn(stream, "a"), 0);
    EXPECT_EQ(reads, (std::vector<std::string>{"broken", "a"}));

    // A new start tries again.
    stream.Forget();
    for (int frame = 0; frame < 200 && reads.size() < 3; ++frame) {
        stream.Ask("broken");
        NextFrame();
    }
    EXPECT_EQ(reads.back(), "broken");
}

}  // namespace
}  // namespace game::content
