// The `arvelle` program: the game in a window, or headless for scripted runs
// and checks. See CommandLine::Usage for the options.
#include <iostream>
#include <optional>

#include "app/CommandLine.h"
#include "app/InputScript.h"
#include "app/Player.h"
#include "app/RegisterAppTypes.h"
#include "engine/base/DataError.h"
#include "sdk/core/Scenario.h"

// Settles the whole command line before the engine starts: options are parsed first, then the
// optional input script and SDK scenario are read, so a bad argument or data file ends the program
// before any type is registered or a Player exists. A usage error exits with 2, a file that fails
// to load with 1 and help with 0; otherwise the exit code is whatever Player::Run returns.
int main(int argc, char** argv) {
    app::CommandLine options;
    try {
        options = app::CommandLine::Parse({argv + 1, argv + argc});
    } catch (const app::CommandLine::Error& e) {
        std::cerr << "arvelle: " << e.what() << " (see arvelle --help)\n";
        return 2;
    }
    if (options.help) {
        std::cout << app::CommandLine::Usage();
        return 0;
    }
    // Stays empty when no script was named, and the Player receives that empty optional.
    std::optional<app::InputScript> script;
    if (!options.script.empty()) {
        try {
            script = app::InputScript::FromFile(options.script);
        } catch (const engine::DataError& e) {
            std::cerr << "arvelle: bad input script: " << e.what() << "\n";
            return 1;
        }
    }
    if (!options.sdkScenario.empty()) {
        try {
            sdk::Scenario::LoadFile(options.sdkScenario);
        } catch (const engine::DataError& e) {
            std::cerr << "arvelle: bad SDK scenario: " << e.what() << "\n";
            return 1;
        }
    }
    app::RegisterAppTypes();
    return app::Player(std::move(options), std::move(script)).Run();
}
