// Feeds arbitrary text to the tuning loader as one of the shipped files (the first byte picks
// which, or a file the schema does not know). Whatever the text, what the loader kept must be
// usable: in a schema file every kept value reads through Apply as its key's kind and lies in
// its range, and writing the kept values back as "key = value" lines loads again without a
// single complaint and to the very same values.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/log.h"
#include "game/tuning/tuning.h"
#include "game/tuning/tuning_schema.h"

namespace {

using game::tuning::KeySpec;
using game::tuning::Tuning;
using game::tuning::ValueKind;

std::vector<std::string> files;

[[noreturn]] void Fail(const std::string& what, const engine::core::LogCapture& log) {
    std::fprintf(stderr, "fuzz_tuning: %s\nlog:\n%s\n", what.c_str(), log.Text().c_str());
    std::abort();
}

bool Inside(double v, const KeySpec& spec) {
    return v >= static_cast<float>(spec.min) && v <= static_cast<float>(spec.max);
}

// The kept value of spec's key reads as its kind, in range.
bool Usable(const Tuning& tuning, const KeySpec& spec) {
    switch (spec.kind) {
        case ValueKind::FLOAT: {
            float v = 0.0f;
            return tuning.Apply(spec.key, v) && Inside(v, spec);
        }
        case ValueKind::INT: {
            int v = 0;
            return tuning.Apply(spec.key, v) && Inside(v, spec);
        }
        case ValueKind::BOOL: {
            bool v = false;
            return tuning.Apply(spec.key, v);
        }
        case ValueKind::TEXT:
        case ValueKind::VECTOR3: {
            std::string v;
            return tuning.Apply(spec.key, v) && !v.empty();
        }
        case ValueKind::CURVE: {
            engine::core::Curve v;
            if (!tuning.Apply(spec.key, v) || v.keys().empty())
                return false;
            for (const auto& key : v.keys()) {
                if (!Inside(key.value, spec))
                    return false;
            }
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::set<std::string> names;
    for (const KeySpec& spec : game::tuning::Schema()) names.insert(std::string(spec.file));
    files.assign(names.begin(), names.end());
    files.push_back("unchecked.txt");
    // Above every level: the loader's lines go to the capture only.
    engine::core::SetLogLevel(static_cast<engine::core::LogLevel>(4));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string& file = files[data[0] % files.size()];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    engine::core::LogCapture log;
    Tuning first;
    first.LoadText(text, file);
    const bool checked = game::tuning::IsSchemaFile(file);
    if (checked) {
        for (const KeySpec& spec : game::tuning::Schema()) {
            if (spec.file == file && first.Has(spec.key) && !Usable(first, spec))
                Fail("kept a value Apply cannot use: " + std::string(spec.key) + " = '" +
                         first.Text(spec.key).value_or("") + "'",
                     log);
        }
    }

    std::string written;
    for (const std::string& key : first.Keys()) {
        if (checked && !game::tuning::FindKey(file, key))
            Fail("kept an unknown key '" + key + "'", log);
        written += key + " = " + *first.Text(key) + "\n";
    }
    log.Clear();
    Tuning again;
    again.LoadText(written, file);
    if (!log.Lines().empty())
        Fail("the written values do not load cleanly:\n" + written, log);
    if (again.Keys() != first.Keys())
        Fail("the written values load to other keys:\n" + written, log);
    for (const std::string& key : first.Keys()) {
        if (again.Text(key) != first.Text(key))
            Fail("the value of '" + key + "' changed on the way:\n" + written, log);
    }
    return 0;
}
