#pragma once
// The shared headless fixture of engine and game tests: a fresh App (and so a fresh world
// and clock) per test, and a capture of every log line it writes. Derive from EngineTest
// and add what a suite needs (physics, renderer) in the derived class.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/routine/waits.h"
#include "engine/scene/scene.h"

namespace engine::test {

class EngineTest : public ::testing::Test {
  protected:
    /// Declared before the app so it also records what the app writes while it tears down.
    core::LogCapture log;
    app::App app;

    /// A new active object in the test's world.
    scene::Object* Make(const std::string& name = "Object") { return scene::CreateObject(name); }
};

/// An ordered record of events, for tests that check the order of calls. Entries read
/// "<frame> <what>" so a failure shows where in the run things happened.
class EventLog {
  public:
    void Add(const std::string& what) {
        events.push_back(std::to_string(core::Time::frameCount()) + " " + what);
    }
    const std::vector<std::string>& Events() const { return events; }
    void Clear() { events.clear(); }
    /// Index of the first event equal to text, -1 if none.
    int IndexOf(const std::string& text) const {
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i] == text)
                return static_cast<int>(i);
        }
        return -1;
    }

  private:
    std::vector<std::string> events;
};

}  // namespace engine::test
