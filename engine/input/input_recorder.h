#pragma once
// Records a session: wraps the real source, passes its events on unchanged and writes
// each one as a script line with the time the source stamped on it, so a replay feeds the
// gestures the same samples of the finger. The time is kept after the previous poll (and
// not after this one), so replaying the text through a ScriptSource at the recorded frame
// times also delivers every event in the same frame.

#include <fstream>
#include <memory>
#include <string>

#include "engine/input/input_script.h"
#include "engine/input/input_source.h"

namespace engine::input {

/// A recording wrapper around another source. Main thread only.
class InputRecorder : public InputSource {
  public:
    /// Records what inner delivers. With a path, every line is also appended to that file
    /// and flushed as it happens, so a session that is killed still leaves its script
    /// (a file that cannot be opened is logged; recording in memory goes on).
    explicit InputRecorder(std::shared_ptr<InputSource> inner, const std::string& path = "");

    /// What was recorded so far, with the sources' times as event times.
    const InputScript& recorded() const { return script; }
    /// The recording as script text.
    std::string Text() const { return script.Format(); }

    void Poll(double now, std::vector<InputEvent>& events) override;

  private:
    std::shared_ptr<InputSource> inner;
    InputScript script;
    std::ofstream file;
    double lastPoll = 0.0;
};

}  // namespace engine::input
