#pragma once
// Notifications with any number of subscribers.
//
//   Signal<int> scoreChanged;
//   Connection c = scoreChanged.Connect([](int score) { ... });
//   scoreChanged.Emit(3);   // calls the subscriber
//   c.Disconnect();         // or let c go out of scope
//
// Subscribers may connect and disconnect (themselves or others) while an Emit runs:
// one disconnected during an Emit is not called after that point, even later in the
// same Emit; one connected during an Emit is first called by the next Emit. A
// subscriber may even destroy the signal: the Emit then stops calling. A subscriber's captured
// state is released when it is disconnected, or after the Emit that is running it returns. Main
// thread only.

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace engine::core {

namespace detail {
/// What a Connection and its Signal share about one subscriber.
struct SignalSlot {
    bool connected = true;
    /// The subscriber, type-erased; reset on disconnect.
    std::shared_ptr<void> callable;
};
}  // namespace detail

/// A subscription; disconnects the subscriber when it is destroyed or Disconnect()ed.
/// Move-only. Outliving its signal is fine.
class [[nodiscard]] Connection {
  public:
    /// An empty handle, connected to nothing.
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::SignalSlot> slot) : slot(std::move(slot)) {}
    ~Connection() { Disconnect(); }
    Connection(Connection&& other) noexcept = default;
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            slot = std::move(other.slot);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Stops the subscriber from being called; safe to call twice or during an Emit.
    void Disconnect() {
        if (auto s = slot.lock()) {
            s->connected = false;
            s->callable.reset();
        }
        slot.reset();
    }
    /// True while the subscriber is still subscribed and its signal still exists.
    bool Connected() const {
        auto s = slot.lock();
        return s && s->connected;
    }
    /// Lets go of the handle without disconnecting: the subscriber then stays for the
    /// life of the signal.
    void Release() { slot.reset(); }

  private:
    std::weak_ptr<detail::SignalSlot> slot;
};

/// A list of subscribers called in the order they connected.
template <class... Args>
class Signal {
  public:
    using Function = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() { DisconnectAll(); }

    /// Subscribes fn; keep the returned handle for as long as fn should be called.
    /// An empty fn is refused with a warning and gives an empty handle.
    Connection Connect(Function fn) {
        if (!fn) {
            LogWarning("Signal: refused to connect an empty function");
            return Connection();
        }
        if (state->emitDepth == 0)
            Compact(*state);
        auto slot = std::make_shared<detail::SignalSlot>();
        slot->callable = std::make_shared<Function>(std::move(fn));
        state->slots.push_back(slot);
        return Connection(slot);
    }

    /// Calls every connected subscriber with args, in connection order. A subscriber
    /// that throws is logged and the rest are still called.
    void Emit(const Args&... args) {
        // Held locally so a subscriber may destroy this signal mid-Emit.
        std::shared_ptr<State> st = state;
        ++st->emitDepth;
        // Subscribers added during this Emit sit past `count` and wait for the next one.
        const std::size_t count = st->slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::shared_ptr<detail::SignalSlot> slot = st->slots[i];
            if (!slot->connected)
                continue;
            // Our own reference keeps the function alive if it disconnects itself.
            const std::shared_ptr<Function> fn = std::static_pointer_cast<Function>(slot->callable);
            if (!fn)
                continue;
            try {
                (*fn)(args...);
            } catch (const std::exception& e) {
                LogError(std::string("Signal: a subscriber threw: ") + e.what());
            } catch (...) {
                LogError("Signal: a subscriber threw an unknown exception");
            }
        }
        if (--st->emitDepth == 0)
            Compact(*st);
    }

    /// Disconnects every subscriber (their handles then report not connected).
    void DisconnectAll() {
        for (const auto& slot : state->slots) {
            slot->connected = false;
            slot->callable.reset();
        }
        if (state->emitDepth == 0)
            state->slots.clear();
    }

    /// Subscribers currently connected.
    int SubscriberCount() const {
        int n = 0;
        for (const auto& slot : state->slots) n += slot->connected ? 1 : 0;
        return n;
    }

  private:
    struct State {
        std::vector<std::shared_ptr<detail::SignalSlot>> slots;
        int emitDepth = 0;
    };

    // Erasing only outside Emit keeps the indices a running Emit walks valid.
    static void Compact(State& st) {
        std::erase_if(st.slots, [](const auto& slot) { return !slot->connected; });
    }

    std::shared_ptr<State> state = std::make_shared<State>();
};

}  // namespace engine::core
