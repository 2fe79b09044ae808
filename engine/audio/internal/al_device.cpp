#include "engine/audio/internal/al_device.h"

namespace engine::audio::internal {

std::unique_ptr<AlDevice> AlDevice::OpenOutput(const std::string& name, int maxVoices,
                                               std::string& error) {
    std::unique_ptr<AlDevice> d(new AlDevice());
    d->device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    if (d->device == nullptr) {
        error = name.empty() ? "no default output device" : "no output device \"" + name + "\"";
        return nullptr;
    }
    const ALCint attributes[] = {ALC_MONO_SOURCES, maxVoices, 0};
    if (!d->CreateContext(attributes, error))
        return nullptr;
    return d;
}

std::unique_ptr<AlDevice> AlDevice::OpenLoopback(int sampleRate, int maxVoices,
                                                 std::string& error) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        error = "OpenAL has no loopback devices (ALC_SOFT_loopback)";
        return nullptr;
    }
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto isFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (openLoopback == nullptr || isFormatSupported == nullptr || render == nullptr) {
        error = "OpenAL's loopback functions are missing";
        return nullptr;
    }
    std::unique_ptr<AlDevice> d(new AlDevice());
    d->device = openLoopback(nullptr);
    if (d->device == nullptr) {
        error = "cannot open a loopback device";
        return nullptr;
    }
    if (isFormatSupported(d->device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
        error = "loopback cannot render stereo floats at " + std::to_string(sampleRate) + " Hz";
        return nullptr;
    }
    // No HRTF and no limiter: the rendered samples must scale linearly with the gains, so
    // tests can compare levels and the headless output is what the mix says.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 ALC_MONO_SOURCES,
                                 maxVoices,
                                 0};
    if (!d->CreateContext(attributes, error))
        return nullptr;
    d->renderSamples = render;
    return d;
}

bool AlDevice::CreateContext(const ALCint* attributes, std::string& error) {
    context = alcCreateContext(device, attributes);
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        error =
            "cannot create an OpenAL context (error " + std::to_string(alcGetError(device)) + ")";
        return false;
    }
    ALCint frequency = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    rate = frequency;
    const ALCchar* specifier = alcGetString(device, ALC_DEVICE_SPECIFIER);
    deviceName = specifier != nullptr ? specifier : "";
    floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    canReportDisconnect = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;
    // Every sound here is non-positional: no distance attenuation, no panning.
    alDistanceModel(AL_NONE);
    return true;
}

AlDevice::~AlDevice() {
    if (context != nullptr) {
        if (alcGetCurrentContext() == context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device != nullptr)
        alcCloseDevice(device);
}

void AlDevice::Render(float* out, int frames) {
    if (renderSamples != nullptr && frames > 0)
        renderSamples(device, out, frames);
}

bool AlDevice::IsConnected() const {
    if (!canReportDisconnect)
        return true;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
    return connected == ALC_TRUE;
}

}  // namespace engine::audio::internal
