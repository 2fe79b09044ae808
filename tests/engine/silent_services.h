#pragma once
// The sound and physics that objects such as the coin need, without a device: a silent audio
// system and a physics world. Derive from SilentServices before engine::test::EngineTest so
// both outlive the app and the objects it destroys last still find them.

#include "engine/audio/audio_settings.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/physics_scene.h"

namespace engine::test {

/// Audio that is not heard: sources still keep their settings and time without a device.
inline audio::AudioSettings SilentAudio() {
    audio::AudioSettings settings;
    settings.output = audio::AudioOutput::NONE;
    return settings;
}

class SilentServices {
  protected:
    audio::AudioSystem audio{SilentAudio()};
    physics::PhysicsScene physics;
};

}  // namespace engine::test
