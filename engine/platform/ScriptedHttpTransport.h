// A transport that never touches the network: each request is answered by
// the first rule whose URL pattern (and method, if the rule names one)
// matches it, and recorded, so tests and headless runs can look at what was
// sent. Without a matching rule a request fails as on a device without a
// network ("Cannot resolve destination host"); with no rules at all this is
// the offline transport headless runs use by default.
//
// A script is a JSON array of rules, first match wins:
//   [ {"url": "https://collect.example.com/event*", "method": "POST",
//      "status": 200, "body": "ok", "headers": {"Content-Type": "text/plain"},
//      "latency": 0.25, "times": 2},
//     {"url": "*/ml_revenue", "failure": "timeout"},
//     {"url": "*", "status": 503} ]
// In a pattern "*" matches any run of characters and "?" one character; the
// whole URL must match. `latency` is seconds of frame time before the answer
// arrives; a request whose timeout is shorter fails with "Request timeout"
// at its timeout. `times` limits a rule to its first N matches (0 or absent:
// no limit). A status of 400 or more is a protocol error, as from a server.
// Only http and https URLs are answered; others fail as unsupported, as with
// the real transport.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/HttpTransport.h"

namespace engine {

class ScriptedHttpTransport : public HttpTransport {
public:
    enum class Failure {
        None,
        Offline,   // the host cannot be resolved
        Refused,   // nobody listens
        Timeout,   // no answer within the request's timeout (or the latency)
        Closed,    // the server hung up without an answer
        Tls,       // the secure connection failed
        TooLarge,  // the answer passes the size limit
        Decode     // the answer cannot be decoded
    };

    struct Rule {
        std::string url = "*";
        std::string method;  // empty: any
        long status = 200;
        std::string reason;  // empty: the usual phrase for the status
        std::string body;
        std::map<std::string, std::string> headers;
        double latency = 0;
        Failure failure = Failure::None;
        int times = 0;  // 0: no limit
    };

    struct Record {
        HttpRequest request;
        int rule = -1;  // index of the rule that answered; -1: none matched
    };

    ScriptedHttpTransport() = default;
    explicit ScriptedHttpTransport(std::vector<Rule> rules);

    // Throw DataError naming the file and the rule's index.
    static std::shared_ptr<ScriptedHttpTransport> FromFile(const std::string& file);
    static std::shared_ptr<ScriptedHttpTransport> FromText(const std::string& text,
                                                           const std::string& file);

    void AddRule(Rule rule);
    std::vector<Rule> Rules() const;
    // Every request sent so far, in the order the workers reached the
    // transport.
    std::vector<Record> Requests() const;
    void ClearRequests();

    HttpResponse Send(const HttpRequest& request, const std::atomic<bool>& abort) override;
    bool Immediate() const override { return true; }

    // "*" and "?" wildcards over the whole text.
    static bool Matches(const std::string& pattern, const std::string& text);

private:
    mutable std::mutex mutex_;
    std::vector<Rule> rules_;
    std::vector<int> used_;  // matches per rule
    std::vector<Record> requests_;
};

}  // namespace engine
