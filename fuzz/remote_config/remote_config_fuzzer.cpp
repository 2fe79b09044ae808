// Feeds arbitrary bytes to the reader of the remote configuration server's answer, as the
// answer itself and as the set stored on the device. Whatever the bytes: no crash, a
// refused answer says why and sets nothing, only the game's variables are kept, and the set
// read, stored and read again is the same set.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/services/remote_config_values.h"

using game::services::ParseRemoteConfigAnswer;
using game::services::ReadRemoteConfigValues;
using game::services::RemoteConfigKeys;
using game::services::WriteRemoteConfigValues;

namespace {

bool Known(const std::string& name) {
    for (const std::string& key : RemoteConfigKeys())
        if (key == name)
            return true;
    return false;
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto parse = ParseRemoteConfigAnswer(bytes);
    Check(parse.ok == parse.error.empty());
    if (!parse.ok)
        Check(parse.values.empty() && parse.rejected.empty());
    for (const auto& [name, value] : parse.values) Check(Known(name));
    for (const auto& name : parse.rejected) Check(Known(name) && !parse.values.count(name));
    Check(ReadRemoteConfigValues(WriteRemoteConfigValues(parse.values)) == parse.values);

    const auto stored = ReadRemoteConfigValues(bytes);
    for (const auto& [name, value] : stored) Check(Known(name));
    Check(ReadRemoteConfigValues(WriteRemoteConfigValues(stored)) == stored);
    return 0;
}
