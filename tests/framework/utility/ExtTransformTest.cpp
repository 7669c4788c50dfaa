/*
 * Checks how ExtTransform lists and destroys the children of a transform, using one fixed tree.
 * Names turns a list of transforms into strings, so each case compares order as well as
 * membership.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/harness/Harness.h"
#include "framework/utility/ExtTransform.h"

using Loomkit::ExtTransform;

namespace {

// A, B (inactive, with B1 and an inactive B2 below it), C, D.
const char* kTree = R"({"name": "Root", "children": [
    {"name": "A"},
    {"name": "B", "active": false, "children": [{"name": "B1"}, {"name": "B2", "active": false}]},
    {"name": "C"}, {"name": "D"}]})";

std::vector<std::string> Names(const std::vector<engine::Transform*>& list) {
    std::vector<std::string> out;
    for (auto* t : list) out.push_back(t->Owner().GetName());
    return out;
}

}  // namespace

TEST(ExtTransform, GetChildrenListsDirectChildrenAndOnRequestTheirDescendants) {
    engine::Harness h;
    engine::Transform& root = h.Instantiate(kTree).GetTransform();
    struct Case {
        bool recursive, includeInactive;
        std::vector<std::string> expected;
    };
    // An inactive child drops out with everything below it: B1 is missing from the last case
    // although its own flag is on. Descendants come right after their parent, before the next
    // sibling.
    const Case cases[] = {
        {false, true, {"A", "B", "C", "D"}},
        {false, false, {"A", "C", "D"}},
        {true, true, {"A", "B", "B1", "B2", "C", "D"}},
        {true, false, {"A", "C", "D"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(ExtTransform::GetChildren(root, c.recursive, c.includeInactive)),
                  c.expected)
            << "recursive " << c.recursive << " includeInactive " << c.includeInactive;
}

TEST(ExtTransform, DestroyChildrenKeepsTheChildrenOutsideTheRange) {
    struct Case {
        int startAfter, endBefore;
        std::vector<std::string> kept;
    };
    // startAfter is the number kept at the front and endBefore the number kept at the back, so 1
    // and 1 keep A and D. With 3 and 3 the kept ends overlap and nothing is destroyed.
    const Case cases[] = {
        {0, 0, {}}, {1, 0, {"A"}}, {0, 1, {"D"}}, {1, 1, {"A", "D"}}, {3, 3, {"A", "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        engine::Harness h;
        engine::Transform& root = h.Instantiate(kTree).GetTransform();
        ExtTransform::DestroyChildren(root, c.startAfter, c.endBefore);
        // The step lets the destruction take effect before the remaining children are listed.
        h.Step();
        EXPECT_EQ(Names(ExtTransform::GetChildren(root)), c.kept)
            << "startAfter " << c.startAfter << " endBefore " << c.endBefore;
    }
}
