/*
 * Sends HTTP requests through the current transport and hands their outcomes to the main thread at
 * the start of a frame. A Shared block, co-owned by the WebRequest, the worker and the running
 * list, outlives whichever of them goes first. Whoever ran the transport leaves the outcome in
 * finishedOutcome under the mutex; DeliverFinished, called by the pump, joins the worker, moves
 * that outcome into visible and completes the task. Abort completes the request straight away and
 * leaves the worker to be joined later. Settings are fixed once the request is sent.
 */
#include "engine/platform/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/base/StaticState.h"
#include "engine/base/Subsystem.h"
#include "engine/base/Time.h"
#include "engine/core/Fields.h"
#include "engine/platform/Application.h"

// ResultName indexes these names by the enumerator's numeric value, so their order has to follow
// the enum's.
ARVELLE_ENUM(engine::WebRequestResult, "InProgress", "Success", "ConnectionError", "ProtocolError",
             "DataProcessingError");

namespace engine {

namespace {

constexpr double kClockSlack = 1e-6;  // seconds

// Each byte goes through unsigned char because tolower is undefined for the negative values a
// signed char can hold.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

struct WebRequest::Shared {
    HttpRequest config;
    // Atomic because the main thread raises it while the transport may be reading it on the
    // worker, outside the mutex.
    std::atomic<bool> abortRequested{false};
    std::thread worker;

    // Written by the worker, read by the main thread, under `mutex`.
    std::mutex mutex;
    bool finished = false;
    HttpResponse finishedOutcome;

    // Main thread only.
    bool started = false;
    // Separate from `finished`: an aborted request is done at once, though its worker may still be
    // inside the transport.
    bool done = false;
    double sentAt = 0;  // Time::realtimeSinceStartup when sent
    HttpResponse visible;
    TaskSource<void> completion;
};

namespace {

// Requests whose workers have not been joined yet. Main thread only.
std::vector<std::shared_ptr<WebRequest::Shared>>& running() {
    static std::vector<std::shared_ptr<WebRequest::Shared>> list;
    return list;
}

// `started` is never set back, so this guards the setters and also a second send. The worker runs
// on a copy of the settings, which a later change would not reach.
void RequireNotStarted(const WebRequest::Shared& shared, const char* what) {
    if (shared.started)
        throw std::logic_error(std::string("WebRequest::") + what +
                               ": the request was already sent");
}

// The outcome and `done` are in place before the task completes, so code waiting on it finds the
// final values.
void Complete(WebRequest::Shared& shared, HttpResponse outcome) {
    shared.visible = std::move(outcome);
    shared.done = true;
    shared.completion.TrySetResult();
}

class WebRequestPump : public Subsystem {
public:
    void OnFrameStart() override { WebRequest::DeliverFinished(); }
    void OnShutdown() override { WebRequest::AbortAll(); }
};

WebRequestPump pump;
// The comma expression turns a call into an initialiser, so registration runs during static
// initialisation, after `pump` above has been constructed.
const bool registered = (RegisterSubsystem(pump), true);
const bool kResetRegistered =
    StaticState::OnReset(ResetStage::Services, [] { WebRequest::AbortAll(); });

}  // namespace

WebRequest WebRequest::Get(std::string url) {
    return WebRequest(std::move(url), "GET");
}

WebRequest WebRequest::Post(std::string url, const Url::Fields& form) {
    return Post(std::move(url), Url::EncodeForm(form), "application/x-www-form-urlencoded");
}

WebRequest WebRequest::Post(std::string url, std::string body, std::string contentType) {
    WebRequest request(std::move(url), "POST");
    request.SetBody(std::move(body), std::move(contentType));
    return request;
}

// A space or line break in the method would split the request line, so "GET /x" is refused. The
// URL is stored as given.
WebRequest::WebRequest(std::string url, std::string method) : shared_(std::make_shared<Shared>()) {
    if (method.empty() || method.find_first_of(" \r\n") != std::string::npos)
        throw std::invalid_argument("WebRequest: invalid method \"" + method + "\"");
    shared_->config.url = std::move(url);
    shared_->config.method = std::move(method);
}

WebRequest::~WebRequest() {
    // A moved-from request holds no state, and Abort would dereference null.
    if (shared_) Abort();
}

WebRequest::WebRequest(WebRequest&&) noexcept = default;

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
    if (this != &other) {
        // The request being replaced is aborted first, so its task still completes.
        if (shared_) Abort();
        shared_ = std::move(other.shared_);
    }
    return *this;
}

const std::string& WebRequest::Address() const {
    return shared_->config.url;
}
const std::string& WebRequest::Method() const {
    return shared_->config.method;
}

// A line break in a value could start another header line, hence the check. Repeated names are
// appended, not replaced.
void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    RequireNotStarted(*shared_, "SetRequestHeader");
    if (name.empty() || name.find_first_of(":\r\n") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos)
        throw std::invalid_argument("WebRequest::SetRequestHeader: invalid header \"" + name +
                                    "\"");
    shared_->config.headers.emplace_back(name, value);
}

void WebRequest::SetBody(std::string body, std::string contentType) {
    RequireNotStarted(*shared_, "SetBody");
    if (contentType.find_first_of("\r\n") != std::string::npos)
        throw std::invalid_argument("WebRequest::SetBody: invalid content type");
    shared_->config.body = std::move(body);
    shared_->config.contentType = std::move(contentType);
    // Set even for an empty body, so that sending one differs from sending none.
    shared_->config.hasBody = true;
}

double WebRequest::Timeout() const {
    return shared_->config.timeout;
}

void WebRequest::SetTimeout(double seconds) {
    RequireNotStarted(*shared_, "SetTimeout");
    // Written as a negated comparison so that NaN is refused too.
    if (!(seconds >= 0))
        throw std::invalid_argument("WebRequest::SetTimeout: the timeout must not be negative");
    shared_->config.timeout = seconds;
}

Task<void> WebRequest::SendWebRequest() {
    RequireNotStarted(*shared_, "SendWebRequest");
    auto& s = *shared_;
    s.started = true;
    s.sentAt = Time::realtimeSinceStartup;
    s.visible.result = WebRequestResult::InProgress;
    s.config.userAgent = Application::ProductName() + "/" + Application::Version();
    // The worker gets its own copy of the settings and of the transport, and
    // only ever touches the abort flag and the finished outcome of the shared
    // state.
    std::shared_ptr<Shared> shared = shared_;
    std::shared_ptr<HttpTransport> transport = HttpTransport::Current();
    if (transport->Immediate()) {
        // The transport answers before this method returns, yet the outcome still waits for
        // DeliverFinished, so callers see the same order of events as with a worker.
        HttpResponse outcome = transport->Send(s.config, s.abortRequested);
        std::lock_guard lock(s.mutex);
        s.finishedOutcome = std::move(outcome);
        s.finished = true;
    } else {
        s.worker = std::thread([shared, config = s.config, transport] {
            HttpResponse outcome = transport->Send(config, shared->abortRequested);
            // Locked only after Send has returned; holding the mutex during the transfer would
            // stall the main thread's check in DeliverFinished.
            std::lock_guard lock(shared->mutex);
            shared->finishedOutcome = std::move(outcome);
            shared->finished = true;
        });
    }
    // Without this entry nothing would deliver the outcome or join the worker, and destroying a
    // std::thread that is still joinable terminates the program.
    running().push_back(shared_);
    return s.completion.GetTask();
}

void WebRequest::Abort() {
    auto& s = *shared_;
    // Does nothing before sending or after completion, which lets the destructor call it in any
    // state.
    if (!s.started || s.done) return;
    s.abortRequested = true;
    HttpResponse aborted;
    aborted.result = WebRequestResult::ConnectionError;
    aborted.error = "Request aborted";
    Complete(s, std::move(aborted));
}

bool WebRequest::IsDone() const {
    return shared_->done;
}
WebRequestResult WebRequest::Result() const {
    return shared_->visible.result;
}
long WebRequest::ResponseCode() const {
    return shared_->visible.responseCode;
}
const std::string& WebRequest::Error() const {
    return shared_->visible.error;
}
const std::string& WebRequest::Text() const {
    return shared_->visible.text;
}

std::string WebRequest::GetResponseHeader(const std::string& name) const {
    auto& headers = shared_->visible.headers;
    auto it = headers.find(Lower(name));
    return it == headers.end() ? "" : it->second;
}

const char* WebRequest::ResultName(WebRequestResult result) {
    const auto& names = EnumNames<WebRequestResult>::Get();
    // A negative value wraps to a huge index, so it too ends up as "Unknown".
    const auto index = static_cast<size_t>(result);
    return index < names.size() ? names[index].c_str() : "Unknown";
}

void WebRequest::DeliverFinished() {
    auto& list = running();
    // Completing a request may start another (a continuation runs later, from
    // the queue, but stay safe): collect first, then complete.
    std::vector<std::shared_ptr<Shared>> finished;
    for (auto it = list.begin(); it != list.end();) {
        // A scripted answer waits out its latency on the frame clock. Summed
        // frame times drift by a few ulps, so the frame that lands on the
        // time counts as reaching it.
        bool ready;
        {
            std::lock_guard lock((*it)->mutex);
            // Sent at 10.0 with a delay of 0.5, a request is ready at 10.4999995, since the slack
            // lifts that past 10.5.
            ready = (*it)->finished && Time::realtimeSinceStartup + kClockSlack >=
                                           (*it)->sentAt + (*it)->finishedOutcome.delay;
        }
        if (ready) {
            finished.push_back(std::move(*it));
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& shared : finished) {
        // The wait is short: setting `finished` was the worker's last step. An immediate answer
        // has no thread to join.
        if (shared->worker.joinable()) shared->worker.join();
        if (shared->done) continue;  // aborted meanwhile; the outcome is already set
        HttpResponse outcome;
        {
            std::lock_guard lock(shared->mutex);
            outcome = std::move(shared->finishedOutcome);
        }
        Complete(*shared, std::move(outcome));
    }
}

void WebRequest::AbortAll() {
    // Taking the list out first leaves running() free of these requests while their workers are
    // joined.
    auto list = std::move(running());
    running().clear();
    // Every flag is raised before the first join, so the workers wind down side by side and the
    // wait is nearer the slowest one than their sum.
    for (auto& shared : list) shared->abortRequested = true;
    for (auto& shared : list)
        if (shared->worker.joinable()) shared->worker.join();
}

}  // namespace engine
