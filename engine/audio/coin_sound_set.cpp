#include "engine/audio/coin_sound_set.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <zlib.h>

#include "engine/core/log.h"

namespace engine::audio {
namespace {

constexpr char MAGIC[4] = {'T', 'M', 'C', 'S'};
// Changes when the byte layout does. 2: a file holds one part of a set. 3: what follows the
// magic and the format is deflated (a clip's decaying tail is mostly near silence: a third
// smaller), after its inflated size.
constexpr std::uint32_t FORMAT = 3;
// More than any set holds: a damaged size is not allocated.
constexpr std::uint64_t MAX_INFLATED = 256ull << 20;

// Whether the floor shapes the clips of a list: the flicks, the whir and the reverb tail
// ring in the air.
struct ListField {
    const char* name;
    CoinSoundSet::ClipList CoinSoundSet::*list;
    bool ofFloor;
};
constexpr ListField LISTS[] = {
    {"veryHighImpacts", &CoinSoundSet::veryHighImpacts, true},
    {"highImpacts", &CoinSoundSet::highImpacts, true},
    {"medImpacts", &CoinSoundSet::medImpacts, true},
    {"lowImpacts", &CoinSoundSet::lowImpacts, true},
    {"fizzles", &CoinSoundSet::fizzles, true},
    {"spins", &CoinSoundSet::spins, true},
    {"wobbles", &CoinSoundSet::wobbles, true},
    {"slides", &CoinSoundSet::slides, true},
    {"rolls", &CoinSoundSet::rolls, true},
    {"plops", &CoinSoundSet::plops, true},
    {"flicksLow", &CoinSoundSet::flicksLow, false},
    {"flicksMed", &CoinSoundSet::flicksMed, false},
    {"flicksHigh", &CoinSoundSet::flicksHigh, false},
    {"flicksSuperHigh", &CoinSoundSet::flicksSuperHigh, false},
};
struct ClipField {
    const char* name;
    AudioClipRef CoinSoundSet::*clip;
    bool ofFloor;
};
constexpr ClipField CLIPS[] = {
    {"airWhir", &CoinSoundSet::airWhir, false},
    {"slideLoop", &CoinSoundSet::slideLoop, true},
    {"epicReverb", &CoinSoundSet::epicReverb, false},
};

bool InPart(bool ofFloor, CoinSoundPart part) {
    return part == CoinSoundPart::ALL || ofFloor == (part == CoinSoundPart::FLOOR);
}

const char* PartName(CoinSoundPart part) {
    switch (part) {
        case CoinSoundPart::COIN:
            return "coin";
        case CoinSoundPart::FLOOR:
            return "floor";
        case CoinSoundPart::ALL:
            break;
    }
    return "all";
}

template <class Make>
CoinSoundSet::ClipList Variations(int count, Make make) {
    CoinSoundSet::ClipList list;
    for (int i = 0; i < std::max(1, count); ++i) {
        if (AudioClipRef clip = make(i))
            list.push_back(std::move(clip));
    }
    return list;
}

class Writer {
  public:
    std::vector<std::uint8_t> bytes;
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void Text(const std::string& s) {
        U32(static_cast<std::uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    void Clip(const AudioClip& clip) {
        Text(clip.name());
        U32(static_cast<std::uint32_t>(clip.sampleRate()));
        U32(static_cast<std::uint32_t>(clip.frameCount()));
        // Mono 16-bit as the synthesizer makes them; another clip is written as its first
        // channel, rounded.
        const std::span<const std::int16_t> pcm = clip.pcm16();
        const bool exact = clip.channels() == 1 && !pcm.empty();
        for (int i = 0; i < clip.frameCount(); ++i) {
            const std::int16_t sample =
                exact ? pcm[static_cast<std::size_t>(i)]
                      : static_cast<std::int16_t>(
                            std::lround(std::clamp(clip.Sample(i), -1.0f, 1.0f) * 32767.0f));
            const auto v = static_cast<std::uint16_t>(sample);
            bytes.push_back(static_cast<std::uint8_t>(v & 0xff));
            bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    }
};

class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> b) : bytes(b) {}
    std::string fault;
    bool U32(std::uint32_t& v) {
        if (!Need(4))
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[at++]) << (8 * i);
        return true;
    }
    bool Text(std::string& s) {
        std::uint32_t size = 0;
        if (!U32(size) || !Need(size))
            return false;
        s.assign(reinterpret_cast<const char*>(bytes.data() + at), size);
        at += size;
        return true;
    }
    AudioClipRef Clip() {
        std::string name;
        std::uint32_t rate = 0;
        std::uint32_t frames = 0;
        if (!Text(name) || !U32(rate) || !U32(frames) || !Need(2ull * frames))
            return nullptr;
        std::vector<std::int16_t> samples(frames);
        for (std::uint32_t i = 0; i < frames; ++i) {
            samples[i] = static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
            at += 2;
        }
        AudioClipRef clip =
            AudioClip::FromPcm16(std::move(name), std::move(samples), static_cast<int>(rate));
        if (!clip)
            fault = "a clip with a bad rate or no samples";
        return clip;
    }
    bool AtEnd() const { return at == bytes.size(); }

  private:
    bool Need(std::size_t count) {
        if (bytes.size() - at >= count)
            return true;
        fault = "the data ends early";
        return false;
    }
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

void Hash(std::uint64_t& h, std::string_view text) {
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    h ^= 0xff;  // a separator, so "ab"+"c" and "a"+"bc" differ
    h *= 1099511628211ull;
}

void Hash(std::uint64_t& h, double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", v);
    Hash(h, text);
}

}  // namespace

CoinSoundSet CoinSoundSet::Make(const CoinShape& coin, const FloorAcoustics& floor,
                                const CoinSoundRecipe& recipe) {
    CoinSoundSet set = MakeFloorPart(coin, floor, recipe);
    set.Take(MakeCoinPart(coin, recipe), CoinSoundPart::COIN);
    return set;
}

CoinSoundSet CoinSoundSet::MakeCoinPart(const CoinShape& coin, const CoinSoundRecipe& recipe) {
    using S = ModalSynth;
    const int rate = recipe.sampleRate;
    const int others = recipe.otherVariations;
    CoinSoundSet set;
    ClipList* flickLists[] = {&set.flicksLow, &set.flicksMed, &set.flicksHigh,
                              &set.flicksSuperHigh};
    for (int level = 0; level < 4; ++level) {
        const float flick = recipe.flickStrengths[static_cast<std::size_t>(level)];
        *flickLists[level] = Variations(
            others, [&](int i) { return S::Flick(coin, flick, level * others + i, rate); });
    }
    set.airWhir = S::AirWhir(coin, rate);
    set.epicReverb = S::ReverbTail(coin, rate);
    return set;
}

CoinSoundSet CoinSoundSet::MakeFloorPart(const CoinShape& coin, const FloorAcoustics& floor,
                                         const CoinSoundRecipe& recipe) {
    using S = ModalSynth;
    const int rate = recipe.sampleRate;
    const int impacts = recipe.impactVariations;
    const int others = recipe.otherVariations;
    CoinSoundSet set;
    ClipList* impactLists[] = {&set.lowImpacts, &set.medImpacts, &set.highImpacts,
                               &set.veryHighImpacts};
    for (int level = 0; level < 4; ++level) {
        const float impact = recipe.impactStrengths[static_cast<std::size_t>(level)];
        // Variants are numbered across levels, so no two clips of the set are alike.
        *impactLists[level] = Variations(impacts, [&](int i) {
            return S::Impact(coin, floor, impact, level * impacts + i, rate);
        });
    }
    set.fizzles = Variations(others, [&](int i) { return S::Fizzle(coin, floor, i, rate); });
    set.spins = Variations(2, [&](int i) {
        return S::Spin(coin, floor, recipe.spinTicksPerSecond[static_cast<std::size_t>(i)], i,
                       rate);
    });
    set.rolls = Variations(2, [&](int i) {
        return S::Spin(coin, floor, recipe.rollTicksPerSecond[static_cast<std::size_t>(i)], 2 + i,
                       rate);
    });
    set.wobbles = Variations(others, [&](int i) { return S::Wobble(coin, floor, i, rate); });
    set.slides = Variations(others, [&](int i) { return S::Slide(coin, floor, i, rate); });
    set.plops = Variations(others, [&](int i) { return S::Plop(coin, floor, i, rate); });
    set.slideLoop = S::SlideLoop(coin, floor, rate);
    return set;
}

CoinSoundSet CoinSoundSet::Part(CoinSoundPart part) const {
    CoinSoundSet only;
    only.Take(*this, part);
    return only;
}

void CoinSoundSet::Take(const CoinSoundSet& other, CoinSoundPart part) {
    for (const ListField& f : LISTS) {
        if (InPart(f.ofFloor, part))
            this->*f.list = other.*f.list;
    }
    for (const ClipField& f : CLIPS) {
        if (InPart(f.ofFloor, part))
            this->*f.clip = other.*f.clip;
    }
}

namespace {

void HashCoin(std::uint64_t& h, const CoinShape& coin) {
    Hash(h, static_cast<double>(ModalSynth::VERSION));
    Hash(h, static_cast<double>(FORMAT));
    Hash(h, coin.id);
    for (double v : {coin.diameterM, coin.thicknessM, coin.massKg, coin.holeDiameterM}) Hash(h, v);
    Hash(h, static_cast<double>(coin.sides));
    Hash(h, coin.scalloped ? 1.0 : 0.0);
    const CoinMaterial& m = coin.material;
    Hash(h, m.name);
    for (double v : {m.youngsModulusPa, m.densityKgM3, m.poissonRatio, m.lossFactor}) Hash(h, v);
}

std::string KeyText(std::uint64_t h) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

}  // namespace

std::string CoinSoundSet::CoinPartKey(const CoinShape& coin, const CoinSoundRecipe& recipe) {
    std::uint64_t h = 14695981039346656037ull;
    Hash(h, "coin-sounds-of-the-coin");
    HashCoin(h, coin);
    Hash(h, static_cast<double>(recipe.otherVariations));
    for (float v : recipe.flickStrengths) Hash(h, v);
    Hash(h, static_cast<double>(recipe.sampleRate));
    return KeyText(h);
}

std::string CoinSoundSet::CacheKey(const CoinShape& coin, const FloorAcoustics& floor,
                                   const CoinSoundRecipe& recipe) {
    std::uint64_t h = 14695981039346656037ull;
    Hash(h, "coin-sounds");
    HashCoin(h, coin);
    Hash(h, floor.name);
    for (double v : {floor.contactSeconds, floor.dampingPerSecond, floor.thumpHz,
                     floor.thumpSeconds, floor.thumpLevel, floor.slideHz, floor.slideHiss})
        Hash(h, v);
    Hash(h, static_cast<double>(recipe.impactVariations));
    Hash(h, static_cast<double>(recipe.otherVariations));
    for (float v : recipe.impactStrengths) Hash(h, v);
    for (float v : recipe.flickStrengths) Hash(h, v);
    for (float v : recipe.spinTicksPerSecond) Hash(h, v);
    for (float v : recipe.rollTicksPerSecond) Hash(h, v);
    Hash(h, static_cast<double>(recipe.sampleRate));
    return KeyText(h);
}

std::vector<std::uint8_t> CoinSoundSet::ToBytes(CoinSoundPart part) const {
    Writer w;
    std::uint32_t entries = 0;
    for (const ListField& f : LISTS) entries += InPart(f.ofFloor, part) ? 1 : 0;
    for (const ClipField& f : CLIPS) entries += InPart(f.ofFloor, part) ? 1 : 0;
    w.U32(entries);
    for (const ListField& f : LISTS) {
        if (!InPart(f.ofFloor, part))
            continue;
        w.Text(f.name);
        const ClipList& list = this->*f.list;
        w.U32(static_cast<std::uint32_t>(list.size()));
        for (const AudioClipRef& clip : list) w.Clip(*clip);
    }
    for (const ClipField& f : CLIPS) {
        if (!InPart(f.ofFloor, part))
            continue;
        w.Text(f.name);
        const AudioClipRef& clip = this->*f.clip;
        w.U32(clip ? 1 : 0);
        if (clip)
            w.Clip(*clip);
    }
    Writer file;
    file.bytes.insert(file.bytes.end(), MAGIC, MAGIC + 4);
    file.U32(FORMAT);
    const std::uint64_t inflated = w.bytes.size();
    file.U32(static_cast<std::uint32_t>(inflated));
    file.U32(static_cast<std::uint32_t>(inflated >> 32));
    uLongf deflatedSize = compressBound(static_cast<uLong>(w.bytes.size()));
    const std::size_t head = file.bytes.size();
    file.bytes.resize(head + deflatedSize);
    if (compress2(file.bytes.data() + head, &deflatedSize, w.bytes.data(),
                  static_cast<uLong>(w.bytes.size()), 6) != Z_OK) {
        core::LogWarning("CoinSoundSet: cannot deflate " + std::to_string(inflated) + " bytes");
        return {};
    }
    file.bytes.resize(head + deflatedSize);
    return std::move(file.bytes);
}

bool CoinSoundSet::IsCurrentFormat(std::span<const std::uint8_t> head) {
    if (head.size() < 8 || std::memcmp(head.data(), MAGIC, 4) != 0)
        return false;
    std::uint32_t format = 0;
    for (int i = 0; i < 4; ++i) format |= static_cast<std::uint32_t>(head[4 + i]) << (8 * i);
    return format == FORMAT;
}

std::optional<CoinSoundSet> CoinSoundSet::FromBytes(std::span<const std::uint8_t> bytes,
                                                    CoinSoundPart part) {
    const auto fail = [](const std::string& why) {
        core::LogWarning("CoinSoundSet: cached sounds unreadable (" + why + "); making them anew");
        return std::nullopt;
    };
    if (bytes.size() < 4 || std::memcmp(bytes.data(), MAGIC, 4) != 0)
        return fail("not a coin sound file");
    Reader header(bytes.subspan(4));
    std::uint32_t format = 0;
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    if (!header.U32(format) || format != FORMAT)
        return fail("format " + std::to_string(format) + ", not " + std::to_string(FORMAT));
    if (!header.U32(low) || !header.U32(high))
        return fail(header.fault);
    const std::uint64_t size = (std::uint64_t(high) << 32) | low;
    if (size > MAX_INFLATED)
        return fail("a size of " + std::to_string(size) + " bytes");
    constexpr std::size_t HEAD = 4 + 4 + 8;
    std::vector<std::uint8_t> body(static_cast<std::size_t>(size));
    uLongf inflated = static_cast<uLongf>(body.size());
    uLong consumed = static_cast<uLong>(bytes.size() - HEAD);
    const int result = uncompress2(body.data(), &inflated, bytes.data() + HEAD, &consumed);
    if (result != Z_OK && consumed == bytes.size() - HEAD &&
        (result == Z_BUF_ERROR || inflated < body.size()))
        return fail("the file ends early (its deflated lists are cut short)");
    if (result != Z_OK || inflated != body.size())
        return fail("the deflated lists are damaged");
    if (consumed != bytes.size() - HEAD)
        return fail("bytes after the deflated lists");
    Reader r(body);
    std::uint32_t entries = 0;
    if (!r.U32(entries))
        return fail(r.fault);
    CoinSoundSet set;
    for (std::uint32_t e = 0; e < entries; ++e) {
        std::string name;
        std::uint32_t count = 0;
        if (!r.Text(name) || !r.U32(count))
            return fail(r.fault);
        ClipList clips;
        for (std::uint32_t i = 0; i < count; ++i) {
            AudioClipRef clip = r.Clip();
            if (!clip)
                return fail(r.fault);
            clips.push_back(std::move(clip));
        }
        bool known = false;
        bool inPart = false;
        for (const ListField& f : LISTS) {
            if (name == f.name) {
                set.*f.list = std::move(clips);
                known = true;
                inPart = InPart(f.ofFloor, part);
                break;
            }
        }
        for (const ClipField& f : CLIPS) {
            if (!known && name == f.name) {
                set.*f.clip = clips.empty() ? nullptr : clips.front();
                known = true;
                inPart = InPart(f.ofFloor, part);
            }
        }
        if (!known)
            return fail("an unknown list '" + name + "'");
        if (!inPart)
            return fail("the list '" + name + "' in the " + PartName(part) + " part");
    }
    if (!r.AtEnd())
        return fail("bytes after the last list");
    if (!set.Complete(part))
        return fail("a list without clips");
    return set;
}

int CoinSoundSet::ClipCount() const {
    int count = 0;
    for (const ListField& f : LISTS) count += static_cast<int>((this->*f.list).size());
    for (const ClipField& f : CLIPS) count += (this->*f.clip) ? 1 : 0;
    return count;
}

std::size_t CoinSoundSet::SampleBytes() const {
    std::size_t total = 0;
    const auto add = [&total](const AudioClipRef& clip) {
        if (clip)
            total += static_cast<std::size_t>(clip->frameCount()) * clip->channels() * 2;
    };
    for (const ListField& f : LISTS)
        for (const AudioClipRef& clip : this->*f.list) add(clip);
    for (const ClipField& f : CLIPS) add(this->*f.clip);
    return total;
}

bool CoinSoundSet::Complete(CoinSoundPart part) const {
    for (const ListField& f : LISTS) {
        if (InPart(f.ofFloor, part) && (this->*f.list).empty())
            return false;
    }
    for (const ClipField& f : CLIPS) {
        if (InPart(f.ofFloor, part) && !(this->*f.clip))
            return false;
    }
    return true;
}

}  // namespace engine::audio
