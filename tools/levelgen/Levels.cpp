/*
 * Builds the eleven levels as data: each function fills one Level by calls in placement order and
 * returns it, and AllLevels pairs the results with file names for main to write or compare.
 * Objects are numbered per kind in call order, so inserting one renumbers the later ones of its
 * kind and changes the written file. Every level closes in the same order, quiver wall, simulation
 * section, finish, and whatever comes after the section is placed from the end that Simulation
 * returns, so it moves along when the section's length changes.
 */
#include "Levels.h"

// Positions are metres along the track (z) and across it (x); the character
// starts at z = 0 and runs at 8 m/s, so 8 m is one shot at the starting speed.
// Gate specs are {kind, value, lock health, planks}.

namespace levelgen {

namespace {

Level Tutorial() {
    Level l("Level_Tutorial");
    l.Hint("DRAG TO STEER", 12);
    l.Hint("PICK THE GREEN GATE", 22);
    // Taking either gate switches the other off, so the player leaves with Range -3 or Speed 4,
    // not both.
    l.Pair(30, {"Range", -3}, {"Speed", 4});
    l.Hint("STEER TO THE COINS", 43, -1.4);
    l.Money(-2.2, 48, 4);
    l.Hint("STEER AROUND BARRIERS", 62);
    l.Obstacle(0, 70);
    l.Money(2.2, 78, 3);
    l.Hint("YOUR BOW SHOOTS BY ITSELF", 88);
    l.Enemy("Standing", 0, 98, 2);
    l.Hint("SHOOT QUIVERS FOR ARROWS", 108);
    l.Quiver(0, 118);
    l.Pair(135, {"Money", 15}, {"Speed", 3});
    l.Money(0, 144, 3);
    l.QuiverWall(152);
    l.Hint("ARROWS HOOK THE RUNNERS", 160);
    // The section's length depends on the runner count, so later positions are offsets from its
    // end. The hint at end + 4 lies 8 m, one second at the starting speed, before the finish zone
    // at end + 12; the ladder follows at end + 24.
    const double end = l.Simulation(166, 6);
    l.Hint("RUN INTO THE LADDER", end + 4);
    l.Finish(end + 12);
    return l;
}

Level Level01() {
    Level l("Level_01");
    // With no health given, the default 0 keeps the template's. At 8 m/s the enemy at 25 is about
    // 3.1 s from the start, time for roughly three shots.
    l.Enemy("Standing", 0, 25);
    l.Pair(40, {"Speed", 3}, {"Range", -2});
    l.Money(-2.2, 52, 4);
    l.Enemy("Standing", -1.2, 68);
    l.Enemy("Standing", 1.2, 68);
    l.Hint("FILL THE CART, THEN TAKE IT", 76);
    l.Cart(0, 84, "DoubleShot", 3);
    l.Enemy("Armoured", 0, 100);
    l.Obstacle(2.2, 112);
    l.SwayingQuiver(-0.5, 122, 1, true);
    l.Pair(138, {"Power", 5}, {"Money", 12});
    l.Money(0, 148, 3);
    l.QuiverWall(158);
    const double end = l.Simulation(170, 6);
    // The regular levels all leave 15 m between section and finish zone, which puts the ladder at
    // end + 27.
    l.Finish(end + 15);
    return l;
}

Level Level02() {
    Level l("Level_02");
    l.Enemy("Standing", 0, 25);
    l.Pair(40, {"Speed", 4}, {"Money", -5});
    l.Enemy("Archer", 2.2, 55);
    l.Hint("BREAK GLASS FOR ARROWS", 58);
    l.Glass(0, 66, 3);
    l.Hint("SHOOT THE PLANKS AWAY", 76);
    // The spec is filled by position: the 0 means no lock and has to be there to reach the fourth
    // value, two planks.
    l.Gate(0, 84, {"Range", 3, 0, 2});
    // The zone runs from 95 to 120, so the armoured enemy at 124 stands 4 m past its end; a length
    // over 29 would take it in.
    l.Zone("Fast", 95, 25);
    l.Money(-2.2, 98, 5, 3);
    l.Enemy("Armoured", 0, 124);
    l.Obstacle(-2.2, 134);
    l.Cart(0, 146, "DoubleShot", 4);
    l.Pair(160, {"Power", 6}, {"Range", -2});
    l.SwayingQuiver(0.5, 170, 1, false);
    l.QuiverWall(182);
    const double end = l.Simulation(192, 6);
    l.Finish(end + 15);
    return l;
}

Level Level03() {
    Level l("Level_03");
    l.Enemy("Archer", 0, 28);
    l.Pair(40, {"Range", 4}, {"Speed", -3});
    l.Enemy("Armoured", -1.2, 55);
    l.Enemy("Armoured", 1.2, 55);
    l.Hint("SHOOT THE LOCK OPEN", 64);
    // Three values only: a lock of health 3, with planks left at the default 0.
    l.Gate(0, 72, {"Power", 6, 3});
    l.Spawner("Left", 86);
    l.Zone("Slow", 94, 20);
    l.Money(0, 98, 4, 3);
    l.Glass(-2.2, 120, 4);
    // A single gate beside glass at the same z. Only Pair makes two gates neighbours, so taking
    // this one has no other gate to switch off.
    l.Gate(2.2, 120, {"Money", 15, 0, 2});
    l.Obstacle(0, 132);
    l.Obstacle(-2.2, 146);
    l.Cart(0, 156, "TripleShot", 4);
    l.Pair(168, {"Speed", 4}, {"Money", -6});
    l.Quiver(0, 176);
    l.QuiverWall(184);
    const double end = l.Simulation(194, 7);
    l.Finish(end + 15);
    return l;
}

Level Level04() {
    Level l("Level_04");
    l.Enemy("Standing", 0, 25);
    l.Pair(38, {"Power", 5}, {"Range", -3});
    l.Enemy("Archer", -2.2, 50);
    l.Enemy("Armoured", 1.2, 60);
    l.Pair(74, {"Speed", 5, 4}, {"Money", -4, 0, 2});
    l.Spawner("Right", 86);
    l.Glass(0, 96, 4);
    // The two zones meet end to end, 106 to 116 and 116 to 136. Changing this length without
    // moving the next zone opens a gap or makes them overlap.
    l.Zone("FireStop", 106, 10);
    l.Zone("Fast", 116, 20);
    l.Money(2.2, 118, 5, 3);
    l.Obstacle(0, 128);
    l.Enemy("Armoured", -1.2, 140);
    l.Enemy("Standing", 2.2, 150);
    l.Cart(0, 156, "TripleShot", 5);
    l.Obstacle(2.2, 166);
    l.Pair(172, {"Range", 4}, {"Money", -6});
    l.SwayingQuiver(-0.5, 180, 1, true);
    l.Prize(3.9, 186);
    l.QuiverWall(188);
    const double end = l.Simulation(196, 7);
    // Needs the section's end, so it has to come after Simulation. It stands 9 m before the finish
    // zone and, as the level's second prize, takes the second number of its kind.
    l.Prize(3.9, end + 6);
    l.Finish(end + 15);
    return l;
}

Level Level05() {
    Level l("Level_05");
    l.Enemy("Armoured", 0, 25);
    l.Pair(38, {"Speed", 5}, {"Power", -4});
    l.Enemy("Archer", 2.2, 50, 4);
    l.Glass(-2.2, 58, 4);
    l.Money(-2.2, 64, 4);
    l.Pair(78, {"Range", -2, 0, 2}, {"Money", 20, 4});
    l.Enemy("Armoured", -1.2, 92);
    l.Enemy("Standing", 1.2, 92);
    l.Cart(0, 104, "DoubleShot", 4);
    // Calls need not follow z strictly: the obstacle at 116 comes after this palette, which covers
    // 118 to 148. Numbering counts within a kind, so only the order among obstacles decides their
    // names: 116 comes first, 156 second.
    l.Palette(118, 30);
    l.Obstacle(0, 116);
    l.Enemy("Archer", -2.2, 128, 4);
    l.Glass(0, 136, 5);
    l.Gate(2.2, 148, {"Power", 6, 0, 3});
    l.Obstacle(-2.2, 156);
    l.Enemy("Armoured", 0, 160);
    l.Cart(0, 172, "PowerShot", 5);
    l.Pair(180, {"Speed", 4}, {"Range", -4});
    l.SwayingQuiver(0.5, 188, 1.2, false);
    l.QuiverWall(192);
    const double end = l.Simulation(198, 8);
    l.Finish(end + 15);
    return l;
}

Level Level06() {
    Level l("Level_06");
    l.Enemy("Archer", 0, 25);
    l.Pair(36, {"Power", 6}, {"Speed", -4});
    l.Enemy("Armoured", -1.2, 50, 5);
    l.Enemy("Armoured", 1.2, 50, 5);
    l.Zone("Slow", 58, 18);
    l.Money(0, 60, 5, 3);
    l.Glass(0, 82, 5);
    l.Pair(94, {"Money", 20, 4}, {"Range", -3, 0, 2});
    l.Enemy("Archer", -2.2, 106);
    l.Obstacle(0, 112);
    l.Cart(0, 122, "TripleShot", 5);
    // The third argument replaces the enemy the spawner would otherwise send; spawners called
    // without it keep their own.
    l.Spawner("Left", 132, "Armoured");
    l.Glass(2.2, 140, 5);
    l.Gate(-2.2, 140, {"Speed", 5, 5});
    l.Obstacle(2.2, 152);
    l.Enemy("Archer", 2.2, 160);
    l.Pair(166, {"Range", 5, 0, 3}, {"Power", -5});
    l.Obstacle(0, 174);
    l.Quiver(0, 182);
    l.QuiverWall(188);
    const double end = l.Simulation(194, 8);
    l.Finish(end + 15);
    return l;
}

Level Level07() {
    Level l("Level_07");
    l.Enemy("Armoured", 0, 25, 5);
    l.Pair(36, {"Speed", 5}, {"Money", -8});
    l.Enemy("Archer", 2.2, 48);
    l.Glass(-2.2, 54, 5);
    l.Zone("Fast", 62, 24);
    l.Money(-2.2, 64, 6, 3.5);
    l.Enemy("Armoured", 1.2, 76, 5);
    // Each gate of a pair carries its own obstruction: the left one a lock of health 5, the right
    // one no lock but two planks.
    l.Pair(92, {"Power", 8, 5}, {"Range", -4, 0, 2});
    l.Enemy("Armoured", -1.2, 106, 6);
    l.Enemy("Archer", 0, 112);
    l.Obstacle(2.2, 116);
    l.Cart(0, 124, "DoubleShot", 5);
    l.Glass(0, 136, 6);
    l.Spawner("Right", 144);
    l.Pair(150, {"Money", 25, 0, 3}, {"Speed", -2, 5});
    l.Obstacle(-2.2, 160);
    l.Enemy("Armoured", 0, 164, 6);
    l.Cart(0, 172, "TripleShot", 6);
    l.Obstacle(0, 180);
    l.SwayingQuiver(-0.5, 184, 1, true);
    l.QuiverWall(188);
    const double end = l.Simulation(192, 9);
    l.Finish(end + 15);
    return l;
}

Level Level08() {
    Level l("Level_08");
    l.Enemy("Archer", 0, 24);
    l.Pair(34, {"Range", 5}, {"Power", -6});
    l.Enemy("Armoured", -1.2, 46, 6);
    l.Enemy("Armoured", 1.2, 46, 6);
    l.Glass(0, 58, 6);
    l.Pair(70, {"Speed", 6, 5}, {"Money", -6, 0, 3});
    l.Enemy("Archer", -2.2, 82);
    l.Zone("FireStop", 88, 8);
    l.Zone("Fast", 96, 22);
    l.Money(2.2, 98, 6, 3.5);
    l.Obstacle(0, 104);
    l.Cart(0, 124, "TripleShot", 6);
    l.Enemy("Archer", 2.2, 134, 4);
    l.Glass(-2.2, 140, 6);
    l.Gate(2.2, 146, {"Power", 8, 0, 3});
    l.Enemy("Armoured", 0, 152, 6);
    l.Spawner("Right", 158, "Armoured");
    l.Obstacle(-2.2, 162);
    l.Pair(168, {"Money", 30, 6}, {"Range", -5});
    l.Obstacle(2.2, 176);
    l.Glass(0, 178, 6);
    l.SwayingQuiver(0.5, 182, 1, false);
    l.QuiverWall(185);
    // The wall at 185 is only 3 m before the section, against 12 m in Level01, so there is little
    // room to move either.
    const double end = l.Simulation(188, 10);
    l.Finish(end + 15);
    return l;
}

Level Level09() {
    Level l("Level_09");
    l.Enemy("Armoured", 0, 24, 6);
    l.Pair(34, {"Speed", 6}, {"Range", -6});
    l.Enemy("Archer", -2.2, 46, 4);
    l.Enemy("Archer", 2.2, 46, 4);
    l.Glass(0, 54, 7);
    l.Pair(66, {"Power", 8, 6}, {"Money", -8, 0, 3});
    l.Enemy("Armoured", -1.2, 78, 6);
    l.Enemy("Armoured", 1.2, 78, 6);
    l.Zone("Slow", 84, 18);
    // Stands inside the slow zone, which runs from 84 to 102; the barriers at 104 and 110 come
    // after it.
    l.Cart(0, 88, "DoubleShot", 5);
    l.Money(2.2, 94, 4, 2.5);
    l.Obstacle(-2.2, 104);
    l.Obstacle(2.2, 110);
    l.Quiver(0, 112);
    l.Glass(-2.2, 118, 7);
    l.Pair(126, {"Range", 6, 0, 3}, {"Speed", -5, 6});
    l.Enemy("Archer", 0, 136, 4);
    l.Spawner("Left", 140, "Armoured");
    l.Cart(0, 148, "TripleShot", 6);
    l.Glass(2.2, 156, 7);
    l.Obstacle(0, 160);
    l.Pair(166, {"Money", 30}, {"Power", -6});
    l.Obstacle(0, 170);
    l.SwayingQuiver(-0.5, 174, 1, true);
    // Two metres before the quiver wall, a quarter of a second at the starting speed.
    l.Cart(0, 176, "PowerShot", 6);
    l.QuiverWall(178);
    const double end = l.Simulation(182, 11);
    l.Finish(end + 15);
    return l;
}

Level Level10() {
    Level l("Level_10");
    l.Enemy("Armoured", -1.2, 22, 6);
    l.Enemy("Armoured", 1.2, 22, 6);
    l.Pair(32, {"Power", 8}, {"Speed", -6});
    l.Enemy("Archer", -2.2, 44, 5);
    l.Enemy("Archer", 2.2, 44, 5);
    l.Glass(0, 52, 8);
    l.Pair(62, {"Speed", 7, 6}, {"Range", -6, 0, 3});
    l.Zone("FireStop", 70, 8);
    l.Zone("Fast", 78, 22);
    l.Money(-2.2, 80, 6, 3.5);
    l.Quiver(0, 100);
    l.Enemy("Armoured", 0, 106, 7);
    l.Obstacle(2.2, 108);
    l.Cart(0, 114, "TripleShot", 6);
    l.Glass(-2.2, 122, 8);
    l.Pair(130, {"Money", 35, 6}, {"Power", -8, 0, 3});
    l.Enemy("Archer", 0, 138, 5);
    l.Spawner("Right", 142);
    l.Obstacle(-2.2, 146);
    l.Enemy("Armoured", -1.2, 150, 7);
    l.Enemy("Armoured", 1.2, 150, 7);
    l.Glass(0, 158, 8);
    l.Obstacle(2.2, 162);
    l.Pair(166, {"Range", 6}, {"Money", -10});
    l.Cart(0, 170, "PowerShot", 6);
    l.Obstacle(0, 172);
    // Barrier, quiver, wall and section follow at 172, 174, 176 and 178, so shifting one of them
    // by 2 m puts it level with the next.
    l.Quiver(0, 174);
    l.QuiverWall(176);
    // Twelve is the last count main writes a section file for; a larger one also means extending
    // that loop and the range SectionText covers.
    const double end = l.Simulation(178, 12);
    l.Finish(end + 15);
    return l;
}

}  // namespace

// Builds every level anew on each call. The file name is independent of the root name given to
// Level ("Level01" against "Level_01"), and it must be unique, since main would write two equal
// names to the same path.
std::vector<LevelFile> AllLevels() {
    return {{"Tutorial", Tutorial()}, {"Level01", Level01()}, {"Level02", Level02()},
            {"Level03", Level03()},   {"Level04", Level04()}, {"Level05", Level05()},
            {"Level06", Level06()},   {"Level07", Level07()}, {"Level08", Level08()},
            {"Level09", Level09()},   {"Level10", Level10()}};
}

}  // namespace levelgen
