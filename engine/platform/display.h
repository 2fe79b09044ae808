#pragma once
// The display's modes and refresh rates, and the pure rules that pick the best refresh
// rate and the frame rate to aim for.

#include <span>
#include <vector>

namespace engine::platform {

/// A refresh rate held as a ratio (60000/1001 for 59.94 Hz) and compared as its quotient.
struct RefreshRate {
    int numerator = 60;
    int denominator = 1;
    /// The rate in Hz; 0 when the denominator is 0.
    double Hz() const { return denominator == 0 ? 0.0 : double(numerator) / double(denominator); }
};

/// One resolution a display supports, with its refresh rate.
struct DisplayMode {
    int width = 0;
    int height = 0;
    RefreshRate refreshRate;
};

/// Queries of the display through SDL, plus the refresh-rate rules. Main thread only; SDL's
/// video subsystem must be up (a Window exists).
class Display {
  public:
    /// The current mode of display index; a 1080x1920 60 Hz mode (and a log line) when unknown.
    static DisplayMode CurrentMode(int index = 0);
    /// Every mode of display index, in the order SDL reports them.
    static std::vector<DisplayMode> Modes(int index = 0);
    /// The highest refresh rate among current and modes; ties keep the earlier one, and
    /// current wins against equal rates.
    static RefreshRate ChooseBestRefreshRate(RefreshRate current,
                                             std::span<const DisplayMode> modes);
    /// The integer frame rate nearest to rate; an exact half goes to the even neighbour.
    static int TargetFrameRate(RefreshRate rate);
};

}  // namespace engine::platform
