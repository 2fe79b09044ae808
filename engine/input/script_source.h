#pragma once
// Plays an InputScript: each event is handed out at the first poll at or after its time.
// Scripts can be appended while playing (the headless simulator queues one swipe after
// another), each with its own start time.

#include <cstddef>
#include <vector>

#include "engine/input/input_script.h"
#include "engine/input/input_source.h"

namespace engine::input {

/// Replays timed events. Main thread only.
class ScriptSource : public InputSource {
  public:
    ScriptSource() = default;
    /// Plays script with its times counted from startTime (seconds of unscaled time).
    explicit ScriptSource(const InputScript& script, double startTime = 0.0);

    /// Adds script to play with its times counted from startTime; it merges with what is
    /// still to play, in time order.
    void Append(const InputScript& script, double startTime);
    /// True when every event was handed out.
    bool finished() const { return next >= queue.size(); }
    /// Events still to hand out.
    int remaining() const { return static_cast<int>(queue.size() - next); }
    /// The absolute time of the last event queued, 0 when none.
    double endTime() const { return queue.empty() ? 0.0 : queue.back().time; }

    void Poll(double now, std::vector<InputEvent>& events) override;

    /// How far after its frame's time an event may fall and still be delivered in that
    /// frame: covers the rounding of times written to the microsecond.
    static constexpr double TIME_TOLERANCE = 1e-5;

  private:
    // Absolute times; [0, next) were handed out.
    std::vector<InputEvent> queue;
    std::size_t next = 0;
};

}  // namespace engine::input
