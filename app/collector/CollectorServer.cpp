/*
 * Turns HTTP requests into calls on the store and the prediction table, and their results into
 * JSON. The constructor registers the handlers, Start binds the port and runs the accept loop on a
 * thread, and Stop ends that loop and joins it. Handlers run on pool threads and share one State:
 * the store locks for itself, the table is only read, and the listing counter is atomic.
 */
#include "app/collector/CollectorServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

#include "app/collector/CollectorPage.h"

namespace collector {

namespace {

// Wall-clock time in Unix milliseconds, the unit the page passes to Date. The clock can be set
// back, so listings are ordered by row id instead.
int64_t NowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Reject(httplib::Response& res, int status, const std::string& why) {
    res.status = status;
    // Building the body through the JSON library escapes quotes and line breaks in the message.
    res.set_content(nlohmann::json{{"error", why}}.dump(), "application/json");
}

// The form field a device posts, or nothing when it is missing.
const std::string* FormField(const httplib::Request& req, const char* name) {
    // The result points into req.params, so it is valid only as long as the request.
    auto it = req.params.find(name);
    return it == req.params.end() ? nullptr : &it->second;
}

// Reads "limit" leniently: a bad value falls back to a default instead of failing the request.
// Absent, empty, "0" and "12x" give 100, "25" gives 25, and "99999" gives 1000.
size_t ListLimit(const httplib::Request& req) {
    if (!req.has_param("limit")) return CollectorServer::kDefaultListed;
    const std::string text = req.get_param_value("limit");
    size_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return CollectorServer::kDefaultListed;
        value = value * 10 + static_cast<size_t>(c - '0');
        // Stopping at the cap inside the loop keeps a long run of digits from overflowing value;
        // "99999" leaves here at 9999.
        if (value > CollectorServer::kMaxListed) return CollectorServer::kMaxListed;
    }
    return text.empty() || value == 0 ? CollectorServer::kDefaultListed : value;
}

}  // namespace

struct CollectorServer::State {
    // Borrowed, not owned: the caller's store has to outlive the server.
    CollectorStore& store;
    PredictionTable predictions;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<size_t> listings{0};

    State(CollectorStore& s, PredictionTable p) : store(s), predictions(std::move(p)) {}

    void Routes() {
        // Runs once, before the server listens. The handlers capture this, which stays valid
        // because State is held by a unique_ptr and does not move.
        server.set_payload_max_length(kMaxBodyBytes);
        // httplib takes ownership of the pool returned here. With four workers, four slow requests
        // are enough to make others wait.
        server.new_task_queue = [] { return new httplib::ThreadPool(4); };

        server.Post("/event", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string* datas = FormField(req, "datas");
            if (!datas) return Reject(res, 400, "missing form field datas");
            try {
                // One arrival time is used for the whole batch. AddBatch throws before committing
                // if an element is bad, and its message becomes the 400 answer.
                size_t stored = store.AddBatch(*datas, NowMillis());
                res.set_content(nlohmann::json{{"stored", stored}}.dump(), "application/json");
            } catch (const StoreError& e) {
                Reject(res, 400, e.what());
            }
        });
        server.Post("/ml_revenue", [this](const httplib::Request& req, httplib::Response& res) {
            if (!StoreRequest(req, res, "/ml_revenue")) return;
            res.set_content("{}", "application/json");
        });
        server.Post("/ml_features", [this](const httplib::Request& req, httplib::Response& res) {
            // The request is stored before the delay and the answer, so "/requests.json" can show
            // it while its sender still waits.
            auto request = StoreRequest(req, res, "/ml_features");
            if (!request) return;
            PredictionAnswer answer = predictions.Answer(*request);
            // The sleep occupies this pool thread, but the store's lock is already released, so
            // other workers can go on.
            if (answer.delaySeconds > 0)
                std::this_thread::sleep_for(std::chrono::duration<double>(answer.delaySeconds));
            res.status = answer.status;
            res.set_content(answer.body, "application/json");
        });

        server.Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(CollectorPage::Html(), "text/html; charset=utf-8");
        });
        server.Get("/events.json", [this](const httplib::Request& req, httplib::Response& res) {
            ++listings;
            std::string type = req.has_param("type") ? req.get_param_value("type") : "";
            // The ordered JSON type keeps each event's members in their stored order; the plain
            // type would sort them by name.
            nlohmann::ordered_json body = {{"types", nlohmann::ordered_json::array()},
                                           {"events", nlohmann::ordered_json::array()}};
            // Types and events come from two separate locked reads, so an event arriving between
            // them may be listed without being counted yet.
            for (const TypeCount& t : store.Types())
                body["types"].push_back({{"type", t.type}, {"count", t.count}});
            for (const StoredEvent& e : store.LatestEvents(ListLimit(req), type)) {
                body["events"].push_back({{"id", e.id},
                                          {"received_at", e.receivedAt},
                                          {"type", e.type},
                                          {"session", e.session},
                                          {"device", e.device},
                                          {"event", nlohmann::ordered_json::parse(e.json)}});
            }
            res.set_content(body.dump(), "application/json");
        });
        server.Get("/requests.json", [this](const httplib::Request& req, httplib::Response& res) {
            std::string path = req.has_param("path") ? req.get_param_value("path") : "";
            nlohmann::json body = nlohmann::json::array();
            for (const StoredRequest& r : store.Requests(path)) {
                body.push_back({{"id", r.id},
                                {"received_at", r.receivedAt},
                                {"path", r.path},
                                {"experiment_id", r.experimentId},
                                {"data", nlohmann::json::parse(r.json, nullptr, false)}});
            }
            res.set_content(body.dump(), "application/json");
        });
    }

    // Reads and stores the "data" object of a prediction service request;
    // answers 400 and returns nothing when it is not one.
    std::optional<nlohmann::json> StoreRequest(const httplib::Request& req, httplib::Response& res,
                                               const std::string& path) {
        const std::string* data = FormField(req, "data");
        if (!data) {
            Reject(res, 400, "missing form field data");
            return std::nullopt;
        }
        auto request = nlohmann::json::parse(*data, nullptr, false);
        // With exceptions off, a syntax error gives a discarded value, which is not an object
        // either, so this one test covers both cases.
        if (!request.is_object()) {
            Reject(res, 400, "data is not a JSON object");
            return std::nullopt;
        }
        // The text goes in as received, not written out again from the parsed value.
        store.AddRequest(path, *data, NowMillis());
        return request;
    }
};

CollectorServer::CollectorServer(CollectorStore& store, PredictionTable predictions)
    : state_(std::make_unique<State>(store, std::move(predictions))) {
    state_->Routes();
}

// The thread must be joined before State goes away: its loop uses State, and destroying a joinable
// std::thread ends the program.
CollectorServer::~CollectorServer() {
    Stop();
}

void CollectorServer::Start(int port) {
    State& s = *state_;
    if (s.thread.joinable()) throw std::runtime_error("the collector is already serving");
    // Loopback only: the collector takes anything a device sends, unchecked.
    if (port == 0) {
        // Port 0 lets the system choose; the chosen number is kept for Port(), and a negative
        // result means failure.
        s.port = s.server.bind_to_any_port("127.0.0.1");
        if (s.port < 0) throw std::runtime_error("cannot bind 127.0.0.1");
    } else {
        if (!s.server.bind_to_port("127.0.0.1", port))
            throw std::runtime_error("cannot bind 127.0.0.1:" + std::to_string(port));
        s.port = port;
    }
    // Binding was done on the caller's thread, so a failure is thrown from Start and Port() is
    // right once Start returns. Only the accept loop runs here.
    s.thread = std::thread([&s] { s.server.listen_after_bind(); });
}

int CollectorServer::Port() const {
    return state_->port;
}

size_t CollectorServer::ListingsServed() const {
    return state_->listings;
}

void CollectorServer::Stop() {
    State& s = *state_;
    // Covers a server that was not started and one already stopped, so the destructor may call
    // Stop after main has.
    if (!s.thread.joinable()) return;
    // The order matters: join waits for listen_after_bind to return, and stop is what makes it
    // return.
    s.server.stop();
    s.thread.join();
}

}  // namespace collector
