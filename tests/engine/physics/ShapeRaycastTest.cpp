/*
 * Checks ShapeRaycast::Test on boxes, spheres and capsules in two ways: against a table of results
 * worked out by hand, and against a slow reference that marches along the ray. The reference rests
 * on Distance, the signed distance to a shape, which Trace uses as its step length and the random
 * test uses again to check normals. Where the two disagree on hit or miss, Closest samples the ray
 * to tell whether it grazes the surface. Throughout, a ray that starts inside a shape or on its
 * surface counts as a miss, and directions must have unit length for distances to come out right.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/physics/ShapeRaycast.h"

using engine::ShapeOverlap;
using engine::ShapeRaycast;

namespace {

// Signed distance to the shape, in double precision: the reference the closed
// forms are checked against.
double Distance(const ShapeOverlap::Shape& s, const btVector3& point) {
    // The pose only turns and moves, so a distance measured in the shape's own frame is also the
    // distance in the world.
    const btVector3 local = s.pose->invXform(point);
    double x = local.x(), y = local.y(), z = local.z();
    if (s.kind == ShapeOverlap::kBox) {
        const btVector3 h = ShapeOverlap::HalfExtents(s);
        // Each q is how far the point lies beyond a pair of faces, negative between them. Outside,
        // the positive parts form the offset to the box; inside, the largest q is the nearest
        // face. With half sizes 1, 2, 3, the point (4, 6, 0) gives q = (3, 4, -3) and distance 5,
        // and the centre gives -1.
        const double qx = std::abs(x) - h.x(), qy = std::abs(y) - h.y(), qz = std::abs(z) - h.z();
        const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0), oz = std::max(qz, 0.0);
        return std::sqrt(ox * ox + oy * oy + oz * oz) + std::min(std::max({qx, qy, qz}), 0.0);
    }
    const double r = ShapeOverlap::Radius(s);
    if (s.kind == ShapeOverlap::kCapsule) {
        const int axis = static_cast<int>(s.dims.z());
        // Half the length of the capsule's inner segment. A height below two radii would make it
        // negative; held at zero, the capsule becomes a sphere.
        const double half = std::max(s.dims.y() / 2.0 - r, 0.0);
        // Taking away the nearest point of the segment leaves the offset from the segment, so the
        // sphere formula below serves the capsule too.
        double* along = axis == 0 ? &x : axis == 1 ? &y : &z;
        *along -= std::clamp(*along, -half, half);
    }
    return std::sqrt(x * x + y * y + z * z) - r;
}

// Sphere tracing from the origin: exact for these convex shapes because the
// distance never overestimates. Also reports how close the ray came.
struct Reference {
    bool hit = false;
    // Meaningful only when hit is true.
    double distance = 0;
    double closest = 1e9;  // least distance to the surface seen along the ray
};
Reference Trace(const ShapeOverlap::Shape& s, const btVector3& origin, const btVector3& dir,
                double maxDistance) {
    Reference ref;
    // Without this, a start inside would count as a hit at distance 0 in the loop below.
    if (Distance(s, origin) <= 0) return ref;  // starts inside or on it
    double t = 0;
    for (int i = 0; i < 100000 && t <= maxDistance; ++i) {
        const double d = Distance(s, origin + dir * static_cast<btScalar>(t));
        ref.closest = std::min(ref.closest, d);
        if (d < 1e-6) {
            ref.hit = true;
            ref.distance = t;
            return ref;
        }
        // The least step keeps the march moving where the distance gets tiny beside the surface.
        // It may overshoot by up to 1e-5, but the distance is then negative and still counts as a
        // hit.
        t += std::max(d, 1e-5);
    }
    return ref;
}

// The least distance to the surface along the ray, sampled densely: small
// for a ray that grazes the shape.
double Closest(const ShapeOverlap::Shape& s, const btVector3& origin, const btVector3& dir,
               double maxDistance) {
    double least = 1e9;
    // Distance can't change faster than the ray advances, so samples 1e-3 apart find the least
    // value to within about 5e-4. That takes some 30,000 samples for a reach of 30, so it is
    // called just for rays where the results differ.
    for (double t = 0; t <= maxDistance; t += 1e-3)
        least = std::min(least, std::abs(Distance(s, origin + dir * static_cast<btScalar>(t))));
    return least;
}

// Takes the angles as x, y, z in degrees, while setEulerZYX wants radians with z first.
btTransform Pose(btVector3 position, btVector3 eulerDegrees) {
    btQuaternion q;
    const btScalar k = SIMD_PI / 180;
    q.setEulerZYX(eulerDegrees.z() * k, eulerDegrees.y() * k, eulerDegrees.x() * k);
    return btTransform(q, position);
}

TEST(ShapeRaycast, TableOfRaysAgainstTurnedShapes) {
    const btTransform turned = Pose({1, 2, 3}, {30, 45, 10});
    const btTransform upright = Pose({0, 0, 0}, {0, 0, 0});
    const ShapeOverlap::Shape box{ShapeOverlap::kBox, &upright, btVector3(2, 4, 6)};
    const ShapeOverlap::Shape ball{ShapeOverlap::kSphere, &upright, btVector3(1.5f, 0, 0)};
    const ShapeOverlap::Shape pill{ShapeOverlap::kCapsule, &upright, btVector3(0.5f, 3, 1)};
    const ShapeOverlap::Shape lying{ShapeOverlap::kCapsule, &upright, btVector3(0.5f, 3, 0)};
    // Shorter than its two caps (0.6 against 1), so it has to act as a sphere of radius 0.5: from
    // y = 5 it is met after 4.5.
    const ShapeOverlap::Shape stub{ShapeOverlap::kCapsule, &upright, btVector3(0.5f, 0.6f, 1)};
    const ShapeOverlap::Shape turnedBox{ShapeOverlap::kBox, &turned, btVector3(2, 1, 3)};
    // The distance and normal are compared for hits alone; rows that miss fill them with
    // placeholders.
    struct Case {
        const char* name;
        const ShapeOverlap::Shape* shape;
        btVector3 origin, direction;
        float maxDistance;
        bool hit;
        float distance;
        btVector3 normal;
    };
    const btVector3 none(0, 0, 0);
    // For the ray beside the cap, the cap's centre is at y = 1 (3 / 2 - 0.5). At x = z = 0.3 its
    // surface is sqrt(0.25 - 0.18) = 0.264575 higher, so the distance is 5 - 1.264575 = 3.735425,
    // and the normal is (0.3, 0.264575, 0.3) / 0.5.
    const Case cases[] = {
        {"box face head on", &box, {-5, 0, 0}, {1, 0, 0}, 10, true, 4, {-1, 0, 0}},
        {"box from above", &box, {0.5f, 7, 1}, {0, -1, 0}, 10, true, 5, {0, 1, 0}},
        {"box out of reach", &box, {-5, 0, 0}, {1, 0, 0}, 3.99f, false, 0, none},
        {"box just in reach", &box, {-5, 0, 0}, {1, 0, 0}, 4.01f, true, 4, {-1, 0, 0}},
        {"box passed beside", &box, {-5, 2.1f, 0}, {1, 0, 0}, 10, false, 0, none},
        {"box in a face plane, parallel", &box, {-5, 2, 0}, {1, 0, 0}, 10, true, 4, {-1, 0, 0}},
        {"box pointing away", &box, {-5, 0, 0}, {-1, 0, 0}, 10, false, 0, none},
        {"box from inside", &box, {0, 0, 0}, {1, 0, 0}, 10, false, 0, none},
        {"box from its surface", &box, {-1, 0, 0}, {1, 0, 0}, 10, false, 0, none},
        {"sphere head on", &ball, {0, 0, -4}, {0, 0, 1}, 10, true, 2.5f, {0, 0, -1}},
        {"sphere missed", &ball, {0, 1.6f, -4}, {0, 0, 1}, 10, false, 0, none},
        {"sphere from inside", &ball, {0.5f, 0, 0}, {0, 0, 1}, 10, false, 0, none},
        {"capsule side", &pill, {-3, 0.2f, 0}, {1, 0, 0}, 10, true, 2.5f, {-1, 0, 0}},
        {"capsule cap from above", &pill, {0, 5, 0}, {0, -1, 0}, 10, true, 3.5f, {0, 1, 0}},
        {"capsule along its axis from below",
         &pill,
         {0, -4, 0},
         {0, 1, 0},
         10,
         true,
         2.5f,
         {0, -1, 0}},
        {"capsule beside the cap",
         &pill,
         {0.3f, 5, 0.3f},
         {0, -1, 0},
         10,
         true,
         3.735425f,
         {0.6f, 0.529150f, 0.6f}},
        {"capsule missed past the cap", &pill, {0.6f, 5, 0}, {0, -1, 0}, 10, false, 0, none},
        {"capsule from inside the cap", &pill, {0, 1.2f, 0}, {0, 1, 0}, 10, false, 0, none},
        {"capsule along x", &lying, {0, 0, -3}, {0, 0, 1}, 10, true, 2.5f, {0, 0, -1}},
        {"capsule along x, end on", &lying, {4, 0, 0}, {-1, 0, 0}, 10, true, 2.5f, {1, 0, 0}},
        {"short capsule is a sphere", &stub, {0, 5, 0}, {0, -1, 0}, 10, true, 4.5f, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        btScalar distance = -1;
        btVector3 normal;
        const bool hit = ShapeRaycast::Test(*c.shape, c.origin, c.direction.normalized(),
                                            c.maxDistance, distance, normal);
        ASSERT_EQ(c.hit, hit);
        if (!hit) continue;
        EXPECT_NEAR(c.distance, distance, 1e-4f);
        EXPECT_LT((normal - c.normal).length(), 1e-3f)
            << normal.x() << " " << normal.y() << " " << normal.z();
    }
    // A turned box, against the traced reference.
    const btVector3 origin(-4, 2, 3), dir = btVector3(1, 0.05f, 0.02f).normalized();
    btScalar distance;
    btVector3 normal;
    const Reference ref = Trace(turnedBox, origin, dir, 20);
    ASSERT_TRUE(ref.hit);
    ASSERT_TRUE(ShapeRaycast::Test(turnedBox, origin, dir, 20, distance, normal));
    EXPECT_NEAR(ref.distance, distance, 1e-4);
}

// Random rays from all around at random turned shapes of each kind, against
// the traced reference: same hit or miss (except rays that graze the shape),
// same distance, and a normal that points out of the shape where it was met.
TEST(ShapeRaycast, AgreesWithTracedReferenceOnRandomRays) {
    // The fixed seed repeats the same rays on each run. An added or removed draw changes every
    // shape and ray after it, and with them the counts checked at the end.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1, 1), angle(0, 360), size(0.2f, 3);
    // Rays on which both methods agree, out of 60 * 40 = 2400. Those excused as borderline go into
    // neither count.
    int hits = 0, misses = 0;
    for (int shapeIndex = 0; shapeIndex < 60; ++shapeIndex) {
        // Runs through 1, 2, 3 in turn, 20 shapes for each value; dims is filled in below by
        // comparing with the named kinds.
        const int kind = 1 + shapeIndex % 3;
        const btTransform pose = Pose({unit(random) * 3, unit(random) * 3, unit(random) * 3},
                                      {angle(random), angle(random), angle(random)});
        btVector3 dims;
        if (kind == ShapeOverlap::kBox) dims = btVector3(size(random), size(random), size(random));
        if (kind == ShapeOverlap::kSphere) dims = btVector3(size(random), 0, 0);
        // Some of these are shorter than two radii, which covers the sphere case. Dividing the
        // index by 3 numbers the capsules, so their long axis goes through x, y and z in turn.
        if (kind == ShapeOverlap::kCapsule)
            dims = btVector3(size(random) * 0.5f, size(random) * 2, float(shapeIndex / 3 % 3));
        const ShapeOverlap::Shape shape{kind, &pose, dims};
        for (int i = 0; i < 40; ++i) {
            const btVector3 origin(unit(random) * 10, unit(random) * 10, unit(random) * 10);
            // Aims near the shape's centre but up to 2 off on each axis, so that smaller shapes
            // are often missed.
            const btVector3 target =
                pose.getOrigin() + btVector3(unit(random), unit(random), unit(random)) * 2;
            const btVector3 dir = (target - origin).normalized();
            // Start and target differ by at most 15 on an axis, under 26 in all, so a reach of 30
            // gets to the target; every fourth ray may stop short.
            const float maxDistance = i % 4 == 0 ? 8 : 30;
            const Reference ref = Trace(shape, origin, dir, maxDistance);
            btScalar distance;
            btVector3 normal;
            const bool hit = ShapeRaycast::Test(shape, origin, dir, maxDistance, distance, normal);
            if (hit != ref.hit) {
                // Only a ray that grazes the surface, or meets it right at
                // the end of its reach, may come out either way.
                const bool grazing = Closest(shape, origin, dir, maxDistance) < 2e-3;
                // Excuses a hit that the reference places just past the end; distance is read only
                // after a hit.
                const bool atEnd = hit && std::abs(distance - maxDistance) < 1e-3f;
                EXPECT_TRUE(grazing || atEnd) << "shape " << shapeIndex << " ray " << i;
                continue;
            }
            if (!hit) {
                ++misses;
                continue;
            }
            ++hits;
            // The tolerance grows with the distance, as the rounding of the float points along the
            // ray does.
            EXPECT_NEAR(ref.distance, distance, 1e-3 * std::max(1.0, ref.distance));
            EXPECT_NEAR(1.0f, normal.length(), 1e-4f);
            EXPECT_LT(normal.dot(dir), 1e-4f);
            const btVector3 point = origin + dir * distance;
            // A step of 0.01 along the normal must leave the shape and a step back must enter it,
            // which a flipped normal would fail. The thinnest shape is 0.2 across, so the inward
            // step can't come out on the far side.
            EXPECT_GT(Distance(shape, point + normal * 1e-2f), 0);
            EXPECT_LT(Distance(shape, point - normal * 1e-2f), 1e-4);
        }
    }
    // The rays aim at the shapes: both outcomes are well represented.
    EXPECT_GT(hits, 600);
    EXPECT_GT(misses, 300);
}

}  // namespace
