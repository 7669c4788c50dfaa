// An SDK callback: handlers added and removed on one thread while another
// raises it, a handler that removes itself during a raise, and member
// handlers removed by their pair.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sdk/core/SdkEvent.h"

using sdk::SdkEvent;

TEST(SdkEvent, HandlersComeAndGoWhileAnotherThreadRaises) {
    SdkEvent<void(int)> event;
    std::atomic<long> total{0};
    std::atomic<bool> stop{false};
    std::thread raiser([&] {
        while (!stop) event.Raise(1);
    });
    for (int i = 0; i < 2000; ++i) {
        auto id = event.Connect([&](int v) { total += v; });
        event.Disconnect(id);
    }
    auto kept = event.Connect([&](int v) { total += v; });
    const long before = total;
    while (total == before) std::this_thread::yield();  // the raiser reaches the kept one
    stop = true;
    raiser.join();
    EXPECT_TRUE(event.Disconnect(kept));
    EXPECT_TRUE(event.Empty());
}

TEST(SdkEvent, AHandlerMayRemoveItselfDuringARaiseAndMembersGoByTheirPair) {
    struct Listener {
        int calls = 0;
        void OnValue(const std::string&) { ++calls; }
    } listener;
    SdkEvent<void(const std::string&)> event;
    int once = 0;
    engine::ConnectionId self = 0;
    self = event.Connect([&](const std::string&) {
        ++once;
        event.Disconnect(self);
    });
    event.Connect(&listener, &Listener::OnValue);
    event.Raise("a");
    event.Raise("b");
    EXPECT_EQ(once, 1);
    EXPECT_EQ(listener.calls, 2);
    EXPECT_TRUE(event.Disconnect(&listener, &Listener::OnValue));
    event.Raise("c");
    EXPECT_EQ(listener.calls, 2);
}
