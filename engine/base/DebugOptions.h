// The options of the in-game debug console: action buttons, each with a name,
// grouped by category. Modules add their buttons as one container at start-up
// (and may take the container away again); the console lists them and a
// press runs the action. The input script presses them by category and name,
// so debug flows (show an ad, open the consent screen) can be replayed.
// A category and name pair is unique across all containers. Main thread only.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class DebugOptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DebugOption {
    std::string category;
    std::string name;
    std::function<void()> action;
};

class DebugOptions {
public:
    // Adds every option of a container and returns its id; a duplicate of an
    // option already present (or within the list), an empty name or a missing
    // action raises DebugOptionError and adds nothing.
    static int AddContainer(std::vector<DebugOption> options);
    static void RemoveContainer(int id);

    // Runs the option's action. An unknown option raises DebugOptionError
    // naming the category and the name.
    static void Press(const std::string& category, const std::string& name);
    static bool Has(const std::string& category, const std::string& name);

    // Categories in the order they first appeared, and the options of one in
    // the order they were added: the console's layout.
    static std::vector<std::string> Categories();
    static std::vector<std::string> Names(const std::string& category);

    static void Reset();
};

}  // namespace engine
