#pragma once
// Opens a web address in the desktop's browser (the phone's, on a phone).

#include <functional>
#include <string>

namespace engine::platform {

/// Asks the system to show url; false (and a log line) when it could not. Tests install an
/// opener to see the address instead of starting a browser.
bool OpenURL(const std::string& url);

/// Replaces the system's opener while set (tests); null restores it.
void SetUrlOpener(std::function<bool(const std::string&)> opener);

}  // namespace engine::platform
