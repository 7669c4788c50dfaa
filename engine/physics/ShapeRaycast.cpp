#include "engine/physics/ShapeRaycast.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {

namespace {

// The nearer crossing of a ray with a sphere, for a ray that starts outside
// it. The root is taken in the form that does not cancel.
bool RaySphere(const btVector3& centre, btScalar r, const btVector3& origin,
               const btVector3& direction, btScalar& t) {
    const btVector3 oc = origin - centre;
    const btScalar b = oc.dot(direction);
    const btScalar c = oc.length2() - r * r;
    if (c <= 0 || b >= 0) return false;  // inside, or outside and heading away
    const btScalar disc = b * b - c;
    if (disc < 0) return false;
    t = c / (-b + std::sqrt(disc));
    return true;
}

bool RayBox(const ShapeOverlap::Shape& box, const btVector3& origin, const btVector3& direction,
            btScalar maxDistance, btScalar& distance, btVector3& normal) {
    const btTransform& pose = *box.pose;
    const btVector3 h = ShapeOverlap::HalfExtents(box);
    const btVector3 o = pose.invXform(origin);
    const btVector3 d = direction * pose.getBasis();  // into the box's frame
    btScalar tNear = -std::numeric_limits<btScalar>::infinity();
    btScalar tFar = std::numeric_limits<btScalar>::infinity();
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < btScalar(1e-12)) {
            // Parallel to this pair of faces: between them or never in.
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        const btScalar inv = 1 / d[i];
        btScalar t1 = (-h[i] - o[i]) * inv, t2 = (h[i] - o[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
        }
        if (t2 < tFar) tFar = t2;
    }
    // tNear <= 0 <= tFar: the ray starts inside or on the surface.
    if (axis < 0 || tNear > tFar || !(tNear > 0) || tNear > maxDistance) return false;
    distance = tNear;
    normal = pose.getBasis().getColumn(axis) * (d[axis] > 0 ? btScalar(-1) : btScalar(1));
    return true;
}

bool RaySphereShape(const ShapeOverlap::Shape& sphere, const btVector3& origin,
                    const btVector3& direction, btScalar maxDistance, btScalar& distance,
                    btVector3& normal) {
    const btVector3& centre = sphere.pose->getOrigin();
    btScalar t;
    if (!RaySphere(centre, ShapeOverlap::Radius(sphere), origin, direction, t) || t > maxDistance)
        return false;
    distance = t;
    normal = (origin + direction * t - centre).normalized();
    return true;
}

// A capsule is the union of its two cap spheres and the cylinder between
// them; from outside, the ray enters it where it enters the first of these.
bool RayCapsule(const ShapeOverlap::Shape& capsule, const btVector3& origin,
                const btVector3& direction, btScalar maxDistance, btScalar& distance,
                btVector3& normal) {
    btVector3 p, q;
    ShapeOverlap::Segment(capsule, p, q);
    const btScalar r = ShapeOverlap::Radius(capsule);
    const btVector3 ba = q - p;
    const btVector3 oa = origin - p;
    const btScalar baba = ba.length2();
    // Inside or on the surface: the core segment is within the radius.
    const btScalar along = baba > 0 ? std::clamp(oa.dot(ba) / baba, btScalar(0), btScalar(1)) : 0;
    if ((oa - ba * along).length2() <= r * r) return false;

    btScalar best = std::numeric_limits<btScalar>::infinity();
    btScalar t;
    if (RaySphere(p, r, origin, direction, t) && t < best) {
        best = t;
        normal = origin + direction * t - p;
    }
    if (baba > 0 && RaySphere(q, r, origin, direction, t) && t < best) {
        best = t;
        normal = origin + direction * t - q;
    }
    if (baba > 0) {
        // Side of the infinite cylinder, as a*t^2 + 2*b*t + c = 0 scaled by
        // baba; only a crossing between the cap centres is on the capsule.
        const btScalar bard = ba.dot(direction);
        const btScalar baoa = ba.dot(oa);
        const btScalar a = baba - bard * bard;
        const btScalar b = baba * direction.dot(oa) - baoa * bard;
        const btScalar c = baba * oa.length2() - baoa * baoa - r * r * baba;
        const btScalar disc = b * b - a * c;
        if (a > baba * btScalar(1e-9) && c > 0 && b < 0 && disc >= 0) {
            t = c / (-b + std::sqrt(disc));
            const btScalar y = baoa + t * bard;
            if (y > 0 && y < baba && t < best) {
                best = t;
                normal = oa + direction * t - ba * (y / baba);
            }
        }
    }
    if (!(best <= maxDistance)) return false;
    distance = best;
    normal.normalize();
    return true;
}

}  // namespace

bool ShapeRaycast::Test(const ShapeOverlap::Shape& shape, const btVector3& origin,
                        const btVector3& direction, btScalar maxDistance, btScalar& distance,
                        btVector3& normal) {
    switch (shape.kind) {
        case ShapeOverlap::kBox:
            return RayBox(shape, origin, direction, maxDistance, distance, normal);
        case ShapeOverlap::kSphere:
            return RaySphereShape(shape, origin, direction, maxDistance, distance, normal);
        case ShapeOverlap::kCapsule:
            return RayCapsule(shape, origin, direction, maxDistance, distance, normal);
        default:
            return false;
    }
}

}  // namespace engine
