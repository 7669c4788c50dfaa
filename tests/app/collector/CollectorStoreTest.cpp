// The collector's database: events with their type, session and device,
// batches stored whole or not at all, and device text that stays data.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/collector/CollectorStore.h"

namespace {

using collector::CollectorStore;
using collector::StoreError;

TEST(CollectorStore, KeepsTypeSessionDeviceAndTheWholeEvent) {
    CollectorStore store(":memory:");
    // The members are deliberately unsorted, level_id before api, so a store that parsed and
    // rewrote the text would fail the byte comparison below.
    const std::string event =
        R"({"ab_color":1,"level_id":3,"api":11,"sid":"s1","udid":"d1","type":"level_start"})";
    store.AddEvent(event, 1000);
    store.AddEvent(R"({"type":"session_start","sid":"s2"})", 2000);
    // Here type is missing, sid is a number and udid is null, and the event is still accepted.
    store.AddEvent(R"({"sid":7,"udid":null})", 3000);

    auto events = store.LatestEvents(10);
    ASSERT_EQ(events.size(), 3u);
    // Newest first; members that are missing or not strings are stored empty.
    EXPECT_EQ(events[0].type, "");
    EXPECT_EQ(events[0].session, "");
    EXPECT_EQ(events[1].type, "session_start");
    EXPECT_EQ(events[1].device, "");
    EXPECT_EQ(events[2].type, "level_start");
    EXPECT_EQ(events[2].session, "s1");
    EXPECT_EQ(events[2].device, "d1");
    EXPECT_EQ(events[2].receivedAt, 1000);
    EXPECT_EQ(events[2].json, event);  // byte for byte as received

    auto starts = store.LatestEvents(10, "session_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].session, "s2");
    EXPECT_EQ(store.LatestEvents(2).size(), 2u);
}

TEST(CollectorStore, BatchIsStoredWholeOrNotAtAll) {
    CollectorStore store(":memory:");
    // The return value is the number of events stored, repeated types included.
    EXPECT_EQ(store.AddBatch(R"([{"type":"a"},{"type":"b"},{"type":"a"}])", 5), 3u);
    // The first element is valid and the second is not, so a store that wrote elements as it went
    // would leave a "c" behind.
    EXPECT_THROW(store.AddBatch(R"([{"type":"c"},5])", 6), StoreError);
    EXPECT_THROW(store.AddBatch(R"({"type":"c"})", 6), StoreError);
    EXPECT_THROW(store.AddBatch("[{", 6), StoreError);
    EXPECT_THROW(store.AddEvent("[]", 6), StoreError);
    // Three is the first batch alone; the refused calls in between added nothing.
    EXPECT_EQ(store.EventCount(), 3);
    auto types = store.Types();
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].type, "a");
    EXPECT_EQ(types[0].count, 2);
    EXPECT_EQ(types[1].type, "b");
}

TEST(CollectorStore, DeviceTextIsNeverPartOfAQuery) {
    CollectorStore store(":memory:");
    // Pasted into an SQL statement, this text would close the string literal and add a statement
    // of its own. Kept as a value, it is just an odd type name that can be stored and searched
    // for.
    const std::string hostile = "x'); DROP TABLE events; --";
    store.AddEvent(nlohmann::json{{"type", hostile}, {"sid", hostile}}.dump(), 1);
    store.AddEvent(R"({"type":"ok"})", 2);
    ASSERT_EQ(store.EventCount(), 2);
    auto found = store.LatestEvents(10, hostile);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].type, hostile);
    // Spliced into a condition this would match both rows; as a plain type name it matches
    // neither.
    EXPECT_TRUE(store.LatestEvents(10, "' OR '1'='1").empty());
}

TEST(CollectorStore, EventsSurviveReopeningTheFile) {
    auto path = std::filesystem::temp_directory_path() /
                ("collector-store-" + std::to_string(::getpid()) + ".db");
    // A file left by an earlier process with the same id would spoil the counts; removing a file
    // that does not exist is no error.
    std::filesystem::remove(path);
    {
        // The block ends the first store's life, so its database is closed before the second store
        // opens the same file.
        CollectorStore store(path.string());
        store.AddEvent(R"({"type":"install","udid":"d"})", 1);
        store.AddRequest("/ml_features", R"({"experiment_id":"e1","x":1})", 2);
    }
    {
        CollectorStore store(path.string());
        EXPECT_EQ(store.EventCount(), 1);
        auto requests = store.Requests("/ml_features");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].experimentId, "e1");
        EXPECT_TRUE(store.Requests("/ml_revenue").empty());
    }
    // SQLite's write-ahead log keeps the -wal and -shm files beside the database, so they are
    // cleared away too.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
}

TEST(CollectorStore, UnopenableFileIsAnError) {
    // The parent folder does not exist, so the database cannot be created, and the constructor
    // itself reports it.
    EXPECT_THROW(CollectorStore("/nonexistent-folder/for/sure/collector.db"), StoreError);
}

}  // namespace
