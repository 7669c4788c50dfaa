/*
 * Builds a level as JSON text. Each placing method turns its arguments into one JSON object,
 * usually a template with a numbered name and some overrides, and appends it to objects_ through
 * Add. Finish also sets end_, from which Text works out how long the ground must be, so it has to
 * run before Text. Text then writes the ground, the side lane and the objects in the order they
 * were added. SectionText writes a simulation section as a text of its own, and shares
 * SectionLength with Level::Simulation so that the end trigger and the caller's next z agree.
 */
#include "Level.h"

#include <cmath>
#include <stdexcept>

namespace levelgen {

namespace {

// Half the distance between the two gates of a pair, which stand at x -2.2 and 2.2.
constexpr double kGateX = 2.2;
// Centre of the side lane, shared by the lane's ground and the quiver wall. The lane is 1.6 wide,
// from -7.1 to -5.5, which leaves a gap of 1 to the main ground's edge at -4.5.
constexpr double kLaneX = -6.3;

Json Position(double x, double y, double z) {
    return Json::array({x, y, z});
}

Json Transform(double x, double y, double z) {
    return Json{{"position", Position(x, y, z)}};
}

Json Placed(const std::string& templ, const std::string& name, double x, double y, double z) {
    return Json{{"template", templ}, {"name", name}, {"transform", Transform(x, y, z)}};
}

Json Trigger(double width, double height, double depth) {
    return Json{{"type", "BoxCollider"},
                {"isTrigger", true},
                {"size", Json::array({width, height, depth})}};
}

// The cube has no size of its own here; the owner's transform scale gives it.
Json Cube(const std::string& material) {
    return Json{{"type", "MeshRenderer"}, {"mesh", "Cube"}, {"materials", Json::array({material})}};
}

// Flat on the track at local height y, its top towards +z and its face up.
Json Painted(const std::string& name, const std::string& text, double y, double z, int fontSize,
             double width) {
    return Json{
        {"name", name},
        {"transform", {{"position", Position(0, y, z)}, {"rotation", Json::array({90, 0, 0})}}},
        {"components",
         Json::array({Json{{"type", "RichText"}, {"text", text}, {"fontSize", fontSize}},
                      Json{{"type", "WorldText"}, {"size", Json::array({width, 2})}}})}};
}

// Appends v to out by recursion, with a space after each comma and colon, and whole floating-point
// numbers without a fraction. A position of 2.2, 0.0, 40.0 comes out as [2.2, 0, 40], where a
// plain dump would give [2.2,0.0,40.0].
void Write(const Json& v, std::string& out) {
    if (v.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : v.items()) {
            if (!first) out += ", ";
            first = false;
            // The key goes through dump to be quoted and escaped.
            out += Json(key).dump() + ": ";
            Write(item, out);
        }
        out += '}';
    } else if (v.is_array()) {
        out += '[';
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) out += ", ";
            Write(v[i], out);
        }
        out += ']';
    } else if (v.is_number_float() && std::isfinite(v.get<double>()) &&
               std::trunc(v.get<double>()) == v.get<double>() &&
               std::fabs(v.get<double>()) < 1e15) {
        // The limit of 1e15 keeps the cast within long long. Fractions, larger values and
        // non-finite ones go to dump below.
        out += std::to_string(static_cast<long long>(v.get<double>()));
    } else {
        out += v.dump();
    }
}

}  // namespace

// The result has no line break, since dump escapes those inside strings; Text and SectionText put
// in the breaks between objects.
std::string Line(const Json& value) {
    std::string out;
    Write(value, out);
    return out;
}

Level::Level(std::string rootName) : root_(std::move(rootName)) {}

// Numbers names separately for each base: the first Gate is Gate0 and stores 1, the next returns
// Gate1 and stores 2. Gates refer to each other by name, so a repeated name would make such a
// reference ambiguous.
std::string Level::Next(const std::string& base) {
    for (auto& [name, count] : used_)
        if (name == base) return base + std::to_string(count++);
    used_.emplace_back(base, 1);
    return base + "0";
}

Json& Level::Add(Json object) {
    objects_.push_back(std::move(object));
    return objects_.back();
}

void Level::Hint(const std::string& text, double z, double x) {
    // The text is put inside the colour tag as it is, so markup in it takes effect. The height of
    // 0.03 lies just above the ground, whose top is at 0.
    Json hint = Painted(Next("Hint"), "<color=#1D4E89>" + text + "</color>", 0.03, z, 14, 7);
    // Painted always centres on x 0, so the position is replaced to bring in the caller's x.
    hint["transform"]["position"] = Position(x, 0.03, z);
    Add(std::move(hint));
}

void Level::Gate(double x, double z, const GateSpec& gate) {
    PlaceGate(x, z, gate, Next("Gate"), "");
}

void Level::Pair(double z, const GateSpec& left, const GateSpec& right) {
    // Both names are taken before either gate is placed, because each gate must name the other. In
    // a new level Gate0 at -2.2 refers to ../Gate1, and Gate1 refers back.
    const std::string l = Next("Gate"), r = Next("Gate");
    PlaceGate(-kGateX, z, left, l, r);
    PlaceGate(kGateX, z, right, r, l);
}

// Shared by Gate and Pair; an empty neighbor means a gate that stands alone. A lock or plank count
// of 0 or less writes neither its flag nor its number, so the template's values stay.
void Level::PlaceGate(double x, double z, const GateSpec& gate, const std::string& name,
                      const std::string& neighbor) {
    Json controller{{"gateType", gate.kind}, {"gateValue", gate.value}};
    if (!neighbor.empty()) controller["neighborGate"] = {{"ref", "../" + neighbor}};
    if (gate.lock > 0) {
        controller["Islocked"] = true;
        controller["lockedHealth"] = gate.lock;
    }
    if (gate.planks > 0) {
        controller["IsPlank"] = true;
        controller["woodCount"] = gate.planks;
    }
    Json placed = Placed("Track/Gate", name, x, 0, z);
    placed["overrides"] = {{"GateController", controller}};
    Add(std::move(placed));
}

// A health of 0 or less writes no override and keeps the template's health.
void Level::Enemy(const std::string& kind, double x, double z, double health) {
    Json placed = Placed("Enemies/" + kind, Next("Enemy"), x, 0, z);
    if (health > 0) placed["overrides"] = {{"EnemyController", {{"health", health}}}};
    Add(std::move(placed));
}

// The side completes the template name, while x stays 0 for every side. An empty spawn keeps the
// template's own choice.
void Level::Spawner(const std::string& side, double z, const std::string& spawn) {
    Json placed = Placed("Enemies/Spawner" + side, Next("Spawner"), 0, 0, z);
    if (!spawn.empty())
        placed["overrides"] = {{"EnemySpawnerController", {{"spawner", "Enemies/" + spawn}}}};
    Add(std::move(placed));
}

// Unlike Enemy, this writes the health whatever its value, so 0 is not a request for the
// template's default.
void Level::Glass(double x, double z, double health) {
    Json placed = Placed("Track/GlassWall", Next("GlassWall"), x, 0, z);
    placed["overrides"] = {{"GlassWall", {{"health", health}}}};
    Add(std::move(placed));
}

void Level::Cart(double x, double z, const std::string& stat, double need) {
    Json placed = Placed("Track/PowerCart", Next("Cart"), x, 0, z);
    placed["overrides"] = {{"PowerCart", {{"powerStat", stat}, {"needCartValue", need}}}};
    Add(std::move(placed));
}

// Lays the pieces forward from z: a count of 3 at z 10 with step 2 gives 10, 12 and 14. A count of
// 0 or less adds nothing.
void Level::Money(double x, double z, int count, double step) {
    for (int i = 0; i < count; ++i) Add(Placed("Track/Money", Next("Money"), x, 0.8, z + i * step));
}

// Uses the same template and name counter as SwayingQuiver, but switches ObjeMove off; the swaying
// one leaves it as the template has it and sets distance and direction.
void Level::Quiver(double x, double z) {
    Json placed = Placed("Track/Quiver", Next("Quiver"), x, 0, z);
    placed["overrides"] = {{"ObjeMove", {{"enabled", false}}}};
    Add(std::move(placed));
}

void Level::SwayingQuiver(double x, double z, double distance, bool right) {
    Json placed = Placed("Track/Quiver", Next("Quiver"), x, 0, z);
    placed["overrides"] = {{"ObjeMove", {{"_moveDistance", distance}, {"_right", right}}}};
    Add(std::move(placed));
}

void Level::Obstacle(double x, double z) {
    Add(Placed("Track/Obstacle", Next("Obstacle"), x, 0, z));
}

void Level::Prize(double x, double z) {
    Add(Placed("Track/Prize", Next("Prize"), x, 0, z));
}

// Here z is the middle of the strip, not its start as in Zone. At x 4.35 and 0.3 wide it covers
// 4.2 to 4.5, flush with the edge of the ground.
void Level::Palette(double z, double length) {
    Add(Json{{"name", Next("Palette")},
             {"transform",
              {{"position", Position(4.35, 0.5, z)}, {"scale", Json::array({0.3, 1.0, length})}}},
             {"components",
              Json::array({Cube("Materials/Palette"),
                           Json{{"type", "PaletteController"},
                                {"_paletteMaterials", Json::array({"Materials/Palette"})}}})}});
}

// Here z is the near edge. With z 40 and length 20 the object sits at 50, its trigger covers 40 to
// 60, and the label at local -8 lands at 42, two past the edge. Children are placed relative to a
// parent at height 1, so the strip's -0.98 is 0.02 above the ground and the label's -0.92 is 0.08.
void Level::Zone(const std::string& tag, double z, double length) {
    std::string label, material;
    if (tag == "Fast") {
        label = "FAST";
        material = "Levels/Materials/ZoneFast";
    } else if (tag == "Slow") {
        label = "SLOW";
        material = "Levels/Materials/ZoneSlow";
    } else if (tag == "FireStop") {
        label = "HOLD FIRE";
        material = "Levels/Materials/ZoneFireStop";
    } else {
        // Thrown before a name is taken or an object added, so the level is unchanged.
        throw std::invalid_argument("no zone " + tag);
    }
    // Layer 2: out of the bows' rays, so a zone never hides what lies in it.
    Json strip{{"name", "Strip"},
               {"transform",
                {{"position", Position(0, -0.98, 0)}, {"scale", Json::array({7.6, 0.05, length})}}},
               {"components", Json::array({Cube(material)})}};
    Add(Json{
        {"name", Next(tag + "Zone")},
        {"tag", tag},
        {"layer", 2},
        {"transform", Transform(0, 1, z + length / 2)},
        {"components", Json::array({Trigger(12, 4, length)})},
        {"children", Json::array({strip, Painted("Label", label, -0.92, 2 - length / 2, 16, 6)})}});
}

// The name is fixed, not numbered, so a second call would add another object of the same name.
void Level::QuiverWall(double z) {
    Add(Json{{"template", "Track/QuiverWall"},
             {"name", "QuiverWall"},
             {"transform",
              {{"position", Position(kLaneX, 0, z)}, {"rotation", Json::array({0, 90, 0})}}}});
}

// Returns the z where the section ends, for the caller to build on: z 100 with 8 runners gives
// 260. Six runners use the shared template; other counts use a two-digit name, such as
// Simulation08.
double Level::Simulation(double z, int runners) {
    char name[32];
    std::snprintf(name, sizeof name, "Levels/Sections/Simulation%02d", runners);
    Add(Placed(runners == 6 ? "Enemies/SimulationSection" : name, "Simulation", 0, 0, z));
    return z + SectionLength(runners);
}

void Level::Finish(double z) {
    Add(Json{{"name", "FinishZone"},
             {"tag", "Finish"},
             {"transform", Transform(0, 1, z)},
             {"components", Json::array({Trigger(12, 4, 1)})}});
    Add(Placed("Track/FinishLadder", "FinishLadder", 0, 0, z + 12));
    // The end lies 15 past the ladder's position, and Text adds another 10 of ground beyond it. A
    // finish at 300 gives an end of 327.
    end_ = z + 27;
}

std::string Level::Text() const {
    // Ground and side lane run from 10 before the start to 10 past the
    // ladder; both are solid, so loose pieces and money decks land on them.
    const double length = end_ + 20, centre = length / 2 - 10;
    // Builds one long slab. With an end of 327 the length is 347 and the centre 163.5, so it runs
    // from -10 to 337.
    auto track = [&](const std::string& name, double x, double y, double width,
                     const std::string& material) {
        return Json{
            {"name", name},
            {"transform",
             {{"position", Position(x, y, centre)}, {"scale", Json::array({width, 0.2, length})}}},
            {"components", Json::array({Cube(material), Json{{"type", "BoxCollider"}}})}};
    };
    std::string text = "{ \"name\": " + Json(root_).dump() + ",\n  \"children\": [\n    ";
    text += Line(track("Ground", 0, -0.1, 9, "Enemies/Materials/Ground")) + ",\n    ";
    text += Line(track("Lane", kLaneX, -0.05, 1.6, "Enemies/Materials/Lane"));
    // The comma comes before each object, which works because ground and lane are already written,
    // and leaves none trailing when there are no objects.
    for (const Json& o : objects_) text += ",\n    " + Line(o);
    return text + " ] }\n";
}

// Six runners take 150, and each one more or fewer changes that by 5: 8 give 160, 1 gives 125. The
// count is not checked here.
double SectionLength(int runners) {
    return 150 + 5 * (runners - 6);
}

std::string SectionText(int runners) {
    // Hook health and the soldier each runner becomes, front to back.
    static const int hooks[] = {1, 2, 1, 3, 2, 1, 2, 3, 1, 2, 3, 2};
    static const int soldiers[] = {1, 2, 1, 3, 2, 1, 2, 3, 1, 2, 3, 1};
    // Both tables hold 12 entries, so this check keeps the loop's index inside them.
    if (runners < 1 || runners > 12) throw std::invalid_argument("1 to 12 runners");
    Json enemies = Json::array(), rows = Json::array(), runnerRefs = Json::array();
    std::vector<Json> rowObjects;
    for (int i = 0; i < runners; ++i) {
        const std::string row = "Row" + std::to_string(i), runner = "Runner" + std::to_string(i);
        // References are relative to the object that holds them. The line controller sits on Line
        // and finds Row0/Runner0 directly, while the section's controller sits on the root and
        // needs Line/Row0/Runner0.
        rows.push_back({{"ref", row}});
        enemies.push_back({{"ref", row + "/" + runner}});
        runnerRefs.push_back({{"ref", "Line/" + row + "/" + runner}});
        // Rows stand 3 apart inside Line, which itself starts at 16, so runner i is at 16 + 3 * i
        // and the twelfth at 49.
        rowObjects.push_back(
            {{"name", row},
             {"transform", Transform(0, 0, 3 * i)},
             {"children",
              Json::array({Json{
                  {"template", "Enemies/Runner"},
                  {"name", runner},
                  {"overrides",
                   {{"EnemyController", {{"hookHealth", hooks[i]}, {"soldierIndex", soldiers[i]}}},
                    {"Label:RichText", {{"text", std::to_string(hooks[i])}}}}}}})}});
    }
    char name[32];
    std::snprintf(name, sizeof name, "Simulation%02d", runners);
    const Json start{{"name", "Start"},
                     {"tag", "SimulationStart"},
                     {"transform", Transform(0, 1, 0)},
                     {"components", Json::array({Trigger(12, 4, 1)})}};
    const Json end{
        {"name", "End"},
        {"tag", "SimulationEnd"},
        {"transform", Transform(0, 1, SectionLength(runners))},
        {"components", Json::array({Trigger(12, 4, 1), Json{{"type", "SimulationEnd"}}})}};
    // The outer levels are laid out by hand so that each row gets a line of its own, while Line
    // writes the inner values.
    std::string text =
        "{ \"name\": " + Json(name).dump() + ",\n  \"components\": [ " +
        Line({{"type", "SimulationController"}, {"_runnerEnemys", runnerRefs}}) +
        " ],\n  \"children\": [\n    " + Line(start) +
        ",\n    { \"name\": \"Line\", \"transform\": " + Line(Transform(0, 0, 16)) +
        ",\n      \"components\": [ " +
        Line({{"type", "SimulationLineController"}, {"rows", rows}, {"enemies", enemies}}) +
        " ],\n      \"children\": [\n        ";
    for (size_t i = 0; i < rowObjects.size(); ++i)
        text += (i ? ",\n        " : "") + Line(rowObjects[i]);
    return text + " ] },\n    " + Line(end) + " ] }\n";
}

}  // namespace levelgen
