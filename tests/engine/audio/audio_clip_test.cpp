// Clips from samples and WAV bytes, and what happens to broken data.

#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine::audio {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, int v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutTag(Bytes& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// Assembles a WAV file from its fields, so each case states only what it breaks.
struct WavFields {
    int formatTag = 1;
    int channels = 1;
    int rate = 22050;
    int bits = 16;
    int blockAlign = -1;  // -1: the right one
    Bytes data = {};
    bool extensible = false;
    bool listChunkFirst = false;
    int declaredDataSize = -1;  // -1: the real size
    bool withFormat = true;
    bool withData = true;

    Bytes Build() const {
        Bytes body;
        PutTag(body, "WAVE");
        if (listChunkFirst) {
            PutTag(body, "LIST");
            Put32(body, 3);  // odd: padded to 4
            body.insert(body.end(), {'a', 'b', 'c', 0});
        }
        if (withFormat) {
            PutTag(body, "fmt ");
            Put32(body, extensible ? 40 : 16);
            Put16(body, extensible ? 0xFFFE : formatTag);
            Put16(body, channels);
            Put32(body, static_cast<std::uint32_t>(rate));
            const int align = blockAlign >= 0 ? blockAlign : channels * bits / 8;
            Put32(body, static_cast<std::uint32_t>(rate * align));
            Put16(body, align);
            Put16(body, bits);
            if (extensible) {
                Put16(body, 22);
                Put16(body, bits);
                Put32(body, 0);
                Put16(body, formatTag);  // the sub-format GUID starts with the real tag
                body.insert(body.end(), 14, 0);
            }
        }
        if (withData) {
            PutTag(body, "data");
            Put32(body, static_cast<std::uint32_t>(declaredDataSize >= 0
                                                       ? declaredDataSize
                                                       : static_cast<int>(data.size())));
            body.insert(body.end(), data.begin(), data.end());
        }
        Bytes file;
        PutTag(file, "RIFF");
        Put32(file, static_cast<std::uint32_t>(body.size()));
        file.insert(file.end(), body.begin(), body.end());
        return file;
    }
};

Bytes FloatBytes(std::initializer_list<float> values) {
    Bytes b;
    for (float v : values) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        Put32(b, bits);
    }
    return b;
}

struct DecodeCase {
    std::string name;
    WavFields fields;
    int channels;
    std::vector<float> samples;  // interleaved, as Sample() reads them
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class WavDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(WavDecodeTest, ReadsTheSamples) {
    const DecodeCase& c = GetParam();
    const AudioClipRef clip = AudioClip::FromWavBytes(c.name, c.fields.Build());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->sampleRate(), 22050);
    ASSERT_EQ(clip->channels(), c.channels);
    ASSERT_EQ(clip->frameCount() * c.channels, static_cast<int>(c.samples.size()));
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        EXPECT_NEAR(
            clip->Sample(static_cast<int>(i) / c.channels, static_cast<int>(i) % c.channels),
            c.samples[i], 1e-4f)
            << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WavDecodeTest,
    ::testing::Values(
        DecodeCase{"Pcm16Mono", {.data = {0x00, 0x40, 0x00, 0xC0}}, 1, {0.5f, -0.5f}},
        DecodeCase{"Pcm16StereoAfterAnOddListChunk",
                   {.channels = 2, .data = {0x00, 0x40, 0x00, 0xC0}, .listChunkFirst = true},
                   2,
                   {0.5f, -0.5f}},
        DecodeCase{"Pcm8", {.bits = 8, .data = {192, 64, 128}}, 1, {0.5f, -0.5f, 0.0f}},
        DecodeCase{
            "Pcm24", {.bits = 24, .data = {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}}, 1, {0.5f, -0.5f}},
        DecodeCase{"Float32",
                   {.formatTag = 3, .bits = 32, .data = FloatBytes({0.25f, -1.0f})},
                   1,
                   {0.25f, -1.0f}},
        DecodeCase{"ExtensibleFloat32",
                   {.formatTag = 3, .bits = 32, .data = FloatBytes({0.75f}), .extensible = true},
                   1,
                   {0.75f}},
        // Overs past full scale clip, so no file can hand the mixer a sample outside -1..1.
        DecodeCase{"Float32PastFullScaleClips",
                   {.formatTag = 3, .bits = 32, .data = FloatBytes({1.5f, -9.0f, 1e30f, 0.5f})},
                   1,
                   {1.0f, -1.0f, 1.0f, 0.5f}}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

struct BrokenCase {
    std::string name;
    Bytes bytes;
    std::string fault;  // a piece of the error line
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class WavBrokenTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(WavBrokenTest, GivesNoClipAndNamesTheFault) {
    core::LogCapture log;
    EXPECT_EQ(AudioClip::FromWavBytes("broken.wav", GetParam().bytes), nullptr);
    EXPECT_EQ(log.Count("AudioClip \"broken.wav\": cannot read WAV data: " + GetParam().fault), 1)
        << log.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WavBrokenTest,
    ::testing::Values(
        BrokenCase{"Empty", {}, "not a RIFF WAVE file"},
        BrokenCase{
            "NotWave", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF WAVE"},
        BrokenCase{"NoFormat", WavFields{.data = {0, 0}, .withFormat = false}.Build(),
                   "no fmt chunk"},
        BrokenCase{"NoData", WavFields{.withData = false}.Build(), "no data chunk"},
        BrokenCase{"ThreeChannels", WavFields{.channels = 3, .data = Bytes(6)}.Build(),
                   "3 channels"},
        BrokenCase{"Adpcm", WavFields{.formatTag = 2, .bits = 4, .data = Bytes(4)}.Build(),
                   "format 2"},
        BrokenCase{"RateZero", WavFields{.rate = 0, .data = Bytes(2)}.Build(), "sample rate 0"},
        BrokenCase{"BadBlockAlign", WavFields{.blockAlign = 3, .data = Bytes(6)}.Build(),
                   "block align 3"},
        BrokenCase{"NoSamples", WavFields{}.Build(), "no samples"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

TEST(WavTruncatedTest, PlaysTheSamplesPresentWithAWarning) {
    core::LogCapture log;
    const WavFields fields{.data = {0x00, 0x40, 0x00, 0xC0, 0x00}, .declaredDataSize = 100};
    const AudioClipRef clip = AudioClip::FromWavBytes("short.wav", fields.Build());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frameCount(), 2);
    EXPECT_TRUE(log.Contains("shorter than its header says")) << log.Text();
}

TEST(WavRoundTripTest, WrittenClipsReadBackTheSame) {
    const AudioClipRef pcm = AudioClip::FromPcm16("pcm", {0, 1000, -32768, 32767}, 44100, 2);
    const AudioClipRef flt = AudioClip::FromFloat("float", {0.1f, -0.7f, 1.0f}, 48000);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("h5_roundtrip_" + std::to_string(::getpid()) + ".wav"))
                                 .string();
    for (const AudioClipRef& clip : {pcm, flt}) {
        ASSERT_TRUE(clip->SaveWav(path));
        const AudioClipRef back = AudioClip::LoadWav(path);
        ASSERT_NE(back, nullptr) << clip->name();
        EXPECT_EQ(back->format(), clip->format());
        EXPECT_EQ(back->sampleRate(), clip->sampleRate());
        EXPECT_EQ(back->channels(), clip->channels());
        EXPECT_EQ(back->ToWavBytes(), clip->ToWavBytes()) << clip->name();
    }
    std::filesystem::remove(path);

    core::LogCapture log;
    EXPECT_EQ(AudioClip::LoadWav(path), nullptr);
    EXPECT_TRUE(log.Contains("cannot open the file")) << log.Text();
}

TEST(AudioClipTest, BadSamplesAreMendedOrRefused) {
    core::LogCapture log;
    const AudioClipRef mended = AudioClip::FromFloat("nan", {0.5f, NAN, INFINITY}, 48000);
    ASSERT_NE(mended, nullptr);
    EXPECT_EQ(mended->Sample(1), 0.0f);
    EXPECT_EQ(mended->Sample(2), 0.0f);
    EXPECT_TRUE(log.Contains("2 samples were not finite")) << log.Text();

    EXPECT_EQ(AudioClip::FromFloat("empty", {}, 48000), nullptr);
    EXPECT_EQ(AudioClip::FromPcm16("slow", {1, 2}, 100), nullptr);
    EXPECT_EQ(AudioClip::FromPcm16("surround", {1, 2, 3}, 48000, 3), nullptr);
    EXPECT_EQ(log.Count("no clip made"), 3) << log.Text();
}

}  // namespace
}  // namespace engine::audio
