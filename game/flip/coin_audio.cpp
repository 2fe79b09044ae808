/*
 * Makes, keeps and hands out the synthesized coin sounds, and wires a coin-sound object to them
 * and to the coin mixer. A request goes from this run's memory to the files and then to synthesis,
 * and what was found or made is put back in memory as the most recent entry. A set is joined from
 * two parts with separate keys and files, the coin's own and the floor's, so a new floor reuses
 * the coin's part. The two in-memory lists are shared without a lock, so background work goes
 * through Prepare, which leaves them alone, and the main thread then passes its result to Keep.
 */
#include "game/flip/coin_audio.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_mixer_snapshot.h"
#include "engine/audio/audio_system.h"
#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/data_folder.h"
#include "game/tuning/tuning.h"

namespace game::flip {

using engine::audio::AudioClipRef;
using engine::audio::AudioMixerProperty;
using engine::audio::CoinShape;
using engine::audio::CoinSoundRecipe;
using engine::audio::CoinSoundSet;
using engine::audio::FloorAcoustics;

namespace {

using engine::audio::CoinSoundPart;

// This run's sets, the most recently used first. A set is a few megabytes, so only the few a
// swap needs stay: the current coin on the current floor, the one it replaces, and one made
// ahead. The clips a coin-sound object holds live on with it after their set leaves here.
constexpr std::size_t MAX_LOADED_SETS = 3;
// FilePath spells out the same prefix and suffix. Change them together, or the pruning will no
// longer recognise the files that are written.
constexpr std::string_view FILE_PREFIX = "coin-sounds-";
constexpr std::string_view FILE_SUFFIX = ".bin";

struct LoadedSet {
    std::string key;
    CoinSoundSet set;
};

// Sets by their CacheKey, and the coins' own parts by their CoinPartKey.
std::vector<LoadedSet>& Loaded() {
    // Built on first use and shared by every caller without a lock, so only main-thread code may
    // use it.
    static std::vector<LoadedSet> loaded;
    return loaded;
}
std::vector<LoadedSet>& LoadedCoinParts() {
    // A list of its own with its own limit of MAX_LOADED_SETS, so whole sets do not push out the
    // coin parts that a floor change wants again.
    static std::vector<LoadedSet> loaded;
    return loaded;
}

// The pointer refers into the list and holds only until the list next changes. Even a lookup
// reorders the entries, so callers copy the set at once.
const CoinSoundSet* FindIn(std::vector<LoadedSet>& loaded, const std::string& key) {
    const auto found = std::find_if(loaded.begin(), loaded.end(),
                                    [&](const LoadedSet& l) { return l.key == key; });
    if (found == loaded.end())
        return nullptr;
    // Moves the hit to the front and shifts those before it back by one, keeping their order:
    // finding C in A, B, C gives C, A, B.
    std::rotate(loaded.begin(), found, found + 1);  // now the most recent
    return &loaded.front().set;
}

// Puts set in front as the most recent entry. The returned reference is good only until the list
// next changes.
const CoinSoundSet& RememberIn(std::vector<LoadedSet>& loaded, const std::string& key,
                               CoinSoundSet set) {
    // Drops an older entry of the same key first, so a key is in the list at most once and a
    // repeat does not use up a second place.
    std::erase_if(loaded, [&](const LoadedSet& l) { return l.key == key; });
    loaded.insert(loaded.begin(), LoadedSet{key, std::move(set)});
    // The entry used longest ago is at the back, so cutting the tail drops that one: with A, B, C
    // held, adding D leaves D, A, B.
    if (loaded.size() > MAX_LOADED_SETS)
        loaded.resize(MAX_LOADED_SETS);
    return loaded.front().set;
}

bool IsCacheFile(const std::string& name) {
    // The strict size test asks for at least one character of key between the 12 of the prefix and
    // the 4 of the suffix, so a name must have 17 or more.
    return name.size() > FILE_PREFIX.size() + FILE_SUFFIX.size() && name.starts_with(FILE_PREFIX) &&
           name.ends_with(FILE_SUFFIX);
}

// A file just read or written counts as used now, for the pruning's order.
void MarkUsed(const std::string& path) {
    // The error is dropped on purpose: a file whose time cannot be set keeps its old one and
    // merely looks less recently used to the pruning.
    std::error_code ec;
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(), ec);
}

// The first bytes of the file at path, enough to tell its format.
std::vector<std::uint8_t> Head(const std::filesystem::path& path) {
    std::vector<std::uint8_t> head(8);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    // Cuts the buffer to what was really read: a 5-byte file gives 5 bytes, and one that cannot be
    // opened gives none.
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    return head;
}

// Removes cache files of an old format, then those that do not fit in maxDiskBytes, newest first.
// Paths in keep are exempt from the budget but not from the format test. Returns the bytes freed
// for the budget.
std::uintmax_t PruneFolder(const std::vector<std::string>& keep) {
    namespace fs = std::filesystem;
    struct CacheFile {
        fs::path path;
        std::uintmax_t bytes;
        fs::file_time_type used;
    };
    std::error_code ec;
    std::vector<CacheFile> files;
    // The error-code forms keep a missing or unreadable folder from throwing; the loop then ends
    // and the files gathered so far are handled.
    for (fs::directory_iterator it(engine::platform::DataFolder::CachePath(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Other files in the cache folder are passed over, so the pruning deletes nothing that
        // lacks this cache's name pattern.
        if (!IsCacheFile(name) || !it->is_regular_file(ec))
            continue;
        if (!CoinSoundSet::IsCurrentFormat(Head(it->path()))) {
            // An earlier build's: it can never be read again.
            fs::remove(it->path(), ec);
            continue;
        }
        files.push_back({it->path(), it->file_size(ec), it->last_write_time(ec)});
    }
    // Newest first, so the budget is spent on recent files and the ones used longest ago are the
    // first not to fit.
    std::sort(files.begin(), files.end(),
              [](const CacheFile& a, const CacheFile& b) { return a.used > b.used; });
    std::uintmax_t total = 0;
    // Files of an old format, deleted above, are not counted here.
    std::uintmax_t removed = 0;
    for (const CacheFile& file : files) {
        const bool kept = std::find(keep.begin(), keep.end(), file.path.string()) != keep.end();
        // A file that does not fit is skipped without adding to total, so a smaller, older one may
        // still stay. With a budget of 256 MB and files of 200, 100 and 40 MB, newest first, the
        // 100 goes and the 40 stays, for 240 in all. A file in keep stays even when it takes total
        // over the budget, and then leaves less room for those after it.
        if (!kept && total + file.bytes > CoinSoundCache::maxDiskBytes) {
            if (fs::remove(file.path, ec))
                removed += file.bytes;
            continue;
        }
        total += file.bytes;
    }
    return removed;
}

FloorAcoustics LoadFloor(const game::tuning::Tuning& tuning, const std::string& id) {
    // Starts from the built-in acoustics; each field's current value is the fallback for its own
    // key below.
    FloorAcoustics floor;
    floor.name = "floor." + id;
    const auto get = [&](const char* field, float fallback) {
        // Keys in the file have no "floor." in front: the damping of "floor.wood" is read from
        // "wood.damping".
        const std::string key = id + "." + field;
        if (!tuning.Has(key)) {
            engine::core::LogWarning(std::string("CoinSoundTuning: ") +
                                     CoinSoundTuning::TUNING_FILE + " has no " + key + "; using " +
                                     std::to_string(fallback));
        }
        return tuning.GetFloat(key, fallback);
    };
    // The file gives microseconds and the field holds seconds, so the fallback is scaled up before
    // the result is scaled down: 80 in the file becomes 0.00008 s. The thump's length does the
    // same with milliseconds.
    floor.contactSeconds = 1e-6f * get("contactMicroseconds", 1e6f * floor.contactSeconds);
    floor.dampingPerSecond = get("damping", floor.dampingPerSecond);
    floor.thumpHz = get("thumpHz", floor.thumpHz);
    floor.thumpSeconds = 1e-3f * get("thumpMs", 1e3f * floor.thumpSeconds);
    floor.thumpLevel = get("thumpLevel", floor.thumpLevel);
    floor.slideHz = get("slideHz", floor.slideHz);
    floor.slideHiss = get("slideHiss", floor.slideHiss);
    return floor;
}

// Writes part of set as the file of key; false (logged) when it could not.
bool WriteFile(const std::string& key, const CoinSoundSet& set, CoinSoundPart part) {
    using engine::platform::DataFolder;
#if defined(__EMSCRIPTEN__)
    // The browser's cache folder is memory: a copy there would only hold the set twice.
    (void)key, (void)set, (void)part;
    return true;
#endif
    const std::string path = CoinSoundCache::FilePath(key);
    // set may hold both parts; part picks the one that goes into this file.
    const std::vector<std::uint8_t> bytes = set.ToBytes(part);
    const DataFolder::Result written = DataFolder::ReplaceFile(
        path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, false);
    if (!written) {
        engine::core::LogWarning("CoinSoundCache: cannot keep the sounds in " + path + " (" +
                                 written.error + "); they will be made again next start");
    }
    return static_cast<bool>(written);
}

// The part of key from its file, not marked used (any thread); nullopt when there is none or
// it is damaged (logged).
std::optional<CoinSoundSet> ReadUnmarked(const std::string& key, CoinSoundPart part) {
    using engine::platform::DataFolder;
    const std::string path = CoinSoundCache::FilePath(key);
    const DataFolder::ReadResult file = DataFolder::ReadFile(path);
    // A file that is merely absent falls through to nullopt without a log line, since that is
    // normal on a first start. Only a failed read warns.
    if (file.status == DataFolder::ReadStatus::OK) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(file.bytes.data());
        return CoinSoundSet::FromBytes({data, file.bytes.size()}, part);
    }
    if (file.status == DataFolder::ReadStatus::FAILED) {
        engine::core::LogWarning("CoinSoundCache: cannot read " + path + " (" + file.error +
                                 "); making the sounds anew");
    }
    return std::nullopt;
}

// The same, marked used.
std::optional<CoinSoundSet> ReadFile(const std::string& key, CoinSoundPart part) {
    // Marking is kept apart from reading because Prepare reads on other threads and leaves the
    // marking to Keep.
    std::optional<CoinSoundSet> set = ReadUnmarked(key, part);
    if (set)
        MarkUsed(CoinSoundCache::FilePath(key));
    return set;
}

void LogMade(const CoinShape& coin, const FloorAcoustics& floor, const CoinSoundSet& set,
             std::chrono::steady_clock::time_point began) {
    // Measured from the start of the whole request, so it includes reading a part that was on
    // disk.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - began)
                        .count();
    engine::core::LogInfo("CoinSoundCache: made the sounds of " + coin.id + " on " + floor.name +
                          " (" + std::to_string(set.ClipCount()) + " in all) in " +
                          std::to_string(ms) + " ms");
}

// The coin's own part: from memory, its file, or made now and written. made tells which.
CoinSoundSet CoinPart(const CoinShape& coin, const CoinSoundRecipe& recipe, bool& made,
                      bool& wrote) {
    const std::string key = CoinSoundSet::CoinPartKey(coin, recipe);
    // A hit leaves made and wrote as the caller set them. They are only ever raised here, so the
    // caller must start them at false.
    if (const CoinSoundSet* found = FindIn(LoadedCoinParts(), key))
        return *found;
    if (std::optional<CoinSoundSet> read = ReadFile(key, CoinSoundPart::COIN))
        return RememberIn(LoadedCoinParts(), key, std::move(*read));
    made = true;
    CoinSoundSet part = CoinSoundSet::MakeCoinPart(coin, recipe);
    // The write stands on the left of the || so that it runs even when wrote is already true; the
    // other way round it would be skipped. The same order is used wherever wrote is gathered.
    wrote = WriteFile(key, part, CoinSoundPart::COIN) || wrote;
    return RememberIn(LoadedCoinParts(), key, std::move(part));
}

// After a write: the files of this coin on this floor stay, the rest is kept within budget.
void Prune(const CoinShape& coin, const FloorAcoustics& floor, const CoinSoundRecipe& recipe) {
    // Both files are named because a set needs the two of them: losing either would mean
    // synthesizing that part again at the next start.
    const std::uintmax_t removed =
        PruneFolder({CoinSoundCache::FilePath(CoinSoundSet::CoinPartKey(coin, recipe)),
                     CoinSoundCache::FilePath(CoinSoundSet::CacheKey(coin, floor, recipe))});
    if (removed > 0) {
        // The shift divides by 1024: 3145728 bytes are logged as 3072 KB.
        engine::core::LogInfo("CoinSoundCache: removed " + std::to_string(removed >> 10) +
                              " KB of coin sounds used longest ago");
    }
}

}  // namespace

CoinSoundTuning CoinSoundTuning::Load() {
    game::tuning::Tuning tuning;
    tuning.Load(TUNING_FILE);
    CoinSoundTuning result;
    CoinSoundRecipe& r = result.recipe;
    tuning.Apply("impactVariations", r.impactVariations);
    tuning.Apply("otherVariations", r.otherVariations);
    // The file counts strengths from 1 and the arrays from 0, so "impactStrength1" fills
    // impactStrengths[0].
    for (std::size_t i = 0; i < 4; ++i) {
        tuning.Apply("impactStrength" + std::to_string(i + 1), r.impactStrengths[i]);
        tuning.Apply("flickStrength" + std::to_string(i + 1), r.flickStrengths[i]);
    }
    // Adds the floors in the order of FLOOR_IDS, so the first one is wood, the default floor.
    for (const char* id : FLOOR_IDS) result.floors.push_back(LoadFloor(tuning, id));
    return result;
}

// The reference points into floors, so it is good only while this tuning lives and its floors are
// unchanged. The name must be the full one, as in "floor.ice".
const FloorAcoustics& CoinSoundTuning::Floor(std::string_view name) const {
    TOSSMERE_ASSERT(!floors.empty(), "CoinSoundTuning has no floors: make it with Load()");
    for (const FloorAcoustics& floor : floors) {
        if (floor.name == name)
            return floor;
    }
    engine::core::LogWarning("CoinSoundTuning: no sounds for floor '" + std::string(name) +
                             "'; using " + DEFAULT_FLOOR);
    for (const FloorAcoustics& floor : floors) {
        if (floor.name == DEFAULT_FLOOR)
            return floor;
    }
    // Reached only when the list lacks the default floor too, which cannot happen after Load(), as
    // "wood" is among FLOOR_IDS.
    return floors.front();
}

std::string CoinSoundCache::FilePath(const std::string& key) {
    return engine::platform::DataFolder::CachePath() + "/coin-sounds-" + key + ".bin";
}

CoinSoundSet CoinSoundCache::Get(const CoinShape& coin, const FloorAcoustics& floor,
                                 const CoinSoundRecipe& recipe, Source* source) {
    const std::string key = CoinSoundSet::CacheKey(coin, floor, recipe);
    // The cheapest way out: nothing is read, marked as used or written, and the caller gets its
    // own copy.
    if (const CoinSoundSet* found = FindIn(Loaded(), key)) {
        if (source)
            *source = Source::MEMORY;
        return *found;
    }
    const auto began = std::chrono::steady_clock::now();
    bool made = false;
    bool wrote = false;
    // Starts the set with the coin's clips; the floor's part is then taken into it from the file
    // or from synthesis.
    CoinSoundSet set = CoinPart(coin, recipe, made, wrote);
    if (std::optional<CoinSoundSet> read = ReadFile(key, CoinSoundPart::FLOOR)) {
        set.Take(*read, CoinSoundPart::FLOOR);
    } else {
        made = true;
        set.Take(CoinSoundSet::MakeFloorPart(coin, floor, recipe), CoinSoundPart::FLOOR);
        wrote = WriteFile(key, set, CoinSoundPart::FLOOR) || wrote;
    }
    // One made part is enough for the log line, even if the other came from memory or disk.
    if (made)
        LogMade(coin, floor, set, began);
    // The folder grows only by writing, so a set that was only read needs no pruning.
    if (wrote)
        Prune(coin, floor, recipe);
    // DISK here means that nothing was synthesized; the coin's part may have come from memory,
    // with just the floor's read from its file.
    if (source)
        *source = made ? Source::MADE : Source::DISK;
    return RememberIn(Loaded(), key, std::move(set));
}

bool CoinSoundCache::Holds(const CoinShape& coin, const FloorAcoustics& floor,
                           const CoinSoundRecipe& recipe) {
    const std::string key = CoinSoundSet::CacheKey(coin, floor, recipe);
    // Searches without FindIn, so merely asking does not move the set forward and change which one
    // is dropped next.
    return std::any_of(Loaded().begin(), Loaded().end(),
                       [&](const LoadedSet& l) { return l.key == key; });
}

void CoinSoundCache::Keep(const CoinShape& coin, const FloorAcoustics& floor,
                          const CoinSoundRecipe& recipe, CoinSoundSet set) {
    TOSSMERE_ASSERT(set.Complete(), "CoinSoundCache::Keep: keep a set made by CoinSoundSet::Make");
    const std::string coinKey = CoinSoundSet::CoinPartKey(coin, recipe);
    const std::string key = CoinSoundSet::CacheKey(coin, floor, recipe);
    bool wrote = false;
    // The coin's part is the same on every floor: written once, then read by the others.
    std::error_code ec;
    // If the check itself fails, exists gives false and the part is written, which at worst
    // repeats a write.
    if (!std::filesystem::exists(FilePath(coinKey), ec))
        wrote = WriteFile(coinKey, set, CoinSoundPart::COIN);
    // Part must be taken while set is still whole; set is moved into memory only in the last step.
    RememberIn(LoadedCoinParts(), coinKey, set.Part(CoinSoundPart::COIN));
    wrote = WriteFile(key, set, CoinSoundPart::FLOOR) || wrote;
    if (wrote)
        Prune(coin, floor, recipe);
    RememberIn(Loaded(), key, std::move(set));
}

// Does the slow reading and synthesis without the lists in memory, writing a file or marking one
// used. The two flags tell Keep what is left to do; until Keep is called, Get and Holds know
// nothing of the result.
CoinSoundCache::Prepared CoinSoundCache::Prepare(const CoinShape& coin,
                                                 const FloorAcoustics& floor,
                                                 const CoinSoundRecipe& recipe) {
    const auto began = std::chrono::steady_clock::now();
    Prepared prepared;
    if (std::optional<CoinSoundSet> read =
            ReadUnmarked(CoinSoundSet::CoinPartKey(coin, recipe), CoinSoundPart::COIN)) {
        prepared.set = std::move(*read);
    } else {
        prepared.set = CoinSoundSet::MakeCoinPart(coin, recipe);
        prepared.madeCoinPart = true;
    }
    if (std::optional<CoinSoundSet> read =
            ReadUnmarked(CoinSoundSet::CacheKey(coin, floor, recipe), CoinSoundPart::FLOOR)) {
        prepared.set.Take(*read, CoinSoundPart::FLOOR);
    } else {
        // Only the floor's clips are made here; those of the coin stay as read or made above.
        prepared.set.Take(CoinSoundSet::MakeFloorPart(coin, floor, recipe), CoinSoundPart::FLOOR);
        prepared.madeFloorPart = true;
    }
    if (prepared.madeCoinPart || prepared.madeFloorPart)
        LogMade(coin, floor, prepared.set, began);
    return prepared;
}

void CoinSoundCache::Keep(const CoinShape& coin, const FloorAcoustics& floor,
                          const CoinSoundRecipe& recipe, Prepared prepared) {
    TOSSMERE_ASSERT(prepared.set.Complete(),
                    "CoinSoundCache::Keep: keep a set made by CoinSoundCache::Prepare");
    const std::string coinKey = CoinSoundSet::CoinPartKey(coin, recipe);
    const std::string key = CoinSoundSet::CacheKey(coin, floor, recipe);
    bool wrote = false;
    // A part that was made has no usable file yet and is written; one that was read is only
    // marked, which Prepare left undone. Both are settled before Prune, so that it sees up-to-date
    // times.
    if (prepared.madeCoinPart)
        wrote = WriteFile(coinKey, prepared.set, CoinSoundPart::COIN);
    else
        MarkUsed(FilePath(coinKey));
    if (prepared.madeFloorPart)
        wrote = WriteFile(key, prepared.set, CoinSoundPart::FLOOR) || wrote;
    else
        MarkUsed(FilePath(key));
    // Also remembered on its own, so the same coin on another floor finds its part in memory. This
    // comes before the move below, which empties prepared.set.
    RememberIn(LoadedCoinParts(), coinKey, prepared.set.Part(CoinSoundPart::COIN));
    if (wrote)
        Prune(coin, floor, recipe);
    RememberIn(Loaded(), key, std::move(prepared.set));
}

void CoinSoundCache::ForgetLoaded() {
    // Both lists must go: with the coin parts left, the next Get would still take half of its set
    // from memory. Copies already handed out are not affected.
    Loaded().clear();
    LoadedCoinParts().clear();
}

CoinMixer CoinMixer::Get(engine::audio::AudioSystem* system, const CoinAudioTuning& tuning) {
    CoinMixer result;
    // Without an audio system the four pointers stay null, and SetPitch then does nothing.
    if (!system)
        return result;
    engine::audio::AudioMixer& mixer = system->CreateMixer(mixerName);
    // Looking before adding lets later calls reuse the group. The pitch parameter is exposed only
    // along with a new group, so it is not exposed twice.
    result.collisionGroup = mixer.FindGroup(collisionGroupName);
    if (!result.collisionGroup) {
        result.collisionGroup = mixer.AddGroup(collisionGroupName);
        mixer.ExposeParameter(collisionPitchParameter, *result.collisionGroup,
                              AudioMixerProperty::PITCH);
    }
    result.whirGroup = mixer.FindGroup(whirGroupName);
    if (!result.whirGroup) {
        result.whirGroup = mixer.AddGroup(whirGroupName);
        mixer.ExposeParameter(whirPitchParameter, *result.whirGroup, AudioMixerProperty::PITCH);
    }
    // The two snapshots are added together, so finding the normal one stands for both. The tuning
    // therefore counts only on the first call; later values do not change existing snapshots.
    if (!mixer.FindSnapshot(collisionSnapshotName)) {
        engine::audio::AudioMixerSnapshot& normal = mixer.AddSnapshot(collisionSnapshotName);
        // The neutral mix: 0 dB and pitch 1 leave the impacts as they are. By default ice lies 3
        // dB below that, about 0.71 of the amplitude, and 1.06 times higher, about a semitone.
        normal.Set(*result.collisionGroup, AudioMixerProperty::VOLUME, 0.0f);
        normal.Set(*result.collisionGroup, AudioMixerProperty::PITCH, 1.0f);
        engine::audio::AudioMixerSnapshot& ice = mixer.AddSnapshot(iceCollisionSnapshotName);
        ice.Set(*result.collisionGroup, AudioMixerProperty::VOLUME, tuning.iceCollisionVolumeDb);
        ice.Set(*result.collisionGroup, AudioMixerProperty::PITCH, tuning.iceCollisionPitch);
    }
    result.collisionSnap = mixer.FindSnapshot(collisionSnapshotName);
    result.iceCollisionSnap = mixer.FindSnapshot(iceCollisionSnapshotName);
    return result;
}

void CoinAudio::SetPitch(float pitchAmt) {
    // Each parameter is set through its own group's mixer, and a group that is null is passed
    // over, so one may be missing without stopping the other.
    if (coinCollisionMixer)
        coinCollisionMixer->mixer().SetFloat(CoinMixer::collisionPitchParameter, pitchAmt);
    if (coinWhirMixer)
        coinWhirMixer->mixer().SetFloat(CoinMixer::whirPitchParameter, pitchAmt);
}

AudioClipRef CoinAudio::RandomClip(const ClipList& list, const char* what) {
    if (list.empty()) {
        engine::core::LogWarning(std::string("CoinAudio: no clip in ") + what);
        return nullptr;
    }
    // Relies on the int Range leaving out its upper bound: with 3 clips the valid indexes are 0 to
    // 2.
    return list[engine::core::Random::Range(0, static_cast<int>(list.size()))];
}

// Replaces the whole selection at once. A clip field added to the set must be copied here too, or
// it would keep the previous coin's sound after a swap. The coin, floor and recipe fields are left
// to the caller.
void CoinAudio::Fill(const CoinSoundSet& set) {
    veryHighImpacts = set.veryHighImpacts;
    highImpacts = set.highImpacts;
    medImpacts = set.medImpacts;
    lowImpacts = set.lowImpacts;
    fizzles = set.fizzles;
    spins = set.spins;
    wobbles = set.wobbles;
    slides = set.slides;
    rolls = set.rolls;
    plops = set.plops;
    flicksLow = set.flicksLow;
    flicksMed = set.flicksMed;
    flicksHigh = set.flicksHigh;
    flicksSuperHigh = set.flicksSuperHigh;
    airWhir = set.airWhir;
    slideLoop = set.slideLoop;
    epicReverb = set.epicReverb;
}

void CoinAudio::UseSoundsOf(const CoinShape& newCoin) {
    coin = newCoin;
    // Reads this object's floor and recipe, so both must be set before the first call, as
    // AddCoinAudio does.
    Fill(CoinSoundCache::Get(coin, floor, recipe));
}

CoinAudio* AddCoinAudio(engine::scene::Object& object, const CoinAudioTuning& tuning,
                        const CoinShape& coin, std::string_view floorName) {
    CoinAudio* audio = object.AddComponent<CoinAudio>();
    const CoinSoundTuning sound = CoinSoundTuning::Load();
    // Copied, because Floor returns a reference into sound, which ends with this function.
    audio->floor = sound.Floor(floorName);
    audio->recipe = sound.recipe;
    // Comes after floor and recipe are set, since the cache key is built from them; called earlier
    // it would fetch the sounds of a default floor.
    audio->UseSoundsOf(coin);
    const CoinMixer mixer = CoinMixer::Get(engine::audio::AudioSystem::Current(), tuning);
    audio->coinCollisionMixer = mixer.collisionGroup;
    audio->coinWhirMixer = mixer.whirGroup;
    return audio;
}

}  // namespace game::flip
