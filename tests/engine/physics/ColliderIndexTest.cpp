// A collider's move as the collider index takes it: a box that stays inside
// its fat box keeps both; one that leaves it gets a new fat box; one that
// lands beyond the reach around its fat box has jumped and waits outside the
// tree. Each case lands on, or one float past, one of those bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/harness/Harness.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ColliderIndex.h"

using namespace engine;

namespace {

using Box = ColliderIndex::Box;

bool SameBox(const Box& a, const Box& b) {
    return a.lo == b.lo && a.hi == b.hi;
}

float Below(float x) {
    return std::nextafter(x, -std::numeric_limits<float>::infinity());
}

}  // namespace

TEST(ColliderIndex, MoveKeepsRenewsOrJumpsAtTheBoundsOfTheFatBox) {
    struct Case {
        const char* name;
        // The new box, made from the fat box the collider has.
        Box (*make)(const Box& fat);
        bool renewed;
        bool jumped;
    };
    const std::vector<Case> cases = {
        {"exactly the fat box", [](const Box& fat) { return fat; }, false, false},
        {"a float past its lower x bound",
         [](const Box& fat) {
             Box b = fat;
             b.lo.x = Below(fat.lo.x);
             return b;
         },
         true, false},
        {"a float past its upper z bound",
         [](const Box& fat) {
             Box b = fat;
             b.hi.z = std::nextafter(fat.hi.z, std::numeric_limits<float>::infinity());
             return b;
         },
         true, false},
        {"just touching the reach around it",
         [](const Box& fat) {
             Box b = fat;
             b.hi.x = fat.lo.x - ColliderIndex::kJump;
             b.lo.x = b.hi.x - 0.5f;
             return b;
         },
         true, false},
        {"a float beyond that reach",
         [](const Box& fat) {
             Box b = fat;
             b.hi.x = Below(fat.lo.x - ColliderIndex::kJump);
             b.lo.x = b.hi.x - 0.5f;
             return b;
         },
         true, true},
        // Its bounds lie inside the fat box, but upside down it reaches no
        // farther than its upper bound, which is far beyond the reach.
        {"upside down, its upper bound beyond the reach",
         [](const Box& fat) {
             Box b = fat;
             b.lo.x = fat.lo.x + 0.5f;
             b.hi.x = fat.lo.x - 3 * ColliderIndex::kJump;
             return b;
         },
         true, true},
    };
    // Each case through each form of the move: with the box as bounds, and
    // where there is SSE with the centre and bounds as lanes.
    std::vector<bool> lanes = {false};
#if defined(__SSE2__)
    lanes.push_back(true);
#endif
    for (const Case& tc : cases)
        for (const bool inLanes : lanes) {
            SCOPED_TRACE(tc.name);
            SCOPED_TRACE(inLanes ? "in lanes" : "as bounds");
            Harness h;
            auto& object = SceneObject::Create("Zone");
            object.SetActive(false);  // kept out of the physics world's own index
            auto& c = object.AddComponent<BoxCollider>();
            ColliderIndex index;
            index.Insert(c, true);
            const Box start{Vector3(-1), Vector3(1)};
            index.Place(c, btTransform::getIdentity(), btVector3(1, 1, 1), 0, start);
            index.Update();
            index.EndStep();
            ASSERT_EQ(1u, index.TreeColliderCount());
            const Box fat = index.FatBoxOf(0);
            ASSERT_LT(fat.lo.x, start.lo.x);
            ASSERT_GT(fat.hi.z, start.hi.z);

            const Box box = tc.make(fat);
            const btVector3 origin(0.5f, 0.25f, -0.5f);
            uint32_t slot = 0;
            if (!inLanes) {
                slot = index.Move(0, c, origin, box);
            } else {
#if defined(__SSE2__)
                slot = index.Move(0, c, _mm_setr_ps(origin.x(), origin.y(), origin.z(), 0),
                                  _mm_setr_ps(box.lo.x, box.lo.y, box.lo.z, 0),
                                  _mm_setr_ps(box.hi.x, box.hi.y, box.hi.z, 0));
#endif
            }

            EXPECT_EQ(tc.jumped ? 1u : 0u, slot);
            EXPECT_EQ(tc.jumped ? 1u : 0u, index.WaitingColliderCount());
            EXPECT_EQ(tc.jumped ? 0u : 1u, index.TreeColliderCount());
            EXPECT_EQ(&c, index[slot].collider);
            EXPECT_EQ(origin, index[slot].pose.getOrigin());
            EXPECT_TRUE(SameBox(box, index.BoxOf(slot)));
            EXPECT_TRUE(index.Moved(slot));
            const std::vector<uint32_t> renewed = index.Renewed();
            EXPECT_EQ(tc.renewed, renewed == std::vector<uint32_t>{slot});
            EXPECT_EQ(tc.renewed, !SameBox(fat, index.FatBoxOf(slot)));
            if (tc.renewed && !tc.jumped) {
                const Box now = index.FatBoxOf(slot);
                EXPECT_LE(now.lo.x, box.lo.x);
                EXPECT_LE(box.hi.z, now.hi.z);
            }
            index.Clear();
        }
}

// Colliders that jumped wait outside the tree, tried on their own by every
// look-up, until eight wait; then they are added to the tree. Either way a
// look-up around one finds the box it landed beside, and one around that box
// finds it.
TEST(ColliderIndex, JumpedCollidersJoinTheTreeOnceEightWait) {
    struct Case {
        int jumps;
        size_t waiting;  // after the update that follows
    };
    for (const Case tc : {Case{1, 1}, Case{7, 7}, Case{8, 0}, Case{12, 0}}) {
        SCOPED_TRACE(tc.jumps);
        Harness h;
        ColliderIndex index;
        auto add = [&](const char* name, const Vector3& at) -> Collider& {
            auto& object = SceneObject::Create(name);
            object.SetActive(false);  // kept out of the physics world's own index
            Collider& c = object.AddComponent<BoxCollider>();
            index.Insert(c, true);
            index.Place(c, btTransform::getIdentity(), btVector3(1, 1, 1), 0,
                        {at - Vector3(0.5f), at + Vector3(0.5f)});
            return c;
        };
        auto slotOf = [&](const Collider& c) {
            for (uint32_t s = 0; s < index.SlotCount(); ++s)
                if (index[s].collider == &c) return s;
            ADD_FAILURE() << "not in the index";
            return 0u;
        };
        // A row of boxes 3 m apart, and 50 m aside a row of partners, built
        // into the tree (so many that a few waiting make no rebuild).
        std::vector<Collider*> row, partners;
        for (int i = 0; i < 200; ++i)
            row.push_back(&add("Row", {3.0f * static_cast<float>(i), 0, 0}));
        for (int i = 0; i < 12; ++i)
            partners.push_back(&add("Partner", {3.0f * static_cast<float>(i) + 0.75f, 0, 50}));
        index.Update();
        index.EndStep();
        ASSERT_EQ(212u, index.TreeColliderCount());

        // The first few of the row jump beside their partners.
        for (int i = 0; i < tc.jumps; ++i) {
            const Vector3 at(3.0f * static_cast<float>(i), 0, 50);
            index.Place(*row[static_cast<size_t>(i)], btTransform::getIdentity(),
                        btVector3(1, 1, 1), 0, {at - Vector3(0.5f), at + Vector3(0.5f)});
        }
        index.Update();
        EXPECT_EQ(tc.waiting, index.WaitingColliderCount());
        EXPECT_EQ(212u - tc.waiting, index.TreeColliderCount());
        for (int i = 0; i < tc.jumps; ++i) {
            SCOPED_TRACE(i);
            const Collider& jumper = *row[static_cast<size_t>(i)];
            const Collider& partner = *partners[static_cast<size_t>(i)];
            std::vector<const Collider*> found;
            index.FatNeighbours(slotOf(jumper),
                                [&](uint32_t j) { found.push_back(index[j].collider); });
            EXPECT_EQ(std::vector<const Collider*>{&partner}, found);
            found.clear();
            index.FatNeighbours(slotOf(partner),
                                [&](uint32_t j) { found.push_back(index[j].collider); });
            EXPECT_EQ(std::vector<const Collider*>{&jumper}, found);
        }
        index.EndStep();
        index.Clear();
    }
}
