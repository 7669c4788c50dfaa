// The collector's HTTP side, for development runs of the game: it stands in
// for the maker's event collection server and prediction service on the
// loopback interface only.
//
//   POST /event        form field "datas": a JSON array of events; all stored
//   POST /ml_features  form field "data": a prediction request; stored, and
//                      answered from the prediction table
//   POST /ml_revenue   form field "data": a revenue report; stored
//   GET  /             a page listing the latest events, filtered by type,
//                      that refreshes itself
//   GET  /events.json  ?type=T&limit=N (default 100, at most 1000): the
//                      latest events, newest first, and the types received
//   GET  /requests.json ?path=/ml_features: the prediction service requests
//
// A malformed body is answered 400 and stores nothing. Requests are served
// on a small pool of threads; the store takes care of its own locking.
#pragma once

#include <memory>
#include <string>

#include "app/collector/CollectorStore.h"
#include "app/collector/PredictionTable.h"

namespace collector {

class CollectorServer {
public:
    CollectorServer(CollectorStore& store, PredictionTable predictions);
    ~CollectorServer();
    CollectorServer(const CollectorServer&) = delete;
    CollectorServer& operator=(const CollectorServer&) = delete;

    // Binds 127.0.0.1:port (0 picks a free port) and serves on a thread of
    // its own. Throws std::runtime_error when the port cannot be bound.
    void Start(int port);
    // The bound port once started.
    int Port() const;
    // Stops serving; requests in progress finish first. Idempotent.
    void Stop();
    // How often the listing ("/events.json") was read, by the page or anyone.
    size_t ListingsServed() const;

    static constexpr size_t kMaxBodyBytes = 32u << 20;
    static constexpr size_t kDefaultListed = 100, kMaxListed = 1000;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace collector
