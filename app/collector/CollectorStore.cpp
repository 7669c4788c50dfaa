/*
 * Keeps events and requests in two SQLite tables through one shared connection. Public methods
 * take mutex_, then prepare, bind and step a Statement, and copy rows into plain structs before
 * the lock is released. InsertEvent and Exec do not lock: their callers hold the mutex, or, in the
 * constructor, no other thread has the object yet. Calling a public method from inside another
 * would deadlock, as the mutex is not recursive. Failures surface as StoreError.
 */
#include "app/collector/CollectorStore.h"

#include <sqlite3.h>

#include <nlohmann/json.hpp>

namespace collector {

namespace {

// A prepared statement that finalises itself.
class Statement {
public:
    // If preparing fails, the constructor throws and the destructor does not run; SQLite has then
    // left stmt_ null, so there is nothing to release. The connection is borrowed, and the
    // statement must be finalised before it closes.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw StoreError(std::string("prepare: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameter indexes start at 1, while the column indexes of Int and Text start at 0.
    void Bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once. InsertEvent binds temporaries that
        // are gone before Step runs.
        Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT));
    }
    void Bind(int index, int64_t value) { Check(sqlite3_bind_int64(stmt_, index, value)); }
    // True while a row is ready.
    bool Step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // Errors throw, so the inserts can ignore the result: false just means the statement
        // finished.
        throw StoreError(std::string("step: ") + sqlite3_errmsg(db_));
    }
    int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) const {
        // The text is fetched before its byte count, so the count belongs to the UTF-8 form. A
        // NULL column reads as an empty string.
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string(text, sqlite3_column_bytes(stmt_, column)) : std::string();
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) throw StoreError(std::string("bind: ") + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Never fails on a wrong type: {"sid": 42} gives an empty session, which still satisfies the NOT
// NULL column.
std::string StringMember(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

CollectorStore::CollectorStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails. The message belongs to that
        // handle, so it is copied before the close, and the close is needed because no destructor
        // runs after a throwing constructor.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw StoreError("cannot open " + path + ": " + message);
    }
    // Several server threads write; a busy database waits instead of failing.
    sqlite3_busy_timeout(db_, 5000);
    // Write-ahead logging lets another process read the file while the collector writes.
    Exec("PRAGMA journal_mode=WAL");
    // An existing database is kept and added to. AUTOINCREMENT never reuses an id, so a higher id
    // means a later insert.
    Exec(
        "CREATE TABLE IF NOT EXISTS events ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " received_at INTEGER NOT NULL,"
        " type TEXT NOT NULL,"
        " session TEXT NOT NULL,"
        " device TEXT NOT NULL,"
        " json TEXT NOT NULL)");
    // Keeps the types in sorted order, which suits the grouping in Types().
    Exec("CREATE INDEX IF NOT EXISTS events_type ON events(type, id)");
    Exec(
        "CREATE TABLE IF NOT EXISTS requests ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " received_at INTEGER NOT NULL,"
        " path TEXT NOT NULL,"
        " experiment_id TEXT NOT NULL,"
        " json TEXT NOT NULL)");
}

CollectorStore::~CollectorStore() {
    sqlite3_close(db_);
}

void CollectorStore::Exec(const char* sql) const {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite allocates the error text and the caller must free it, hence the copy before
        // throwing.
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw StoreError(message);
    }
}

// Expects mutex_ to be held. The event is parsed only to check it and pick out three members; the
// text stored is the one passed in.
int64_t CollectorStore::InsertEvent(const std::string& json, int64_t receivedAt) {
    auto event = nlohmann::json::parse(json, nullptr, false);
    if (!event.is_object()) throw StoreError("an event is not a JSON object");
    Statement insert(db_,
                     "INSERT INTO events (received_at, type, session, device, json)"
                     " VALUES (?1, ?2, ?3, ?4, ?5)");
    insert.Bind(1, receivedAt);
    insert.Bind(2, StringMember(event, "type"));
    insert.Bind(3, StringMember(event, "sid"));
    insert.Bind(4, StringMember(event, "udid"));
    insert.Bind(5, json);
    insert.Step();
    // The last row id belongs to the connection, not the statement, so another thread's insert
    // could change it if the lock were not held.
    return sqlite3_last_insert_rowid(db_);
}

int64_t CollectorStore::AddEvent(const std::string& json, int64_t receivedAt) {
    std::lock_guard lock(mutex_);
    return InsertEvent(json, receivedAt);
}

size_t CollectorStore::AddBatch(const std::string& jsonArray, int64_t receivedAt) {
    // Ordered, so each stored event keeps its members in the order sent.
    auto batch = nlohmann::ordered_json::parse(jsonArray, nullptr, false);
    if (!batch.is_array()) throw StoreError("a batch is not a JSON array");
    std::lock_guard lock(mutex_);
    // For [{"type":"a"}, 5] the first insert succeeds, the second throws, and the rollback removes
    // the first again. An empty array commits nothing and returns 0.
    Exec("BEGIN");
    try {
        for (const auto& event : batch) InsertEvent(event.dump(), receivedAt);
    } catch (...) {
        Exec("ROLLBACK");
        throw;
    }
    Exec("COMMIT");
    return batch.size();
}

void CollectorStore::AddRequest(const std::string& path, const std::string& json,
                                int64_t receivedAt) {
    auto request = nlohmann::json::parse(json, nullptr, false);
    // Unlike InsertEvent, this accepts text that is not an object and leaves the experiment empty;
    // the server has checked it beforehand.
    std::string experiment = request.is_object() ? StringMember(request, "experiment_id") : "";
    std::lock_guard lock(mutex_);
    Statement insert(db_,
                     "INSERT INTO requests (received_at, path, experiment_id, json)"
                     " VALUES (?1, ?2, ?3, ?4)");
    insert.Bind(1, receivedAt);
    insert.Bind(2, path);
    insert.Bind(3, experiment);
    insert.Bind(4, json);
    insert.Step();
}

std::vector<StoredEvent> CollectorStore::LatestEvents(size_t limit, const std::string& type) const {
    std::lock_guard lock(mutex_);
    // Declared after the lock, so the statement is finalised before the mutex is released. ?1
    // appears twice in the query but is bound once.
    Statement select(db_,
                     "SELECT id, received_at, type, session, device, json FROM events"
                     " WHERE ?1 = '' OR type = ?1 ORDER BY id DESC LIMIT ?2");
    select.Bind(1, type);
    select.Bind(2, static_cast<int64_t>(limit));
    std::vector<StoredEvent> events;
    while (select.Step())
        events.push_back({select.Int(0), select.Int(1), select.Text(2), select.Text(3),
                          select.Text(4), select.Text(5)});
    return events;
}

std::vector<StoredRequest> CollectorStore::Requests(const std::string& path) const {
    std::lock_guard lock(mutex_);
    // Oldest first and without a limit, the reverse of LatestEvents, so requests read in the order
    // they were made.
    Statement select(db_,
                     "SELECT id, received_at, path, experiment_id, json FROM requests"
                     " WHERE ?1 = '' OR path = ?1 ORDER BY id");
    select.Bind(1, path);
    std::vector<StoredRequest> requests;
    while (select.Step())
        requests.push_back(
            {select.Int(0), select.Int(1), select.Text(2), select.Text(3), select.Text(4)});
    return requests;
}

std::vector<TypeCount> CollectorStore::Types() const {
    std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT type, COUNT(*) FROM events GROUP BY type ORDER BY type");
    std::vector<TypeCount> types;
    while (select.Step()) types.push_back({select.Text(0), select.Int(1)});
    return types;
}

int64_t CollectorStore::EventCount() const {
    std::lock_guard lock(mutex_);
    Statement count(db_, "SELECT COUNT(*) FROM events");
    // COUNT(*) without grouping gives exactly one row, even for an empty table, so the result
    // needs no test.
    count.Step();
    return count.Int(0);
}

}  // namespace collector
