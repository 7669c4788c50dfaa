#include "engine/platform/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/base/StaticState.h"
#include "engine/base/Subsystem.h"
#include "engine/platform/Application.h"

namespace engine {

namespace {

// A response larger than this is refused rather than held in memory.
constexpr size_t kMaxResponseBytes = 64u * 1024 * 1024;

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string TrimLine(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

struct Config {
    std::string url;
    std::string method;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string contentType;
    bool hasBody = false;
    double timeout = 0;
    std::string userAgent;
};

struct Outcome {
    WebRequestResult result = WebRequestResult::InProgress;
    long responseCode = 0;
    std::string error;
    std::string text;
    std::map<std::string, std::string> headers;  // lower-case names
};

}  // namespace

struct WebRequest::Shared {
    Config config;
    std::atomic<bool> abortRequested{false};
    std::thread worker;

    // Written by the worker, read by the main thread, under `mutex`.
    std::mutex mutex;
    bool finished = false;
    Outcome finishedOutcome;

    // Main thread only.
    bool started = false;
    bool done = false;
    Outcome visible;
    TaskSource<void> completion;
};

namespace {

// Requests whose workers have not been joined yet. Main thread only.
std::vector<std::shared_ptr<WebRequest::Shared>>& running() {
    static std::vector<std::shared_ptr<WebRequest::Shared>> list;
    return list;
}

struct Transfer {
    Outcome* outcome;
    std::atomic<bool>* abort;
    std::string statusLine;
    bool tooLarge = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (t->outcome->text.size() + bytes > kMaxResponseBytes) {
        t->tooLarge = true;
        return 0;
    }
    t->outcome->text.append(data, bytes);
    return bytes;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    std::string line = TrimLine(std::string(data, bytes));
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response (after a redirect or a 100 Continue) starts over.
        t->statusLine = line;
        t->outcome->headers.clear();
    } else if (size_t colon = line.find(':'); colon != std::string::npos) {
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        t->outcome->headers[Lower(line.substr(0, colon))] = value;
    }
    return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->abort->load() ? 1 : 0;
}

const char* ConnectionText(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return "Request timeout";
        case CURLE_COULDNT_CONNECT:
            return "Cannot connect to destination host";
        case CURLE_COULDNT_RESOLVE_HOST:
            return "Cannot resolve destination host";
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "Cannot resolve proxy";
        case CURLE_URL_MALFORMAT:
            return "Malformed URL";
        case CURLE_UNSUPPORTED_PROTOCOL:
            return "Unsupported protocol";
        case CURLE_ABORTED_BY_CALLBACK:
            return "Request aborted";
        case CURLE_TOO_MANY_REDIRECTS:
            return "Redirect limit exceeded";
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
            return "Unable to complete SSL connection";
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return "Connection closed by the server";
        default:
            return nullptr;
    }
}

void EnsureCurl() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("WebRequest: libcurl cannot be initialised");
    });
}

Outcome Perform(const Config& config, std::atomic<bool>& abort) {
    Outcome outcome;
    CURL* curl = curl_easy_init();
    if (!curl) {
        outcome.result = WebRequestResult::ConnectionError;
        outcome.error = "Cannot create a connection";
        return outcome;
    }
    Transfer transfer{&outcome, &abort, {}, false};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    if (config.hasBody)
        headers = curl_slist_append(headers, ("Content-Type: " + config.contentType).c_str());
    // No "Expect: 100-continue" round trip before large bodies.
    headers = curl_slist_append(headers, "Expect:");
    for (const auto& [name, value] : config.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());

    curl_easy_setopt(curl, CURLOPT_URL, config.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 32L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // timeouts without signals: worker threads
    curl_easy_setopt(curl, CURLOPT_USERAGENT, config.userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (config.timeout > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                         std::max(1L, static_cast<long>(config.timeout * 1000)));
    if (config.method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (config.method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        if (config.method == "POST")
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
        else
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, config.method.c_str());
        if (config.hasBody || config.method == "POST") {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(config.body.size()));
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, config.body.data());
        }
    }

    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &outcome.responseCode);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    if (code == CURLE_OK) {
        if (outcome.responseCode >= 400) {
            outcome.result = WebRequestResult::ProtocolError;
            outcome.error = transfer.statusLine.empty()
                                ? "HTTP/1.1 " + std::to_string(outcome.responseCode)
                                : transfer.statusLine;
        } else {
            outcome.result = WebRequestResult::Success;
        }
    } else if (code == CURLE_WRITE_ERROR && transfer.tooLarge) {
        outcome.result = WebRequestResult::DataProcessingError;
        outcome.error = "Response too large";
    } else if (code == CURLE_BAD_CONTENT_ENCODING || code == CURLE_WRITE_ERROR) {
        outcome.result = WebRequestResult::DataProcessingError;
        outcome.error = "Cannot decode the response";
    } else {
        outcome.result = WebRequestResult::ConnectionError;
        const char* text = ConnectionText(code);
        outcome.error = text ? text : curl_easy_strerror(code);
    }
    return outcome;
}

void RequireNotStarted(const WebRequest::Shared& shared, const char* what) {
    if (shared.started)
        throw std::logic_error(std::string("WebRequest::") + what +
                               ": the request was already sent");
}

void Complete(WebRequest::Shared& shared, Outcome outcome) {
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
const bool registered = (RegisterSubsystem(pump), true);
const bool kResetRegistered = StaticState::OnReset(ResetStage::Services, [] { WebRequest::AbortAll(); });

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

WebRequest::WebRequest(std::string url, std::string method) : shared_(std::make_shared<Shared>()) {
    if (method.empty() || method.find_first_of(" \r\n") != std::string::npos)
        throw std::invalid_argument("WebRequest: invalid method \"" + method + "\"");
    shared_->config.url = std::move(url);
    shared_->config.method = std::move(method);
}

WebRequest::~WebRequest() {
    if (shared_) Abort();
}

WebRequest::WebRequest(WebRequest&&) noexcept = default;

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
    if (this != &other) {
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
    shared_->config.hasBody = true;
}

double WebRequest::Timeout() const {
    return shared_->config.timeout;
}

void WebRequest::SetTimeout(double seconds) {
    RequireNotStarted(*shared_, "SetTimeout");
    if (!(seconds >= 0))
        throw std::invalid_argument("WebRequest::SetTimeout: the timeout must not be negative");
    shared_->config.timeout = seconds;
}

Task<void> WebRequest::SendWebRequest() {
    RequireNotStarted(*shared_, "SendWebRequest");
    EnsureCurl();
    auto& s = *shared_;
    s.started = true;
    s.visible.result = WebRequestResult::InProgress;
    s.config.userAgent = Application::ProductName() + "/" + Application::Version();
    // The worker gets its own copy of the settings and only ever touches the
    // abort flag and the finished outcome of the shared state.
    std::shared_ptr<Shared> shared = shared_;
    s.worker = std::thread([shared, config = s.config] {
        Outcome outcome = Perform(config, shared->abortRequested);
        std::lock_guard lock(shared->mutex);
        shared->finishedOutcome = std::move(outcome);
        shared->finished = true;
    });
    running().push_back(shared_);
    return s.completion.GetTask();
}

void WebRequest::Abort() {
    auto& s = *shared_;
    if (!s.started || s.done) return;
    s.abortRequested = true;
    Outcome aborted;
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
    switch (result) {
        case WebRequestResult::InProgress:
            return "InProgress";
        case WebRequestResult::Success:
            return "Success";
        case WebRequestResult::ConnectionError:
            return "ConnectionError";
        case WebRequestResult::ProtocolError:
            return "ProtocolError";
        case WebRequestResult::DataProcessingError:
            return "DataProcessingError";
    }
    return "Unknown";
}

void WebRequest::DeliverFinished() {
    auto& list = running();
    // Completing a request may start another (a continuation runs later, from
    // the queue, but stay safe): collect first, then complete.
    std::vector<std::shared_ptr<Shared>> finished;
    for (auto it = list.begin(); it != list.end();) {
        bool ready;
        {
            std::lock_guard lock((*it)->mutex);
            ready = (*it)->finished;
        }
        if (ready) {
            finished.push_back(std::move(*it));
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& shared : finished) {
        shared->worker.join();
        if (shared->done) continue;  // aborted meanwhile; the outcome is already set
        Outcome outcome;
        {
            std::lock_guard lock(shared->mutex);
            outcome = std::move(shared->finishedOutcome);
        }
        Complete(*shared, std::move(outcome));
    }
}

void WebRequest::AbortAll() {
    auto list = std::move(running());
    running().clear();
    for (auto& shared : list) shared->abortRequested = true;
    for (auto& shared : list)
        if (shared->worker.joinable()) shared->worker.join();
}

}  // namespace engine
