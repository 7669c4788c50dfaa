// The options of the `arvelle` program. Parsing is strict: an unknown option,
// a missing or malformed value, an option given twice or a stray argument is
// an error whose message names the option, so a typo never silently runs
// something else.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

class CommandLine {
public:
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    bool help = false;
    bool headless = false;
    double frameTime = 1.0 / 60.0;  // headless virtual clock step
    std::optional<uint64_t> frames;
    std::optional<double> seconds;
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::string cacheDir;
    std::string scene;
    std::string script;
    std::string logFile;

    // Arguments without the program name. Throws Error.
    static CommandLine Parse(const std::vector<std::string>& args);
    static std::string Usage();
};

}  // namespace app
