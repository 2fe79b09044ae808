/*
 * Checks how a signal delivers values to its subscribers and how connection handles control their
 * lifetime. Most tests connect callbacks that append to a shared list, emit numbered values, then
 * compare the whole list, so a missing, extra or misordered call fails. The handle returned by
 * connecting owns the subscription, so tests keep it in a local for as long as the callback should
 * run. The later tests change or destroy the signal from inside a running emit, and cover captured
 * state, exceptions, empty callbacks and reference arguments.
 */
#include "engine/core/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine::core {
namespace {

// Subscribers append their name to calls, so a test reads who ran and in what order.
class SignalTest : public ::testing::Test {
  protected:
    Signal<int> signal;
    std::vector<std::string> calls;

    // The caller must keep the returned handle, since dropping it ends the subscription. The name
    // is captured by value because the callback runs after this call returns; "a" receiving 1
    // records "a1".
    Connection Record(const std::string& name) {
        return signal.Connect([this, name](int v) { calls.push_back(name + std::to_string(v)); });
    }
};

TEST_F(SignalTest, CallsSubscribersInConnectionOrder) {
    Connection a = Record("a");
    Connection b = Record("b");
    signal.Emit(1);
    signal.Emit(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
    EXPECT_EQ(signal.SubscriberCount(), 2);
}

TEST_F(SignalTest, DisconnectExplicitlyOrByScope) {
    Connection a = Record("a");
    {
        Connection b = Record("b");
        signal.Emit(1);
    }
    a.Disconnect();
    a.Disconnect();  // twice is harmless
    EXPECT_FALSE(a.Connected());
    signal.Emit(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
    EXPECT_EQ(signal.SubscriberCount(), 0);
}

TEST_F(SignalTest, MovedAndReleasedHandles) {
    Connection a = Record("a");
    Connection moved = std::move(a);
    EXPECT_TRUE(moved.Connected());
    signal.Emit(1);
    moved = Record("b");  // assigning over a handle disconnects what it held
    signal.Emit(2);
    // Without Release the temporary handle would disconnect at the end of this statement, and "c3"
    // would never be recorded.
    Record("c").Release();  // stays for the life of the signal
    signal.Emit(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b2", "b3", "c3"}));
}

TEST_F(SignalTest, SubscriberDisconnectsItselfDuringEmit) {
    // Declared before connecting so that the callback can capture it by reference; it holds the
    // live connection by the time Emit runs.
    Connection self;
    self = signal.Connect([&](int v) {
        calls.push_back("self" + std::to_string(v));
        self.Disconnect();
    });
    Connection after = Record("after");
    signal.Emit(1);
    signal.Emit(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"self1", "after1", "after2"}));
}

TEST_F(SignalTest, SubscriberDisconnectsALaterOneDuringEmit) {
    // Optional, so the first callback can destroy the handle mid-emit, and empty at first because
    // that callback must connect earlier to run earlier.
    std::optional<Connection> later;
    Connection first = signal.Connect([&](int v) {
        calls.push_back("first" + std::to_string(v));
        later.reset();
    });
    later.emplace(Record("later"));
    signal.Emit(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1"}));
}

TEST_F(SignalTest, SubscriberConnectedDuringEmitWaitsForTheNextEmit) {
    std::vector<Connection> added;
    Connection adder = signal.Connect([&](int v) {
        calls.push_back("adder" + std::to_string(v));
        // Adds one subscriber only; without the check the second emit would connect another.
        if (added.empty())
            added.push_back(Record("new"));
    });
    signal.Emit(1);
    signal.Emit(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"adder1", "adder2", "new2"}));
}

TEST_F(SignalTest, NestedEmitFromASubscriber) {
    Connection a = signal.Connect([&](int v) {
        calls.push_back("a" + std::to_string(v));
        // Only the value 1 nests, which ends the recursion. The inner emit runs to completion (a2,
        // b2) before the outer one reaches b, hence b1 comes last.
        if (v == 1)
            signal.Emit(2);
    });
    Connection b = Record("b");
    signal.Emit(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2", "b2", "b1"}));
}

TEST(SignalLifetimeTest, SignalDestroyedDuringEmit) {
    auto signal = std::make_unique<Signal<>>();
    int laterCalls = 0;
    // Destroys the signal while its own Emit is still on the stack, so Emit must not go on to the
    // next subscriber.
    Connection killer = signal->Connect([&] { signal.reset(); });
    Connection later = signal->Connect([&] { ++laterCalls; });
    signal->Emit();
    EXPECT_EQ(signal, nullptr);
    EXPECT_EQ(laterCalls, 0);
    // Handles that outlive their signal are inert.
    EXPECT_FALSE(killer.Connected());
    later.Disconnect();
}

TEST(SignalLifetimeTest, CapturedStateIsReleasedOnDisconnect) {
    Signal<> signal;
    auto resource = std::make_shared<int>(5);
    std::weak_ptr<int> watch = resource;
    Connection c = signal.Connect([resource] {});
    // Leaves the callback's copy as the sole owner, so the weak pointer shows when the callback
    // itself is destroyed.
    resource.reset();
    EXPECT_FALSE(watch.expired());
    c.Disconnect();
    EXPECT_TRUE(watch.expired());

    // Disconnecting itself mid-call keeps its captures alive until the call returns.
    auto held = std::make_shared<std::string>("alive");
    watch = std::weak_ptr<int>();
    std::weak_ptr<std::string> heldWatch = held;
    std::string seenAfterDisconnect;
    Connection self;
    self = signal.Connect([held, &self, &seenAfterDisconnect] {
        self.Disconnect();
        // Reads a capture after the disconnect, which is valid only while the running callback
        // object still exists.
        seenAfterDisconnect = *held;
    });
    held.reset();
    signal.Emit();
    EXPECT_EQ(seenAfterDisconnect, "alive");
    EXPECT_TRUE(heldWatch.expired());
}

TEST(SignalLifetimeTest, ThrowingSubscriberIsLoggedAndTheRestStillRun) {
    LogCapture log;
    Signal<const std::string&> signal;
    std::string got;
    // Connected first, so the good subscriber gets its value only if Emit carries on past the
    // exception.
    Connection bad = signal.Connect([](const std::string&) { throw std::runtime_error("boom"); });
    Connection good = signal.Connect([&](const std::string& s) { got = s; });
    EXPECT_NO_THROW(signal.Emit("hello"));
    EXPECT_EQ(got, "hello");
    EXPECT_TRUE(log.Contains("boom")) << log.Text();
}

TEST(SignalLifetimeTest, EmptyFunctionIsRefused) {
    LogCapture log;
    Signal<int> signal;
    Connection c = signal.Connect(nullptr);
    EXPECT_FALSE(c.Connected());
    EXPECT_EQ(signal.SubscriberCount(), 0);
    signal.Emit(1);
    EXPECT_TRUE(log.Contains("Signal")) << log.Text();
}

TEST(SignalLifetimeTest, ReferenceArgumentsReachSubscribers) {
    Signal<int&> signal;
    Connection a = signal.Connect([](int& v) { v += 1; });
    Connection b = signal.Connect([](int& v) { v *= 10; });
    int value = 1;
    signal.Emit(value);
    // (1 + 1) * 10 = 20; the reverse order would give 11, and passing copies would leave 1.
    EXPECT_EQ(value, 20);
}

}  // namespace
}  // namespace engine::core
