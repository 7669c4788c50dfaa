/*
 * Checks how materials are loaded, shared and shown by renderers. Resources gives out one Material
 * per path, so a change to the material reaches every holder, while each MeshRenderer has its own
 * slots and a swap there stays with that renderer. Copying an object carries its present slots
 * along. Broken authored data ends in a DataError that tells the file, the place in the JSON and
 * the reason.
 */
#include <gtest/gtest.h>

#include "engine/base/DataError.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {

// A gate body whose colour sits in slot 1, and a second body sharing the
// green material.
const char* kGates = R"({"name": "Gates", "children": [
    {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "Cube",
        "materials": ["Materials/GateFrame", "Materials/GateGreen"]}]},
    {"name": "Other", "components": [{"type": "MeshRenderer", "materials": ["Materials/GateGreen"]}]}]})";

// Looks the child up by name below the root. Neither lookup is checked, so the child must exist
// and carry a MeshRenderer.
MeshRenderer& RendererOf(SceneObject& root, const std::string& child) {
    return *root.GetTransform().Find(child)->Owner().GetComponent<MeshRenderer>();
}

}  // namespace

TEST(Material, AuthoredColourTextureScaleAndFloatsAreSharedPerPath) {
    Harness h;
    h.WriteResource("test/Scroll.json",
                    R"({"type": "Material", "color": "#336699", "texture": "Textures/Palette",
        "textureScale": [2, 1], "floats": {"_TextureOffset": 0.25, "_Glow": 3}})");
    auto* m = Resources::Load<Material>("test/Scroll");
    ASSERT_NE(m, nullptr);
    // Each pair of hex digits is divided by 255, so 0x33 gives 51 / 255 = 0.2. A colour written
    // without an alpha pair is opaque.
    EXPECT_EQ(m->color, (Color{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1}));
    ASSERT_TRUE(m->texture);
    EXPECT_EQ(m->texture->Width(), 4);
    EXPECT_EQ(m->textureScale, Vector2(2, 1));
    EXPECT_FLOAT_EQ(m->GetFloat("_Glow"), 3);
    // The second argument is what a float missing from the material returns.
    EXPECT_FLOAT_EQ(m->GetFloat("_Missing", -1), -1);
    // The single authored float moves the texture along x only; y stays 0.
    EXPECT_EQ(m->TextureOffset(), Vector2(0.25f, 0));

    // One asset per path: a scroll set through one holder shows in all.
    Resources::Load<Material>("test/Scroll")->SetFloat("_TextureOffset", 2);
    EXPECT_EQ(m->TextureOffset(), Vector2(2, 0));
    EXPECT_TRUE(m->HasFloat("_TextureOffset"));
}

TEST(Material, SwappingOneSlotChangesOnlyThatRendererAndOnlyWhenSetBack) {
    Harness h;
    auto& gates = h.Instantiate(kGates);
    MeshRenderer& body = RendererOf(gates, "Body");
    MeshRenderer& other = RendererOf(gates, "Other");
    auto* red = Resources::Load<Material>("Materials/GateRed");
    auto* green = Resources::Load<Material>("Materials/GateGreen");
    ASSERT_NE(red, nullptr);
    // One draw per listed material. This must hold before slot 1 is used below, hence the
    // assertion that stops the test.
    ASSERT_EQ(body.DrawCount(), 2u);
    EXPECT_EQ(body.SlotColor(1), green->color);

    // The list is a copy: editing it alone changes nothing.
    auto list = body.GetMaterials();
    list[1] = Ref<Material>(red);
    EXPECT_EQ(body.GetMaterial(1), green);
    // Only this call hands the edited list to the renderer; slot 0 goes back unchanged along with
    // the new slot 1.
    body.SetMaterials(list);
    EXPECT_EQ(body.GetMaterial(1), red);
    EXPECT_EQ(body.SlotColor(1), red->color);
    EXPECT_EQ(body.GetMaterial(0)->GetPath(), "Materials/GateFrame");
    // The shared green material itself is untouched, as is its other user.
    EXPECT_EQ(other.SlotColor(0), green->color);
    EXPECT_EQ(green->color, (Color{0x43 / 255.0f, 0xA0 / 255.0f, 0x47 / 255.0f, 1}));
}

TEST(Material, SlotsGrowOnDemandAndEmptySlotsFallBackToTheRendererColour) {
    Harness h;
    auto& o = h.Instantiate(
        R"({"name": "Plain", "components": [{"type": "MeshRenderer", "color": [0, 0, 1, 1]}]})");
    auto* r = o.GetComponent<MeshRenderer>();
    // A renderer without materials still draws once, in its own colour.
    EXPECT_EQ(r->DrawCount(), 1u);
    EXPECT_EQ(r->GetMaterial(0), nullptr);
    EXPECT_EQ(r->SlotColor(0), (Color{0, 0, 1, 1}));

    auto* grey = Resources::Load<Material>("Materials/GateGrey");
    // Setting slot 2 on an empty list also creates slots 0 and 1. They hold no material, so they
    // use the renderer's blue, and the draw count becomes 3.
    r->SetMaterial(2, grey);
    EXPECT_EQ(r->DrawCount(), 3u);
    EXPECT_EQ(r->SlotColor(1), (Color{0, 0, 1, 1}));
    EXPECT_EQ(r->SlotColor(2), grey->color);
}

TEST(Material, ACopiedObjectSharesTheMaterialsItsOriginalShowsNow) {
    Harness h;
    auto& gates = h.Instantiate(kGates);
    // Swapped before copying, so the copy shows whether it takes the slots as they are now; the
    // authored data would give GateGreen.
    RendererOf(gates, "Body").SetMaterial(1, Resources::Load<Material>("Materials/GateGrey"));
    auto& copy = Instantiate(gates);
    MeshRenderer& copied = RendererOf(copy, "Body");
    EXPECT_EQ(copied.GetMaterial(1), Resources::Load<Material>("Materials/GateGrey"));
    // Swapping on the copy leaves the original as it was.
    copied.SetMaterial(1, Resources::Load<Material>("Materials/GateRed"));
    EXPECT_EQ(RendererOf(gates, "Body").GetMaterial(1)->GetPath(), "Materials/GateGrey");
}

TEST(Material, BadAuthoredDataNamesTheFileAndTheField) {
    struct Case {
        const char* file;
        const char* json;
        // Place of the bad value inside the JSON, as keys joined by slashes from the root.
        const char* where;
        const char* detail;
    };
    const Case cases[] = {
        {"test/BadFloat.json", R"({"type": "Material", "floats": {"_TextureOffset": "fast"}})",
         "/floats/_TextureOffset", "expected number"},
        {"test/BadFloats.json", R"({"type": "Material", "floats": [1, 2]})", "/floats",
         "as an object"},
        {"test/NoTexture.json", R"({"type": "Material", "texture": "Textures/Nowhere"})",
         "/texture", "no resource at \"Textures/Nowhere\""},
        {"test/NotATexture.json", R"({"type": "Material", "texture": "Materials/GateRed"})",
         "/texture", "is not a Texture"},
    };
    Harness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        h.WriteResource(c.file, c.json);
        // Resources are loaded by path without extension, so the five characters of ".json" are
        // cut: test/BadFloat.json becomes test/BadFloat.
        std::string path = std::string(c.file).substr(0, std::string(c.file).size() - 5);
        try {
            Resources::Load(path);
            // Reached only when the load did not throw; without it a case that loads quietly would
            // pass.
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            // The error may carry a longer path than the one written here, so the file is searched
            // for within it, while the place must match exactly.
            EXPECT_NE(e.File().find(c.file), std::string::npos) << e.what();
            EXPECT_EQ(e.Where(), c.where) << e.what();
            EXPECT_NE(e.Detail().find(c.detail), std::string::npos) << e.what();
        }
    }
    // A renderer naming a material that does not exist fails its template.
    EXPECT_THROW(h.Instantiate(R"({"name": "X", "components": [{"type": "MeshRenderer",
        "materials": ["Materials/Nowhere"]}]})"),
                 DataError);
}
