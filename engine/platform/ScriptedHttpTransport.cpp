/*
 * Answers HTTP requests from a list of rules instead of a connection. FromFile reads a script and
 * hands it to FromText, which turns the array elements into rules through ParseRule and builds the
 * transport. Send then picks a rule, logs the request and works out a response or a failure. It
 * does not wait: the latency is reported in the response's delay. One mutex guards the rules,
 * their use counts and the log, and rules_ and used_ must stay the same length because they share
 * an index.
 */
#include "engine/platform/ScriptedHttpTransport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "engine/base/DataError.h"
#include "engine/base/DataFile.h"
#include "engine/core/Fields.h"

// The names must stay in the order of the enumerators, because ParseRule turns a name's position
// into the enum value: "timeout" is at index 3, which is Failure::Timeout.
ARVELLE_ENUM(engine::ScriptedHttpTransport::Failure, "none", "offline", "refused", "timeout",
             "closed", "tls", "tooLarge", "decode");

namespace engine {

namespace {

using Failure = ScriptedHttpTransport::Failure;

std::string Lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

const char* Reason(long status) {
    static const std::map<long, const char*> reasons = {
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {204, "No Content"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {413, "Payload Too Large"},
        {429, "Too Many Requests"},
        {500, "Internal Server Error"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
    };
    auto it = reasons.find(status);
    // An unlisted status gives an empty string, not null, so that Send can build a std::string
    // from the result.
    return it == reasons.end() ? "" : it->second;
}

HttpResponse Failed(WebRequestResult result, std::string error, double delay) {
    HttpResponse response;
    response.result = result;
    response.error = std::move(error);
    response.delay = delay;
    return response;
}

// The texts the real transport gives for the same failures.
HttpResponse FailureResponse(Failure failure, double delay) {
    // There is no default label, so a compiler can warn when a new enumerator is not handled. None
    // and Offline leave the switch and share the unresolved-host answer below, which Send also
    // uses for unmatched requests.
    switch (failure) {
        case Failure::Refused:
            return Failed(WebRequestResult::ConnectionError, "Cannot connect to destination host",
                          delay);
        case Failure::Timeout:
            return Failed(WebRequestResult::ConnectionError, "Request timeout", delay);
        case Failure::Closed:
            return Failed(WebRequestResult::ConnectionError, "Connection closed by the server",
                          delay);
        case Failure::Tls:
            return Failed(WebRequestResult::ConnectionError, "Unable to complete SSL connection",
                          delay);
        case Failure::TooLarge:
            return Failed(WebRequestResult::DataProcessingError, "Response too large", delay);
        case Failure::Decode:
            return Failed(WebRequestResult::DataProcessingError, "Cannot decode the response",
                          delay);
        case Failure::None:
        case Failure::Offline:
            break;
    }
    return Failed(WebRequestResult::ConnectionError, "Cannot resolve destination host", delay);
}

// Only http and https are spoken, as by the real transport.
const char* SchemeProblem(const std::string& url) {
    size_t colon = url.find("://");
    if (colon == std::string::npos || colon == 0) return "Malformed URL";
    std::string scheme = Lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https") return "Unsupported protocol";
    if (colon + 3 >= url.size()) return "Malformed URL";
    return nullptr;
}

// Builds the JSON Pointer that DataError reports: Where(2, "status") gives "/2/status".
std::string Where(size_t index, const char* field = nullptr) {
    std::string where = "/" + std::to_string(index);
    if (field) where += std::string("/") + field;
    return where;
}

ScriptedHttpTransport::Rule ParseRule(const Json& node, const std::string& file, size_t index) {
    if (!node.is_object()) throw DataError(file, Where(index), "expected a rule object");
    static const std::set<std::string> known = {"url",     "method",  "status",  "reason", "body",
                                                "headers", "latency", "failure", "times"};
    // Rejecting unknown keys makes a misspelt field an error; otherwise the rule would quietly
    // keep its default for it.
    for (auto& [key, _] : node.items())
        if (!known.count(key))
            throw DataError(file, Where(index) + "/" + DataFile::PointerSegment(key),
                            "unknown field \"" + key +
                                "\"; expected url, method, status, reason, body, headers, "
                                "latency, failure or times");
    // Leaves out untouched when the field is absent, so the defaults of Rule apply.
    auto text = [&](const char* field, std::string& out) {
        if (!node.contains(field)) return;
        if (!node[field].is_string())
            throw DataError(file, Where(index, field), "expected a string");
        out = node[field].get<std::string>();
    };

    ScriptedHttpTransport::Rule rule;
    // A script has to name its URL pattern even though Rule itself defaults to "*"; that default
    // serves rules built in code.
    if (!node.contains("url")) throw DataError(file, Where(index), "missing field \"url\"");
    text("url", rule.url);
    if (rule.url.empty()) throw DataError(file, Where(index, "url"), "expected a URL pattern");
    text("method", rule.method);
    if (rule.method.find_first_of(" \r\n") != std::string::npos)
        throw DataError(file, Where(index, "method"), "expected a method name");
    text("reason", rule.reason);
    text("body", rule.body);
    if (node.contains("status")) {
        const Json& s = node["status"];
        // The type test comes first because get<long> throws the library's own exception on a
        // string, without the file and rule. A status written as 200.0 is a float and is refused.
        if (!s.is_number_integer() || s.get<long>() < 100 || s.get<long>() > 599)
            throw DataError(file, Where(index, "status"),
                            "expected an HTTP status from 100 to 599");
        rule.status = s.get<long>();
    }
    if (node.contains("headers")) {
        const Json& h = node["headers"];
        if (!h.is_object()) throw DataError(file, Where(index, "headers"), "expected an object");
        for (auto& [name, value] : h.items()) {
            // A colon in a name or a line break in either part could not stand in a single header
            // line, so these are refused at load time.
            if (!value.is_string() || name.empty() ||
                name.find_first_of(":\r\n") != std::string::npos ||
                value.get<std::string>().find_first_of("\r\n") != std::string::npos)
                throw DataError(file,
                                Where(index, "headers") + "/" + DataFile::PointerSegment(name),
                                "expected a header name and a one-line text value");
            rule.headers[name] = value.get<std::string>();
        }
    }
    if (node.contains("latency")) {
        const Json& l = node["latency"];
        if (!l.is_number() || !std::isfinite(l.get<double>()) || l.get<double>() < 0)
            throw DataError(file, Where(index, "latency"), "expected seconds of 0 or more");
        rule.latency = l.get<double>();
    }
    if (node.contains("failure")) {
        const Json& f = node["failure"];
        const auto& names = EnumNames<Failure>::Get();
        // The search starts at the second name, so "none" is refused and also left out of the list
        // in the message; a rule without a failure omits the field. A value that is not a string
        // counts as not found.
        auto found = f.is_string() ? std::find(names.begin() + 1, names.end(), f.get<std::string>())
                                   : names.end();
        if (found == names.end()) {
            std::string list;
            for (auto it = names.begin() + 1; it != names.end(); ++it)
                list += (list.empty() ? "" : ", ") + *it;
            throw DataError(file, Where(index, "failure"), "expected one of " + list);
        }
        rule.failure = static_cast<Failure>(found - names.begin());
    }
    if (node.contains("times")) {
        const Json& t = node["times"];
        // The upper limit of 1000000000 is checked as long long, so the later get<int> fits a
        // 32-bit int.
        if (!t.is_number_integer() || t.get<long long>() < 0 || t.get<long long>() > 1000000000)
            throw DataError(file, Where(index, "times"), "expected a whole number of 0 or more");
        rule.times = t.get<int>();
    }
    return rule;
}

}  // namespace

// The size is taken from rules_, since the parameter has been moved from by then. This relies on
// rules_ being declared before used_, as members are initialised in declaration order.
ScriptedHttpTransport::ScriptedHttpTransport(std::vector<Rule> rules)
    : rules_(std::move(rules)), used_(rules_.size(), 0) {}

std::shared_ptr<ScriptedHttpTransport> ScriptedHttpTransport::FromFile(const std::string& file) {
    return FromText(DataFile::ReadText(file), file);
}

std::shared_ptr<ScriptedHttpTransport> ScriptedHttpTransport::FromText(const std::string& text,
                                                                       const std::string& file) {
    Json tree = DataFile::Parse(text, file);
    if (!tree.is_array()) throw DataError(file, "", "expected an array of rules");
    std::vector<Rule> rules;
    // All rules are parsed before the transport exists, so one bad rule throws and nothing is
    // built. An empty array is valid and gives a transport without rules.
    for (size_t i = 0; i < tree.size(); ++i) rules.push_back(ParseRule(tree[i], file, i));
    return std::make_shared<ScriptedHttpTransport>(std::move(rules));
}

void ScriptedHttpTransport::AddRule(Rule rule) {
    std::lock_guard lock(mutex_);
    // The new rule goes last, so an earlier rule that matches the same request still wins. Its use
    // count must be added under the same lock, or Send would index past the end of used_.
    rules_.push_back(std::move(rule));
    used_.push_back(0);
}

std::vector<ScriptedHttpTransport::Rule> ScriptedHttpTransport::Rules() const {
    std::lock_guard lock(mutex_);
    return rules_;
}

std::vector<ScriptedHttpTransport::Record> ScriptedHttpTransport::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void ScriptedHttpTransport::ClearRequests() {
    // Clears the log but not the use counts: a limited rule that is used up stays so.
    std::lock_guard lock(mutex_);
    requests_.clear();
}

HttpResponse ScriptedHttpTransport::Send(const HttpRequest& request, const std::atomic<bool>&) {
    // The rule is chosen and counted under the lock, so concurrent requests
    // each take their own use of a limited rule.
    int chosen = -1;
    // A copy, because the rule is read after the lock is released, when AddRule may already have
    // reallocated rules_.
    Rule rule;
    {
        std::lock_guard lock(mutex_);
        for (size_t i = 0; i < rules_.size(); ++i) {
            const Rule& r = rules_[i];
            // A used-up rule is passed over rather than failing the request. With times = 2 the
            // first two matches take it, and the third goes on to the later rules.
            if (r.times > 0 && used_[i] >= r.times) continue;
            if (!r.method.empty() && r.method != request.method) continue;
            if (!Matches(r.url, request.url)) continue;
            chosen = static_cast<int>(i);
            ++used_[i];
            rule = r;
            break;
        }
        // Logged before the URL's scheme is checked, so an ftp request that matches "*" is
        // recorded with that rule's index, and has also taken one of its uses.
        requests_.push_back({request, chosen});
    }

    if (const char* problem = SchemeProblem(request.url))
        return Failed(WebRequestResult::ConnectionError, problem, 0);
    if (chosen < 0) return FailureResponse(Failure::Offline, 0);

    const double timeout = request.timeout;
    // A scripted timeout lasts as long as the request allows: with a timeout of 10 and a latency
    // of 0.25 the delay is 10. The latency is used when the request sets no timeout.
    if (rule.failure == Failure::Timeout)
        return FailureResponse(Failure::Timeout, timeout > 0 ? timeout : rule.latency);
    // This comes before the other failures, since they could not be seen in time: "closed" at
    // latency 5 with a timeout of 3 becomes a timeout at 3. A latency equal to the timeout also
    // counts as one.
    if (timeout > 0 && rule.latency >= timeout) return FailureResponse(Failure::Timeout, timeout);
    if (rule.failure != Failure::None) return FailureResponse(rule.failure, rule.latency);

    HttpResponse response;
    response.responseCode = rule.status;
    response.delay = rule.latency;
    // A HEAD answer has no body, as on the wire.
    if (request.method != "HEAD") response.text = rule.body;
    // Names that differ in case fall together here, and the last in map order wins: "X-Id" sorts
    // before "x-id", so the value of "x-id" stays.
    for (auto& [name, value] : rule.headers) response.headers[Lower(name)] = value;
    // The body and headers set above are kept for an error status too. Statuses below 400 count as
    // success, a 302 included.
    if (rule.status >= 400) {
        // The rule's own phrase comes first, then the usual one. 404 gives "HTTP/1.1 404 Not
        // Found", and 418, which has no listed phrase, gives "HTTP/1.1 418" without a trailing
        // space.
        std::string reason = rule.reason.empty() ? Reason(rule.status) : rule.reason;
        response.result = WebRequestResult::ProtocolError;
        response.error =
            "HTTP/1.1 " + std::to_string(rule.status) + (reason.empty() ? "" : " " + reason);
    } else {
        response.result = WebRequestResult::Success;
    }
    return response;
}

bool ScriptedHttpTransport::Matches(const std::string& pattern, const std::string& text) {
    // Iterative wildcard match: on a mismatch, let the last "*" take one more
    // character. Linear in practice, never recursive.
    size_t p = 0, t = 0, star = std::string::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (star != std::string::npos) {
            // Going back to just after the star retries the rest of the pattern one character
            // further on. For "*ab" on "aab", "b" fails at index 1, resume becomes 1, and "ab"
            // then matches from there.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Pattern characters left over mean the text was too short: "ab?" on "ab" stops at 2 of 3 and
    // fails.
    return p == pattern.size();
}

}  // namespace engine
