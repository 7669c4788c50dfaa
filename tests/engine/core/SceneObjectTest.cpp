// Finding components by type: reflected types through their records, base
// types, interfaces, and types that do not declare themselves.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"

using namespace engine;

namespace {

class Shout {
public:
    virtual ~Shout() = default;
    virtual const char* Word() const = 0;
};

class Vehicle : public Behaviour {
    ARVELLE_TYPE(Vehicle, Behaviour)
};

class Truck : public Vehicle, public Shout {
    ARVELLE_TYPE(Truck, Vehicle)
public:
    const char* Word() const override { return "honk"; }
};

// Derives from a reflected type without declaring itself.
class Van : public Truck {};

class Plain : public Behaviour {};

}  // namespace

void Vehicle::Describe(Fields<Vehicle>&) {}
void Truck::Describe(Fields<Truck>&) {}

TEST(SceneObject, GetComponentByTypeBaseAndInterface) {
    RegisterTypes<Vehicle, Truck>();
    Harness h;
    SceneObject& o = SceneObject::Create("Yard");
    auto& vehicle = o.AddComponent<Vehicle>();
    auto& truck = o.AddComponent<Truck>();
    auto& van = o.AddComponent<Van>();
    auto& plain = o.AddComponent<Plain>();

    EXPECT_EQ(o.GetComponent<Vehicle>(), &vehicle);
    EXPECT_EQ(o.GetComponent<Truck>(), &truck);
    EXPECT_EQ(o.GetComponent<Van>(), &van);
    EXPECT_EQ(o.GetComponent<Plain>(), &plain);
    EXPECT_EQ(o.GetComponent<Shout>(), &truck);
    EXPECT_EQ(o.GetComponent<Transform>(), &o.GetTransform());
    EXPECT_EQ(o.GetComponents<Vehicle>(), (std::vector<Vehicle*>{&vehicle, &truck, &van}));
    EXPECT_EQ(o.GetComponents<Truck>(), (std::vector<Truck*>{&truck, &van}));
    EXPECT_EQ(o.GetComponents<Shout>().size(), 2u);
    EXPECT_EQ(o.GetComponents<Behaviour>().size(), 4u);

    // A destroyed component is not found once it has gone, by its own type or a base.
    Destroy(truck);
    h.Step();
    EXPECT_EQ(o.GetComponent<Truck>(), &van);
    EXPECT_EQ(o.GetComponent<Shout>(), &van);
    EXPECT_EQ(o.GetComponents<Vehicle>(), (std::vector<Vehicle*>{&vehicle, &van}));

    // Searches through the tree use the same check.
    SceneObject& child = SceneObject::Create("Shed", &o.GetTransform());
    auto& inner = child.AddComponent<Truck>();
    EXPECT_EQ(child.GetComponentInParent<Vehicle>(), &inner);
    EXPECT_EQ(o.GetComponentsInChildren<Truck>(), (std::vector<Truck*>{&van, &inner}));
    EXPECT_EQ(child.GetComponentInChildren<Plain>(), nullptr);
}
