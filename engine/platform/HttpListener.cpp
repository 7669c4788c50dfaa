/*
 * Serves HTTP on a loopback address and hands each request to main-thread code as an awaitable
 * context. A server worker wraps the request in an Exchange, queues it, posts Dispatch to the main
 * thread and blocks. Dispatch pairs queued requests with GetContextAsync callers; closing or
 * aborting the context finishes the Exchange, which wakes the worker to send the reply. Stopping
 * must finish the open exchanges before it joins the server thread, or it would wait for workers
 * that nothing wakes.
 */
#include "engine/platform/HttpListener.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "engine/async/MainThreadQueue.h"
#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/base/Subsystem.h"

namespace engine {

namespace {

// Enough for a browser redirect and a few stray requests; the pool's threads
// block while the main thread answers.
constexpr size_t kWorkerThreads = 4;
constexpr size_t kMaxBodyBytes = 1024 * 1024;

// Compares without regard to case. The sizes come first because std::equal reads as many
// characters from b as a holds.
bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// One request on its way from a worker thread to the main thread and back.
struct Exchange {
    // Pending is left once and never entered again; Finish keeps that rule.
    enum class State { Pending, Answered, Aborted };

    HttpListenerRequest request;  // written before the exchange is shared

    std::mutex mutex;
    std::condition_variable changed;
    State state = State::Pending;
    HttpListenerResponse answer;

    // The first call wins and later ones do nothing, so a Close after the listener has stopped
    // does no harm. The lock is released before notifying, so the woken worker does not run into
    // it.
    void Finish(State final, HttpListenerResponse response = {}) {
        {
            std::lock_guard lock(mutex);
            if (state != State::Pending) return;
            state = final;
            answer = std::move(response);
        }
        changed.notify_all();
    }
};

// Listeners that are running, so that shutdown and reset can stop them.
// Main thread only.
std::vector<HttpListener*>& live() {
    static std::vector<HttpListener*> list;
    return list;
}

const char* const kAbortedText = "The listener was stopped; the operation was aborted";

}  // namespace

// The main thread's side of one exchange. The response is built here without a lock and reaches
// the worker only when Close copies it over.
struct HttpListenerContext::Handle {
    std::shared_ptr<Exchange> exchange;
    HttpListenerResponse response;  // main thread only
    bool closed = false;

    ~Handle() {
        // Dropped without an answer: the client must not wait forever.
        if (!closed) exchange->Finish(Exchange::State::Aborted);
    }
};

// Held by shared_ptr, with weak references in the handlers and posted tasks, so that a task that
// runs late can tell that the listener is gone.
struct HttpListener::Shared {
    std::string path;  // the prefix's path, ending with "/"

    // Shared between the workers and the main thread.
    std::mutex mutex;
    // Once this is set under the mutex, no further exchange is queued, so the list taken by
    // StopInternal is complete.
    bool stopping = false;
    std::deque<std::shared_ptr<Exchange>> incoming;
    // Covers requests still queued and those already handed out, so that stopping can wake the
    // workers of both. The pointers are weak because the list must not keep a finished exchange
    // alive.
    std::vector<std::weak_ptr<Exchange>> outstanding;

    // Main thread only.
    std::deque<TaskSource<HttpListenerContext>> waiters;

    std::unique_ptr<httplib::Server> server;

    // Pairs queued requests with waiting callers. Main thread.
    void Dispatch() {
        // Called when a request arrives and when a caller starts to wait, so either side may come
        // first. It ends when one of the two queues is empty.
        while (!waiters.empty()) {
            std::shared_ptr<Exchange> next;
            {
                // Held only to take one entry. The waiter is completed without the lock, so code
                // that runs as a result can call back into the listener.
                std::lock_guard lock(mutex);
                if (incoming.empty()) return;
                next = std::move(incoming.front());
                incoming.pop_front();
            }
            auto handle = std::make_shared<HttpListenerContext::Handle>();
            handle->exchange = std::move(next);
            // Taken off the queue before it is completed, because the caller may ask for the next
            // context at once and push onto the same queue.
            TaskSource<HttpListenerContext> waiter = std::move(waiters.front());
            waiters.pop_front();
            waiter.TrySetResult(HttpListenerContext(std::move(handle)));
        }
    }

    // Runs on a worker thread of the server for every request.
    void Handle(const httplib::Request& req, httplib::Response& res,
                const std::weak_ptr<Shared>& self) {
        // With the path "/callback/", both "/callback" and "/callback/x" are accepted and
        // "/callbacks" gets 404. For "/" the base is empty and every path that starts with "/"
        // matches. The 404 is sent from the worker without involving the main thread.
        std::string base = path.substr(0, path.size() - 1);
        if (req.path != base && req.path.rfind(path, 0) != 0) {
            res.status = 404;
            res.set_content("Not Found", "text/plain; charset=utf-8");
            return;
        }
        auto exchange = std::make_shared<Exchange>();
        HttpListenerRequest& r = exchange->request;
        r.method = req.method;
        r.path = req.path;
        r.rawUrl = req.target;
        if (size_t q = req.target.find('?'); q != std::string::npos)
            r.query = req.target.substr(q + 1);
        r.queryParameters = Url::ParseQuery(r.query);
        for (const auto& [name, value] : req.headers) r.headers.emplace_back(name, value);
        r.body = req.body;
        r.remoteAddress = req.remote_addr;
        {
            std::lock_guard lock(mutex);
            // Checked under the same lock as the queueing: an exchange added after StopInternal
            // took the list would never be finished.
            if (stopping) {
                res.status = 503;
                return;
            }
            incoming.push_back(exchange);
            // Drops the entries of finished requests, so the list does not grow with every request
            // served.
            outstanding.erase(
                std::remove_if(outstanding.begin(), outstanding.end(),
                               [](const std::weak_ptr<Exchange>& w) { return w.expired(); }),
                outstanding.end());
            outstanding.push_back(exchange);
        }
        // Captures the weak pointer, not this: the task may run after the listener has been
        // stopped and destroyed, and then does nothing.
        MainThreadQueue::Post([self] {
            if (auto shared = self.lock()) shared->Dispatch();
        });

        std::unique_lock lock(exchange->mutex);
        // The predicate covers an answer that came before the wait began. There is no time limit:
        // the worker stays blocked until the context is closed, aborted or dropped, or the
        // listener stops.
        exchange->changed.wait(lock, [&] { return exchange->state != Exchange::State::Pending; });
        if (exchange->state == Exchange::State::Aborted) {
            res.status = 503;
            return;
        }
        // The reference can be read without a copy because the lock is held and a finished
        // exchange is not changed again.
        const HttpListenerResponse& answer = exchange->answer;
        res.status = answer.statusCode;
        for (const auto& [name, value] : answer.headers) res.set_header(name, value);
        res.set_content(answer.body, answer.contentType);
    }
};

// Returns the first match, ignoring case. A missing header and one with an empty value both give
// an empty string.
std::string HttpListenerRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (SameText(key, name)) return value;
    return "";
}

const HttpListenerRequest& HttpListenerContext::Request() const {
    return handle_->exchange->request;
}
// Changes made after Close are not sent, because Close has copied the response by then.
HttpListenerResponse& HttpListenerContext::Response() {
    return handle_->response;
}

// Whichever of Close and Abort comes first counts. Setting closed also keeps the handle's
// destructor from aborting the exchange.
void HttpListenerContext::Close() {
    if (handle_->closed) return;
    handle_->closed = true;
    handle_->exchange->Finish(Exchange::State::Answered, handle_->response);
}

// The client receives a bare 503.
void HttpListenerContext::Abort() {
    if (handle_->closed) return;
    handle_->closed = true;
    handle_->exchange->Finish(Exchange::State::Aborted);
}

bool HttpListenerContext::IsClosed() const {
    return handle_->closed;
}

HttpListener::HttpListener() = default;

HttpListener::~HttpListener() {
    StopInternal(false);
}

void HttpListener::AddPrefix(const std::string& prefix) {
    if (!prefix_.empty())
        throw std::invalid_argument("HttpListener: this listener already has a prefix");
    if (IsListening()) throw std::logic_error("HttpListener: cannot add a prefix while listening");
    // Always throws; the checks below rely on it not returning.
    auto fail = [&](const std::string& why) {
        throw std::invalid_argument("HttpListener: invalid prefix \"" + prefix + "\": " + why);
    };
    const std::string scheme = "http://";
    if (prefix.size() < scheme.size() || !SameText(prefix.substr(0, scheme.size()), scheme))
        fail("only http:// is supported");
    std::string rest = prefix.substr(scheme.size());
    size_t slash = rest.find('/');
    if (slash == std::string::npos) fail("it has no path");
    std::string authority = rest.substr(0, slash);
    std::string path = rest.substr(slash);
    if (path.back() != '/') fail("the path must end with \"/\"");
    if (path.find_first_of("?#") != std::string::npos) fail("it may not hold a query or fragment");

    std::string host = authority;
    std::string portText;
    // An IPv6 host holds colons itself, so the port is looked for only after the "]": "[::1]:8080"
    // gives the host "[::1]" and the port text "8080".
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos) fail("unclosed \"[\"");
        host = authority.substr(0, close + 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') fail("bad port");
            portText = authority.substr(close + 2);
        }
    } else if (size_t colon = authority.find(':'); colon != std::string::npos) {
        host = authority.substr(0, colon);
        portText = authority.substr(colon + 1);
    }
    if (SameText(host, "localhost") || host == "127.0.0.1")
        host_ = "127.0.0.1";
    else if (host == "[::1]")
        host_ = "::1";
    else
        fail("only the loopback host (127.0.0.1, localhost or [::1]) may be used");

    int port = 80;
    // Without this check "localhost:" would leave the port text empty and pass as port 80.
    if (!authority.empty() && authority.back() == ':') fail("bad port");
    if (!portText.empty()) {
        // Five digits at most keep stoi in range; 99999 gets through here and is refused by the
        // limit below. Port 0 is allowed and lets the system choose.
        if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(), ::isdigit))
            fail("bad port");
        port = std::stoi(portText);
        if (port > 65535) fail("bad port");
    }
    requestedPort_ = port;
    path_ = path;
    prefix_ = prefix;
}

// Does nothing when already listening. If binding fails, shared_ is still null, so the listener
// counts as stopped and Start can be called again.
void HttpListener::Start() {
    if (IsListening()) return;
    if (prefix_.empty()) throw std::logic_error("HttpListener: add a prefix before starting");

    auto shared = std::make_shared<Shared>();
    shared->path = path_;
    shared->server = std::make_unique<httplib::Server>();
    auto& server = *shared->server;
    server.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    // One request per connection, so that stopping never waits for an idle
    // keep-alive connection.
    server.set_keep_alive_max_count(1);
    // A redirect carries its data in the query; large bodies are refused (413).
    server.set_payload_max_length(kMaxBodyBytes);
    // Reuse a port in TIME_WAIT, but never share it: the library's default
    // also sets SO_REUSEPORT, which would let a second listener on the same
    // port take some of the requests meant for this one.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes),
                   sizeof(yes));
    });
    // A strong pointer in the handlers would form a cycle, since Shared owns the server and the
    // server owns the handlers. The raw pointer stays valid because StopInternal keeps Shared
    // alive until the server thread has ended.
    std::weak_ptr<Shared> self = shared;
    Shared* raw = shared.get();
    auto handler = [raw, self](const httplib::Request& req, httplib::Response& res) {
        raw->Handle(req, res, self);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Patch(".*", handler);
    server.Delete(".*", handler);
    server.Options(".*", handler);

    int port = requestedPort_;
    if (port == 0) {
        port = server.bind_to_any_port(host_);
    } else if (!server.bind_to_port(host_, port)) {
        port = -1;
    }
    if (port <= 0)
        throw HttpListenerError(EADDRINUSE, "HttpListener: cannot listen on " + host_ + ":" +
                                                std::to_string(requestedPort_) +
                                                " (in use or not allowed)");
    // The port actually bound, which differs from the requested one when that was 0.
    port_ = port;
    shared_ = shared;
    // listen_after_bind blocks until the server is stopped, so it needs a thread of its own.
    thread_ = std::thread([raw] { raw->server->listen_after_bind(); });
    // Stopping a server that has not entered its loop would do nothing, so
    // only return once it runs.
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    live().push_back(this);
}

void HttpListener::Stop() {
    StopInternal(true);
}

void HttpListener::StopInternal(bool failWaiters) {
    if (!shared_) return;
    // Emptying the member first makes IsListening false at once, so a nested stop returns early
    // and a new GetContextAsync gets a failed task. The local pointer keeps Shared alive to the
    // end.
    std::shared_ptr<Shared> shared = std::move(shared_);
    std::vector<std::weak_ptr<Exchange>> outstanding;
    {
        std::lock_guard lock(shared->mutex);
        shared->stopping = true;
        shared->incoming.clear();
        // Moved out so that the exchanges are finished without holding this mutex.
        outstanding.swap(shared->outstanding);
    }
    for (auto& weak : outstanding)
        if (auto exchange = weak.lock()) exchange->Finish(Exchange::State::Aborted);
    shared->server->stop();
    // The server's loop ends only after its workers have returned, which is why their exchanges
    // were finished above.
    if (thread_.joinable()) thread_.join();
    auto& list = live();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());

    // Moved to a local queue before any waiter fails, so code reacting to the exception cannot
    // disturb the loop.
    auto waiters = std::move(shared->waiters);
    shared->waiters.clear();
    // Only Stop reports the end to waiting callers; the destructor and StopAll drop the waiters
    // without raising an exception.
    if (failWaiters)
        for (auto& waiter : waiters)
            waiter.TrySetException(std::make_exception_ptr(
                HttpListenerError(HttpListenerError::kOperationAborted, kAbortedText)));
}

bool HttpListener::IsListening() const {
    return shared_ != nullptr;
}
int HttpListener::Port() const {
    return port_;
}
const std::string& HttpListener::Prefix() const {
    return prefix_;
}

// A listener that is not running gives a failed task instead of throwing. The task is fetched
// before the waiter is moved into the queue.
Task<HttpListenerContext> HttpListener::GetContextAsync() {
    if (!shared_)
        return Task<HttpListenerContext>::FromException(std::make_exception_ptr(HttpListenerError(
            HttpListenerError::kOperationAborted, "HttpListener: the listener is not listening")));
    TaskSource<HttpListenerContext> waiter;
    Task<HttpListenerContext> task = waiter.GetTask();
    shared_->waiters.push_back(std::move(waiter));
    // A request that is already queued completes the task before it is returned.
    shared_->Dispatch();
    return task;
}

void HttpListener::StopAll() {
    // A copy, because StopInternal removes each listener from the live list during the loop.
    auto list = live();
    for (HttpListener* listener : list) listener->StopInternal(false);
}

namespace {

class ListenerShutdown : public Subsystem {
public:
    void OnShutdown() override { HttpListener::StopAll(); }
};

ListenerShutdown stopper;
// Initialised after stopper, as statics of one file are built from top to bottom, so the object is
// complete when it is registered. The comma expression only supplies a value.
const bool registered = (RegisterSubsystem(stopper), true);
const bool kResetRegistered =
    StaticState::OnReset(ResetStage::Services, [] { HttpListener::StopAll(); });

}  // namespace

}  // namespace engine
