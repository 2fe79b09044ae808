// Feeds arbitrary bytes to the haptic pattern reader as the pattern file. Whatever the
// bytes, every pattern it keeps must be playable (a valid waveform, amplitudes in 0..1 at
// any time), and the kept set written back as a pattern file must read again, without a
// single complaint, to the very same patterns.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/haptics.h"

namespace {

using engine::platform::HapticPattern;
using engine::platform::HapticPatternSet;

[[noreturn]] void Fail(const std::string& what, const engine::core::LogCapture& log) {
    std::fprintf(stderr, "fuzz_haptic_patterns: %s\nlog:\n%s\n", what.c_str(),
                 log.Text().c_str());
    std::abort();
}

// The set as a pattern file, each iOS form as text.
std::string Write(const HapticPatternSet& set) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("patterns");
    w.StartObject();
    for (const auto& [name, pattern] : set) {
        w.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
        w.StartObject();
        w.Key("android");
        w.StartObject();
        w.Key("timings");
        w.StartArray();
        for (std::int64_t t : pattern.android.timings) w.Int64(t);
        w.EndArray();
        w.Key("amplitudes");
        w.StartArray();
        for (int a : pattern.android.amplitudes) w.Int(a);
        w.EndArray();
        w.EndObject();
        w.Key("ios");
        w.String(pattern.ios.data(), static_cast<rapidjson::SizeType>(pattern.ios.size()));
        w.EndObject();
    }
    w.EndObject();
    w.EndObject();
    return {buffer.GetString(), buffer.GetSize()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::core::SetLogLevel(static_cast<engine::core::LogLevel>(4));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    engine::core::LogCapture log;
    const HapticPatternSet first = engine::platform::ParseHapticPatterns(json, "fuzz");
    for (const auto& [name, pattern] : first) {
        if (name != pattern.name)
            Fail("pattern \"" + pattern.name + "\" is filed as \"" + name + "\"", log);
        if (!pattern.android.IsValid() || pattern.android.DurationMs() <= 0)
            Fail("pattern \"" + name + "\" was kept with an unplayable waveform", log);
        const double duration = static_cast<double>(pattern.android.DurationMs());
        for (double at : {0.0, 0.5 * duration, duration - 0.5, duration, 3.25 * duration}) {
            for (bool loop : {false, true}) {
                const float a = pattern.android.AmplitudeAt(at, loop);
                if (!(a >= 0.0f && a <= 1.0f))
                    Fail("pattern \"" + name + "\" has amplitude " + std::to_string(a), log);
            }
        }
    }

    const std::string written = Write(first);
    log.Clear();
    const HapticPatternSet again = engine::platform::ParseHapticPatterns(written, "written");
    if (!log.Lines().empty())
        Fail("the written patterns do not read cleanly:\n" + written, log);
    if (again.size() != first.size())
        Fail("the written patterns read to another number of patterns:\n" + written, log);
    for (const auto& [name, pattern] : first) {
        const auto found = again.find(name);
        if (found == again.end() || found->second.name != pattern.name ||
            !(found->second.android == pattern.android) || found->second.ios != pattern.ios)
            Fail("pattern \"" + name + "\" changed on the way:\n" + written, log);
    }
    return 0;
}
