// The corner button's hamburger/X state and the animated button's fades: what a tap asks of
// the menus in each state, which animator parameters each step sets (a spin back from the X
// is played only after a spin to it), and that a second fade out does not replay.

#include "game/ui/widgets/master_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "tests/engine/test_fixture.h"

namespace game::ui::widgets {
namespace {

using Strings = std::vector<std::string>;

ButtonAnimation Recorder(Strings& log) {
    ButtonAnimation a;
    a.setBool = [&log](const std::string& n, bool v) { log.push_back(n + (v ? "=1" : "=0")); };
    a.setTrigger = [&log](const std::string& n) { log.push_back("!" + n); };
    a.play = [&log](const std::string& s) { log.push_back(">" + s); };
    return a;
}

class MasterButtonTest : public engine::test::EngineTest {
  protected:
    MasterButtonTest() {
        canvas.SetScreen({1080, 1920});
        master = &canvas.Root().Add<MasterButton>("Master");
        master->SetSize({150.0f, 150.0f});
        master->animation = Recorder(log);
        master->onXPressed = [this] { asked.push_back("close page"); };
        master->onOpenMenu = [this] { asked.push_back("open menu"); };
        InstallTapFeedback(this, [this] { ++feedback; });
        canvas.Update();
    }
    ~MasterButtonTest() override { UninstallTapFeedback(this); }
    void Tap() {
        canvas.Update();
        const glm::vec2 at = master->ScreenRect().Center();
        canvas.PointerDown(at);
        canvas.PointerUp(at);
    }

    engine::ui::Canvas canvas;
    MasterButton* master = nullptr;
    Strings log, asked;
    int feedback = 0;
};

TEST_F(MasterButtonTest, ATapOpensTheMenuFromTheHamburgerAndClosesThePageFromTheX) {
    Tap();
    master->HamToX();
    Tap();
    EXPECT_EQ(asked, (Strings{"open menu", "close page"}));
    EXPECT_EQ(feedback, 2) << "each tap gives the feedback once";
    master->SetDisabled(true);
    Tap();
    EXPECT_EQ(asked.size(), 3u) << "the corner button has no disabled state of its own";
}

TEST_F(MasterButtonTest, SpinningBackIsPlayedOnlyAfterASpinToTheX) {
    master->XToHam();
    EXPECT_EQ(log, Strings{"isXButton=0"});
    log.clear();
    master->HamToX();
    master->XToHam();
    EXPECT_EQ(log, (Strings{"isXButton=1", "isXButton=0", "!SpunXToHam"}));
    EXPECT_FALSE(master->HasSpun());
}

TEST_F(MasterButtonTest, ClosingTurnsTappingOffUntilItOpensAgain) {
    master->CloseHam();
    EXPECT_FALSE(master->IsTappable());
    Tap();
    EXPECT_TRUE(asked.empty());
    master->CloseFinished();
    EXPECT_FALSE(master->IsVisible());
    master->OpenHam();
    EXPECT_TRUE(master->IsTappable());
    Tap();
    EXPECT_EQ(asked, Strings{"open menu"});
    EXPECT_EQ(log, (Strings{"!Close", "isXButton=0", "!Open"}));
}

TEST(AnimatedButtonTest, FadeOutTwiceSetsTheTriggerOnce) {
    Strings log;
    AnimatedButton button;
    button.animation = Recorder(log);
    button.FadeOut();
    button.FadeOut();
    button.SelectedFadeOut();
    button.FadeIn();
    button.SelectedFadeOut();
    EXPECT_EQ(log, (Strings{"!FadeOut", "!FadeIn", "!Selected"}));
    EXPECT_TRUE(button.IsHidden());
}

}  // namespace
}  // namespace game::ui::widgets
