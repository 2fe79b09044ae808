// The services' start-up: one kit per run, ready through the main-thread queue, and the
// analytics it sends going out only once the privacy policy is accepted.

#include "game/services/services_initializer.h"

#include <gtest/gtest.h>

#include "game/services/analytics_manager.h"
#include "game/state/game_data.h"
#include "tests/game/services/services_test_support.h"
#include "tests/support/local_http_server.h"

namespace game::services {
namespace {

using game::state::GameData;

// The tests add a ServicesInitializer to a scene and watch the kit it puts behind
// OnlineServices(). Settings come from the static settingsOverride, which Configure fills before
// the component is added, so no services.json is needed. Since that override and GameData's fields
// are static, the destructor resets them for the next test. The first test follows the kit's life
// from start to end, and the second sends an event to a local server.
class ServicesInitializerTest : public ServicesTest {
  protected:
    ServicesInitializerTest() { GameData::ResetFields(); }
    ~ServicesInitializerTest() override {
        ServicesInitializer::settingsOverride.reset();
        GameData::ResetFields();
    }
    void Configure(const std::string& host) {
        ServicesInitializer::settingsOverride = std::make_unique<ServiceSettings>();
        ServicesInitializer::settingsOverride->analyticsHost = host;
        ServicesInitializer::settingsOverride->analyticsKey = "phc_key";
    }
};

TEST_F(ServicesInitializerTest, OneKitPerRunReadyOnALaterFrameAndGoneWithTheInitializer) {
    Configure("");
    auto* object = Make("services");
    object->AddComponent<ServicesInitializer>();
    // Readiness comes in steps: adding the component sets nothing, the first frame creates the
    // kit, and the flag follows by the second frame because it is set through the main-thread
    // queue.
    EXPECT_FALSE(ServicesInitializer::initialized);
    app.runFrames(1);
    ASSERT_NE(OnlineServices(), nullptr);
    OnlineServicesKit* kit = OnlineServices();
    app.runFrames(1);
    EXPECT_TRUE(ServicesInitializer::initialized) << log.Text();
    EXPECT_TRUE(log.Contains("ServicesInitializer created"));
    EXPECT_TRUE(log.Contains("ServicesInitializer initializing"));
    EXPECT_TRUE(log.Contains("running offline"));

    engine::scene::Ref<engine::scene::Object> again = Make("services again");
    again->AddComponent<ServicesInitializer>();
    app.runFrames(2);
    EXPECT_EQ(again.Get(), nullptr) << "a second initializer removes itself";
    EXPECT_EQ(OnlineServices(), kit);

    // Destroying the first initializer, and not the rejected second one, is what ends the kit and
    // clears the flag.
    engine::scene::Destroy(object);
    app.runFrames(1);
    EXPECT_EQ(OnlineServices(), nullptr);
    EXPECT_FALSE(ServicesInitializer::initialized);
}

TEST_F(ServicesInitializerTest, EventsWaitForThePrivacyPolicyThenGoOut) {
    test::LocalHttpServer server;
    Configure(server.Url());
    Make("services")->AddComponent<ServicesInitializer>();
    app.runFrames(1);
    ASSERT_NE(OnlineServices(), nullptr);
    OnlineServices()->analytics->Record({"FadeInFinished", {{"TimeSinceLaunch", "1.5"}}}, {});
    // The condition is never true, so this runs frames for a full half second, time enough for an
    // event sent too early to reach the server.
    PumpUntil([] { return false; }, 0.5);
    EXPECT_TRUE(server.Requests().empty());
    // The event is held back, not lost: it stays counted as pending until the policy is accepted.
    EXPECT_EQ(OnlineServices()->analytics->Pending(), 1u);

    GameData::termsAccepted = 1;
    ASSERT_TRUE(PumpUntil([] { return OnlineServices()->analytics->Pending() == 0; })) << log.Text();
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_NE(server.Requests()[0].body.find("FadeInFinished"), std::string::npos);
}

}  // namespace
}  // namespace game::services
