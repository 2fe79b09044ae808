#pragma once
// A handle to a running tween or sequence. Tweens are made by the functions of tweens.h
// and owned by the app's TweenManager; the handle only names one, so it is cheap to copy
// and safe to keep: once the tween ends (completed, killed, its target destroyed) every
// call on the handle does nothing and isActive() reads false.
//
// Settings are chained on the handle right after making it, before the next frame runs:
//   tween::Move(coin, {0, 1, 0}, 0.4f).SetEase(Ease::OUT_BACK).SetDelay(0.1f).OnComplete(f);

#include <cstdint>
#include <functional>

#include "engine/tween/ease.h"

namespace engine::scene {
class Object;
class Component;
}  // namespace engine::scene

namespace engine::tween {

/// Which clock advances a tween: game time follows Time::timeScale (stops at 0), real time
/// does not (menus that animate while the game is paused).
enum class TimeMode { GAME, REAL };

/// What a loop does at the end of each pass: start over, or run back the way it came.
enum class LoopType { RESTART, YOYO };

/// Loop count meaning "until killed".
inline constexpr int INFINITE_LOOPS = -1;

/// A handle to a tween or sequence (see the file comment). Main thread only.
class Tween {
  public:
    /// A handle to nothing.
    Tween() = default;

    /// True until the tween completes, is killed or loses its target.
    bool isActive() const;
    /// True while active and not paused.
    bool isPlaying() const;
    /// Seconds of its own clock run so far, delay included (0 for a dead handle).
    float elapsed() const;
    /// One pass, without delay or loops (0 for a dead handle).
    float duration() const;
    /// Completed passes.
    int completedLoops() const;

    /// The easing of each pass. Default Ease::OUT_QUAD.
    Tween& SetEase(Easing easing);
    /// Seconds to wait before the first pass starts; the start value is read when it does.
    Tween& SetDelay(float seconds);
    /// Runs count passes (INFINITE_LOOPS: until killed) of the given type. Default 1.
    Tween& SetLoops(int count, LoopType type = LoopType::RESTART);
    /// Game or real time. Default game time. Ignored inside a sequence (the sequence's rules).
    Tween& SetTimeMode(TimeMode mode);
    /// Kills the tween silently (no OnComplete) as soon as target is destroyed. Tweens made
    /// on an object or component have it as their target already.
    Tween& SetTarget(scene::Object* target);
    Tween& SetTarget(scene::Component* target);
    /// Called once, when the last pass ends (not when killed).
    Tween& OnComplete(std::function<void()> callback);
    /// Called at the end of every pass, the last one included.
    Tween& OnStepComplete(std::function<void()> callback);
    /// Called once when the tween goes away for any reason (complete, kill, lost target).
    Tween& OnKill(std::function<void()> callback);

    /// Stops advancing it until Play.
    void Pause();
    void Play();
    /// Ends it now. With complete it first jumps to its end value and calls OnComplete
    /// (not for infinite loops, which have no end). Inside a sequence, kill the sequence.
    void Kill(bool complete = false);

    /// Same tween.
    friend bool operator==(const Tween& a, const Tween& b) {
        return a.id == b.id && a.generation == b.generation;
    }

  protected:
    friend class TweenManager;
    friend class Sequence;
    Tween(std::uint32_t id, std::uint32_t generation) : id(id), generation(generation) {}

    std::uint32_t id = 0;
    std::uint32_t generation = 0;
};

/// A tween made of other tweens and callbacks placed on one timeline. Tweens put in a
/// sequence are driven by it (their own delay and loops still apply within it) and die
/// with it. Build it fully before the next frame runs.
class Sequence : public Tween {
  public:
    Sequence() = default;

    /// Puts tween after everything so far. The tween must be fresh (not yet run, in no other
    /// sequence) and finite.
    Sequence& Append(Tween tween);
    /// Starts tween together with the last appended or joined one.
    Sequence& Join(Tween tween);
    /// Puts tween at atSeconds from the sequence start (it may overlap others).
    Sequence& Insert(float atSeconds, Tween tween);
    /// A gap of seconds after everything so far.
    Sequence& AppendInterval(float seconds);
    /// Calls callback when the timeline reaches the end of everything so far.
    Sequence& AppendCallback(std::function<void()> callback);
    /// Calls callback when the timeline passes atSeconds (in either direction in a yoyo).
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

  private:
    friend class TweenManager;
    using Tween::Tween;
};

}  // namespace engine::tween
