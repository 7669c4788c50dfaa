// One level template as the generator builds it: track objects placed by
// kind along z, each named after its kind in placement order (Gate0, Gate1,
// …), then written as one JSON object a line so the file stays readable and
// diffs stay small. The layout rules every level shares live here: gates in
// pairs at x = ±2.2 that name each other as neighbours, zones out of the
// bows' rays, the solid ground and side lane under the whole track, the
// finish ladder 12 after the "Finish" zone.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace levelgen {

using Json = nlohmann::ordered_json;

// A gate as a level asks for it: kind ("Speed", "Range", "Power", "Money"),
// start value, and a lock or a stack of planks in front of it (0: none).
struct GateSpec {
    std::string kind;
    double value = 0;
    int lock = 0;
    int planks = 0;
};

class Level {
public:
    explicit Level(std::string rootName);

    // A hint painted on the track, read from behind like a road marking.
    void Hint(const std::string& text, double z, double x = 0);
    void Gate(double x, double z, const GateSpec& gate);
    // Two gates side by side, each the other's neighbour: taking one switches
    // the other off.
    void Pair(double z, const GateSpec& left, const GateSpec& right);
    // "Standing", "Armoured" or "Archer"; a health of 0 keeps the template's.
    void Enemy(const std::string& kind, double x, double z, double health = 0);
    // "Left" or "Right"; an empty `spawn` keeps the spawner's own enemy.
    void Spawner(const std::string& side, double z, const std::string& spawn = "");
    void Glass(double x, double z, double health);
    // "DoubleShot", "TripleShot" or "PowerShot".
    void Cart(double x, double z, const std::string& stat, double need);
    void Money(double x, double z, int count, double step = 2.5);
    void Quiver(double x, double z);
    void SwayingQuiver(double x, double z, double distance, bool right);
    void Obstacle(double x, double z);
    void Prize(double x, double z);
    void Palette(double z, double length);
    // "Fast", "Slow" or "FireStop", from z to z + length.
    void Zone(const std::string& tag, double z, double length);
    void QuiverWall(double z);
    // The simulation section with `runners` runners; returns where it ends.
    double Simulation(double z, int runners);
    // The "Finish" zone at z and the ladder after it; the track ends there.
    void Finish(double z);

    std::string Text() const;

private:
    std::string Next(const std::string& base);
    void PlaceGate(double x, double z, const GateSpec& gate, const std::string& name,
                   const std::string& neighbor);
    Json& Add(Json object);

    std::string root_;
    std::vector<Json> objects_;
    std::vector<std::pair<std::string, int>> used_;
    double end_ = 0;
};

// Length from a simulation section's start zone to its end zone.
double SectionLength(int runners);
// The template "Levels/Sections/Simulation<NN>" for 7 to 12 runners.
std::string SectionText(int runners);
// One JSON value on one line, with a space after each comma and colon and
// whole numbers written without a fraction.
std::string Line(const Json& value);

}  // namespace levelgen
