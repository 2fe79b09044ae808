#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/internal/al_device.h"
#include "engine/audio/internal/buffer_cache.h"
#include "engine/audio/internal/voice_pool.h"
#include "engine/core/log.h"

namespace engine::audio {
namespace {

AudioSystem* current = nullptr;

// A silent system still mixes, on a loopback device nobody hears, so that sounds end when
// they would have: a game whose logic asks isPlaying must not change with the machine's
// sound card. The lowest rate OpenAL Soft renders keeps that nearly free.
constexpr int TIMEKEEPING_RATE = 8000;
// Update mixes at most this much sound per call; more is a stall, and the rest is dropped as
// a real device would drop it.
constexpr float MAX_UPDATE_SECONDS = 1.0f;
constexpr float MAX_RENDER_SECONDS = 10.0f;
constexpr int RENDER_CHUNK_FRAMES = 4096;

}  // namespace

const char* AudioOutputName(AudioOutput output) {
    switch (output) {
        case AudioOutput::DEVICE:
            return "DEVICE";
        case AudioOutput::LOOPBACK:
            return "LOOPBACK";
        case AudioOutput::NONE:
            return "NONE";
    }
    return "?";
}

struct AudioSystem::Impl {
    AudioOutput output = AudioOutput::NONE;
    int maxVoices = 0;
    // Declared in this order so they are destroyed voices first, then buffers, then the
    // device and its context, which both need.
    std::unique_ptr<internal::AlDevice> device;
    std::unique_ptr<internal::BufferCache> buffers;
    std::unique_ptr<internal::VoicePool> voices;
    std::vector<std::unique_ptr<AudioMixer>> mixers;
    std::vector<AudioSource*> sources;
    std::vector<float> rendered;
    double pendingFrames = 0.0;
    bool warnedDisconnected = false;
};

AudioSystem::AudioSystem(const AudioSettings& settings) : impl(std::make_unique<Impl>()) {
    impl->maxVoices = std::clamp(settings.maxVoices, 1, 255);
    if (current != nullptr) {
        core::LogError(
            "Audio: an audio system already exists; this one stays silent (destroy the first "
            "before making another)");
        return;
    }
    current = this;

    std::string error;
    AudioOutput output = settings.output;
    if (output == AudioOutput::DEVICE) {
        impl->device = internal::AlDevice::OpenOutput(settings.deviceName, impl->maxVoices, error);
    } else if (output == AudioOutput::LOOPBACK) {
        const int rate =
            std::clamp(settings.sampleRate, AudioClip::MIN_SAMPLE_RATE, AudioClip::MAX_SAMPLE_RATE);
        impl->device = internal::AlDevice::OpenLoopback(rate, impl->maxVoices, error);
    }
    if (impl->device == nullptr) {
        std::string unused;
        impl->device = internal::AlDevice::OpenLoopback(TIMEKEEPING_RATE, impl->maxVoices, unused);
        if (output != AudioOutput::NONE) {
            core::LogWarning(std::string("Audio: cannot open the ") + AudioOutputName(output) +
                             " output (" + error + "); sound is off");
        }
        output = AudioOutput::NONE;
    }
    impl->output = output;
    if (impl->device != nullptr) {
        impl->buffers = std::make_unique<internal::BufferCache>(impl->device->hasFloatBuffers());
        impl->voices = std::make_unique<internal::VoicePool>(impl->maxVoices);
    }
    if (output == AudioOutput::DEVICE) {
        core::LogInfo("Audio: playing on \"" + impl->device->name() + "\" at " +
                      std::to_string(impl->device->sampleRate()) + " Hz");
    }
}

AudioSystem::~AudioSystem() {
    for (AudioSource* s : impl->sources) {
        s->owner = nullptr;
        s->group = nullptr;
    }
    impl->sources.clear();
    impl->voices.reset();
    impl->buffers.reset();
    impl->device.reset();
    if (current == this)
        current = nullptr;
}

AudioSystem* AudioSystem::Current() {
    return current;
}

AudioOutput AudioSystem::output() const {
    return impl->output;
}

int AudioSystem::sampleRate() const {
    return impl->device != nullptr ? impl->device->sampleRate() : 0;
}

int AudioSystem::maxVoices() const {
    return impl->voices != nullptr ? impl->voices->maxCount() : 0;
}

int AudioSystem::activeVoiceCount() const {
    return impl->voices != nullptr ? impl->voices->activeCount() : 0;
}

int AudioSystem::allocatedVoiceCount() const {
    return impl->voices != nullptr ? impl->voices->allocatedCount() : 0;
}

AudioMixer& AudioSystem::CreateMixer(std::string name) {
    if (AudioMixer* existing = FindMixer(name))
        return *existing;
    impl->mixers.push_back(std::unique_ptr<AudioMixer>(new AudioMixer(*this, std::move(name))));
    return *impl->mixers.back();
}

AudioMixer* AudioSystem::FindMixer(std::string_view name) const {
    for (const auto& m : impl->mixers) {
        if (m->name() == name)
            return m.get();
    }
    return nullptr;
}

void AudioSystem::Update(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        core::LogWarning("Audio: Update got " + std::to_string(seconds) + " seconds; counted as 0");
        seconds = 0.0f;
    }
    bool moved = false;
    for (const auto& m : impl->mixers) moved |= m->Advance(seconds);
    if (moved)
        OnMixerChanged();
    if (impl->device == nullptr)
        return;

    if (impl->device->isLoopback()) {
        impl->pendingFrames +=
            static_cast<double>(std::min(seconds, MAX_UPDATE_SECONDS)) * impl->device->sampleRate();
        const auto frames = static_cast<int>(impl->pendingFrames);
        impl->pendingFrames -= frames;
        MixAhead(frames, false);
    } else if (!impl->warnedDisconnected && !impl->device->IsConnected()) {
        core::LogWarning("Audio: the output device \"" + impl->device->name() +
                         "\" was disconnected; sound is off");
        impl->warnedDisconnected = true;
    }
    impl->voices->Reclaim();
    impl->buffers->Purge();
}

std::span<const float> AudioSystem::Render(int frames) {
    if (impl->output != AudioOutput::LOOPBACK)
        return {};
    const int limit = static_cast<int>(MAX_RENDER_SECONDS * static_cast<float>(sampleRate()));
    MixAhead(std::clamp(frames, 0, limit), true);
    return impl->rendered;
}

void AudioSystem::MixAhead(int frames, bool keep) {
    // Kept output grows to hold everything; dropped output reuses one chunk.
    const int channels = renderChannels();
    impl->rendered.resize(
        static_cast<std::size_t>(keep ? frames : std::min(frames, RENDER_CHUNK_FRAMES)) * channels);
    for (int done = 0; done < frames;) {
        const int n = std::min(RENDER_CHUNK_FRAMES, frames - done);
        float* out = impl->rendered.data() + (keep ? static_cast<std::size_t>(done) * channels : 0);
        impl->device->Render(out, n);
        done += n;
    }
}

void AudioSystem::OnMixerChanged() {
    if (impl->voices != nullptr)
        impl->voices->ApplyAll();
}

void AudioSystem::Register(AudioSource& source) {
    impl->sources.push_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) {
    StopVoices(source, true);
    std::erase(impl->sources, &source);
}

void AudioSystem::StartVoice(AudioSource& source, const AudioClipRef& clip, bool oneShot,
                             float volumeScale) {
    if (impl->voices == nullptr)
        return;
    const ALuint buffer = impl->buffers->BufferFor(clip);
    if (buffer == 0)
        return;
    impl->voices->Start(source, clip, buffer, oneShot, volumeScale);
}

void AudioSystem::StopVoices(const AudioSource& source, bool oneShotsToo) {
    if (impl->voices != nullptr)
        impl->voices->Stop(source, oneShotsToo);
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
    return impl->voices != nullptr && impl->voices->IsPlaying(source);
}

void AudioSystem::ApplySource(const AudioSource& source) {
    if (impl->voices != nullptr)
        impl->voices->Apply(source);
}

void AudioSystem::SetLooping(const AudioSource& source, bool loop) {
    if (impl->voices != nullptr)
        impl->voices->SetLooping(source, loop);
}

}  // namespace engine::audio
