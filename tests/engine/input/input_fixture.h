#pragma once
// The headless fixture with input: the app polls Input from a programmatic source each
// frame, and Input starts from its defaults in every test.

#include <memory>

#include "engine/input/input.h"
#include "engine/input/programmatic_source.h"
#include "tests/engine/test_fixture.h"

namespace engine::test {

class InputTest : public EngineTest {
  protected:
    InputTest() {
        input::Input::Reset();
        input::Input::SetSource(source);
        input::Input::Install(app);
    }
    ~InputTest() override { input::Input::Reset(); }

    /// Runs one frame of the app.
    void Frame() { app.runFrames(1); }

    std::shared_ptr<input::ProgrammaticSource> source =
        std::make_shared<input::ProgrammaticSource>();
};

}  // namespace engine::test
