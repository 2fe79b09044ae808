#pragma once
// The base of every menu page: a rectangle with an opacity group whose open and close
// transitions are short fades with a slight scale change, so a page opening upwards grows
// from 0.96 (it comes from behind) and one opening downwards shrinks from 1.04 (from in
// front), and leaves the same way. A closing page becomes hidden once its fade ends; an
// open during the fade stops it, so the page stays shown.
//
// The scale is applied by insetting the panel from its parent's rect (it stretches over its
// parent; engine/ui elements have no scale of their own), so fixed-size children keep their
// size while the page's own background shrinks and grows.

#include <functional>
#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/element.h"

namespace game::ui::widgets {

class UIPanel : public engine::ui::Element {
  public:
    enum class Transition {
        OPEN,
        CLOSE,
        OPEN_UP,
        OPEN_DOWN,
        CLOSE_UP,
        CLOSE_DOWN,
        OPEN_INSTANT,
        CLOSE_INSTANT,
    };

    /// A closed page (alpha 0, hidden) stretched over its parent.
    explicit UIPanel(std::string name = {});
    ~UIPanel() override;

    // Each operation first stops the page's running tweens. onDone (optional) runs when the
    // transition has reached its end (not when a later operation interrupts it).
    virtual void Open(std::function<void()> onDone = nullptr);
    virtual void Close(std::function<void()> onDone = nullptr);
    virtual void OpenUp(std::function<void()> onDone = nullptr);
    virtual void OpenDown(std::function<void()> onDone = nullptr);
    virtual void CloseUp(std::function<void()> onDone = nullptr);
    virtual void CloseDown(std::function<void()> onDone = nullptr);
    virtual void OpenInstant(std::function<void()> onDone = nullptr);
    virtual void CloseInstant(std::function<void()> onDone = nullptr);
    /// CloseDown when open, else OpenUp.
    virtual void Toggle();
    /// Hides the page (the end of every close).
    virtual void SetInactive();

    /// Runs one of the operations above by its name in the table.
    void Run(Transition transition, std::function<void()> onDone = nullptr);

    /// True after an open operation, false after a close.
    bool IsOpen() const { return open; }
    /// Shown and taking touches (an open page, or one still fading in).
    bool IsInteractive() const { return interactive; }
    /// The scale now (1 at rest).
    float Scale() const { return scale; }
    void SetScale(float scale);
    /// Seconds until a transition is at its end state (for tests and callers that wait).
    static float DurationOf(Transition transition);
    /// Which clock the transitions run on: game time (the default) or real time, for a page
    /// that opens while the game is paused.
    void SetTimeMode(engine::tween::TimeMode mode) { timeMode = mode; }

  private:
    void StopTweens();
    void SetInteractive(bool on);
    void FadeTo(float alpha, float seconds, float delay, std::function<void()> then);
    void ScaleTo(float from, float to, float seconds);
    /// CloseUp and CloseDown: fade out while the scale goes to toScale, then hide.
    void SlideClose(float toScale, std::function<void()> onDone);

    bool open = false;
    bool interactive = false;
    float scale = 1.0f;
    engine::tween::TimeMode timeMode = engine::tween::TimeMode::GAME;
    engine::tween::Tween fade;
    engine::tween::Tween grow;
};

const char* TransitionName(UIPanel::Transition transition);

}  // namespace game::ui::widgets
