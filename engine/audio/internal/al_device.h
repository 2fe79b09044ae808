#pragma once
// The OpenAL Soft device and its one context, opened either on an output device or as a
// loopback device the engine renders itself. Its context is current while it lives.

#include <memory>
#include <string>

#include "engine/audio/internal/al_ext.h"

namespace engine::audio::internal {

class AlDevice {
  public:
    /// Opens an output device by name (empty: the default). nullptr with error set on failure.
    static std::unique_ptr<AlDevice> OpenOutput(const std::string& name, int maxVoices,
                                                std::string& error);
    /// Opens a loopback device rendering stereo floats at sampleRate. nullptr with error set on
    /// failure.
    static std::unique_ptr<AlDevice> OpenLoopback(int sampleRate, int maxVoices,
                                                  std::string& error);
    ~AlDevice();
    AlDevice(const AlDevice&) = delete;
    AlDevice& operator=(const AlDevice&) = delete;

    bool isLoopback() const { return renderSamples != nullptr; }
    int sampleRate() const { return rate; }
    /// The device's name as OpenAL reports it.
    const std::string& name() const { return deviceName; }
    /// Whether float buffers can be handed over as they are (AL_EXT_FLOAT32).
    bool hasFloatBuffers() const { return floatBuffers; }
    /// Loopback only: mixes frames stereo float frames into out.
    void Render(float* out, int frames);
    /// False once the device reports that it was unplugged.
    bool IsConnected() const;

  private:
    AlDevice() = default;
    bool CreateContext(const ALCint* attributes, std::string& error);

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    int rate = 0;
    std::string deviceName;
    bool floatBuffers = false;
    bool canReportDisconnect = false;
};

}  // namespace engine::audio::internal
