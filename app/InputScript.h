// A player's input written down: a JSON list of timed actions that the
// program replays against the running engine, e.g.
//   [ {"at": 0.5, "action": "pointerDown", "x": 0.5, "y": 0.2},
//     {"at": 0.6, "action": "pointerMove", "x": 0.7, "y": 0.2},
//     {"at": 0.8, "action": "pointerUp"},
//     {"at": 1.0, "action": "click", "path": "Canvas/Start"},
//     {"at": 1.2, "action": "pause"}, {"at": 1.4, "action": "resume"},
//     {"at": 1.5, "action": "focusLost"}, {"at": 1.6, "action": "focusGained"},
//     {"at": 1.7, "action": "clock", "advance": 86400},
//     {"at": 1.8, "action": "debug", "category": "ADVERT", "name": "ShowRewarded"},
//     {"at": 1.9, "action": "key", "key": "Space"},
//     {"at": 2.0, "action": "quit"} ]
// `at` is unscaled seconds since start and must increase strictly; x and y
// are screen fractions with (0, 0) at the bottom left. Loading validates the
// whole file first: an unknown action or field, a missing field or a time out
// of order is a DataError naming the file and the action's index. `clock`
// moves the device's wall clock forward by seconds (days included); `debug`
// presses a registered debug option, and one that is not registered when its
// time comes is a DataError naming the category and the name. `key` presses
// and releases a key (named as the window names it) before the next frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/DataFile.h"
#include "engine/base/Math.h"

namespace app {

class InputScript {
public:
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        Click,
        Pause,
        Resume,
        FocusLost,
        FocusGained,
        Quit,
        Clock,
        Debug,
        Key
    };

    struct Action {
        double at = 0;
        Kind kind = Kind::Quit;
        bool hasPosition = false;
        engine::Vector2 position{0, 0};  // screen fractions
        std::string path;                // click target
        double advance = 0;              // clock: seconds forward
        std::string key;                 // key press
        std::string category, name;      // debug option
    };

    static InputScript FromFile(const std::string& file);
    static InputScript FromText(const std::string& text, const std::string& file);

    // Performs one action now, as a script would; `pointer` is the last raw
    // pointer position in pixels (a pointerUp without a place keeps it).
    // Pressing an unknown debug option throws engine::DebugOptionError.
    static void Apply(const Action& action, engine::Vector2& pointer);
    // A screen fraction in pixels of the current screen.
    static engine::Vector2 Pixels(engine::Vector2 fraction);
    // The action as a script holds it; FromText reads it back unchanged.
    static engine::Json ToJson(const Action& action);

    // Performs, in order, every action due at or before `unscaledTime`.
    // `around`, when given, runs each one (a recorder writes it down).
    using Around = std::function<void(const Action&, const std::function<void()>& perform)>;
    void PlayUntil(double unscaledTime, const Around& around = {});
    bool Finished() const { return next_ >= actions_.size(); }
    const std::vector<Action>& Actions() const { return actions_; }

private:
    void Perform(const Action& action, size_t index);

    std::string file_;
    std::vector<Action> actions_;
    size_t next_ = 0;
    engine::Vector2 pointer_{0, 0};  // last raw pointer position, in pixels
};

}  // namespace app
