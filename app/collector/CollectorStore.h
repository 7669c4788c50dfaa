// The collector's database: one SQLite file holding every analytics event the
// collector received (its type, session, device, the time it arrived and the
// event's whole JSON text) and every request made to the prediction service
// (its path, experiment and JSON). Every statement is prepared with bound
// parameters, so nothing a device sends becomes part of a query. One store
// may be used from several server threads at once; a lock keeps one
// statement running at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace collector {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct StoredEvent {
    int64_t id = 0;
    int64_t receivedAt = 0;  // Unix milliseconds
    std::string type, session, device, json;
};

struct StoredRequest {
    int64_t id = 0;
    int64_t receivedAt = 0;
    std::string path, experimentId, json;
};

struct TypeCount {
    std::string type;
    int64_t count = 0;
};

class CollectorStore {
public:
    // ":memory:" keeps the database in memory. Throws StoreError.
    explicit CollectorStore(const std::string& path);
    ~CollectorStore();
    CollectorStore(const CollectorStore&) = delete;
    CollectorStore& operator=(const CollectorStore&) = delete;

    // Stores one event; the type, session and device are read from its
    // "type", "sid" and "udid" members (empty when absent or not strings).
    // Throws StoreError when the text is not a JSON object.
    int64_t AddEvent(const std::string& json, int64_t receivedAt);
    // Stores every element of a JSON array of events in one transaction:
    // either all of them or, when one is not an object, none. Each element
    // is stored as compact JSON with its members in the order sent. Returns
    // the count.
    size_t AddBatch(const std::string& jsonArray, int64_t receivedAt);
    void AddRequest(const std::string& path, const std::string& json, int64_t receivedAt);

    // Newest first; an empty type means every type.
    std::vector<StoredEvent> LatestEvents(size_t limit, const std::string& type = "") const;
    std::vector<StoredRequest> Requests(const std::string& path = "") const;
    // Every type received, by name.
    std::vector<TypeCount> Types() const;
    int64_t EventCount() const;

private:
    void Exec(const char* sql) const;
    int64_t InsertEvent(const std::string& json, int64_t receivedAt);

    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace collector
