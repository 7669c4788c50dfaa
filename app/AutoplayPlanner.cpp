#include "app/AutoplayPlanner.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// Bumping an obstacle costs the run a second of backward push: avoid it
// whatever lies behind it.
constexpr float kObstacleCost = 1000;
// A gate of 0 or below gives nothing, and taking it switches off its
// neighbour: worse than any single pickup.
constexpr float kBadGateCost = 150;
// The bow shoots straight ahead from the character: a target this close
// across the track is in its line of fire.
constexpr float kAimHalfWidth = 0.6f;

// Nearer things count more; something right in front counts in full.
float Nearness(float dz) {
    const float d = std::max(0.0f, dz - 6.0f) / 18.0f;
    return 1.0f / (1.0f + d * d);
}

// Obstacles get a little room to spare: the character's collider is a box
// and a lane is only an estimate of where it will be.
constexpr float kObstacleMargin = 0.2f;

bool Overlaps(float laneX, float ownHalf, const TrackThing& t) {
    const float margin = t.kind == TrackThing::Kind::Obstacle ? kObstacleMargin : 0;
    return std::fabs(laneX - t.x) < t.halfWidth + ownHalf + margin;
}

float Worth(const AutoplayPlanner::Track& track, const TrackThing& t, float laneX) {
    const bool touches = Overlaps(laneX, track.halfWidth, t);
    const bool aims = std::fabs(laneX - t.x) < std::min(t.halfWidth, kAimHalfWidth);
    switch (t.kind) {
        case TrackThing::Kind::Obstacle:
            return touches ? -kObstacleCost : 0;
        case TrackThing::Kind::Gate:
            if (!touches) return 0;
            return t.value > 0 ? t.value * t.worth : -kBadGateCost;
        case TrackThing::Kind::Money:
            return touches ? t.value : 0;
        case TrackThing::Kind::Cart:
            // A filled cart pays on touch; an empty one is worth shooting.
            return (touches && t.value >= 1 ? 120 : 0) + (aims ? 40 * (1 - t.value) : 0);
        case TrackThing::Kind::Quiver:
            return aims ? 30 : 0;
        case TrackThing::Kind::Enemy:
            return aims ? 10 + t.value * 0.5f : 0;
        case TrackThing::Kind::Wall:
            return aims ? 25 : 0;
    }
    return 0;
}

}  // namespace

float AutoplayPlanner::Score(const Track& track, const std::vector<TrackThing>& things, float x,
                             float z) {
    auto counts = [&](const TrackThing& t) {
        const float dz = t.z - z;
        // Things just behind the character may still be inside its collider.
        return dz >= -1.0f && dz <= kHorizon;
    };
    float score = 0;
    for (size_t i = 0; i < things.size(); ++i) {
        const TrackThing& t = things[i];
        if (!counts(t)) continue;
        const float worth = Worth(track, t, x);
        if (t.kind == TrackThing::Kind::Gate && worth != 0) {
            // A lane that touches both gates of a pair may end in either:
            // only the worse of the two counts.
            bool worseBeside = false;
            for (size_t j = 0; j < things.size() && !worseBeside; ++j) {
                const TrackThing& o = things[j];
                if (j == i || o.kind != TrackThing::Kind::Gate || std::fabs(o.z - t.z) >= 1.0f ||
                    !counts(o))
                    continue;
                const float other = Worth(track, o, x);
                worseBeside = other != 0 && (other < worth || (other == worth && j < i));
            }
            if (worseBeside) continue;
        }
        score += worth * Nearness(t.z - z);
    }
    return score;
}

float AutoplayPlanner::TargetX(const Track& track, const std::vector<TrackThing>& things, float x,
                               float z, float previous) {
    const int lanes = static_cast<int>(std::floor((track.maxX - track.minX) / kLaneStep)) + 1;
    std::vector<float> laneX(lanes), laneScore(lanes);
    float top = -INFINITY;
    for (int i = 0; i < lanes; ++i) {
        laneX[i] = std::min(track.maxX, track.minX + static_cast<float>(i) * kLaneStep);
        laneScore[i] = Score(track, things, laneX[i], z);
        top = std::max(top, laneScore[i]);
    }
    // Lanes within a point of the best are as good: keep the previous choice
    // if it is one of them, else take the one nearest the character.
    constexpr float kMargin = 1.0f;
    previous = std::fmin(track.maxX, std::fmax(track.minX, previous));
    if (Score(track, things, previous, z) >= top - kMargin) return previous;
    float best = x;
    float nearest = INFINITY;
    for (int i = 0; i < lanes; ++i)
        if (laneScore[i] >= top - kMargin && std::fabs(laneX[i] - x) < nearest) {
            nearest = std::fabs(laneX[i] - x);
            best = laneX[i];
        }
    return best;
}

}  // namespace app
