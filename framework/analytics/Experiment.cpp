/*
 * Settles whether this device belongs to an experiment by comparing a lazily drawn, stored number
 * with the share.
 */
#include "framework/analytics/Experiment.h"

#include "engine/base/Random.h"
#include "framework/core/DevicePrefs.h"

namespace Brightloom {

Experiment::Experiment(std::string id, float share) : experimentId(std::move(id)), percent(share) {}

float Experiment::RandomNumber() {
    if (randomNumberCache >= 0) return randomNumberCache;
    // -1 stands for no stored number, as a draw is not negative.
    randomNumberCache = DevicePrefs::GetFloat("expr_" + experimentId, -1);
    if (randomNumberCache >= 0) return randomNumberCache;
    randomNumberCache = engine::Random::Value();
    DevicePrefs::SetFloat("expr_" + experimentId, randomNumberCache);
    return randomNumberCache;
}

bool Experiment::IsActive() {
    // Strictly below, so a share of 0 admits no device.
    return RandomNumber() < percent;
}

}  // namespace Brightloom
