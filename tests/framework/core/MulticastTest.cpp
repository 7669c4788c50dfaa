#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Multicast.h"

namespace {

struct Listener {
    std::vector<std::string>* journal;
    std::string name;
    void Heard(int v) { journal->push_back(name + ":" + std::to_string(v)); }
};

}  // namespace

TEST(Multicast, MemberHandlersAreRemovedByNamingTheSamePair) {
    std::vector<std::string> journal;
    Listener a{&journal, "a"}, b{&journal, "b"};
    Loomkit::Multicast<int> event;
    event.Add(&a, &Listener::Heard);
    event.Add(&b, &Listener::Heard);
    event.Invoke(1);
    event.Remove(&a, &Listener::Heard);
    event.Invoke(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "b:1", "b:2"}));
}

TEST(Multicast, RaisingUsesACopySoHandlersMayChangeTheList) {
    std::vector<std::string> journal;
    Loomkit::Multicast<> event;
    engine::ConnectionId second = 0;
    event.Add([&] {
        journal.push_back("first");
        event.Remove(second);
        event.Add([&] { journal.push_back("added"); });
    });
    second = event.Add([&] { journal.push_back("second"); });
    event.Invoke();
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second"}));
    journal.clear();
    event.Invoke();
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "added"}));
    EXPECT_EQ(event.Add(nullptr), 0u) << "an empty handler is not added";
}
