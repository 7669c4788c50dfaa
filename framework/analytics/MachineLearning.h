// The client of the maker's revenue prediction service. Once per install it
// decides which configured experiments the device takes part in; while one
// of them is active it reports every ad revenue of the mediation SDK to
// "/ml_revenue", and it answers the game's yes/no questions by asking
// "/ml_features". Every analytics event carries the active experiments
// (GetExperimentParameters).
//
// Revenue callbacks come on the SDK's thread: they only append to a queue
// under its own lock, which the component empties once per frame on the
// main thread, one request per revenue, in arrival order. Requests are sent
// as a form with the single field "data" holding one JSON object, only to an
// HTTPS address or a loopback collector (ServerAddress), and give up after
// kTimeoutSeconds. A prediction answer larger than kMaxAnswerBytes, or whose
// "prediction" is not a 32-bit integer, counts as a failure: every failure
// ends in callback(false, 0).
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/base/Ref.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "framework/analytics/Experiment.h"
#include "framework/analytics/ParameterMap.h"
#include "framework/core/BrightloomSettings.h"

namespace Brightloom {

class MachineLearning : public engine::Behaviour {
    ARVELLE_TYPE(MachineLearning, engine::Behaviour)
public:
    struct RevenueEvent {
        std::string adType;
        float revenue = 0;
    };
    using PredictionCallback = std::function<void(bool success, int prediction)>;

    static void Register();
    static engine::Task<void> InitAfterSceneLoad(std::any value);

    // "experiment_" + id = true for every active experiment, in order.
    static ParameterMapPtr GetExperimentParameters();
    static bool IsExperimentActive(const std::string& experimentId);
    static void PredictBooleanWithExperiment(const std::string& experimentId,
                                             ParameterMapPtr features, PredictionCallback callback);

    // The service's addresses; empty when no prediction server is set.
    static std::string FeatureEndpoint();
    static std::string RevenueEndpoint();

    static constexpr double kTimeoutSeconds = 10;
    static constexpr size_t kMaxAnswerBytes = 64 * 1024;

    static inline engine::Ref<MachineLearning> _instance;
    static inline engine::Ref<BrightloomSettings> settings;
    static inline std::vector<Experiment> Experiments;
    static inline std::vector<RevenueEvent> receivedRevenueQueue;
    static inline std::mutex receivedRevenueLock;
    static inline std::vector<RevenueEvent> receivedRevenueList;

    // The JSON text of a request: the common members, then `entries`, then
    // "experiment_id" when one is given.
    static std::string RequestText(const ParameterMap& entries, const std::string& experimentId);
    // The prediction of an answer text; false when the answer says "err",
    // is malformed, or its prediction is not a 32-bit integer.
    static bool ParsePrediction(const std::string& text, int& prediction);

protected:
    void Update() override;

private:
    static bool IsNewInstall();
    void Init();
    static void OnAdRevenue(const std::string& adType, float revenue);
    void ReportExperimentRevenue(ParameterMapPtr revenuData);
    engine::Task<void> PostRevenue(std::string endpoint, std::string body);
    engine::Task<void> AskPrediction(std::string endpoint, std::string body,
                                     PredictionCallback callback);
    static void ResetStatics();
    friend struct MachineLearningReset;
};

}  // namespace Brightloom
