/*
 * Turns the program's arguments into a CommandLine, or throws CommandLine::Error with a message
 * naming the option at fault. Parse looks each option up in one of two tables, flags without a
 * value and options with one, and the small parsers above it check and convert each value on its
 * own. Rules that involve several options run after the loop, so the order of the arguments does
 * not matter to them. Usage holds the help text, which is written by hand apart from the tables.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "engine/platform/WallClock.h"
#include "framework/analytics/ServerAddress.h"

namespace app {

namespace {

// allowZero separates a duration that may be nothing (--seconds 0) from a frame time, which must
// move the clock forward. The same flag chooses the wording of the error.
double ParseSeconds(const std::string& option, const std::string& text, bool allowZero) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so the end must be checked as well:
    // "1.5s" reads 1.5 and is still refused. It also accepts "inf" and "nan", which isfinite turns
    // away. Empty text fails through ec.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < 0 || (!allowZero && value == 0))
        throw CommandLine::Error(
            option + " expects " +
            (allowZero ? "seconds of 0 or more" : "a positive number of seconds") + ", got \"" +
            text + "\"");
    return value;
}

// The type is unsigned, so from_chars refuses "-1" instead of wrapping it to a huge number. A
// number beyond 64 bits sets ec and is refused too.
uint64_t ParseCount(const std::string& option, const std::string& text) {
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        throw CommandLine::Error(option + " expects a whole number of 0 or more, got \"" + text +
                                 "\"");
    return value;
}

// A whole number of at least `min` that fits T, or nullopt.
template <class T>
std::optional<T> Whole(const std::string& text, T min) {
    // Reports failure by nullopt rather than by throwing, so each caller can word its own message.
    // T is often deduced from `min`: a plain 1 gives int, and a number too large for int is then
    // refused. Whole("12x", 1) and Whole("0", 1) both give nullopt.
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < min)
        return std::nullopt;
    return value;
}

// `what` completes the sentence "expects ..., got ...", so it has to read as a noun phrase that
// also states the lower limit.
int ParseInt(const std::string& option, const std::string& text, int min, const char* what) {
    auto value = Whole<int>(text, min);
    if (!value) throw CommandLine::Error(option + " expects " + what + ", got \"" + text + "\"");
    return *value;
}

// Keeps empty parts, so n separators always give n + 1 parts: "1,,2" gives "1", "" and "2", and
// empty text gives one empty part. Callers rely on this to spot missing or extra fields by count.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Writes to the command line only after both numbers have passed, so a bad size leaves the
// defaults untouched. The separator is a small x, and "1080x1920x2" splits into three parts and is
// refused.
void ParseScreen(const std::string& option, const std::string& text, CommandLine& cl) {
    auto parts = Split(text, 'x');
    std::optional<int> w, h;
    if (parts.size() == 2) {
        w = Whole(parts[0], 1);
        h = Whole(parts[1], 1);
    }
    if (!w || !h)
        throw CommandLine::Error(option +
                                 " expects WIDTHxHEIGHT in pixels of 1 or more (e.g. 1080x1920), "
                                 "got \"" +
                                 text + "\"");
    cl.screenWidth = *w;
    cl.screenHeight = *h;
}

std::array<int, 4> ParseSafeArea(const std::string& option, const std::string& text) {
    auto parts = Split(text, ',');
    std::array<int, 4> values{};
    size_t read = 0;
    // `read` counts the parts that are valid numbers, and the bound keeps a longer list from
    // writing past the array.
    for (auto& part : parts)
        if (auto v = Whole(part, 0); v && read < values.size()) values[read++] = *v;
    // Both counts are needed. "0,0,1080,1920,5" fills all four values but has five parts;
    // "0,0,a,1920" has four parts but only three numbers. Whether the area lies inside the screen
    // is checked at the end of Parse, once the screen size is final.
    if (parts.size() != 4 || read != 4)
        throw CommandLine::Error(option + " expects X,Y,W,H in whole pixels of 0 or more, got \"" +
                                 text + "\"");
    return values;
}

// Fractions are accepted and 0 is a valid value, meaning an unknown density. The isfinite test is
// needed because from_chars reads "inf" and "nan" as numbers.
float ParseDpi(const std::string& option, const std::string& text) {
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value) || value < 0)
        throw CommandLine::Error(option + " expects dots per inch of 0 or more, got \"" + text +
                                 "\"");
    return value;
}

// Printable characters only: the identifier ends up in analytics events,
// preference keys and log lines.
std::string ParseIdentifier(const std::string& option, const std::string& text) {
    // Bytes of 0x80 and above fail on every platform: where char is signed they are negative and
    // fail the first test, where it is unsigned they fail the second. So only ASCII from '!' to
    // '~' passes.
    bool printable = !text.empty() && std::all_of(text.begin(), text.end(),
                                                  [](char c) { return c > ' ' && c < 0x7f; });
    // Unlike the other messages this one does not repeat the text, which may contain control
    // characters.
    if (!printable)
        throw CommandLine::Error(option +
                                 " expects a non-empty identifier without spaces or control "
                                 "characters");
    return text;
}

// The optional is empty when the text is not a date and time the wall clock can read; that becomes
// the error here, so Parse stores only a start time that was understood.
double ParseClock(const std::string& option, const std::string& text) {
    auto start = engine::WallClock::ParseIso8601(text);
    if (!start)
        throw CommandLine::Error(option +
                                 " expects a date and time like 2026-12-23T10:00:00, optionally "
                                 "with an offset (Z, +01:00), got \"" +
                                 text + "\"");
    return *start;
}

// Also used for values that are not paths, such as a scene name. Empty text must be refused
// because Parse takes an empty string to mean that the option was not given; an accepted
// "--record=" would silently record nothing. Whether the file exists is not looked at here.
std::string ParsePath(const std::string& option, const std::string& text) {
    if (text.empty()) throw CommandLine::Error(option + " expects a non-empty value");
    return text;
}

// A collector is a development server: plain HTTP on the loopback
// interface, or HTTPS.
std::string ParseCollector(const std::string& option, const std::string& text) {
    if (!Brightloom::ServerAddress::IsAllowed(text))
        throw CommandLine::Error(option +
                                 " expects http://127.0.0.1:PORT (loopback only) or an https "
                                 "address, got \"" +
                                 text + "\"");
    return text;
}

// An output file of a given kind: the extension tells a reader what it holds.
std::string ParseOutput(const std::string& option, const std::string& text, const char* extension) {
    const std::string ext = extension;
    // `<=` also refuses a bare ".json", so at least one character must stand before the extension.
    // The comparison is exact: "run.JSON" does not pass for ".json".
    if (text.size() <= ext.size() || text.compare(text.size() - ext.size(), ext.size(), ext) != 0)
        throw CommandLine::Error(option + " expects a file name ending in " + ext + ", got \"" +
                                 text + "\"");
    return text;
}

// Two names of one file: the same path once made absolute and normal, or
// two links to one existing file.
bool SameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    // The overloads taking an error_code are used so that a file system problem does not throw out
    // of the option check.
    std::error_code ec;
    // Compares the names alone, so it works for files that do not exist yet: "out/../run.json" and
    // "run.json" match here.
    if (fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal())
        return true;
    // Catches what the names can't show, such as a symbolic or hard link. equivalent needs
    // existing files, hence the two checks before it.
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

// The words must match exactly, in small letters. When the option is absent, network stays unset,
// which later checks can tell apart from both values.
CommandLine::Network ParseNetwork(const std::string& option, const std::string& text) {
    if (text == "real") return CommandLine::Network::Real;
    if (text == "offline") return CommandLine::Network::Offline;
    throw CommandLine::Error(option + " expects real or offline, got \"" + text + "\"");
}

}  // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine cl;
    // Held aside until all arguments are read, because --screen may come after --safe-area and the
    // area has to be checked against the final size. The text is kept for the error message.
    std::optional<std::array<int, 4>> safeArea;
    std::string safeAreaText;
    using Setter = std::function<void(const std::string& option, const std::string& value)>;
    // Each entry parses one value and stores it. The lambdas capture cl and the safe area locals
    // by reference, so the table must not outlive this call. A new option with a value needs an
    // entry here and a line in Usage.
    const std::map<std::string, Setter> valued = {
        {"--dt", [&](auto& o, auto& v) { cl.frameTime = ParseSeconds(o, v, false); }},
        {"--frames", [&](auto& o, auto& v) { cl.frames = ParseCount(o, v); }},
        {"--seconds", [&](auto& o, auto& v) { cl.seconds = ParseSeconds(o, v, true); }},
        {"--seed", [&](auto& o, auto& v) { cl.seed = ParseCount(o, v); }},
        {"--data-dir", [&](auto& o, auto& v) { cl.dataDir = ParsePath(o, v); }},
        {"--cache-dir", [&](auto& o, auto& v) { cl.cacheDir = ParsePath(o, v); }},
        {"--scene", [&](auto& o, auto& v) { cl.scene = ParsePath(o, v); }},
        {"--script", [&](auto& o, auto& v) { cl.script = ParsePath(o, v); }},
        {"--log", [&](auto& o, auto& v) { cl.logFile = ParsePath(o, v); }},
        {"--clock", [&](auto& o, auto& v) { cl.clock = ParseClock(o, v); }},
        {"--sdk-scenario", [&](auto& o, auto& v) { cl.sdkScenario = ParsePath(o, v); }},
        {"--assets", [&](auto& o, auto& v) { cl.assetsDir = ParsePath(o, v); }},
        {"--network", [&](auto& o, auto& v) { cl.network = ParseNetwork(o, v); }},
        {"--http-script", [&](auto& o, auto& v) { cl.httpScript = ParsePath(o, v); }},
        {"--collector", [&](auto& o, auto& v) { cl.collector = ParseCollector(o, v); }},
        {"--screenshot", [&](auto& o, auto& v) { cl.screenshot = ParsePath(o, v); }},
        {"--profile", [&](auto& o, auto& v) { cl.profile = ParsePath(o, v); }},
        {"--levels",
         [&](auto& o, auto& v) {
             // Whole's empty result goes straight into the optional, and the test that follows
             // turns it into an error, so an unset levels after parsing means that no limit was
             // asked for.
             cl.levels = Whole<uint64_t>(v, 1);
             if (!cl.levels)
                 throw Error(o + " expects a whole number of 1 or more, got \"" + v + "\"");
         }},
        {"--report", [&](auto& o, auto& v) { cl.report = ParseOutput(o, v, ".json"); }},
        {"--report-plot", [&](auto& o, auto& v) { cl.reportPlot = ParseOutput(o, v, ".png"); }},
        {"--record", [&](auto& o, auto& v) { cl.record = ParsePath(o, v); }},
        {"--device-id", [&](auto& o, auto& v) { cl.deviceId = ParseIdentifier(o, v); }},
        {"--sdk-int",
         [&](auto& o, auto& v) { cl.sdkInt = ParseInt(o, v, 1, "an API level of 1 or more"); }},
        {"--screen", [&](auto& o, auto& v) { ParseScreen(o, v, cl); }},
        {"--safe-area",
         [&](auto& o, auto& v) {
             safeArea = ParseSafeArea(o, v);
             safeAreaText = v;
         }},
        {"--refresh-rate",
         [&](auto& o, auto& v) {
             cl.refreshRate = ParseInt(o, v, 0, "a whole number of hertz of 0 or more");
         }},
        {"--dpi", [&](auto& o, auto& v) { cl.dpi = ParseDpi(o, v); }},
    };
    // Each flag points at the bool it sets, and --help and -h share one. Flags skip the check for
    // repeats, since setting the same bool twice changes nothing.
    const std::map<std::string, bool*> flags = {{"--headless", &cl.headless},
                                                {"--help", &cl.help},
                                                {"-h", &cl.help},
                                                {"--autoplay", &cl.autoplay}};

    // Names of the options with a value met so far, so that a second one is an error instead of
    // quietly replacing the first.
    std::set<std::string> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string option = args[i];
        std::optional<std::string> value;
        // Splits at the first '=', so a value may contain more of them: "--script=a=b.json" gives
        // "a=b.json". "--seed=" gives an empty value rather than none, and the option's own parser
        // then refuses it. A bare word containing '=' is left whole.
        if (auto eq = option.find('='); option.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = option.substr(eq + 1);
            option = option.substr(0, eq);
        }
        if (auto flag = flags.find(option); flag != flags.end()) {
            if (value) throw Error(option + " takes no value");
            *flag->second = true;
            continue;
        }
        auto setter = valued.find(option);
        // Both cases stop the run; the leading dash only decides whether the message speaks of a
        // mistyped option or of a stray word.
        if (setter == valued.end()) {
            if (option.rfind("-", 0) == 0) throw Error("unknown option \"" + option + "\"");
            throw Error("unexpected argument \"" + option + "\"");
        }
        // The name is stored without its value, so "--seed=1 --seed 2" is caught although the two
        // are spelled differently.
        if (!seen.insert(option).second) throw Error(option + " is given twice");
        if (!value) {
            if (i + 1 >= args.size()) throw Error(option + " needs a value");
            // The next argument is taken as it stands, even when it begins with a dash, and the
            // loop then skips it. "--dt -1" therefore reaches ParseSeconds and gets the message
            // about a positive number.
            value = args[++i];
        }
        setter->second(option, *value);
    }
    // Tests whether --network was given at all, so "--network offline" is refused here as well as
    // "--network real".
    if (!cl.httpScript.empty() && cl.network)
        throw Error("--http-script answers every request itself; it does not go with --network");
    if (!cl.collector.empty()) {
        if (!cl.httpScript.empty())
            throw Error("--collector sends to a real server; it does not go with --http-script");
        // An unset network does not compare equal to Offline, so this fires only when offline was
        // asked for. It has to come before the assignment below, which would overwrite the
        // conflict.
        if (cl.network == Network::Offline)
            throw Error("--collector needs the network; it does not go with --network offline");
        cl.network = Network::Real;
    }
    if (cl.autoplay && !cl.script.empty())
        throw Error("--autoplay plays by itself; it does not go with --script");
    // A recording that overwrites what the run reads or writes loses it.
    for (const auto& [name, other] : {std::pair{"--script", &cl.script},
                                      {"--report", &cl.report},
                                      {"--report-plot", &cl.reportPlot}})
        if (!cl.record.empty() && !other->empty() && SameFile(cl.record, *other))
            throw Error(std::string("--record and ") + name + " name the same file \"" + cl.record +
                        "\"");
    // Both files would be written by the same run. The different extensions already keep the plain
    // names apart, but two links to one existing file can still get this far.
    if (!cl.report.empty() && !cl.reportPlot.empty() && SameFile(cl.report, cl.reportPlot))
        throw Error("--report and --report-plot name the same file \"" + cl.report + "\"");
    // Like the other checks on pairs, this stands after the loop, so it does not matter which of
    // the two options came first.
    if (!cl.screenshot.empty() && cl.headless)
        throw Error("--screenshot saves a window's frame and cannot be used with --headless");
    if (safeArea) {
        // Sums in 64 bits: X + W may pass the int range.
        auto [x, y, w, h] = *safeArea;
        // An area may touch the screen's edge but not pass it: on 1080x1920, "0,100,1080,1820"
        // ends at exactly 1920 and is accepted, while a height of 1821 is refused. Without
        // --screen the default size is what counts.
        if (int64_t{x} + w > cl.screenWidth || int64_t{y} + h > cl.screenHeight)
            throw Error("--safe-area expects X,Y,W,H inside the " + std::to_string(cl.screenWidth) +
                        "x" + std::to_string(cl.screenHeight) + " screen, got \"" + safeAreaText +
                        "\"");
        cl.safeArea = engine::Rect{static_cast<float>(x), static_cast<float>(y),
                                   static_cast<float>(w), static_cast<float>(h)};
    }
    return cl;
}

// The text is a raw string, printed exactly as laid out here, starting with "usage:" and ending
// with a line break. It would end early at a closing bracket followed directly by a double quote,
// so the text must not contain that pair. Nothing ties it to the tables in Parse: options,
// defaults and limits have to be changed in both places.
std::string CommandLine::Usage() {
    return R"(usage: arvelle [options]

Runs the game in a window, or without one with --headless.

  --headless          no window and no sound; a virtual clock advanced by --dt
  --dt SECONDS        headless frame time (default 1/60)
  --frames N          stop after N frames
  --seconds S         stop once S seconds of unscaled time have passed
  --seed N            seed the random generator
  --data-dir DIR      persistent data folder (default: $XDG_DATA_HOME/Arvelle)
  --cache-dir DIR     temporary cache folder (default: $XDG_CACHE_HOME/Arvelle)
  --scene NAME|FILE   first scene: a name from assets/scenes or a .json file
  --script FILE       play a JSON list of timed input actions
  --log FILE          also write the log to FILE (size-capped, rotated)
  --clock DATETIME    start the device's wall clock there (ISO 8601, e.g.
                      2026-12-23T10:00:00 local or with Z/+01:00); default
                      the machine's clock. Headless it then advances with
                      the virtual clock
  --sdk-scenario FILE how the SDK stand-ins behave (JSON; default: every ad
                      fills after 0.5 s and pays a small revenue)
  --assets DIR        the assets folder (default: found next to the program:
                      assets/, ../share/arvelle/assets, or assets/ in a parent)
  --network MODE      real: web requests reach the network; offline: they all
                      fail as without a network (default: real in a window,
                      offline with --headless)
  --http-script FILE  answer web requests from a JSON list of URL rules
                      instead, and never reach the network
  --collector URL     send analytics events and prediction requests to a
                      local arvelle-collector (http://127.0.0.1:PORT) instead
                      of the settings' servers; implies --network real
  --screenshot FILE   save the window's last frame as a PNG when the run ends
  --profile FILE      write the time of every frame phase as a trace (Chrome
                      trace-event JSON, opened by Perfetto) when the run ends
  --autoplay          the game plays itself: accepts the consent panel, buys
                      upgrades, taps to start, steers through the gates that
                      help and around obstacles, continues after each level
  --levels N          stop once N levels have ended (won, failed or restarted)
  --report FILE.json  write what happened in each level (result, duration,
                      money earned, arrows fired and collected, upgrades
                      bought with their prices) and the totals
  --report-plot FILE.png
                      draw the money earned per level against the upgrade
                      prices each level met
  --record FILE       write the run's input as an input script; playing it
                      with --script FILE --headless and the same --seed
                      repeats the run
  --help              show this text

Platform facts (defaults: the machine's device id, SDK 33, 1080x1920, the whole
screen as safe area, 60 Hz, 96 dpi):
  --device-id ID      the device's unique identifier
  --sdk-int N         the API level android/os/Build$VERSION.SDK_INT reports
  --screen WxH        headless screen size in pixels; a window is shaped like
                      it, and its drawable size becomes the screen size
  --safe-area X,Y,W,H safe area in pixels, origin at the bottom left; must lie
                      within the --screen size
  --refresh-rate HZ   refresh rate of the display mode (0: not reported)
  --dpi N             pixel density in dots per inch (0: unknown)

The run ends at the frame or time limit, a quit action, Application::Quit,
window close or Ctrl-C, and prints a one-line summary.
)";
}

}  // namespace app
