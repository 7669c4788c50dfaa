/*
 * Runs each request as one blocking transfer on a libcurl handle of its own and turns the outcome
 * into an HttpResponse. While curl_easy_perform runs, libcurl calls OnHeader, OnBody and
 * OnProgress, which share a Transfer on Send's stack: it points at the response being filled and
 * at the caller's abort flag. Afterwards Send maps the curl code and the HTTP status to a result
 * and an error text.
 */
#include "engine/platform/CurlHttpTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

// A response larger than this is refused rather than held in memory.
constexpr size_t kMaxResponseBytes = 64u * 1024 * 1024;

// Makes header names comparable, so "Content-Type" and "content-type" share a key. The lambda
// takes unsigned char because tolower is undefined for negative values.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string TrimLine(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// Both pointers are borrowed; what they point at must outlive curl_easy_perform.
struct Transfer {
    HttpResponse* outcome;
    const std::atomic<bool>* abort;
    std::string statusLine;
    // Tells a body refused by OnBody from other write errors, since both end in CURLE_WRITE_ERROR.
    bool tooLarge = false;
};

// Returning fewer bytes than offered makes libcurl end the transfer with CURLE_WRITE_ERROR. The
// size is checked before appending, so the text never passes the limit: with 67108860 bytes held,
// a chunk of 4 is taken and a chunk of 5 is refused.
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

// libcurl hands over one complete header line per call. "Content-Type: text/html" is stored as
// "content-type" with "text/html"; a repeated name keeps the last value, and the blank line that
// ends the headers has no colon and is skipped.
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
        // For an empty value the search gives npos, and erase(0, npos) leaves the string empty.
        value.erase(0, value.find_first_not_of(' '));
        t->outcome->headers[Lower(line.substr(0, colon))] = value;
    }
    return bytes;
}

// A non-zero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK. libcurl also calls this
// while no data moves, so a stalled request can still be aborted.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->abort->load() ? 1 : 0;
}

// Returns null for a code without a text of its own; Send then falls back to curl_easy_strerror.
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

// If the initialisation throws, call_once leaves the flag unset, so the next constructor tries
// again.
void EnsureCurl() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("CurlHttpTransport: libcurl cannot be initialised");
    });
}

}  // namespace

CurlHttpTransport::CurlHttpTransport() {
    EnsureCurl();
}

HttpResponse CurlHttpTransport::Send(const HttpRequest& request, const std::atomic<bool>& abort) {
    HttpResponse outcome;
    CURL* curl = curl_easy_init();
    if (!curl) {
        outcome.result = WebRequestResult::ConnectionError;
        outcome.error = "Cannot create a connection";
        return outcome;
    }
    Transfer transfer{&outcome, &abort, {}, false};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    if (request.hasBody)
        headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
    // No "Expect: 100-continue" round trip before large bodies.
    headers = curl_slist_append(headers, "Expect:");
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 32L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // timeouts without signals: worker threads
    curl_easy_setopt(curl, CURLOPT_USERAGENT, request.userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // libcurl calls the progress function only with this switched off; without it the abort flag
    // would go unread.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    // Seconds become milliseconds, so 30 gives 30000. A value cut down to 0 would mean "no limit"
    // to libcurl, hence the minimum of 1. Zero or less sets no limit.
    if (request.timeout > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                         std::max(1L, static_cast<long>(request.timeout * 1000)));
    if (request.method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        // NOBODY also tells libcurl not to wait for a body, which a mere change of the method name
        // would not.
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        // For the other methods POSTFIELDS supplies the body and CUSTOMREQUEST replaces the verb.
        // A DELETE without a body changes only the verb, while a POST gets a size even when its
        // body is empty.
        if (request.method == "POST")
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
        else
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (request.hasBody || request.method == "POST") {
            // The explicit size lets a body hold zero bytes; otherwise libcurl would measure it as
            // a C string.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body.size()));
            // libcurl keeps this pointer without copying, so the request must stay unchanged until
            // the transfer ends.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        }
    }

    CURLcode code = curl_easy_perform(curl);
    // Read after failures too: a body refused half way still reports its status. It has to come
    // before the cleanup, which destroys the handle.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &outcome.responseCode);
    // The handle refers to this list during the transfer, so it may be freed only now.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    if (code == CURLE_OK) {
        // The transfer itself worked, so headers and body stay filled for the caller. A 404
        // carries the server's own status line as its error.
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
        // A write error without tooLarge did not come from OnBody's limit, so it is reported as a
        // decoding failure.
        outcome.result = WebRequestResult::DataProcessingError;
        outcome.error = "Cannot decode the response";
    } else {
        outcome.result = WebRequestResult::ConnectionError;
        const char* text = ConnectionText(code);
        outcome.error = text ? text : curl_easy_strerror(code);
    }
    return outcome;
}

}  // namespace engine
