// The device's wall clock: the one place that answers "what time is it now",
// the local calendar date and Unix time. Everything that stores or compares
// dates (install dates, retention days, session idle time, journals) reads it
// here, so tests and headless runs can put the device at any moment and move
// it forward.
//
// A window run reads the machine's clock. A headless run starts at a chosen
// moment (or the machine's clock at boot) and then advances with the engine's
// virtual real-time clock, so it never depends on how fast the frames ran.
// Advance moves the clock forward on top of either, by seconds or days.
// Local time follows the TZ environment variable, as the C library reads it.
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct LocalDateTime {
    int year = 1970, month = 1, day = 1;  // month 1-12, day 1-31
    int hour = 0, minute = 0, second = 0;
    double fraction = 0;  // of a second, 0 to below 1
    int utcOffset = 0;    // seconds east of UTC at that moment
};

class WallClock {
public:
    // Called by the engine at boot. A start of nullopt is the machine's
    // clock: a window run keeps reading it, a headless run starts there.
    static void Boot(bool headless, std::optional<double> startUnixSeconds);

    // Seconds since 1970-01-01 00:00 UTC, with the fraction.
    static double UnixSeconds();
    // The same, whole seconds, fraction dropped.
    static int64_t UnixTime();
    static LocalDateTime LocalNow();
    static LocalDateTime ToLocal(double unixSeconds);
    // Whole calendar days from the local date of `earlierUnixSeconds` to
    // today's local date (negative when it lies in the future).
    static int LocalDaysSince(double earlierUnixSeconds);

    // Moves the clock forward (only forward: the device's time never runs
    // back under the game in a test).
    static void Advance(double seconds);
    // Restarts the clock at a moment, keeping later advances relative to it.
    static void SetNow(double unixSeconds);

    // "2026-12-23T10:00:00", optionally with a fraction of a second and an
    // offset ("Z", "+01:00", "-0500"); without an offset the time is local.
    // nullopt for anything else, impossible dates included.
    static std::optional<double> ParseIso8601(const std::string& text);
    static std::string FormatIso8601Local(double unixSeconds);

    static void Reset();
};

}  // namespace engine
