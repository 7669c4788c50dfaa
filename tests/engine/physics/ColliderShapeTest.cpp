// Colliders whose size changes during play (a coin that pulses, an arrow's
// box stretched over its path) have their shape made over in the memory it
// already has: it must read exactly as a shape made new for the size, and
// the simulation must meet it at that size.
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

// The shape calls of the collider types, opened for the test.
struct Sphere : SphereCollider {
    using Collider::ShapeKey;
    using SphereCollider::CreateShape;
    using SphereCollider::MakeShapeKey;
    using SphereCollider::Reshape;
};
struct Box : BoxCollider {
    using BoxCollider::CreateShape;
    using BoxCollider::MakeShapeKey;
    using BoxCollider::Reshape;
    using Collider::ShapeKey;
};

// What the simulation and the trigger tests read from a shape: its kind,
// margin, box under a turned pose, inertia and support points.
std::vector<float> Reading(const btCollisionShape& shape) {
    std::vector<float> r{float(shape.getShapeType()), shape.getMargin()};
    const btTransform turned(btQuaternion(btVector3(1, 2, 3).normalized(), 0.7f),
                             btVector3(4, -5, 6));
    btVector3 lo, hi;
    shape.getAabb(turned, lo, hi);
    btVector3 inertia;
    shape.calculateLocalInertia(2, inertia);
    for (const btVector3& v : {lo, hi, inertia}) r.insert(r.end(), {v.x(), v.y(), v.z()});
    const auto& convex = static_cast<const btConvexShape&>(shape);
    for (const btVector3& d : {btVector3(1, 0, 0), btVector3(-1, 2, 0.5f), btVector3(0, 0, -1)}) {
        const btVector3 with = convex.localGetSupportingVertex(d);
        const btVector3 without = convex.localGetSupportingVertexWithoutMargin(d);
        r.insert(r.end(), {with.x(), with.y(), with.z(), without.x(), without.y(), without.z()});
    }
    return r;
}

TEST(ColliderShape, AShapeMadeOverInPlaceReadsAsANewOneForItsSize) {
    Harness h;
    struct Case {
        const char* name;
        bool sphere;
        Vector3 from, to;  // radius in x, or the box's size
        Vector3 scale;     // the object's lossy scale for the new size
    };
    const Case cases[] = {
        {"sphere grows", true, {0.5f, 0, 0}, {1.25f, 0, 0}, {1, 1, 1}},
        {"sphere pulses under a scale", true, {0.3f, 0, 0}, {0.3f, 0, 0}, {0.6f, 0.6f, 0.6f}},
        {"sphere of no radius", true, {0.5f, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"box becomes thin", false, {1, 1, 1}, {2, 0.02f, 3}, {1, 1, 1}},
        {"thin box becomes large", false, {0.05f, 0.05f, 2}, {4, 4, 4}, {1, -2, 1}},
        {"box of no size", false, {1, 2, 3}, {0, 0, 0}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sphere sphere;
        Box box;
        auto keyOf = [&](const Vector3& dims, const Vector3& scale) {
            if (c.sphere) {
                sphere.radius = dims.x;
                return sphere.MakeShapeKey(scale);
            }
            box.size = dims;
            return box.MakeShapeKey(scale);
        };
        auto make = [&](const Sphere::ShapeKey& key) {
            return c.sphere ? sphere.CreateShape(key) : box.CreateShape(key);
        };
        std::unique_ptr<btCollisionShape> shape = make(keyOf(c.from, Vector3(1)));
        const btCollisionShape* memory = shape.get();
        const Sphere::ShapeKey key = keyOf(c.to, c.scale);
        ASSERT_TRUE(c.sphere ? sphere.Reshape(*shape, key) : box.Reshape(*shape, key));
        EXPECT_EQ(memory, shape.get());
        EXPECT_EQ(Reading(*make(key)), Reading(*shape));
    }
}

TEST(ColliderShape, AShapeOfAnotherKindIsNotMadeOver) {
    Harness h;
    Sphere sphere;
    Box box;
    const auto sphereShape = sphere.CreateShape(sphere.MakeShapeKey(Vector3(1)));
    const auto boxShape = box.CreateShape(box.MakeShapeKey(Vector3(1)));
    EXPECT_FALSE(box.Reshape(*sphereShape, box.MakeShapeKey(Vector3(2))));
    EXPECT_FALSE(sphere.Reshape(*boxShape, sphere.MakeShapeKey(Vector3(2))));
}

// A body resting on a slab, then the slab or the body changes size: the body
// settles at the new size, whether the shape belongs to a collider of no body
// (the slab) or to the body itself.
TEST(ColliderShape, TheSimulationMeetsAShapeAtItsNewSize) {
    struct Case {
        const char* name;
        const char* slab;  // a static box whose top face is at y = 0
        const char* body;  // dropped onto it at x = z = 0
        float restingBefore;
        std::function<void(SceneObject& slab, SceneObject& body)> change;
        float restingAfter;  // the body's height once settled again
    };
    const Case cases[] = {
        {"the slab grows taller", R"({"type": "BoxCollider", "size": [6, 1, 6]})",
         R"({"type": "SphereCollider", "radius": 0.25})", 0.25f,
         [](SceneObject& slab, SceneObject&) { slab.GetComponent<BoxCollider>()->size.y = 2; },
         0.75f},
        {"the slab's object is scaled down", R"({"type": "BoxCollider", "size": [6, 1, 6]})",
         R"({"type": "SphereCollider", "radius": 0.25})", 0.25f,
         [](SceneObject& slab, SceneObject&) {
             slab.GetTransform().SetLocalScale(Vector3(1, 0.5f, 1));
         },
         0.0f},
        {"the body's box grows", R"({"type": "BoxCollider", "size": [6, 1, 6]})",
         R"({"type": "BoxCollider", "size": [0.5, 0.5, 0.5]})", 0.25f,
         [](SceneObject&, SceneObject& body) { body.GetComponent<BoxCollider>()->size.y = 1.5f; },
         0.75f},
        {"the body's sphere shrinks with its scale",
         R"({"type": "BoxCollider", "size": [6, 1, 6]})",
         R"({"type": "SphereCollider", "radius": 0.5})", 0.5f,
         [](SceneObject&, SceneObject& body) { body.GetTransform().SetLocalScale(Vector3(0.4f)); },
         0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        auto& slab = h.Instantiate(
            R"({"name": "Slab", "transform": {"position": [0, -0.5, 0]}, "components": [)" +
            std::string(c.slab) + "]}");
        auto& body = h.Instantiate(
            R"({"name": "Body", "transform": {"position": [0, 1.5, 0]}, "components": [)" +
            std::string(c.body) + R"(, {"type": "Rigidbody"}]})");
        h.StepSeconds(2);
        EXPECT_NEAR(c.restingBefore, body.GetTransform().Position().y, 0.03f);
        c.change(slab, body);
        body.GetComponent<Rigidbody>()->WakeUp();
        h.StepSeconds(2);
        EXPECT_NEAR(c.restingAfter, body.GetTransform().Position().y, 0.03f);
    }
}

}  // namespace
