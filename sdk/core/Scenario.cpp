/*
 * Reads a JSON scenario into a Scenario object and holds the one currently in force. Parse()
 * describes the expected shape with Section objects, which map each key to a handler that checks
 * the value and writes it into a field; Nested() does the same for objects inside objects. A key
 * left out keeps its default, while an unknown key or an unfit value throws DataError with the
 * path to it.
 */
#include "sdk/core/Scenario.h"

#include <cmath>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/base/DataError.h"
#include "engine/base/DataFile.h"
#include "engine/core/Fields.h"
#include "sdk/core/Journal.h"

// The names scenario files and journals spell the kinds with.
ARVELLE_ENUM(sdk::AdKind, "interstitial", "rewarded", "appOpen", "banner", "mrec");

namespace sdk {

namespace {

using engine::DataError;

// Serves both the scenario keys that name an error and IsErrorCode(), so the two accept the same
// names.
const std::vector<std::string>& ErrorCodes() {
    static const std::vector<std::string> codes = {
        "Unspecified",         "NoFill",         "AdLoadFailed", "AdDisplayFailed",
        "NetworkError",        "NetworkTimeout", "NoNetwork",    "FullscreenAdAlreadyShowing",
        "FullscreenAdNotReady"};
    return codes;
}

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    // The separator goes in front of a name once `out` has text: "a" and "b" give "a, b".
    for (auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Reads one object of the scenario: each key is taken by a handler, and a
// key that no handler takes is an error naming it.
class Section {
public:
    using Handler = std::function<void(const Json& value, const std::string& where)>;

    // `where` is the path of this object inside the file, such as "/publisher", and is used to
    // place errors.
    Section(const std::string& file, const std::string& where) : file_(file), where_(where) {}

    // A key and its handler share one index in two vectors, so both must grow together. Returning
    // the section lets calls be chained.
    Section& On(const std::string& key, Handler handler) {
        keys_.push_back(key);
        handlers_.push_back(std::move(handler));
        return *this;
    }
    // The handler keeps `this` and a reference to `out`, so the section must stay in place and the
    // target must live until Read() is done. The same holds for the other typed helpers below.
    Section& Seconds(const std::string& key, double& out) {
        return On(key, [this, &out](const Json& v, const std::string& at) {
            // The type is tested first, because get<double>() on a string would throw the JSON
            // library's own error, without file and path. Zero passes, -0.5 does not.
            if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
                throw DataError(file_, at, "expected seconds of 0 or more");
            out = v.get<double>();
        });
    }
    Section& Number(const std::string& key, double& out) {
        return On(key, [this, &out](const Json& v, const std::string& at) {
            if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
                throw DataError(file_, at, "expected a number of 0 or more");
            out = v.get<double>();
        });
    }
    Section& Count(const std::string& key, int& out) {
        return On(key, [this, &out](const Json& v, const std::string& at) {
            // A value written as 2.0 is refused, since the JSON library holds it as a float. The
            // upper bound of 1000000 keeps the conversion to int in range.
            if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 1000000)
                throw DataError(file_, at, "expected a whole number of 0 or more");
            out = v.get<int>();
        });
    }
    Section& Flag(const std::string& key, bool& out) {
        return On(key, [this, &out](const Json& v, const std::string& at) {
            if (!v.is_boolean()) throw DataError(file_, at, "expected true or false");
            out = v.get<bool>();
        });
    }
    Section& Text(const std::string& key, std::string& out) {
        return On(key, [this, &out](const Json& v, const std::string& at) {
            if (!v.is_string()) throw DataError(file_, at, "expected a string");
            out = v.get<std::string>();
        });
    }
    Section& OneOf(const std::string& key, std::string& out, std::vector<std::string> allowed,
                   bool allowEmpty = false) {
        // `allowed` is captured by value, because the parameter is gone by the time Read() runs
        // the handler.
        return On(key, [this, &out, allowed, allowEmpty](const Json& v, const std::string& at) {
            // `allowEmpty` lets an empty string through beside the listed names; displayFailure
            // uses it, errorCode does not.
            bool ok = v.is_string() && ((allowEmpty && v.get<std::string>().empty()) ||
                                        std::find(allowed.begin(), allowed.end(),
                                                  v.get<std::string>()) != allowed.end());
            if (!ok) throw DataError(file_, at, "expected one of " + Join(allowed));
            out = v.get<std::string>();
        });
    }
    Section& Strings(const std::string& key, std::map<std::string, std::string>& out) {
        return On(key, [this, &out](const Json& v, const std::string& at) {
            if (!v.is_object()) throw DataError(file_, at, "expected an object of strings");
            // The object in the file replaces the whole map, so entries already in `out` do not
            // survive beside the new ones.
            out.clear();
            for (auto& [name, value] : v.items()) {
                if (!value.is_string())
                    throw DataError(file_, at + "/" + name, "expected a string");
                out[name] = value.get<std::string>();
            }
        });
    }

    // Walks the keys found in the file, not the registered ones, so a missing key is no error. A
    // handler that throws leaves earlier fields written, which is why Parse() fills a local
    // Scenario that is lost with the exception.
    void Read(const Json& node) const {
        if (!node.is_object()) throw DataError(file_, where_, "expected an object");
        for (auto& [key, value] : node.items()) {
            auto it = std::find(keys_.begin(), keys_.end(), key);
            if (it == keys_.end())
                throw DataError(file_, where_ + "/" + key,
                                "unknown key \"" + key + "\"; expected one of " + Join(keys_));
            // The position in keys_ selects the handler. For "latency" inside "/backend" the
            // handler receives the path "/backend/latency".
            handlers_[static_cast<size_t>(it - keys_.begin())](value, where_ + "/" + key);
        }
    }

private:
    std::string file_, where_;
    std::vector<std::string> keys_;
    std::vector<Handler> handlers_;
};

// Makes a handler that reads an inner object with a section of its own. That section is created,
// filled and read within one call, so the `this` held by its handlers stays valid.
Section::Handler Nested(const std::string& file, std::function<void(Section&)> fill) {
    return [file, fill](const Json& v, const std::string& at) {
        Section s(file, at);
        fill(s);
        s.Read(v);
    };
}

// One set of keys serves all ad kinds, since Parse() ties this function to each entry of kAdKinds.
void ReadAd(Section& s, AdBehaviour& ad) {
    s.Flag("fill", ad.fill)
        .Seconds("loadLatency", ad.loadLatency)
        .Count("failFirst", ad.failFirst)
        .OneOf("errorCode", ad.errorCode, ErrorCodes())
        .Seconds("length", ad.length)
        .Flag("reward", ad.reward)
        .Number("revenue", ad.revenue)
        .Text("network", ad.network)
        .OneOf("displayFailure", ad.displayFailure, ErrorCodes(), true)
        .Flag("callbacksTwice", ad.callbacksTwice);
}

// The mutex orders the writers, LoadText() and Reset(); readers depend on the rule stated in
// Scenario::Current().
struct Current {
    std::mutex mutex;
    Scenario scenario;
};

Current& current() {
    static Current c;
    return c;
}

}  // namespace

const char* AdKindName(AdKind kind) {
    const auto& names = engine::EnumNames<AdKind>::Get();
    // A value outside the enum, even a negative one, becomes an index past the names and gives "?"
    // below.
    const auto index = static_cast<size_t>(kind);
    return index < names.size() ? names[index].c_str() : "?";
}

bool IsErrorCode(const std::string& name) {
    return std::find(ErrorCodes().begin(), ErrorCodes().end(), name) != ErrorCodes().end();
}

Scenario Scenario::Parse(const std::string& text, const std::string& file) {
    Json tree = engine::DataFile::Parse(text, file);
    Scenario sc;
    // With an empty path the top-level keys start with a single slash, such as "/mediation".
    Section root(file, "");
    // The lambdas hold `sc` by reference; they run inside root.Read(), while Parse() is still
    // active.
    root.On("mediation", Nested(file, [&](Section& s) {
                auto& m = sc.mediation;
                s.Seconds("initLatency", m.initLatency)
                    .Flag("initCallbackTwice", m.initCallbackTwice)
                    .OneOf("consentDialogState", m.consentDialogState,
                           {"Applies", "DoesNotApply", "Unknown"})
                    .Strings("variables", m.variables);
                // Each handler runs after this loop has ended, so `kind` is captured by value. `m`
                // refers to sc.mediation, which lives until Parse() returns.
                for (AdKind kind : kAdKinds)
                    s.On(AdKindName(kind),
                         Nested(file, [&m, kind](Section& ad) { ReadAd(ad, m.ads[kind]); }));
            }));
    root.On("publisher", Nested(file, [&](Section& s) {
                auto& p = sc.publisher;
                s.Flag("autoStart", p.autoStart)
                    .Seconds("initLatency", p.initLatency)
                    .Seconds("remoteConfigLatency", p.remoteConfigLatency)
                    .Text("interstitialId", p.interstitialId)
                    .Text("rewardedId", p.rewardedId)
                    .Text("bannerId", p.bannerId)
                    .Seconds("pacing", p.pacing)
                    .Seconds("interstitialExpiry", p.interstitialExpiry)
                    .Strings("remoteConfig", p.remoteConfig);
            }));
    root.On("attribution", Nested(file, [&](Section& s) {
                auto& a = sc.attribution;
                s.Seconds("latency", a.latency).Flag("callbackTwice", a.callbackTwice);
                s.On("attribution", Nested(file, [&a](Section& r) {
                         auto& rec = a.attribution;
                         r.Text("adid", rec.adid)
                             .Text("network", rec.network)
                             .Text("adgroup", rec.adgroup)
                             .Text("campaign", rec.campaign)
                             .Text("creative", rec.creative)
                             .Text("clickLabel", rec.clickLabel)
                             .Text("trackerName", rec.trackerName)
                             .Text("trackerToken", rec.trackerToken);
                     }));
            }));
    root.On("backend", Nested(file, [&](Section& s) {
                s.Seconds("latency", sc.backend.latency)
                    .OneOf(
                        "dependencyStatus", sc.backend.dependencyStatus,
                        {"Available", "UnavailableDisabled", "UnavailableInvalid",
                         "UnavailableMissing", "UnavailablePermission", "UnavailableUpdaterequired",
                         "UnavailableUpdating", "UnavailableOther"});
            }));
    root.On("plugin",
            Nested(file, [&](Section& s) { s.Text("advertisingId", sc.plugin.advertisingId); }));
    root.On(
        "tracking", Nested(file, [&](Section& s) {
            s.Flag("authorized", sc.tracking.authorized).Seconds("latency", sc.tracking.latency);
        }));
    // Up to here keys have only been registered; this call runs the handlers and fills `sc`.
    root.Read(tree);
    return sc;
}

const Scenario& Scenario::Current() {
    // Loaded before boot or by a test on the main thread; stand-ins read it
    // while they run, and a reload never happens under a running worker.
    return current().scenario;
}

void Scenario::LoadFile(const std::string& file) {
    LoadText(engine::DataFile::ReadText(file), file);
}

void Scenario::LoadText(const std::string& text, const std::string& file) {
    // Parsing comes before the lock and into a local, so a text that fails leaves the scenario in
    // force unchanged.
    Scenario parsed = Parse(text, file);
    std::lock_guard lock(current().mutex);
    current().scenario = std::move(parsed);
}

void Scenario::Reset() {
    std::lock_guard lock(current().mutex);
    // Assigning keeps the object in place: a reference from Current() still points to it but now
    // shows the defaults.
    current().scenario = Scenario{};
}

}  // namespace sdk
