// The margin a shape test gives with its answer: moving the second shape by
// less than the margin, in any direction, leaves the answer as it was; where
// the margin is the real distance to the answer changing, moving a little
// past it along the nearest way flips the answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/physics/ShapeOverlap.h"

using engine::ShapeOverlap;

namespace {

// One shape of a pair, in the form ShapeOverlap takes it. What dims holds depends on kind: a box's
// full sizes, a sphere's radius in x, or a capsule's radius, its full height with both caps, and
// the index of its long axis (0 for x, 1 for y).
struct Placed {
    int kind;
    btVector3 origin;
    btVector3 dims;
    // In radians.
    btScalar turn = 0;  // about the z axis
};

// Runs the test with b shifted by move in world space while a stays put, so a margin is measured
// as an offset of the second shape. Pass null for margin when just the answer matters. An
// undecided test fails the running case but still returns.
bool Overlaps(const Placed& a, const Placed& b, const btVector3& move,
              ShapeOverlap::Margin* margin) {
    // The shapes hold pointers to these poses, so both must outlive the call to Test.
    const btTransform pa(btQuaternion(btVector3(0, 0, 1), a.turn), a.origin);
    const btTransform pb(btQuaternion(btVector3(0, 0, 1), b.turn), b.origin + move);
    bool decided = false;
    const bool touching =
        ShapeOverlap::Test({a.kind, &pa, a.dims}, {b.kind, &pb, b.dims}, decided, margin);
    EXPECT_TRUE(decided);
    return touching;
}

// How far along the unit direction the margin lets the offset change.
btScalar Allowed(const ShapeOverlap::Margin& m, const btVector3& unit) {
    // Moving t along unit shifts axis i by t * |unit[i]|, which may not exceed slack[i]. The axes
    // whose bits are set in m.along also share one budget: their shifts together may not exceed
    // reach. With x and y set, reach 0.5 and a diagonal in xy, along is 1.414 and t is at most
    // 0.354.
    btScalar t = std::numeric_limits<btScalar>::infinity();
    btScalar along = 0;
    for (int i = 0; i < 3; ++i) {
        const btScalar part = std::abs(unit[i]);
        // An axis the move leaves alone sets no limit, and skipping it avoids dividing by zero.
        if (part > 0) t = std::min(t, m.slack[i] / part);
        if ((m.along >> i) & 1u) along += part;
    }
    // When the move touches none of the shared axes, the slacks alone limit it, possibly to
    // infinity. A reach of zero still means no move at all.
    return along > 0 ? std::min(t, m.reach / along) : m.reach > 0 ? t : 0;
}

std::vector<btVector3> Directions() {
    std::vector<btVector3> d;
    // The 26 ways from a cube's centre to its faces, edges and corners. The zero vector is left
    // out because it can't be normalized.
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z)
                if (x || y || z) d.push_back(btVector3(x, y, z).normalized());
    // One slanted way with three different components, which the even grid above lacks.
    d.push_back(btVector3(0.3f, -0.8f, 0.52f).normalized());
    return d;
}

TEST(ShapeOverlapMargin, MovesWithinTheMarginKeepTheAnswerAndItsEdgeFlipsIt) {
    using K = ShapeOverlap::Kind;
    const btVector3 far(150, 2, -120);  // large coordinates, as far out in a level
    // The track's top is at far's height and the cube's bottom 0.1 below it (0.4 - 0.5), so
    // lifting the cube by 0.1 parts them.
    const Placed track{K::kBox, far + btVector3(0, -0.5f, 0), btVector3(40, 1, 40)};
    const Placed cube{K::kBox, far + btVector3(0, 0.4f, 0), btVector3(1, 1, 1)};
    struct Case {
        const char* name;
        Placed a, b;
        bool touching;
        // The way towards the answer changing where the margin is exact
        // (zero where it is only a safe bound).
        btVector3 nearest;
    };
    // The nearest way is that of the second shape: the capsule beside the sphere moves towards -x
    // to get clear, for their centres are 0.9 apart and their radii add up to 1.
    const Case cases[] = {
        {"box resting into an unturned floor", track, cube, true, {0, 1, 0}},
        {"box above an unturned floor",
         track,
         {K::kBox, far + btVector3(3, 1.3f, 2), btVector3(1, 1, 1)},
         false,
         {0, -1, 0}},
        {"boxes apart, widest gap sideways",
         cube,
         {K::kBox, far + btVector3(2.5f, 0.6f, 0.2f), btVector3(1, 2, 1)},
         false,
         {-1, 0, 0}},
        {"sphere sunk into a floor",
         track,
         {K::kSphere, far + btVector3(5, 0.4f, -7), btVector3(0.5f, 0, 0)},
         true,
         {0, 1, 0}},
        {"sphere over a floor's corner",
         track,
         {K::kSphere, far + btVector3(20.3f, 0.2f, 20.1f), btVector3(0.5f, 0, 0)},
         true,
         btVector3(0, 0, 0)},
        {"sphere beside a turned box",
         {K::kBox, far, btVector3(2, 2, 2), 0.4f},
         {K::kSphere, far + btVector3(2.2f, 0, 0), btVector3(0.5f, 0, 0)},
         false,
         btVector3(0, 0, 0)},
        {"spheres overlapping",
         {K::kSphere, far, btVector3(1, 0, 0)},
         {K::kSphere, far + btVector3(1.2f, 0, 0), btVector3(0.5f, 0, 0)},
         true,
         {1, 0, 0}},
        {"spheres apart",
         {K::kSphere, far, btVector3(1, 0, 0)},
         {K::kSphere, far + btVector3(0, 0, 1.7f), btVector3(0.5f, 0, 0)},
         false,
         {0, 0, -1}},
        {"sphere at a capsule's side",
         {K::kSphere, far + btVector3(0.9f, 0.3f, 0), btVector3(0.5f, 0, 0)},
         {K::kCapsule, far, btVector3(0.5f, 3, 1)},
         true,
         {-1, 0, 0}},
        {"capsule standing in a floor",
         track,
         {K::kCapsule, far + btVector3(-3, 0.4f, 9), btVector3(0.5f, 2, 1)},
         true,
         btVector3(0, 0, 0)},
        {"capsule lying into a turned box",
         {K::kBox, far, btVector3(2, 2, 2), 0.4f},
         {K::kCapsule, far + btVector3(2.2f, 0, 0), btVector3(0.5f, 3, 0)},
         true,
         btVector3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeOverlap::Margin margin;
        ASSERT_EQ(c.touching, Overlaps(c.a, c.b, btVector3(0, 0, 0), &margin));
        for (const btVector3& unit : Directions()) {
            // The cap keeps an infinite allowance finite; infinity times a zero component would be
            // NaN.
            const btScalar t = std::min(Allowed(margin, unit), btScalar(30));
            ASSERT_GE(t, 0);
            // Stopping at 99.5% of the allowance keeps float rounding at these large coordinates
            // from deciding the answer.
            EXPECT_EQ(c.touching, Overlaps(c.a, c.b, unit * (t * 0.995f), nullptr))
                << unit.x() << " " << unit.y() << " " << unit.z();
        }
        if (c.nearest.isZero()) continue;
        const btScalar edge = Allowed(margin, c.nearest);
        // A margin of zero would pass the loop above without moving anything, so an exact margin
        // must also be of real size. For the cube sunk 0.1 deep, 0.0995 must leave it touching and
        // 0.1006 must free it.
        ASSERT_GT(edge, 0.01f);
        EXPECT_NE(c.touching, Overlaps(c.a, c.b, c.nearest * (edge * 1.005f + 1e-4f), nullptr));
    }
}

// Where the answer's distance from changing is not known for certain, the
// margin allows no move at all.
TEST(ShapeOverlapMargin, NoMarginWhereNoSafeBoundIsKnown) {
    using K = ShapeOverlap::Kind;
    struct Case {
        const char* name;
        Placed a, b;
    };
    // Pairs that touch and pairs that don't are both here. In the last one the capsule's side dips
    // 0.1 into the box, while its end spheres, centred at x = -2.5 and 2.5, are well clear of it.
    const Case cases[] = {
        {"turned boxes overlapping",
         {K::kBox, btVector3(0, 0, 0), btVector3(2, 2, 2), 0.3f},
         {K::kBox, btVector3(1.5f, 0, 0), btVector3(1, 1, 1)}},
        {"turned boxes apart",
         {K::kBox, btVector3(0, 0, 0), btVector3(2, 2, 2), 0.3f},
         {K::kBox, btVector3(3, 0, 0), btVector3(1, 1, 1)}},
        {"capsules crossing",
         {K::kCapsule, btVector3(0, 0, 0), btVector3(0.5f, 3, 1)},
         {K::kCapsule, btVector3(0, 0, 0.8f), btVector3(0.5f, 3, 0)}},
        {"capsule apart from a box",
         {K::kBox, btVector3(0, 0, 0), btVector3(2, 2, 2)},
         {K::kCapsule, btVector3(0, 2.7f, 0), btVector3(0.5f, 3, 0)}},
        {"capsule touching a box only along its side",
         {K::kBox, btVector3(0, 0, 0), btVector3(2, 2, 2)},
         {K::kCapsule, btVector3(0, 1.4f, 0), btVector3(0.5f, 6, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeOverlap::Margin margin;
        margin.reach = 1;  // overwritten
        // The answer itself isn't compared, but Overlaps still expects the test to be decided.
        Overlaps(c.a, c.b, btVector3(0, 0, 0), &margin);
        for (const btVector3& unit : Directions()) EXPECT_LE(Allowed(margin, unit), 0);
    }
}

}  // namespace
