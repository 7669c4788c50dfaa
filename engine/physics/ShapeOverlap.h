// Exact overlap tests between two collider shapes in world space, for the
// pairs that trigger contact tests most often. Shapes that touch count as
// overlapping. A pair without a closed-form test here (capsule against box)
// is left to the caller's general convex test.
#pragma once

#include <LinearMath/btTransform.h>

namespace engine {

struct ShapeOverlap {
    enum Kind { kBox = 1, kSphere = 2, kCapsule = 3 };

    struct Shape {
        int kind;
        const btTransform* pose;  // world pose of the shape's centre
        btVector3 dims;  // box: full size; sphere: radius in x; capsule: radius, full height, axis
    };

    // How far a test's answer is from changing while neither shape turns or
    // changes, as bounds on the change of the offset between their centres:
    // the answer holds while the change along every axis i stays below
    // slack[i] and the changes along the axes in `along` (bit i for axis i)
    // add up to less than `reach`. The distances measured are exact ones;
    // the caller allows for rounding. All zero where no bound is known.
    struct Margin {
        btScalar slack[3] = {0, 0, 0};
        btScalar reach = 0;
        unsigned along = 0;
    };

    // Sets `decided` to false when the pair has no closed-form test. Fills
    // `margin`, if given, for a decided pair.
    static bool Test(const Shape& a, const Shape& b, bool& decided, Margin* margin = nullptr);

    // How the dimensions read, shared with the ray tests and the bounds:
    // a box's half size and a radius never fall below a tiny positive size,
    // like the shapes the simulation builds; a capsule's core segment runs
    // between the centres of its caps.
    static btVector3 HalfExtents(const Shape& box);
    static btScalar Radius(const Shape& sphereOrCapsule);
    static void Segment(const Shape& capsule, btVector3& p, btVector3& q);
    // The world-space box around the shape: its centre plus and minus the
    // extent, which depends on the shape's orientation but not its position.
    static void Bounds(const Shape& s, btVector3& lo, btVector3& hi);
    static btVector3 Extent(const Shape& s);
};

}  // namespace engine
