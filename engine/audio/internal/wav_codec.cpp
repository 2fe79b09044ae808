#include "engine/audio/internal/wav_codec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::audio::internal {
namespace {

constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t FORMAT_IEEE_FLOAT = 3;
constexpr std::uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void WriteU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void WriteU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

void WriteTag(std::vector<std::uint8_t>& out, const char* tag) {
    // push_back rather than insert: GCC 12 misreads a ranged insert after reserve as an
    // overflow (-Wstringop-overflow) in optimised builds.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

struct Format {
    std::uint16_t tag = 0;
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    int blockAlign = 0;
};

}  // namespace

bool DecodeWav(std::span<const std::uint8_t> bytes, WavData& out, std::string& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    Format fmt;
    bool haveFormat = false;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    bool dataTruncated = false;

    // Chunks may come in any order and unknown ones (LIST, fact, cue) are skipped; each is
    // padded to an even size.
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + pos;
        const std::size_t size = ReadU32(chunk + 4);
        const std::size_t available = bytes.size() - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > available) {
                error = "fmt chunk is too short";
                return false;
            }
            fmt.tag = ReadU16(chunk + 8);
            fmt.channels = ReadU16(chunk + 10);
            fmt.sampleRate = static_cast<int>(ReadU32(chunk + 12));
            fmt.blockAlign = ReadU16(chunk + 20);
            fmt.bits = ReadU16(chunk + 22);
            // WAVE_FORMAT_EXTENSIBLE keeps the real format in the first two bytes of its
            // sub-format GUID.
            if (fmt.tag == FORMAT_EXTENSIBLE) {
                if (size < 40) {
                    error = "extensible fmt chunk is too short";
                    return false;
                }
                fmt.tag = ReadU16(chunk + 8 + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = size;
            if (size > available) {
                dataSize = available;
                dataTruncated = true;
            }
        }
        if (size > available)
            break;
        pos += 8 + size + (size & 1);
    }

    if (!haveFormat) {
        error = "no fmt chunk";
        return false;
    }
    if (data == nullptr) {
        error = "no data chunk";
        return false;
    }
    if (fmt.channels < 1 || fmt.channels > 2) {
        error = std::to_string(fmt.channels) + " channels (1 or 2 are read)";
        return false;
    }
    if (fmt.sampleRate < AudioClip::MIN_SAMPLE_RATE ||
        fmt.sampleRate > AudioClip::MAX_SAMPLE_RATE) {
        error = "sample rate " + std::to_string(fmt.sampleRate) + " Hz";
        return false;
    }
    const bool pcm = fmt.tag == FORMAT_PCM &&
                     (fmt.bits == 8 || fmt.bits == 16 || fmt.bits == 24 || fmt.bits == 32);
    const bool ieee = fmt.tag == FORMAT_IEEE_FLOAT && fmt.bits == 32;
    if (!pcm && !ieee) {
        error = "format " + std::to_string(fmt.tag) + " with " + std::to_string(fmt.bits) +
                " bits (PCM 8/16/24/32 or float 32 are read)";
        return false;
    }
    const int bytesPerSample = fmt.bits / 8;
    const int frameBytes = bytesPerSample * fmt.channels;
    if (fmt.blockAlign != frameBytes) {
        error = "block align " + std::to_string(fmt.blockAlign) + " does not match " +
                std::to_string(frameBytes) + " bytes per frame";
        return false;
    }
    const std::size_t frameCount = dataSize / static_cast<std::size_t>(frameBytes);
    if (frameCount == 0) {
        error = "no samples";
        return false;
    }

    out = WavData{};
    out.sampleRate = fmt.sampleRate;
    out.channels = fmt.channels;
    out.truncated = dataTruncated || dataSize % static_cast<std::size_t>(frameBytes) != 0;
    const std::size_t count = frameCount * static_cast<std::size_t>(fmt.channels);
    if (fmt.bits <= 16 && pcm) {
        out.format = AudioSampleFormat::PCM16;
        out.pcm16.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* p = data + i * static_cast<std::size_t>(bytesPerSample);
            // 8-bit WAV is unsigned around 128.
            out.pcm16[i] = fmt.bits == 8 ? static_cast<std::int16_t>((p[0] - 128) * 256)
                                         : static_cast<std::int16_t>(ReadU16(p));
        }
        return true;
    }
    out.format = AudioSampleFormat::FLOAT32;
    out.pcmFloat.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = data + i * static_cast<std::size_t>(bytesPerSample);
        float v = 0.0f;
        if (ieee) {
            const std::uint32_t bits = ReadU32(p);
            std::memcpy(&v, &bits, sizeof v);
            // Float files may hold overs past full scale; they clip as a converter would,
            // so a clip's samples stay in -1..1 and a damaged file cannot blast the mix.
            v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
        } else if (fmt.bits == 24) {
            std::int32_t s = static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
            if (s & 0x800000)
                s -= 0x1000000;
            v = static_cast<float>(s) / 8388608.0f;
        } else {
            v = static_cast<float>(static_cast<std::int32_t>(ReadU32(p))) / 2147483648.0f;
        }
        out.pcmFloat[i] = v;
    }
    return true;
}

std::vector<std::uint8_t> EncodeWav(const AudioClip& clip) {
    const bool isFloat = clip.format() == AudioSampleFormat::FLOAT32;
    const std::uint16_t bits = isFloat ? 32 : 16;
    const auto channels = static_cast<std::uint16_t>(clip.channels());
    const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    const std::size_t sampleCount = static_cast<std::size_t>(clip.frameCount()) * channels;
    const auto dataBytes = static_cast<std::uint32_t>(sampleCount * (bits / 8));

    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    WriteTag(out, "RIFF");
    WriteU32(out, 36 + dataBytes);
    WriteTag(out, "WAVE");
    WriteTag(out, "fmt ");
    WriteU32(out, 16);
    WriteU16(out, isFloat ? FORMAT_IEEE_FLOAT : FORMAT_PCM);
    WriteU16(out, channels);
    WriteU32(out, static_cast<std::uint32_t>(clip.sampleRate()));
    WriteU32(out, static_cast<std::uint32_t>(clip.sampleRate()) * blockAlign);
    WriteU16(out, blockAlign);
    WriteU16(out, bits);
    WriteTag(out, "data");
    WriteU32(out, dataBytes);
    if (isFloat) {
        for (float v : clip.pcmFloat()) {
            std::uint32_t b;
            std::memcpy(&b, &v, sizeof b);
            WriteU32(out, b);
        }
    } else {
        for (std::int16_t v : clip.pcm16()) WriteU16(out, static_cast<std::uint16_t>(v));
    }
    return out;
}

}  // namespace engine::audio::internal
