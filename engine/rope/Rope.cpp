/*
 * Simulates the rope as points whose velocity is never stored: it is the gap between particles_
 * and previous_, two arrays that Build sizes and fills together. LateUpdate passes the frame's
 * time to Simulate, which cuts it into short equal steps. Each Step moves the points freely, then
 * pulls the links back towards their length, and may end in Tear. Until Build has succeeded,
 * Simulate does nothing and Stretch reads 0.
 */
#include "engine/rope/Rope.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/Fields.h"

namespace engine {

void Rope::Describe(Fields<Rope>& f) {
    ARVELLE_FIELDS(f, start, end, material, color, restLength, segments, tearingEnabled, tearLimit,
                   gravity, damping, iterations);
}

namespace {
constexpr float kMaxStep = 1.0f / 60.0f;
constexpr float kMinLength = 1e-4f;
}  // namespace

Color Rope::GetColor() const {
    return material ? material->color : color;
}

int Rope::AddTornListener(TornListener listener) {
    // Ids count up from 1 and are not reused after a removal, so a stale id cannot remove a newer
    // listener.
    listeners_.emplace_back(++nextListener_, std::move(listener));
    return nextListener_;
}

void Rope::RemoveTornListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [id](const auto& l) { return l.first == id; }),
                     listeners_.end());
}

// Measures the straight line between the ends, not the sum of the links, so a sagging rope reads
// below 1. Ends 3 apart on a rest length of 2 give 1.5.
float Rope::Stretch() const {
    if (!built_ || !start || !end) return 0;
    return glm::distance(start->Position(), end->Position()) / restLength;
}

void Rope::Start() {
    Build();
}

void Rope::Build() {
    if (!start || !end) {
        // Leaves built_ false, so the rope stays inert.
        Log::Warning("Rope:Start:the rope on " + GetName() + " needs a start and an end");
        return;
    }
    segments = std::max(1, segments);
    const Vector3 a = start->Position();
    const Vector3 b = end->Position();
    // The lower bound keeps later divisions by restLength away from zero when both ends share a
    // position.
    if (restLength <= 0) restLength = std::max(kMinLength, glm::distance(a, b));
    particles_.resize(static_cast<size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i)
        particles_[static_cast<size_t>(i)] = glm::mix(a, b, static_cast<float>(i) / segments);
    // Equal arrays mean zero velocity: the rope starts at rest.
    previous_ = particles_;
    built_ = true;
}

void Rope::LateUpdate() {
    Simulate(Time::deltaTime);
}

void Rope::Simulate(float deltaTime) {
    if (!built_ || deltaTime <= 0) return;
    // Rounds up so no step exceeds kMaxStep: 0.04 s gives ceil(2.4) = 3 steps of about 0.0133 s.
    const int steps = std::max(1, static_cast<int>(std::ceil(deltaTime / kMaxStep)));
    for (int i = 0; i < steps; ++i) Step(deltaTime / static_cast<float>(steps));
}

void Rope::Step(float dt) {
    const size_t last = particles_.size() - 1;
    const bool pinStart = static_cast<bool>(start);
    const bool pinEnd = static_cast<bool>(end);

    for (size_t i = 0; i <= last; ++i) {
        Vector3& p = particles_[i];
        // This is displacement per step, not per second, so it is added without dt while gravity
        // needs dt squared.
        const Vector3 velocity = (p - previous_[i]) * (1.0f - damping);
        previous_[i] = p;
        p += velocity + gravity * dt * dt;
    }

    const float link = restLength / static_cast<float>(segments);
    // Nothing moves the pins during a step: their world positions are read
    // once rather than on every pass.
    const Vector3 startPosition = pinStart ? start->Position() : Vector3(0);
    const Vector3 endPosition = pinEnd ? end->Position() : Vector3(0);
    // Correcting one link disturbs its neighbours, so repeated passes bring the whole chain closer
    // to its length.
    for (int pass = 0; pass < std::max(1, iterations); ++pass) {
        if (pinStart) particles_[0] = startPosition;
        if (pinEnd) particles_[last] = endPosition;
        for (size_t i = 0; i < last; ++i) {
            if (static_cast<int>(i) == tornLink_) continue;
            Vector3& a = particles_[i];
            Vector3& b = particles_[i + 1];
            const Vector3 delta = b - a;
            const float length = glm::length(delta);
            // A link this short has no usable direction, and the division below would blow up.
            if (length < kMinLength) continue;
            // Positive when too long, negative when too short. A link of 1 stretched to 1.5 gives
            // 0.5 along a to b, and two free points each take 0.25.
            const Vector3 correction = delta * ((length - link) / length);
            const bool aFixed = (i == 0 && pinStart);
            const bool bFixed = (i + 1 == last && pinEnd);
            // Happens with a single segment, where neither point may move.
            if (aFixed && bFixed) continue;
            if (aFixed) {
                b -= correction;
            } else if (bFixed) {
                a += correction;
            } else {
                a += correction * 0.5f;
                b -= correction * 0.5f;
            }
        }
    }
    if (pinStart) particles_[0] = startPosition;
    if (pinEnd) particles_[last] = endPosition;

    if (tearingEnabled && !torn_ && pinStart && pinEnd && Stretch() > tearLimit) Tear();
}

void Rope::Tear() {
    float longest = -1;
    for (size_t i = 0; i + 1 < particles_.size(); ++i) {
        const float length = glm::distance(particles_[i], particles_[i + 1]);
        // Strictly greater, so the link nearest the start wins a tie.
        if (length > longest) {
            longest = length;
            tornLink_ = static_cast<int>(i);
        }
    }
    // Set before the listeners run, so they see IsTorn true and a nested Simulate cannot tear
    // again.
    torn_ = true;
    // Over a copy: a listener may remove itself or add others.
    auto listeners = listeners_;
    for (auto& [id, listener] : listeners) listener(*this);
}

}  // namespace engine
