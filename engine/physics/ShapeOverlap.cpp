#include "engine/physics/ShapeOverlap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {

namespace {

constexpr btScalar kMinExtent = btScalar(1e-4);
constexpr btScalar kUnbounded = std::numeric_limits<btScalar>::infinity();
constexpr unsigned kAllAxes = 7;

// A distance-based answer: the distance changes by at most as much as the
// offset does, and the offset's length by at most the sum of its changes
// along the axes.
void DistanceMargin(btScalar distance, btScalar radius, ShapeOverlap::Margin* margin) {
    if (!margin) return;
    *margin = {{kUnbounded, kUnbounded, kUnbounded}, std::abs(distance - radius), kAllAxes};
}

// Whether a box's axes are the world's: its rotation has no turn at all.
bool Unturned(const btMatrix3x3& r) {
    return r[0][0] == 1 && r[1][1] == 1 && r[2][2] == 1 && r[0][1] == 0 && r[0][2] == 0 &&
           r[1][0] == 0 && r[1][2] == 0 && r[2][0] == 0 && r[2][1] == 0;
}

// A point within `radius` of an unturned box, at `local` from its centre:
// along an axis where the point lies inside the box's slab it stays there
// while that axis changes by less than the room left, and adds nothing to
// the distance; the other axes' changes add at most their sum to it.
void PointBoxTouchMargin(const btVector3& local, const btVector3& h, btScalar radius,
                         ShapeOverlap::Margin* margin) {
    if (!margin) return;
    btScalar outside2 = 0;
    *margin = {};
    for (int i = 0; i < 3; ++i) {
        const btScalar beyond = std::abs(local[i]) - h[i];
        if (beyond < 0) {
            margin->slack[i] = -beyond;
        } else {
            margin->slack[i] = kUnbounded;
            margin->along |= 1u << i;
            outside2 += beyond * beyond;
        }
    }
    margin->reach = radius - std::sqrt(outside2);
}

btScalar PointSegmentDistance2(const btVector3& c, const btVector3& p, const btVector3& q) {
    const btVector3 d = q - p;
    const btScalar len2 = d.length2();
    btScalar t = len2 > 0 ? (c - p).dot(d) / len2 : 0;
    t = std::clamp(t, btScalar(0), btScalar(1));
    return (c - (p + d * t)).length2();
}

// Closest distance between segments p1q1 and p2q2 (squared).
btScalar SegmentSegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                                 const btVector3& q2) {
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    const btScalar eps = btScalar(1e-12);
    btScalar s, t;
    if (a <= eps && e <= eps) return r.length2();
    if (a <= eps) {
        s = 0;
        t = std::clamp(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= eps) {
            t = 0;
            s = std::clamp(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > eps ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

btScalar PointBoxDistance2(const btVector3& local, const btVector3& h) {
    const btVector3 clamped(std::clamp(local.x(), -h.x(), h.x()),
                            std::clamp(local.y(), -h.y(), h.y()),
                            std::clamp(local.z(), -h.z(), h.z()));
    return (local - clamped).length2();
}

// The distance from a point moving along a segment to a box is convex in the
// segment parameter, so a ternary search finds its minimum.
// Only an end of the core found within reach gives a margin: it is where
// the test looks first, so the same end within reach by more than rounding
// is found again. The search's answers and a separation give none.
bool CapsuleBox(const ShapeOverlap::Shape& capsule, const ShapeOverlap::Shape& box,
                ShapeOverlap::Margin* margin) {
    btVector3 p, q;
    ShapeOverlap::Segment(capsule, p, q);
    p = box.pose->invXform(p);
    q = box.pose->invXform(q);
    const btVector3 h = ShapeOverlap::HalfExtents(box);
    const btScalar r = ShapeOverlap::Radius(capsule);
    const btScalar r2 = r * r;
    const btVector3 d = q - p;
    auto at = [&](btScalar t) { return PointBoxDistance2(p + d * t, h); };
    for (const btScalar end : {btScalar(0), btScalar(1)}) {
        const btScalar d2 = at(end);
        if (d2 > r2) continue;
        if (Unturned(box.pose->getBasis()))
            PointBoxTouchMargin(end == 0 ? p : q, h, r, margin);
        else
            DistanceMargin(std::sqrt(d2), r, margin);
        return true;
    }
    btScalar lo = 0, hi = 1;
    for (int i = 0; i < 40; ++i) {
        const btScalar m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        const btScalar f1 = at(m1), f2 = at(m2);
        if (f1 <= r2 || f2 <= r2) return true;
        if (f1 < f2)
            hi = m2;
        else
            lo = m1;
    }
    return at((lo + hi) / 2) <= r2;
}

bool SphereBox(const ShapeOverlap::Shape& sphere, const ShapeOverlap::Shape& box,
               ShapeOverlap::Margin* margin) {
    const btScalar r = ShapeOverlap::Radius(sphere);
    const btVector3 local = box.pose->invXform(sphere.pose->getOrigin());
    const btVector3 h = ShapeOverlap::HalfExtents(box);
    const btScalar d2 = PointBoxDistance2(local, h);
    const bool touching = d2 <= r * r;
    // An unturned box's frame is the world's, so each axis's room is known.
    if (touching && Unturned(box.pose->getBasis()))
        PointBoxTouchMargin(local, h, r, margin);
    else
        DistanceMargin(std::sqrt(d2), r, margin);
    return touching;
}

// Separating-axis test of two oriented boxes.
bool BoxBox(const ShapeOverlap::Shape& a, const ShapeOverlap::Shape& b,
            ShapeOverlap::Margin* margin) {
    const btVector3 ha = ShapeOverlap::HalfExtents(a), hb = ShapeOverlap::HalfExtents(b);
    const btMatrix3x3& ra = a.pose->getBasis();
    const btMatrix3x3& rb = b.pose->getBasis();
    // Most zones and floors are not turned: their boxes overlap where their
    // extents do along each world axis, which is what the axes below give.
    if (Unturned(ra) && Unturned(rb)) {
        const btVector3 d = (b.pose->getOrigin() - a.pose->getOrigin()).absolute();
        const btVector3 reach = ha + hb;
        const bool touching = d.x() <= reach.x() && d.y() <= reach.y() && d.z() <= reach.z();
        if (margin) {
            // Touching holds while every axis keeps its overlap; apart holds
            // while the axis of the widest gap keeps it.
            *margin = {{kUnbounded, kUnbounded, kUnbounded}, kUnbounded, 0};
            if (touching) {
                for (int i = 0; i < 3; ++i) margin->slack[i] = reach[i] - d[i];
            } else {
                const btVector3 gap = d - reach;
                const int widest = gap.maxAxis();
                margin->slack[widest] = gap[widest];
            }
        }
        return touching;
    }
    if (margin) *margin = {};
    // b's axes in a's frame, and the centre offset in a's frame.
    btScalar r[3][3], absR[3][3];
    const btVector3 d = b.pose->getOrigin() - a.pose->getOrigin();
    btScalar t[3];
    const btScalar eps = btScalar(1e-6);
    for (int i = 0; i < 3; ++i) {
        const btVector3 ai = ra.getColumn(i);
        t[i] = ai.dot(d);
        for (int j = 0; j < 3; ++j) {
            r[i][j] = ai.dot(rb.getColumn(j));
            absR[i][j] = std::abs(r[i][j]) + eps;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const btScalar rb_ = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::abs(t[i]) > ha[i] + rb_) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const btScalar ra_ = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        const btScalar tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(tj) > ra_ + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar ra_ = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const btScalar rb_ = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            const btScalar tij = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::abs(tij) > ra_ + rb_) return false;
        }
    }
    return true;
}

}  // namespace

btVector3 ShapeOverlap::HalfExtents(const Shape& s) {
    return btVector3(std::max(s.dims.x() * btScalar(0.5), kMinExtent),
                     std::max(s.dims.y() * btScalar(0.5), kMinExtent),
                     std::max(s.dims.z() * btScalar(0.5), kMinExtent));
}

btScalar ShapeOverlap::Radius(const Shape& s) {
    return std::max(s.dims.x(), kMinExtent);
}

void ShapeOverlap::Segment(const Shape& s, btVector3& p, btVector3& q) {
    const int axis = static_cast<int>(s.dims.z());
    const btScalar half = std::max(s.dims.y() * btScalar(0.5) - Radius(s), btScalar(0));
    const btVector3 dir = s.pose->getBasis().getColumn(axis) * half;
    p = s.pose->getOrigin() - dir;
    q = s.pose->getOrigin() + dir;
}

btVector3 ShapeOverlap::Extent(const Shape& s) {
    if (s.kind == kBox) {
        // Each world axis reaches as far as the box's axes project onto it.
        const btMatrix3x3 abs = s.pose->getBasis().absolute();
        return abs * HalfExtents(s);
    }
    const btScalar r = Radius(s);
    if (s.kind == kCapsule) {
        btVector3 p, q;
        Segment(s, p, q);
        return (q - s.pose->getOrigin()).absolute() + btVector3(r, r, r);
    }
    return btVector3(r, r, r);
}

void ShapeOverlap::Bounds(const Shape& s, btVector3& lo, btVector3& hi) {
    const btVector3& centre = s.pose->getOrigin();
    const btVector3 extent = Extent(s);
    lo = centre - extent;
    hi = centre + extent;
}

bool ShapeOverlap::Test(const Shape& first, const Shape& second, bool& decided, Margin* margin) {
    decided = true;
    const Shape* a = &first;
    const Shape* b = &second;
    if (a->kind > b->kind) std::swap(a, b);  // box < sphere < capsule
    if (a->kind == kBox && b->kind == kBox) return BoxBox(*a, *b, margin);
    if (a->kind == kBox && b->kind == kSphere) return SphereBox(*b, *a, margin);
    if (a->kind == kSphere && b->kind == kSphere) {
        const btScalar r = Radius(*a) + Radius(*b);
        const btScalar d2 = (a->pose->getOrigin() - b->pose->getOrigin()).length2();
        DistanceMargin(std::sqrt(d2), r, margin);
        return d2 <= r * r;
    }
    if (a->kind == kSphere && b->kind == kCapsule) {
        btVector3 p, q;
        Segment(*b, p, q);
        const btScalar r = Radius(*a) + Radius(*b);
        const btScalar d2 = PointSegmentDistance2(a->pose->getOrigin(), p, q);
        DistanceMargin(std::sqrt(d2), r, margin);
        return d2 <= r * r;
    }
    if (margin) *margin = {};
    if (a->kind == kCapsule && b->kind == kCapsule) {
        // No margin: for nearly parallel cores the closest points found are
        // only as good as a difference of nearly equal products.
        btVector3 p1, q1, p2, q2;
        Segment(*a, p1, q1);
        Segment(*b, p2, q2);
        const btScalar r = Radius(*a) + Radius(*b);
        return SegmentSegmentDistance2(p1, q1, p2, q2) <= r * r;
    }
    if (a->kind == kBox && b->kind == kCapsule) return CapsuleBox(*b, *a, margin);
    decided = false;
    return false;
}

}  // namespace engine
