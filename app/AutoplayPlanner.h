// Where the autoplay wants the character to be across the track. It sees the
// track as a list of things ahead of the character (gates, obstacles, money,
// quivers, carts, enemies, walls), each with its place and what touching it
// or shooting at it is worth, and picks the lane that is worth the most,
// nearer things counting more. Harmful things (an obstacle, a gate whose
// value is 0 or below) weigh so much that the lane around them is left in
// time. The planner knows nothing of the scene: `Autoplay` reads the scene
// into `TrackThing`s, which keeps this part a plain function that tests can
// drive with a table.
#pragma once

#include <vector>

namespace app {

struct TrackThing {
    enum class Kind {
        Gate,      // value: the gate's number; worth: what passing it pays per unit
        Obstacle,  // bumping it throws the character back
        Money,     // value: the money it pays on touch
        Cart,      // value: 1 when filled (passing gives the shot mode), else the share missing
        Quiver,    // shooting fills it with arrows for the simulation
        Enemy,     // value: the money it pays when shot down
        Wall,      // a glass wall or a lock: shooting it frees arrows or a gate
    };
    Kind kind = Kind::Obstacle;
    float x = 0;          // world x of its centre
    float z = 0;          // world z
    float halfWidth = 0;  // half its width across the track
    float value = 0;
    float worth = 1;  // gates: what one unit of the value is worth to the autoplay
};

class AutoplayPlanner {
public:
    struct Track {
        float minX = -2.5f, maxX = 2.5f;  // the character's bounds
        float halfWidth = 0.4f;           // the character's own half width
    };

    // How far ahead things count, in world units.
    static constexpr float kHorizon = 45;
    // Lanes are tried this far apart.
    static constexpr float kLaneStep = 0.25f;

    // The x the character should head for, standing at (x, z) now;
    // `previous` is the last answer, kept while it is about as good, so the
    // character does not wander between equal lanes.
    static float TargetX(const Track& track, const std::vector<TrackThing>& things, float x,
                         float z, float previous);

    // What standing at lane `x` is worth with the character at depth z.
    static float Score(const Track& track, const std::vector<TrackThing>& things, float x, float z);
};

}  // namespace app
