/*
 * Tells the time either from the machine's clock or from a virtual one, and converts between Unix
 * seconds, local calendar fields and ISO 8601 text. Boot and SetNow fix a reference moment
 * together with the engine's realtime at that point, and UnixSeconds adds the realtime passed
 * since then and whatever Advance has built up. UnixTime, LocalNow and LocalDaysSince all go
 * through UnixSeconds, so they agree on the mode in use.
 */
#include "engine/platform/WallClock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/base/StaticState.h"
#include "engine/base/Time.h"

namespace engine {

namespace {

// In machine mode base and realtimeAtBase are not read; advanced counts in both modes.
struct State {
    bool virtualClock = false;
    double base = 0;  // Unix seconds at the reference point
    double realtimeAtBase = 0;
    double advanced = 0;
};

State& state() {
    static State s;
    return s;
}

double MachineNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day comes last. For 1970-01-01 that gives year 1969, era 4, yoe 369, doy 306 and doe 135080,
    // and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Division truncates toward zero, so 399 is taken off first for negative years to round the
    // era down.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month must be 1 to 12, since it indexes the table; ParseIso8601 tests that before
    // calling. 2000 is a leap year, 1900 is not.
    return month == 2 && leap ? 29 : days[month - 1];
}

bool Digits(const std::string& text, size_t at, size_t count, int& out) {
    // Fails when the text is too short, leaving out unwritten; after a non-digit, out holds a
    // partial number. Callers use it on success alone.
    if (at + count > text.size()) return false;
    out = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

const bool kResetRegistered =
    StaticState::OnReset(ResetStage::Platform, [] { WallClock::Reset(); });

}  // namespace

void WallClock::Boot(bool headless, std::optional<double> startUnixSeconds) {
    auto& s = state();
    s = State{};
    // A given start makes the clock virtual even in a window run, as the machine's clock could not
    // keep to it.
    s.virtualClock = headless || startUnixSeconds.has_value();
    s.base = startUnixSeconds.value_or(MachineNow());
    s.realtimeAtBase = Time::realtimeSinceStartup;
}

double WallClock::UnixSeconds() {
    const auto& s = state();
    if (!s.virtualClock) return MachineNow() + s.advanced;
    return s.base + (Time::realtimeSinceStartup - s.realtimeAtBase) + s.advanced;
}

int64_t WallClock::UnixTime() {
    // Rounds down rather than toward zero, so -0.5 gives -1.
    return static_cast<int64_t>(std::floor(UnixSeconds()));
}

LocalDateTime WallClock::LocalNow() {
    return ToLocal(UnixSeconds());
}

LocalDateTime WallClock::ToLocal(double unixSeconds) {
    // Rounding down keeps the fraction from 0 to below 1 before 1970 too: -0.25 splits into -1 and
    // 0.75.
    const double whole = std::floor(unixSeconds);
    const std::time_t t = static_cast<std::time_t>(whole);
    std::tm tm{};
    tzset();  // the zone may have changed since the last call (tests set TZ)
    localtime_r(&t, &tm);
    LocalDateTime local;
    local.year = tm.tm_year + 1900;
    local.month = tm.tm_mon + 1;
    local.day = tm.tm_mday;
    local.hour = tm.tm_hour;
    local.minute = tm.tm_min;
    local.second = tm.tm_sec;
    local.fraction = unixSeconds - whole;
    local.utcOffset = static_cast<int>(tm.tm_gmtoff);
    return local;
}

int WallClock::LocalDaysSince(double earlierUnixSeconds) {
    LocalDateTime then = ToLocal(earlierUnixSeconds), now = LocalNow();
    // Compares dates, not elapsed hours: from 23:59 to 00:01 the next day counts as 1.
    return static_cast<int>(DaysFromCivil(now.year, now.month, now.day) -
                            DaysFromCivil(then.year, then.month, then.day));
}

void WallClock::Advance(double seconds) {
    // Zero, negative, infinite and NaN amounts are ignored without an error, because one NaN or
    // infinity would spoil the sum for good.
    if (std::isfinite(seconds) && seconds > 0) state().advanced += seconds;
}

void WallClock::SetNow(double unixSeconds) {
    auto& s = state();
    // Switches a clock that was following the machine to the virtual one; otherwise the new base
    // would not be read.
    s.virtualClock = true;
    s.base = unixSeconds;
    s.realtimeAtBase = Time::realtimeSinceStartup;
    s.advanced = 0;
}

std::optional<double> WallClock::ParseIso8601(const std::string& text) {
    int year, month, day, hour, minute, second;
    // The length test comes first, so the fixed positions up to index 18 can be read without
    // further checks.
    if (text.size() < 19 || !Digits(text, 0, 4, year) || text[4] != '-' ||
        !Digits(text, 5, 2, month) || text[7] != '-' || !Digits(text, 8, 2, day) ||
        text[10] != 'T' || !Digits(text, 11, 2, hour) || text[13] != ':' ||
        !Digits(text, 14, 2, minute) || text[16] != ':' || !Digits(text, 17, 2, second))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;
    size_t at = 19;
    double fraction = 0;
    if (at < text.size() && text[at] == '.') {
        double scale = 0.1;
        size_t start = ++at;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, scale /= 10)
            fraction += (text[at] - '0') * scale;
        // A dot needs at least one digit after it, so "10:00:00." is refused.
        if (at == start) return std::nullopt;
    }
    // The fields counted as if they were UTC; a written offset is subtracted at the end.
    const int64_t fields =
        DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    if (at == text.size()) {
        // Local time: the C library knows the zone's offset on that date.
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = second;
        // A negative value lets mktime decide whether daylight saving time applies on that date.
        tm.tm_isdst = -1;
        tzset();
        std::time_t t = mktime(&tm);
        if (t == static_cast<std::time_t>(-1) && fields != -1) return std::nullopt;
        return static_cast<double>(t) + fraction;
    }
    int offset = 0;
    if (text[at] == 'Z' && at + 1 == text.size()) {
        offset = 0;
    } else if (text[at] == '+' || text[at] == '-') {
        int oh, om;
        const int sign = text[at] == '-' ? -1 : 1;
        size_t rest = text.size() - at - 1;
        // The number of characters after the sign picks the form: 5 for "01:00", 4 for "0100", 2
        // for "01". When ok is false, oh and om may be unset, and the next test stops before
        // reading them.
        bool ok = rest == 5 ? Digits(text, at + 1, 2, oh) && text[at + 3] == ':' &&
                                  Digits(text, at + 4, 2, om)
                  : rest == 4 ? Digits(text, at + 1, 2, oh) && Digits(text, at + 3, 2, om)
                  : rest == 2 ? Digits(text, at + 1, 2, oh) && ((om = 0), true)
                              : false;
        if (!ok || oh > 23 || om > 59) return std::nullopt;
        offset = sign * (oh * 3600 + om * 60);
    } else {
        return std::nullopt;
    }
    // An offset east of UTC is taken away: 10:00:00+01:00 is 09:00:00 UTC.
    return static_cast<double>(fields - offset) + fraction;
}

std::string WallClock::FormatIso8601Local(double unixSeconds) {
    LocalDateTime l = ToLocal(unixSeconds);
    char text[80];  // room for any int in each field, as the compiler counts
    // The sign is printed on its own, so hours and minutes come from the absolute value: -12600
    // gives 3 and 30, written "-03:30". The fraction of a second is not written.
    const int off = l.utcOffset < 0 ? -l.utcOffset : l.utcOffset;
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", l.year, l.month,
                  l.day, l.hour, l.minute, l.second, l.utcOffset < 0 ? '-' : '+', off / 3600,
                  off % 3600 / 60);
    return text;
}

void WallClock::Reset() {
    state() = State{};
}

}  // namespace engine
