#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <utility>

#include "engine/physics/ColliderTree.h"

using engine::ColliderTree;
using engine::Vector3;
using Box = ColliderTree::Box;
using PairSet = std::set<std::pair<uint32_t, uint32_t>>;

namespace {

Box Around(Vector3 centre, Vector3 half) {
    return {centre - half, centre + half};
}

PairSet TreePairs(ColliderTree& tree) {
    PairSet pairs;
    tree.Pairs([&](uint32_t a, uint32_t b) {
        EXPECT_NE(a, b);
        EXPECT_TRUE(pairs.insert({std::min(a, b), std::max(a, b)}).second) << "reported twice";
    });
    return pairs;
}

PairSet BrutePairs(const std::vector<Box>& boxes, const std::vector<bool>& removed) {
    PairSet pairs;
    for (uint32_t a = 0; a < boxes.size(); ++a)
        for (uint32_t b = a + 1; b < boxes.size(); ++b)
            if (!removed[a] && !removed[b] && ColliderTree::Overlaps(boxes[a], boxes[b]))
                pairs.insert({a, b});
    return pairs;
}

// A mixed level: a floor far larger than anything else, a row of walls,
// small items scattered over it and a clump of identical boxes.
std::vector<Box> Level(std::mt19937& random) {
    std::uniform_real_distribution<float> across(-50, 50), up(0, 6), small(0.05f, 1.5f);
    std::vector<Box> boxes;
    boxes.push_back(Around({0, -0.5f, 0}, {60, 0.5f, 60}));
    for (int i = 0; i < 8; ++i) boxes.push_back(Around({i * 12.0f - 42, 3, 20}, {5, 3, 0.25f}));
    for (int i = 0; i < 500; ++i)
        boxes.push_back(Around({across(random), up(random), across(random)},
                               {small(random), small(random), small(random)}));
    for (int i = 0; i < 20; ++i) boxes.push_back(Around({7, 1, 7}, {0.5f, 0.5f, 0.5f}));
    boxes.push_back(Around({-3, 2, -3}, {0, 0, 0}));  // a point
    return boxes;
}

TEST(ColliderTree, PairsAndBoxQueriesMatchEveryBoxAgainstEveryBox) {
    std::mt19937 random(5);
    std::vector<Box> boxes = Level(random);
    std::vector<bool> removed(boxes.size(), false);
    ColliderTree tree;
    tree.Build(boxes.data(), static_cast<uint32_t>(boxes.size()));
    EXPECT_EQ(BrutePairs(boxes, removed), TreePairs(tree));

    std::uniform_real_distribution<float> step(-0.3f, 0.3f), across(-50, 50);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        // Everything drifts, a few jump across the level, some leave.
        for (size_t i = 1; i < boxes.size(); ++i) {
            Vector3 shift(step(random), step(random), step(random));
            if (i % 50 == static_cast<size_t>(round))
                shift = Vector3(across(random), 0, across(random));
            boxes[i].lo += shift;
            boxes[i].hi += shift;
        }
        for (size_t i = 3 + static_cast<size_t>(round); i < boxes.size(); i += 97) {
            removed[i] = true;
            boxes[i] = ColliderTree::EmptyBox();
            tree.Remove(static_cast<uint32_t>(i));
        }
        tree.Refit(boxes.data());
        EXPECT_EQ(BrutePairs(boxes, removed), TreePairs(tree));
        for (int q = 0; q < 50; ++q) {
            const Box query = Around({across(random), 2, across(random)}, {3, 2, 3});
            std::set<uint32_t> expected, found;
            for (uint32_t i = 0; i < boxes.size(); ++i)
                if (!removed[i] && ColliderTree::Overlaps(query, boxes[i])) expected.insert(i);
            tree.Overlapping(query, [&](uint32_t item) { found.insert(item); });
            EXPECT_EQ(expected, found);
        }
    }
    // Removed between refits: gone from the queries at once.
    tree.Remove(0);
    tree.Overlapping(Around({0, -0.5f, 0}, {1, 1, 1}), [&](uint32_t item) { EXPECT_NE(0u, item); });
}

// Boxes kept inside larger records, and refits of only the items that
// moved: queries match every box against every box, and the inner nodes'
// summed area matches a refit of all items.
TEST(ColliderTree, StridedBoxesAndRefitsOfMovedItemsOnly) {
    struct Record {
        uint64_t tag;
        Box box;
        float other[5];
    };
    std::mt19937 random(11);
    std::vector<Box> boxes = Level(random);
    std::vector<Record> records(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) records[i] = {i, boxes[i], {}};
    const std::vector<bool> removed(boxes.size(), false);
    ColliderTree tree, full;
    tree.Build(&records[0].box, static_cast<uint32_t>(records.size()), sizeof(Record));
    full.Build(boxes.data(), static_cast<uint32_t>(boxes.size()));
    EXPECT_EQ(BrutePairs(boxes, removed), TreePairs(tree));

    std::uniform_real_distribution<float> step(-0.5f, 0.5f), across(-50, 50);
    // Rounds in which a few items move, many move, one jumps, and an item is
    // listed twice.
    for (const int every : {37, 3, 500, 1}) {
        SCOPED_TRACE(every);
        std::vector<uint32_t> moved;
        for (uint32_t i = 1; i < boxes.size(); i += static_cast<uint32_t>(every)) {
            Vector3 shift(step(random), step(random), step(random));
            if (every == 500) shift = Vector3(across(random), 0, across(random));
            boxes[i].lo += shift;
            boxes[i].hi += shift;
            records[i].box = boxes[i];
            moved.push_back(i);
        }
        if (!moved.empty()) moved.push_back(moved.front());
        const float area =
            tree.RefitItems(&records[0].box, sizeof(Record), moved.data(), moved.size());
        EXPECT_EQ(BrutePairs(boxes, removed), TreePairs(tree));
        EXPECT_NEAR(full.Refit(boxes.data()), area, 1e-3f * area);
    }
}

// Boxes that meet exactly at a face, an edge or a corner count as
// overlapping; one float step apart they do not. A grid of unit cubes whose
// faces touch, queried on every axis and at zero of either sign, gives the
// same answers as the test of one box against another.
TEST(ColliderTree, BoxQueriesCountTouchingBoxesAndNothingOneStepAway) {
    std::vector<Box> boxes;
    for (int x = -2; x < 2; ++x)
        for (int y = -2; y < 2; ++y)
            for (int z = -2; z < 2; ++z)
                boxes.push_back({Vector3(x, y, z), Vector3(x + 1, y + 1, z + 1)});
    boxes.push_back({Vector3(-0.0f), Vector3(0.0f)});  // a point at zero
    ColliderTree tree;
    tree.Build(boxes.data(), static_cast<uint32_t>(boxes.size()));
    const float up = std::nextafter(1.0f, 2.0f), down = std::nextafter(1.0f, 0.0f);
    const float tiny = std::nextafter(0.0f, 1.0f);
    struct Case {
        const char* what;
        Box query;
        size_t found;  // how many boxes it meets
    };
    const Case cases[] = {
        {"face at x = 1", {Vector3(1, 0.25f, 0.25f), Vector3(1.5f, 0.75f, 0.75f)}, 2},
        {"one step past x = 1", {Vector3(up, 0.25f, 0.25f), Vector3(1.5f, 0.75f, 0.75f)}, 1},
        {"one step short of y = -1",
         {Vector3(0.25f, -1.5f, 0.25f), Vector3(0.75f, std::nextafter(-1.0f, -2.0f), 0.75f)},
         1},
        {"face at z = 2, the grid's edge", {Vector3(0.25f, 0.25f, 2), Vector3(0.75f, 0.75f, 3)}, 1},
        {"one step beyond the grid",
         {Vector3(0.25f, 0.25f, std::nextafter(2.0f, 3.0f)), Vector3(1, 1, 3)},
         0},
        {"edge at x = y = 1", {Vector3(1, 1, 0.25f), Vector3(1.5f, 1.5f, 0.75f)}, 4},
        {"corner at 1, 1, 1", {Vector3(1), Vector3(1.5f)}, 8},
        {"corner just inside", {Vector3(down), Vector3(1.5f)}, 8},
        {"a point at -0 meets the eight cubes around zero and the point",
         {Vector3(-0.0f), Vector3(-0.0f)},
         9},
        {"a point one step above zero", {Vector3(tiny), Vector3(tiny)}, 1},
        {"empty", ColliderTree::EmptyBox(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<uint32_t> expected, found;
        for (uint32_t i = 0; i < boxes.size(); ++i)
            if (ColliderTree::Overlaps(c.query, boxes[i])) expected.insert(i);
        tree.Overlapping(c.query, [&](uint32_t item) {
            EXPECT_TRUE(found.insert(item).second) << "reported twice";
        });
        EXPECT_EQ(expected, found);
        EXPECT_EQ(c.found, found.size());
    }
}

// Box queries after refits of single items, in trees from one leaf to many
// levels: an item that moved (or jumped across the level) is found where it
// is now and no longer where it was.
TEST(ColliderTree, BoxQueriesFollowRefitsOfSingleItems) {
    std::uniform_real_distribution<float> across(-50, 50), up(0, 6), small(0.05f, 1.5f),
        step(-0.5f, 0.5f);
    for (const uint32_t count : {1u, 2u, 3u, 5u, 9u, 40u, 600u}) {
        SCOPED_TRACE(count);
        std::mt19937 random(count);
        std::vector<Box> boxes;
        for (uint32_t i = 0; i < count; ++i)
            boxes.push_back(Around({across(random), up(random), across(random)},
                                   {small(random), small(random), small(random)}));
        ColliderTree tree;
        tree.Build(boxes.data(), count);
        for (int round = 0; round < 4; ++round) {
            std::vector<uint32_t> moved;
            for (uint32_t i = static_cast<uint32_t>(round) % 2; i < count; i += 3) {
                const Vector3 shift = i % 4 == 0 ? Vector3(across(random), 0, across(random))
                                                 : Vector3(step(random), step(random), 0);
                boxes[i].lo += shift;
                boxes[i].hi += shift;
                moved.push_back(i);
            }
            tree.RefitItems(boxes.data(), sizeof(Box), moved.data(), moved.size());
            std::vector<Box> queries(boxes.begin(), boxes.end());
            for (int q = 0; q < 40; ++q)
                queries.push_back(Around({across(random), 2, across(random)}, {4, 3, 4}));
            for (const Box& query : queries) {
                std::set<uint32_t> expected, found;
                for (uint32_t i = 0; i < count; ++i)
                    if (ColliderTree::Overlaps(query, boxes[i])) expected.insert(i);
                tree.Overlapping(query, [&](uint32_t item) { found.insert(item); });
                ASSERT_EQ(expected, found) << "round " << round;
            }
        }
    }
}

// Items added one at a time to trees of every size (none, one leaf, a few
// levels, many), where they land inside the tree, beside it, far outside
// it, on one spot, or with an empty box, between refits of single items,
// removals (every other round) and full refits: pairs, box queries and the
// nearest box along a ray match trying every box, and the area a refit of
// single items reports matches a full refit's.
TEST(ColliderTree, InsertedItemsAreFoundLikeBuiltOnes) {
    std::uniform_real_distribution<float> across(-50, 50), up(0, 6), small(0.05f, 1.5f),
        step(-0.5f, 0.5f), unit(-1, 1);
    struct Case {
        const char* name;
        uint32_t built;  // items in the first build
        std::function<Box(std::mt19937&, int)> added;
    };
    auto scattered = [&](std::mt19937& random, int) {
        return Around({across(random), up(random), across(random)},
                      {small(random), small(random), small(random)});
    };
    const Case cases[] = {
        {"scattered into an empty tree", 0, scattered},
        {"scattered beside one leaf", 1, scattered},
        {"scattered into a few levels", 9, scattered},
        {"scattered into many", 600, scattered},
        {"high above the level", 200,
         [&](std::mt19937& random, int) {
             return Around({across(random), 40 + up(random), across(random)}, Vector3(0.3f));
         }},
        {"far outside on every side", 200,
         [&](std::mt19937& random, int i) {
             const float far = 500.0f * static_cast<float>(i % 2 ? 1 : -1);
             return Around({far * static_cast<float>(i % 3), across(random), far}, Vector3(1));
         }},
        {"all on one spot", 200,
         [](std::mt19937&, int) {
             return Around({3, 1, 3}, Vector3(0.5f));
         }},
        {"some empty", 40,
         [&](std::mt19937& random, int i) {
             return i % 3 == 0 ? ColliderTree::EmptyBox() : scattered(random, i);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(c.built + 3);
        std::vector<Box> boxes;
        for (uint32_t i = 0; i < c.built; ++i) boxes.push_back(scattered(random, 0));
        std::vector<bool> removed(boxes.size(), false);
        ColliderTree tree, full;
        tree.Reserve(c.built + 200);
        tree.Build(boxes.data(), c.built);
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(round);
            const uint32_t room = tree.InsertRoom();
            for (int k = 0; k < 30; ++k) {
                const Box box = c.added(random, round * 30 + k);
                ASSERT_TRUE(tree.Insert(box));
                boxes.push_back(box);
                removed.push_back(box.lo.x > box.hi.x);
            }
            EXPECT_EQ(boxes.size(), tree.ItemCount());
            // What was reserved is used without allocating.
            EXPECT_EQ(room - 30, tree.InsertRoom());
            std::vector<uint32_t> moved;
            const auto count = static_cast<uint32_t>(boxes.size());
            for (uint32_t i = static_cast<uint32_t>(round) % 3; i < count; i += 4) {
                if (removed[i]) continue;
                if (i % 7 == 0 && round % 2 == 1) {
                    removed[i] = true;
                    boxes[i] = ColliderTree::EmptyBox();
                    tree.Remove(i);
                    continue;
                }
                const Vector3 shift = i % 5 == 0 ? Vector3(across(random), 0, across(random))
                                                 : Vector3(step(random), step(random), 0);
                boxes[i].lo += shift;
                boxes[i].hi += shift;
                moved.push_back(i);
            }
            const float area =
                tree.RefitItems(boxes.data(), sizeof(Box), moved.data(), moved.size());
            EXPECT_EQ(BrutePairs(boxes, removed), TreePairs(tree));
            std::vector<Box> queries;
            for (uint32_t i = 0; i < count; i += 3) queries.push_back(boxes[i]);
            for (int q = 0; q < 40; ++q)
                queries.push_back(Around({across(random), 2, across(random)}, {4, 3, 4}));
            for (const Box& query : queries) {
                std::set<uint32_t> expected, found;
                for (uint32_t i = 0; i < count; ++i)
                    if (!removed[i] && ColliderTree::Overlaps(query, boxes[i])) expected.insert(i);
                tree.Overlapping(query, [&](uint32_t item) {
                    EXPECT_TRUE(found.insert(item).second) << "reported twice";
                });
                ASSERT_EQ(expected, found);
            }
            for (int r = 0; r < 40; ++r) {
                const Vector3 origin(across(random), 1 + unit(random), across(random));
                const Vector3 dir =
                    glm::normalize(Vector3(unit(random), 0.2f * unit(random), unit(random)));
                const Vector3 inv = 1.0f / dir;
                float best = 80, entry;
                for (uint32_t i = 0; i < count; ++i)
                    if (ColliderTree::RayEntry(boxes[i], origin, inv, best, entry)) best = entry;
                float found = 80;
                tree.Raycast(origin, inv, 80, [&](uint32_t i, float limit) {
                    if (ColliderTree::RayEntry(boxes[i], origin, inv, limit, entry))
                        found = std::min(found, entry);
                    return found;
                });
                EXPECT_EQ(best, found) << "ray " << r;
            }
            // A full refit walks the inserted nodes too.
            EXPECT_NEAR(tree.Refit(boxes.data()), area, 1e-3f * std::max(area, 1.0f));
            EXPECT_LT(tree.Depth(), 80);
        }
    }
}

TEST(ColliderTree, RayFindsTheNearestBoxFirst) {
    std::mt19937 random(9);
    const std::vector<Box> boxes = Level(random);
    ColliderTree tree;
    tree.Build(boxes.data(), static_cast<uint32_t>(boxes.size()));
    std::uniform_real_distribution<float> across(-50, 50), unit(-1, 1);
    int hits = 0;
    for (int r = 0; r < 400; ++r) {
        const Vector3 origin(across(random), 1 + unit(random), across(random));
        Vector3 dir(unit(random), 0.2f * unit(random), unit(random));
        if (r % 10 == 0) dir = Vector3(0, 0, 1);   // zero components
        if (r % 10 == 1) dir = Vector3(0, -1, 0);  // straight into the floor
        dir = glm::normalize(dir);
        const Vector3 inv = 1.0f / dir;
        const float maxT = r % 3 == 0 ? 5.0f : 80.0f;
        // Nearest box entry by trying every box (a ray starting inside a box
        // enters it at 0).
        float best = maxT;
        int expected = -1;
        for (uint32_t i = 0; i < boxes.size(); ++i) {
            float entry;
            if (ColliderTree::RayEntry(boxes[i], origin, inv, best, entry) &&
                (expected < 0 || entry < best)) {
                best = entry;
                expected = static_cast<int>(i);
            }
        }
        // The tree, with a visitor that accepts each box it is offered.
        float found = maxT;
        int item = -1;
        tree.Raycast(origin, inv, maxT, [&](uint32_t i, float limit) {
            float entry;
            EXPECT_TRUE(ColliderTree::RayEntry(boxes[i], origin, inv, limit, entry));
            if (item < 0 || entry < found) {
                found = entry;
                item = static_cast<int>(i);
            }
            return found;
        });
        ASSERT_EQ(expected >= 0, item >= 0) << r;
        if (item < 0) continue;
        ++hits;
        EXPECT_FLOAT_EQ(best, found) << r;
    }
    EXPECT_GT(hits, 200);
}

// Rays along the axes through a grid of unit cubes, starting on cube faces,
// edges and corners (so that a ray lies in face planes, where a zero
// direction meets an infinite inverse) and inside cubes: the nearest entry
// the tree offers is the one trying every box gives.
TEST(ColliderTree, RaysAlongFacesOfAGridMatchTryingEveryBox) {
    std::vector<Box> boxes;
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y)
            for (int z = 0; z < 6; ++z)
                if ((x + y + z) % 3 != 0)
                    boxes.push_back(
                        {Vector3(x, y, z) * 2.0f, Vector3(x, y, z) * 2.0f + Vector3(1)});
    ColliderTree tree;
    tree.Build(boxes.data(), static_cast<uint32_t>(boxes.size()));
    const Vector3 directions[] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    int rays = 0, hits = 0;
    for (const float a : {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f, 3.0f, 4.5f})
        for (const float b : {0.0f, 1.0f, 2.0f, 2.5f, 7.0f})
            for (const Vector3& dir : directions) {
                // The ray starts off the grid along its own axis.
                const int axis = dir.x != 0 ? 0 : dir.y != 0 ? 1 : 2;
                Vector3 origin;
                origin[axis] = dir[axis] > 0 ? -3.0f : 14.0f;
                origin[(axis + 1) % 3] = a;
                origin[(axis + 2) % 3] = b;
                for (const float start : {0.0f, 6.0f}) {
                    const Vector3 from = origin + dir * start;  // the second inside the grid
                    const Vector3 inv = 1.0f / dir;
                    float best = 30, entry;
                    bool expected = false;
                    for (const Box& box : boxes)
                        if (ColliderTree::RayEntry(box, from, inv, best, entry)) {
                            best = entry;
                            expected = true;
                        }
                    float found = 30;
                    bool any = false;
                    tree.Raycast(from, inv, 30, [&](uint32_t i, float limit) {
                        EXPECT_TRUE(ColliderTree::RayEntry(boxes[i], from, inv, limit, entry));
                        found = std::min(found, entry);
                        any = true;
                        return found;
                    });
                    ++rays;
                    hits += expected ? 1 : 0;
                    ASSERT_EQ(expected, any) << "from " << from.x << " " << from.y << " " << from.z;
                    if (expected) {
                        EXPECT_EQ(best, found);
                    }
                }
            }
    EXPECT_GT(hits, rays / 4);
}

TEST(ColliderTree, EdgeCases) {
    ColliderTree tree;
    // Empty: queries find nothing.
    tree.Build(nullptr, 0);
    EXPECT_EQ(0, tree.Depth());
    EXPECT_TRUE(TreePairs(tree).empty());
    tree.Raycast(Vector3(0), Vector3(1), 10, [](uint32_t, float t) {
        ADD_FAILURE();
        return t;
    });

    // Many boxes on one spot still build, bounded in depth, and pair fully.
    std::vector<Box> same(300, Around({1, 1, 1}, {0.5f, 0.5f, 0.5f}));
    tree.Build(same.data(), static_cast<uint32_t>(same.size()));
    EXPECT_LE(tree.Depth(), 40);
    EXPECT_EQ(300u * 299u / 2u, TreePairs(tree).size());

    // Boxes whose sizes grow by powers of two, nested around one corner: the
    // worst case for splits by size still keeps the depth bounded.
    std::vector<Box> nested;
    for (int i = 0; i < 120; ++i) {
        const float s = std::ldexp(1.0f, i % 60 - 30);
        nested.push_back({Vector3(0), Vector3(s, s, s)});
    }
    tree.Build(nested.data(), static_cast<uint32_t>(nested.size()));
    EXPECT_LE(tree.Depth(), 90);
    EXPECT_EQ(120u * 119u / 2u, TreePairs(tree).size());

    // A ray lying in a face plane meets the box; an empty box is never met.
    float entry;
    const Box unitBox{Vector3(0), Vector3(1)};
    EXPECT_TRUE(ColliderTree::RayEntry(unitBox, {-1, 1, 0.5f}, 1.0f / Vector3(1, 0, 0), 5, entry));
    EXPECT_FLOAT_EQ(1.0f, entry);
    EXPECT_FALSE(ColliderTree::RayEntry(ColliderTree::EmptyBox(), {0.5f, 0.5f, 0.5f},
                                        1.0f / Vector3(0, 0, 1), 5, entry));
    EXPECT_FALSE(ColliderTree::RayEntry(unitBox, {-1, 2, 0.5f}, 1.0f / Vector3(1, 0, 0), 5, entry));
}

}  // namespace
