#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace app {

namespace {

double ParseSeconds(const std::string& option, const std::string& text, bool allowZero) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < 0 || (!allowZero && value == 0))
        throw CommandLine::Error(
            option + " expects " +
            (allowZero ? "seconds of 0 or more" : "a positive number of seconds") + ", got \"" +
            text + "\"");
    return value;
}

uint64_t ParseCount(const std::string& option, const std::string& text) {
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        throw CommandLine::Error(option + " expects a whole number of 0 or more, got \"" + text +
                                 "\"");
    return value;
}

std::string ParsePath(const std::string& option, const std::string& text) {
    if (text.empty()) throw CommandLine::Error(option + " expects a non-empty value");
    return text;
}

}  // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine cl;
    using Setter = std::function<void(const std::string& option, const std::string& value)>;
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
    };
    const std::map<std::string, bool*> flags = {
        {"--headless", &cl.headless}, {"--help", &cl.help}, {"-h", &cl.help}};

    std::set<std::string> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string option = args[i];
        std::optional<std::string> value;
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
        if (setter == valued.end()) {
            if (option.rfind("-", 0) == 0) throw Error("unknown option \"" + option + "\"");
            throw Error("unexpected argument \"" + option + "\"");
        }
        if (!seen.insert(option).second) throw Error(option + " is given twice");
        if (!value) {
            if (i + 1 >= args.size()) throw Error(option + " needs a value");
            value = args[++i];
        }
        setter->second(option, *value);
    }
    return cl;
}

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
  --help              show this text

The run ends at the frame or time limit, a quit action, Application::Quit,
window close or Ctrl-C, and prints a one-line summary.
)";
}

}  // namespace app
