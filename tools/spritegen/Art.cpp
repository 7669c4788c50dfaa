/*
 * Each picture is a function that paints shapes from back to front, so the order of the fills is
 * the order of the layers. AllArt pairs these functions with a name and a canvas size. Coordinates
 * are pixels of that canvas with y upwards, so a new size in the table does not scale the drawing.
 * Shared pieces such as Badge come first in an icon because they would cover whatever was painted
 * before them.
 */
#include "Art.h"

#include <cmath>

namespace spritegen {

namespace {

const Rgba kWhite = Hex("#FFFFFF");
// The last two digits are alpha: D9 is 217 / 255, about 0.85, so a little of what lies behind
// shows through.
const Rgba kBadge = Hex("#1F2440D9");
const Rgba kShadow = Hex("#00000040");

void Coin(Raster& r) {
    // This disc reaches down to y = 0 and the face above it only to y = 8, which leaves a dark
    // edge along the bottom.
    r.Fill(Circle(64, 60, 60), Hex("#B7790C"));
    r.FillGradient(Circle(64, 66, 58), Hex("#E89A12"), Hex("#FFC83A"));
    // The gradient runs against the one around it, light below and dark above, which sets the
    // middle apart from the rim.
    r.FillGradient(Circle(64, 66, 44), Hex("#FFD95A"), Hex("#F2A81C"));
    r.Fill(Ring(64, 66, 44, 4), Hex("#C9860E"));
    // A four-pointed star stamped in the middle.
    r.Fill(
        Polygon({{64, 96}, {72, 74}, {94, 66}, {72, 58}, {64, 36}, {56, 58}, {34, 66}, {56, 74}}),
        Hex("#C9860E"));
    r.Fill(Arc(64, 66, 50, 6, 110, 160), Hex("#FFFFFFB0"));
}

// A rounded button: a darker base that shows below the face as its edge.
void Button(Raster& r, const char* base, const char* bottom, const char* top) {
    // The base spans y 2 to 82 and the face 12 to 92, so ten pixels of base stay visible below.
    r.Fill(Box(48, 42, 46, 40, 26), Hex(base));
    r.FillGradient(Box(48, 52, 46, 40, 26), Hex(bottom), Hex(top));
    r.Fill(Capsule(26, 80, 70, 80, 3), Hex("#FFFFFF50"));
}

void Panel(Raster& r) {
    r.Fill(Box(48, 46, 46, 44, 30), kShadow);
    r.Fill(Box(48, 50, 46, 44, 30), kWhite);
}

void Pill(Raster& r) {
    // The corner radius equals both half sizes, so the box becomes a full circle.
    r.Fill(Box(32, 32, 30, 30, 30), kWhite);
}

void Badge(Raster& r) {
    r.Fill(Circle(64, 62, 60), kShadow);
    r.Fill(Circle(64, 66, 60), kBadge);
    // A radius of 58 and a thickness of 4 cover 56 to 60, flush with the disc's outer edge.
    r.Fill(Ring(64, 66, 58, 4), Hex("#FFFFFF60"));
}

void Speaker(Raster& r) {
    r.Fill(Box(38, 66, 10, 14, 3), kWhite);
    r.Fill(Polygon({{42, 80}, {66, 100}, {66, 32}, {42, 52}}), kWhite);
}

void SoundOn(Raster& r) {
    Badge(r);
    Speaker(r);
    // Both waves are centred on the middle of the cone's mouth at x = 66, so they stay concentric.
    r.Fill(Arc(66, 66, 16, 7, -45, 45), kWhite);
    r.Fill(Arc(66, 66, 30, 7, -45, 45), kWhite);
}

void SoundOff(Raster& r) {
    Badge(r);
    Speaker(r);
    r.Fill(Capsule(78, 54, 100, 78, 4.5f), Hex("#FF5A5A"));
    r.Fill(Capsule(78, 78, 100, 54, 4.5f), Hex("#FF5A5A"));
}

void Phone(Raster& r) {
    // The screen is cut from the shape before filling, so the badge shows through; a later fill
    // could only paint over the white.
    r.Fill(Subtract(Box(64, 66, 18, 30, 6), Box(64, 68, 11, 21, 2)), kWhite);
    r.Fill(Circle(64, 43, 3), kWhite);
}

void HapticOn(Raster& r) {
    Badge(r);
    Phone(r);
    for (float side : {-1.0f, 1.0f}) {
        r.Fill(Capsule(64 + side * 28, 80, 64 + side * 28, 52, 3.5f), kWhite);
        r.Fill(Capsule(64 + side * 38, 74, 64 + side * 38, 58, 3.5f), kWhite);
    }
}

void HapticOff(Raster& r) {
    Badge(r);
    Phone(r);
    // A wider stroke in the badge's colour goes under the red one and leaves a gap of 2.5 pixels
    // on each side, parting the slash from the phone.
    r.Fill(Capsule(34, 36, 94, 96, 7), kBadge);
    r.Fill(Capsule(36, 38, 92, 94, 4.5f), Hex("#FF5A5A"));
}

void Restart(Raster& r) {
    Badge(r);
    // The arc's 60 degree end lies near (78, 90), inside the arrow head, so moving that end means
    // moving the triangle too.
    r.Fill(Arc(64, 66, 28, 10, 60, 350), kWhite);
    // The arrow head at the arc's open end, pointing along the turn.
    r.Fill(Polygon({{66, 104}, {88, 94}, {70, 78}}), kWhite);
}

void Speed(Raster& r) {
    for (float dx : {0.0f, 26.0f}) {
        r.Fill(Capsule(30 + dx, 92, 54 + dx, 64, 8), kWhite);
        r.Fill(Capsule(30 + dx, 36, 54 + dx, 64, 8), kWhite);
    }
}

void Range(Raster& r) {
    r.Fill(Ring(64, 64, 34, 9), kWhite);
    r.Fill(Circle(64, 64, 9), kWhite);
    // The first entry spells out its type because the plain braced ones cannot be deduced; they
    // convert to it. Each tick crosses the ring, from 54 to 26 pixels off the centre.
    for (auto [ax, ay, bx, by] : {std::tuple{64.0f, 10.0f, 64.0f, 38.0f},
                                  {64, 90, 64, 118},
                                  {10, 64, 38, 64},
                                  {90, 64, 118, 64}})
        r.Fill(Capsule(ax, ay, bx, by, 4.5f), kWhite);
}

void Power(Raster& r) {
    r.Fill(Polygon({{74, 120}, {30, 58}, {60, 58}, {50, 8}, {98, 72}, {68, 72}}), kWhite);
}

void Income(Raster& r) {
    for (float y : {30.0f, 52.0f, 74.0f}) {
        // Going from the bottom up matters: each grey box covers the top four pixels of the white
        // one below, drawing the line between them.
        r.Fill(Box(64, y - 4, 40, 11, 11), Hex("#D9D9D9"));
        r.Fill(Box(64, y, 40, 11, 11), kWhite);
    }
    r.Fill(Circle(64, 98, 22), kWhite);
}

// A bow seen from the side: the limb as a thick arc, the string, and an
// arrow nocked across it.
void Bow(Raster& r, Rgba limb, Rgba string, Rgba arrow) {
    // The limb's ends fall at about (87, 40) and (87, 216), where the string is tied; a change of
    // radius or angle must move the string as well.
    r.Fill(Arc(40, 128, 100, 22, -62, 62), limb);
    r.Fill(Capsule(88, 40, 88, 216, 3), string);
    r.Fill(Capsule(70, 128, 214, 128, 5), arrow);
    r.Fill(Polygon({{240, 128}, {206, 146}, {212, 128}, {206, 110}}), arrow);
    r.Fill(Polygon({{60, 128}, {84, 148}, {94, 148}, {74, 128}, {94, 108}, {84, 108}}), arrow);
}

void BowBack(Raster& r) {
    // The outline is the same as BowFill's, so the two pictures line up exactly when laid over
    // each other.
    Bow(r, Hex("#3A3F55"), Hex("#3A3F55"), Hex("#3A3F55"));
}

// The closure keeps the `limb` pointer, not a copy of the text, and reads it only when drawing, so
// pass string literals.
Art BowFill(const char* name, const char* limb) {
    return {name, 256, 256,
            [limb](Raster& r) { Bow(r, Hex(limb), Hex("#F4F1E8"), Hex("#F4F1E8")); }};
}

}  // namespace

const std::vector<Art>& AllArt() {
    // Built on the first call and kept, so the returned reference stays valid; nothing is painted
    // until an entry's `draw` is called.
    static const std::vector<Art> art = {
        {"Coin", 128, 128, Coin},
        {"ButtonGreen", 96, 96, [](Raster& r) { Button(r, "#23772A", "#3FAF3F", "#6BD85A"); }},
        {"ButtonGrey", 96, 96, [](Raster& r) { Button(r, "#5B6068", "#8A9098", "#A9AEB5"); }},
        {"ButtonOrange", 96, 96, [](Raster& r) { Button(r, "#B2560C", "#F08A1C", "#FFB040"); }},
        {"Panel", 96, 96, Panel},
        {"Pill", 64, 64, Pill},
        {"SoundOn", 128, 128, SoundOn},
        {"SoundOff", 128, 128, SoundOff},
        {"HapticOn", 128, 128, HapticOn},
        {"HapticOff", 128, 128, HapticOff},
        {"Restart", 128, 128, Restart},
        {"StatSpeed", 128, 128, Speed},
        {"StatRange", 128, 128, Range},
        {"StatPower", 128, 128, Power},
        {"StatIncome", 128, 128, Income},
        {"BowBack", 256, 256, BowBack},
        BowFill("BowFill0", "#C97B2E"),
        BowFill("BowFill1", "#4C9BE8"),
        BowFill("BowFill2", "#B45CE0"),
    };
    return art;
}

}  // namespace spritegen
