/*
 * Enrols the device in experiments, reports ad revenue and asks a server for predictions.
 * InitAfterSceneLoad creates a lasting object and runs Init, which fills Experiments; while that
 * is empty, nothing is reported or predicted. Revenue arrives through OnAdRevenue on the SDK's
 * thread and waits in a locked queue until Update takes it over and posts one request per amount.
 * A prediction goes from PredictBooleanWithExperiment through AskPrediction to ParsePrediction,
 * and the callback hears of success or failure. Both kinds of request take their body from
 * RequestText.
 */
#include "framework/analytics/MachineLearning.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/WallClock.h"
#include "engine/platform/WebRequest.h"
#include "framework/analytics/Analytics.h"
#include "framework/analytics/ServerAddress.h"
#include "framework/core/DevicePrefs.h"
#include "framework/core/ExtTask.h"
#include "framework/core/LoomApp.h"
#include "framework/core/LoomModules.h"
#include "sdk/mediation/MediationSdk.h"

namespace Brightloom {

struct MachineLearningReset {
    static void Run() { MachineLearning::ResetStatics(); }
};
static const bool kMachineLearningResetRegistered =
    engine::StaticState::OnReset(engine::ResetStage::Services, &MachineLearningReset::Run);

void MachineLearning::Describe(engine::Fields<MachineLearning>&) {}

namespace {

// The platform the build is made for, as the service names it.
const char* OsName() {
    switch (static_cast<engine::RuntimePlatform>(LoomApp::platformTarget())) {
        case engine::RuntimePlatform::Android:
            return "android";
        case engine::RuntimePlatform::IPhonePlayer:
            return "ios";
        default:
            return "editor";
    }
}

std::string ServiceAddress(const char* path) {
    BrightloomSettings* s = BrightloomSettings::ins();
    std::string base = ServerAddress::Resolve(s ? s->PredictionServer : std::string());
    // An empty base stays empty so that callers can test for a missing server; adding the path
    // would turn it into a bare "/ml_features".
    return base.empty() ? base : base + path;
}

// Whole milliseconds since 1970 on the wall clock, as an integer.
int64_t UnixMilliseconds() {
    return static_cast<int64_t>(std::floor(engine::WallClock::UnixSeconds() * 1000.0));
}

}  // namespace

void MachineLearning::Register() {
    LoomModules::AddHubHandlers("MachineLearning");
}

engine::Task<void> MachineLearning::InitAfterSceneLoad(std::any) {
    // The check keeps a repeated call from adding a second object, whose Init would enrol the
    // experiments and connect the handlers again.
    if (!_instance) {
        engine::SceneObject& object = engine::SceneObject::Create("BrightloomML");
        engine::SceneObject::DontDestroyOnLoad(object);
        _instance = &object.AddComponent<MachineLearning>();
        _instance->Init();
    }
    co_await ExtTask::WaitInstant();
}

std::string MachineLearning::FeatureEndpoint() {
    return ServiceAddress("/ml_features");
}

std::string MachineLearning::RevenueEndpoint() {
    return ServiceAddress("/ml_revenue");
}

// The call that finds no mark also sets it, so a second call in the same launch would already
// return false. Init therefore asks once and keeps the answer.
bool MachineLearning::IsNewInstall() {
    if (DevicePrefs::GetInt("ML_NEW_INSTALL", 0) != 0) return false;
    DevicePrefs::SetInt("ML_NEW_INSTALL", 1);
    return true;
}

void MachineLearning::Init() {
    settings = BrightloomSettings::ins();
    // Returns before IsNewInstall, so a launch without configured experiments does not use up the
    // new-install mark.
    if (!settings || settings->ExperimentElements.empty()) return;
    const bool newInstall = IsNewInstall();
    for (const ExperimentElement& element : settings->ExperimentElements) {
        const std::string key = "experiment_" + element.ExperimentID;
        // A new install is enrolled in everything configured, and that is stored; later launches
        // take up only stored enrolments. An experiment added to the settings afterwards therefore
        // stays closed to existing installs.
        if (newInstall) {
            DevicePrefs::SetInt(key, 1);
            Experiments.emplace_back(element.ExperimentID, element.Percent);
        } else if (DevicePrefs::GetInt(key, 0) == 1) {
            Experiments.emplace_back(element.ExperimentID, element.Percent);
        }
    }
    // Draws (and stores) each experiment's number on first use.
    int active = 0;
    // Adds up instead of stopping at the first hit, so that every number gets drawn. With none
    // active, the revenue handlers below are not connected.
    for (Experiment& experiment : Experiments) active += experiment.IsActive() ? 1 : 0;
    if (active == 0) return;
    // The SDK calls these on its own thread.
    sdk::MediationSdk::interstitial.onRevenuePaid.Connect(
        [](const std::string&, const sdk::AdInfo& info) {
            OnAdRevenue("interstitial", static_cast<float>(info.revenue));
        });
    sdk::MediationSdk::rewarded.onRevenuePaid.Connect(
        [](const std::string&, const sdk::AdInfo& info) {
            OnAdRevenue("rewarded", static_cast<float>(info.revenue));
        });
    sdk::MediationSdk::banner.onRevenuePaid.Connect(
        [](const std::string&, const sdk::AdInfo& info) {
            OnAdRevenue("banner", static_cast<float>(info.revenue));
        });
}

void MachineLearning::OnAdRevenue(const std::string& adType, float revenue) {
    std::lock_guard lock(receivedRevenueLock);
    receivedRevenueQueue.push_back({adType, revenue});
}

void MachineLearning::Update() {
    {
        // The lock covers only the transfer between the lists, so the SDK's thread does not wait
        // while requests are built. receivedRevenueList needs no lock of its own, as OnAdRevenue
        // does not touch it.
        std::lock_guard lock(receivedRevenueLock);
        receivedRevenueList.insert(receivedRevenueList.end(), receivedRevenueQueue.begin(),
                                   receivedRevenueQueue.end());
        receivedRevenueQueue.clear();
    }
    for (const RevenueEvent& event : receivedRevenueList) {
        // A revenue that is no amount would reach the service as no number.
        if (!std::isfinite(event.revenue) || event.revenue < 0) {
            engine::Log::Warning("MachineLearning:OnAdRevenue:skipped:" + event.adType + ":" +
                                 std::to_string(event.revenue));
            continue;
        }
        ReportExperimentRevenue(
            ParameterMap::New({{"ad_type", event.adType}, {"revenue", event.revenue}}));
    }
    receivedRevenueList.clear();
}

ParameterMapPtr MachineLearning::GetExperimentParameters() {
    auto parameters = ParameterMap::New();
    for (Experiment& experiment : Experiments)
        if (experiment.IsActive()) parameters->Set("experiment_" + experiment.experimentId, true);
    return parameters;
}

bool MachineLearning::IsExperimentActive(const std::string& experimentId) {
    for (Experiment& experiment : Experiments)
        if (experiment.experimentId == experimentId) return experiment.IsActive();
    return false;
}

// Later writes win: an entry named like a standard field replaces it, while a given experiment id
// is set last so that no entry can override it.
std::string MachineLearning::RequestText(const ParameterMap& entries,
                                         const std::string& experimentId) {
    engine::Json request = engine::Json::object();
    request["udid"] = engine::Device::DeviceUniqueIdentifier();
    request["app_id"] = engine::Application::Identifier();
    request["version"] = engine::Application::Version();
    request["sid"] = Analytics::SESSION_ID;
    request["time"] = UnixMilliseconds();
    request["os"] = OsName();
    for (const auto& [key, value] : entries) {
        // Numbers, strings, enumeration names and booleans; a ready JSON node
        // is not a feature, and null or a number that is not finite has no
        // JSON form.
        if (std::holds_alternative<ParameterValue::JsonNode>(value.Get())) continue;
        if (auto json = value.ToJson()) request[key] = *json;
    }
    if (!experimentId.empty()) request["experiment_id"] = experimentId;
    return request.dump();
}

// Accepts {"err": false, "prediction": 3} and also a prediction of " +3 " as a string. A missing
// err counts as no error, a missing prediction as failure. The prediction is 0 whenever false is
// returned.
bool MachineLearning::ParsePrediction(const std::string& text, int& prediction) {
    prediction = 0;
    // With exceptions switched off, malformed text gives a discarded value, which is not an
    // object.
    auto answer = engine::Json::parse(text, nullptr, false);
    if (!answer.is_object()) return false;
    if (auto err = answer.find("err"); err != answer.end()) {
        if (!err->is_boolean()) return false;
        if (err->get<bool>()) return false;
    }
    auto found = answer.find("prediction");
    if (found == answer.end()) return false;
    int64_t value = 0;
    if (found->is_number_integer()) {
        // Tested before the signed read, where a value past the signed 64-bit range would wrap:
        // 18446744073709551615 would come out as -1 and pass the range check below.
        if (found->is_number_unsigned() &&
            found->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return false;
        value = found->get<int64_t>();
    } else if (found->is_string()) {
        // An optional sign and digits, as an integer parse takes them.
        std::string digits = found->get<std::string>();
        const size_t first = digits.find_first_not_of(" \t");
        const size_t last = digits.find_last_not_of(" \t");
        if (first == std::string::npos) return false;
        digits = digits.substr(first, last - first + 1);
        size_t i = (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
        // Refuses a lone sign. Ten digits are enough for 2147483647 and keep stoll from
        // overflowing, as 9999999999 still fits 64 bits; the 32-bit check comes after.
        if (i == digits.size() || digits.size() - i > 10) return false;
        for (size_t j = i; j < digits.size(); ++j)
            if (digits[j] < '0' || digits[j] > '9') return false;
        value = std::stoll(digits);
    } else {
        return false;
    }
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return false;
    prediction = static_cast<int>(value);
    return true;
}

void MachineLearning::ReportExperimentRevenue(ParameterMapPtr revenuData) {
    if (Experiments.empty()) return;
    const std::string endpoint = RevenueEndpoint();
    if (endpoint.empty()) return;
    ExtTask::Skip(PostRevenue(endpoint, RequestText(*revenuData, "")));
}

// Takes its strings by value so that the coroutine's frame owns them; a reference could dangle
// once the caller has returned during the await.
engine::Task<void> MachineLearning::PostRevenue(std::string endpoint, std::string body) {
    if (!ServerAddress::IsAllowed(endpoint)) co_return;
    engine::WebRequest request = engine::WebRequest::Post(endpoint, {{"data", body}});
    request.SetTimeout(kTimeoutSeconds);
    // The answer and any failure are of no interest: no retry.
    co_await request.SendWebRequest();
}

// Being enrolled is enough here; the draw is not consulted. A device that is not enrolled, or a
// call before the object exists, gets callback(false, 0) before this method returns. Null features
// send just the standard fields and the experiment id.
void MachineLearning::PredictBooleanWithExperiment(const std::string& experimentId,
                                                   ParameterMapPtr features,
                                                   PredictionCallback callback) {
    if (!callback) callback = [](bool, int) {};
    bool enrolled = false;
    for (const Experiment& experiment : Experiments)
        enrolled = enrolled || experiment.experimentId == experimentId;
    if (!enrolled || !_instance) {
        engine::Log::Warning("Experiment not found");
        callback(false, 0);
        return;
    }
    const std::string body = RequestText(features ? *features : ParameterMap{}, experimentId);
    ExtTask::Skip(_instance->AskPrediction(FeatureEndpoint(), body, std::move(callback)));
}

engine::Task<void> MachineLearning::AskPrediction(std::string endpoint, std::string body,
                                                  PredictionCallback callback) {
    if (endpoint.empty() || !ServerAddress::IsAllowed(endpoint)) {
        engine::Log::Warning("MachineLearning:Predict:address refused:" + endpoint);
        callback(false, 0);
        co_return;
    }
    engine::WebRequest request = engine::WebRequest::Post(endpoint, {{"data", body}});
    request.SetTimeout(kTimeoutSeconds);
    co_await request.SendWebRequest();
    int prediction = 0;
    // The order matters: the text is looked at only after a successful request, and the size limit
    // comes before parsing.
    if (request.Result() != engine::WebRequestResult::Success ||
        request.Text().size() > kMaxAnswerBytes || !ParsePrediction(request.Text(), prediction)) {
        callback(false, 0);
        co_return;
    }
    callback(true, prediction);
}

// Forgets what is held in memory, while stored enrolments and draws remain for the next Init to
// find. Clearing _instance lets InitAfterSceneLoad create a new object.
void MachineLearning::ResetStatics() {
    _instance = nullptr;
    settings = nullptr;
    Experiments.clear();
    {
        std::lock_guard lock(receivedRevenueLock);
        receivedRevenueQueue.clear();
    }
    receivedRevenueList.clear();
}

}  // namespace Brightloom
