// A coin's sound set through its byte form and its cache key: what is written is read back
// exactly, damaged bytes are refused, any change of a parameter changes the key, and the
// coin's own part and the floor's part join into the whole set.

#include "engine/audio/coin_sound_set.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine::audio {
namespace {

FloorAcoustics Floor() {
    FloorAcoustics floor;
    floor.name = "floor.test";
    return floor;
}

// A small set, so the tests stay quick: one clip a list.
CoinSoundRecipe Small() {
    CoinSoundRecipe recipe;
    recipe.impactVariations = 1;
    recipe.otherVariations = 1;
    return recipe;
}

// Built on first use and then shared by the tests, as making the clips is the slow part. It is
// const, so a test that wants to damage the bytes works on its own copy.
const CoinSoundSet& SmallSet() {
    static const CoinSoundSet set =
        CoinSoundSet::Make(ModalSynth::ReferenceCoin(), Floor(), Small());
    return set;
}

// Puts the clips in one fixed order, so the same index means the same place when two sets with
// lists of equal length are compared.
std::vector<AudioClipRef> AllClips(const CoinSoundSet& s) {
    std::vector<AudioClipRef> all;
    for (const auto* list : {&s.veryHighImpacts, &s.highImpacts, &s.medImpacts, &s.lowImpacts,
                             &s.fizzles, &s.spins, &s.wobbles, &s.slides, &s.rolls, &s.plops,
                             &s.flicksLow, &s.flicksMed, &s.flicksHigh, &s.flicksSuperHigh})
        all.insert(all.end(), list->begin(), list->end());
    // These three are added even when null, as they can be in a set that holds one part only.
    // Skipping them would shift the positions.
    for (const AudioClipRef& clip : {s.airWhir, s.slideLoop, s.epicReverb}) all.push_back(clip);
    return all;
}

TEST(CoinSoundSetTest, BytesGiveBackEveryClipExactly) {
    const CoinSoundSet& made = SmallSet();
    ASSERT_TRUE(made.Complete());
    const std::vector<std::uint8_t> bytes = made.ToBytes();
    const std::optional<CoinSoundSet> read = CoinSoundSet::FromBytes(bytes);
    ASSERT_TRUE(read.has_value());
    const std::vector<AudioClipRef> before = AllClips(made);
    const std::vector<AudioClipRef> after = AllClips(*read);
    // Fatal, because the loop below indexes both vectors by the length of the first.
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i]->name());
        EXPECT_EQ(after[i]->name(), before[i]->name());
        EXPECT_EQ(after[i]->sampleRate(), before[i]->sampleRate());
        // Fatal as well: std::equal below is given no end for the second clip and would read past
        // it if that one were shorter.
        ASSERT_EQ(after[i]->frameCount(), before[i]->frameCount());
        EXPECT_TRUE(std::equal(before[i]->pcm16().begin(), before[i]->pcm16().end(),
                               after[i]->pcm16().begin()));
    }
    EXPECT_EQ(read->ClipCount(), made.ClipCount());
}

// Compares name and samples place by place. Two nulls match, while a null against a clip does not.
bool SameClips(const std::vector<AudioClipRef>& a, const std::vector<AudioClipRef>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i] && !b[i])
            continue;  // a clip of the other part, in neither
        // The null checks come first so that neither pointer is followed when empty. This form of
        // std::equal takes both ends, so clips of different length compare unequal.
        if (!a[i] || !b[i] || a[i]->name() != b[i]->name() ||
            !std::equal(a[i]->pcm16().begin(), a[i]->pcm16().end(), b[i]->pcm16().begin(),
                        b[i]->pcm16().end()))
            return false;
    }
    return true;
}

// The two parts, made apart, through their own byte forms, join into the set Make makes; and
// the coin's part is the same whatever the floor.
TEST(CoinSoundSetTest, TheCoinsPartAndTheFloorsPartJoinIntoTheWholeSet) {
    const CoinShape coin = ModalSynth::ReferenceCoin();
    const CoinSoundSet coinPart = CoinSoundSet::MakeCoinPart(coin, Small());
    const CoinSoundSet floorPart = CoinSoundSet::MakeFloorPart(coin, Floor(), Small());
    EXPECT_TRUE(coinPart.Complete(CoinSoundPart::COIN));
    EXPECT_FALSE(coinPart.Complete(CoinSoundPart::FLOOR));
    EXPECT_TRUE(floorPart.Complete(CoinSoundPart::FLOOR));
    EXPECT_FALSE(floorPart.Complete(CoinSoundPart::COIN));

    // The floor's part is read first and the coin's lists are then taken into it. Each part goes
    // through its own bytes, so the join is tested on what a cache would return.
    std::optional<CoinSoundSet> joined =
        CoinSoundSet::FromBytes(floorPart.ToBytes(CoinSoundPart::FLOOR), CoinSoundPart::FLOOR);
    const std::optional<CoinSoundSet> readCoin =
        CoinSoundSet::FromBytes(coinPart.ToBytes(CoinSoundPart::COIN), CoinSoundPart::COIN);
    ASSERT_TRUE(joined && readCoin);
    joined->Take(*readCoin, CoinSoundPart::COIN);
    ASSERT_TRUE(joined->Complete());
    EXPECT_TRUE(SameClips(AllClips(*joined), AllClips(SmallSet())));
    // Equal bytes are stricter than equal clips: the order and naming of the lists must match
    // those of a set made in one go.
    EXPECT_EQ(joined->ToBytes(), SmallSet().ToBytes());
    // The parts split the set's bytes between them, nothing twice.
    EXPECT_EQ(coinPart.SampleBytes() + floorPart.SampleBytes(), SmallSet().SampleBytes());

    // The name and the damping both change, so the whole set's key would differ while the coin's
    // part must not.
    FloorAcoustics other = Floor();
    other.name = "floor.other";
    other.dampingPerSecond *= 3.0f;
    EXPECT_EQ(CoinSoundSet::CoinPartKey(coin, Small()), CoinSoundSet::CoinPartKey(coin, Small()));
    EXPECT_NE(CoinSoundSet::CoinPartKey(coin, Small()),
              CoinSoundSet::CacheKey(coin, Floor(), Small()));
    // Makes a whole set on the other floor and cuts out the coin's part, to show that the floor
    // has no influence on those clips even when both parts are made together.
    EXPECT_TRUE(
        SameClips(AllClips(CoinSoundSet::Make(coin, other, Small()).Part(CoinSoundPart::COIN)),
                  AllClips(coinPart)))
        << "the floor changed a clip of the coin's own part";
    CoinShape nickel = ModalSynth::ReferenceCoins()[1];
    EXPECT_NE(CoinSoundSet::CoinPartKey(nickel, Small()), CoinSoundSet::CoinPartKey(coin, Small()));
}

// A part's bytes read as the other part are refused: a file of one kind under the other's
// name is remade, not taken for a set with lists missing.
TEST(CoinSoundSetTest, APartIsReadOnlyAsItself) {
    core::LogCapture log;
    // The shared set is complete, yet only the coin's lists are written here. Reading them as the
    // floor's part, or as a whole set, must both fail.
    const std::vector<std::uint8_t> coinBytes = SmallSet().ToBytes(CoinSoundPart::COIN);
    EXPECT_FALSE(CoinSoundSet::FromBytes(coinBytes, CoinSoundPart::FLOOR).has_value());
    EXPECT_FALSE(CoinSoundSet::FromBytes(coinBytes).has_value());
    EXPECT_TRUE(log.Contains("in the floor part")) << log.Text();
    // The format check looks at the version and not at the part, so it accepts bytes that
    // FromBytes has just refused under another part.
    EXPECT_TRUE(CoinSoundSet::IsCurrentFormat(coinBytes));
    std::vector<std::uint8_t> older = coinBytes;
    // Byte 4 is where the format number starts; the OtherFormat case further down changes the same
    // byte.
    older[4] = 1;
    EXPECT_FALSE(CoinSoundSet::IsCurrentFormat(older));
    // Six bytes end inside the 16-byte head, so the check has to look at the length before it
    // trusts the fields.
    EXPECT_FALSE(CoinSoundSet::IsCurrentFormat(
        std::vector<std::uint8_t>(coinBytes.begin(), coinBytes.begin() + 6)));
}

// Inflates the lists of a set's bytes, edits them, and deflates them again: a fault in the
// lists themselves, past the deflate stream's own check.
void EditLists(std::vector<std::uint8_t>& bytes,
               const std::function<void(std::vector<std::uint8_t>&)>& edit) {
    // The deflated lists start after a head of 16 bytes, whose last eight hold the inflated size.
    constexpr std::size_t HEAD = 16;
    std::uint64_t size = 0;
    // The size is stored lowest byte first. For 300 the bytes are 44 and 1, followed by zeros: 44
    // + (1 << 8) = 300.
    for (int i = 0; i < 8; ++i) size |= std::uint64_t(bytes[8 + i]) << (8 * i);
    std::vector<std::uint8_t> lists(size);
    uLongf inflated = static_cast<uLongf>(size);
    // A fatal assertion in a helper returns from the helper only; the calling test is marked as
    // failed but goes on.
    ASSERT_EQ(uncompress(lists.data(), &inflated, bytes.data() + HEAD, bytes.size() - HEAD), Z_OK);
    edit(lists);
    // Taken after the edit, which may have changed the length. compressBound gives the worst case,
    // so compress has enough room.
    uLongf deflated = compressBound(static_cast<uLong>(lists.size()));
    bytes.resize(HEAD + deflated);
    ASSERT_EQ(compress(bytes.data() + HEAD, &deflated, lists.data(), lists.size()), Z_OK);
    // compress has set deflated to the size really used. Without this cut the unused room would
    // stay behind as bytes after the stream and cause a different fault from the intended one.
    bytes.resize(HEAD + deflated);
    // The head must give the edited length. Otherwise a case that adds one byte to the lists would
    // fail on the size and never reach the check it is meant for.
    for (int i = 0; i < 8; ++i) bytes[8 + i] = std::uint8_t(std::uint64_t(lists.size()) >> (8 * i));
}

// A way to spoil the bytes and part of the message that must name the fault. Checking the message
// shows that the intended check refused them and not an earlier one.
struct Damage {
    std::string name;
    std::function<void(std::vector<std::uint8_t>&)> apply;
    std::string logged;
};

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class DamagedBytesTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedBytesTest, AreRefusedWithTheFault) {
    // ToBytes gives this test its own bytes, so the damage does not reach the shared set.
    std::vector<std::uint8_t> bytes = SmallSet().ToBytes();
    GetParam().apply(bytes);
    core::LogCapture log;
    EXPECT_FALSE(CoinSoundSet::FromBytes(bytes).has_value());
    EXPECT_TRUE(log.Contains(GetParam().logged)) << log.Text();
}

// The cases go from the outside in: first the opening bytes and the format number, then the length
// and content of the compressed stream, and last faults within the lists. The last two use
// EditLists so that the stream still inflates and only the reading of the lists can object.
INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedBytesTest,
    ::testing::Values(Damage{"Empty", [](auto& b) { b.clear(); }, "not a coin sound file"},
                      Damage{"OtherFile", [](auto& b) { b[0] = 'R'; }, "not a coin sound file"},
                      Damage{"OtherFormat", [](auto& b) { b[4] = 99; }, "format 99"},
                      Damage{"Truncated", [](auto& b) { b.resize(b.size() / 2); }, "ends early"},
                      Damage{"TrailingBytes", [](auto& b) { b.push_back(0); }, "bytes after"},
                      Damage{"FlippedByte", [](auto& b) { b[b.size() / 2] ^= 0x5a; }, "damaged"},
                      // The first list's name, "veryHighImpacts", spelled otherwise.
                      Damage{"UnknownList", [](auto& b) { EditLists(b, [](auto& l) { l[8] = 'X'; }); },
                             "unknown list"},
                      Damage{"TrailingListBytes",
                             [](auto& b) { EditLists(b, [](auto& l) { l.push_back(0); }); },
                             "bytes after the last list"}),
    [](const auto& info) { return info.param.name; });

TEST(CoinSoundSetTest, EveryParameterIsInTheKey) {
    const CoinShape coin = ModalSynth::ReferenceCoin();
    const FloorAcoustics floor = Floor();
    const CoinSoundRecipe recipe;
    const std::string key = CoinSoundSet::CacheKey(coin, floor, recipe);
    EXPECT_EQ(key.size(), 16u);
    // Computed a second time from the same values: a key that varied between calls would never
    // find its cached set again.
    EXPECT_EQ(CoinSoundSet::CacheKey(coin, floor, recipe), key) << "the key must be stable";

    struct Change {
        const char* name;
        std::function<void(CoinShape&, FloorAcoustics&, CoinSoundRecipe&)> apply;
    };
    // Each entry must really move its field away from the starting value, or the key would rightly
    // stay the same and the test would fail. Several steps are tiny, such as a diameter 0.1 %
    // larger, so a key built from coarsely rounded numbers is caught too.
    const Change changes[] = {
        {"diameter", [](auto& c, auto&, auto&) { c.diameterM *= 1.001f; }},
        {"thickness", [](auto& c, auto&, auto&) { c.thicknessM *= 1.001f; }},
        {"mass", [](auto& c, auto&, auto&) { c.massKg += 1e-5f; }},
        {"hole", [](auto& c, auto&, auto&) { c.holeDiameterM = 0.004f; }},
        {"sides", [](auto& c, auto&, auto&) { c.sides = 7; }},
        {"modulus", [](auto& c, auto&, auto&) { c.material.youngsModulusPa *= 1.01f; }},
        {"density", [](auto& c, auto&, auto&) { c.material.densityKgM3 += 1.0f; }},
        {"loss", [](auto& c, auto&, auto&) { c.material.lossFactor *= 2.0f; }},
        {"floor name", [](auto&, auto& f, auto&) { f.name = "floor.other"; }},
        {"contact", [](auto&, auto& f, auto&) { f.contactSeconds *= 2.0f; }},
        {"damping", [](auto&, auto& f, auto&) { f.dampingPerSecond += 1.0f; }},
        {"hiss", [](auto&, auto& f, auto&) { f.slideHiss += 0.1f; }},
        {"variations", [](auto&, auto&, auto& r) { r.impactVariations = 4; }},
        {"strength", [](auto&, auto&, auto& r) { r.impactStrengths[2] = 0.61f; }},
        {"rate", [](auto&, auto&, auto& r) { r.sampleRate = 44100; }},
    };
    // Every change starts from fresh copies, so a key differs from the first one because of a
    // single parameter and no change can cover for another. The check is not fatal, so one run
    // lists all parameters left out of the key.
    for (const Change& change : changes) {
        CoinShape c = coin;
        FloorAcoustics f = floor;
        CoinSoundRecipe r = recipe;
        change.apply(c, f, r);
        EXPECT_NE(CoinSoundSet::CacheKey(c, f, r), key) << change.name << " is not in the key";
    }
}

}  // namespace
}  // namespace engine::audio
