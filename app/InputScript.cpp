/*
 * Turns JSON text into a checked list of timed actions and plays that list into the engine's
 * input, application, clock and debug calls. One schema table steers both directions: parsing
 * looks up a name's kind and fields there, and writing finds the name again from the kind. Parsing
 * goes entry by entry and throws DataError at the first fault, so a caller gets a script only once
 * its whole list has passed. Playback then walks the list with a cursor that only moves forward,
 * while the last pointer position is carried from one action to the next.
 */
#include "app/InputScript.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/base/DataError.h"
#include "engine/base/DataFile.h"
#include "engine/base/DebugOptions.h"
#include "engine/base/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/platform/WallClock.h"

namespace app {

namespace {

using engine::DataError;
using engine::Json;
using Kind = InputScript::Kind;

// What each action name stands for and which fields it takes.
struct ActionSchema {
    Kind kind;
    std::set<std::string> required;  // besides "at" and "action"
    std::set<std::string> optional;
};

const std::map<std::string, ActionSchema>& Schemas() {
    // Built at the first call and kept from then on, so references and iterators into it stay
    // valid. A new action needs a row here, a case in Apply and, if it brings new fields, their
    // parsing in ParseAction and writing in ToJson. Keep one row per kind, since ToJson finds the
    // name by kind.
    static const std::map<std::string, ActionSchema> schemas = {
        {"pointerDown", {Kind::PointerDown, {"x", "y"}, {}}},
        {"pointerMove", {Kind::PointerMove, {"x", "y"}, {}}},
        {"pointerUp", {Kind::PointerUp, {}, {"x", "y"}}},
        {"click", {Kind::Click, {"path"}, {}}},
        {"pause", {Kind::Pause, {}, {}}},
        {"resume", {Kind::Resume, {}, {}}},
        {"focusLost", {Kind::FocusLost, {}, {}}},
        {"focusGained", {Kind::FocusGained, {}, {}}},
        {"quit", {Kind::Quit, {}, {}}},
        {"clock", {Kind::Clock, {"advance"}, {}}},
        {"debug", {Kind::Debug, {"category", "name"}, {}}},
        {"key", {Kind::Key, {"key"}, {}}},
    };
    return schemas;
}

std::string Join(const std::set<std::string>& names) {
    std::string out;
    for (auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

std::string ActionNames() {
    std::set<std::string> names;
    for (auto& [name, _] : Schemas()) names.insert(name);
    return Join(names);
}

// A stream drops trailing zeros, so 0.5 reads "0.5" in messages where std::to_string would give
// "0.500000".
std::string Seconds(double s) {
    std::ostringstream out;
    out << s;
    return out.str();
}

float Fraction(const Json& value, const std::string& file, const std::string& where) {
    // The range test is negated so that a NaN, which fails both comparisons, is refused too; 0 and
    // 1 themselves pass.
    if (!value.is_number() || !(value.get<double>() >= 0 && value.get<double>() <= 1))
        throw DataError(file, where, "expected a screen fraction from 0 to 1");
    return value.get<float>();
}

// Checks run from shape to content: the object, its action name, its set of fields, then each
// value. The value checks rely on that order, because a field found there is already known to
// belong to this action. `previous` is null for the first entry, which may have any time from 0
// up.
InputScript::Action ParseAction(const Json& node, const std::string& file, const std::string& where,
                                const InputScript::Action* previous) {
    if (!node.is_object()) throw DataError(file, where, "expected an action object");
    if (!node.contains("action")) throw DataError(file, where, "missing field \"action\"");
    if (!node["action"].is_string())
        throw DataError(file, where + "/action", "expected an action name");
    const std::string name = node["action"].get<std::string>();
    auto schema = Schemas().find(name);
    if (schema == Schemas().end())
        throw DataError(file, where + "/action",
                        "unknown action \"" + name + "\"; expected one of " + ActionNames());

    // Unknown fields are looked for before missing ones, so a click with "pth" is told about the
    // unknown "pth" rather than a missing "path".
    std::set<std::string> allowed = {"at", "action"};
    allowed.insert(schema->second.required.begin(), schema->second.required.end());
    allowed.insert(schema->second.optional.begin(), schema->second.optional.end());
    for (auto& [key, _] : node.items())
        if (!allowed.count(key))
            throw DataError(file, where + "/" + key,
                            "unknown field \"" + key + "\" for action \"" + name + "\"; expected " +
                                Join(allowed));
    std::set<std::string> required = schema->second.required;
    required.insert("at");
    for (auto& key : required)
        if (!node.contains(key))
            throw DataError(file, where,
                            "missing field \"" + key + "\" for action \"" + name + "\"");

    InputScript::Action action;
    action.kind = schema->second.kind;
    const Json& at = node["at"];
    if (!at.is_number() || !std::isfinite(at.get<double>()) || at.get<double>() < 0)
        throw DataError(file, where + "/at", "expected unscaled seconds of 0 or more");
    action.at = at.get<double>();
    if (previous && action.at <= previous->at)
        throw DataError(file, where + "/at",
                        "time " + Seconds(action.at) +
                            " does not come after the previous action's " + Seconds(previous->at));
    // Only pointerUp can fail here, as its x and y are optional; for the other pointer actions a
    // lone x has already failed as a missing field.
    if (node.contains("x") != node.contains("y"))
        throw DataError(file, where, "x and y go together");
    if (node.contains("x")) {
        action.hasPosition = true;
        action.position = {Fraction(node["x"], file, where + "/x"),
                           Fraction(node["y"], file, where + "/y")};
    }
    if (node.contains("path")) {
        if (!node["path"].is_string() || node["path"].get<std::string>().empty())
            throw DataError(file, where + "/path", "expected the path of a UI object");
        action.path = node["path"].get<std::string>();
    }
    if (node.contains("advance")) {
        const Json& advance = node["advance"];
        if (!advance.is_number() || !std::isfinite(advance.get<double>()) ||
            advance.get<double>() < 0)
            throw DataError(file, where + "/advance", "expected seconds of 0 or more");
        action.advance = advance.get<double>();
    }
    // `field` points into `action`, so the copy made by this loop still fills the action itself.
    // Both names must be non-empty; whether the option is registered shows only when it is
    // pressed.
    for (auto [key, field] : {std::pair{"category", &action.category}, {"name", &action.name}}) {
        if (!node.contains(key)) continue;
        if (!node[key].is_string() || node[key].get<std::string>().empty())
            throw DataError(file, where + "/" + key,
                            std::string("expected the debug option's ") + key);
        *field = node[key].get<std::string>();
    }
    if (node.contains("key")) {
        if (!node["key"].is_string() || node["key"].get<std::string>().empty())
            throw DataError(file, where + "/key", "expected the name of a key");
        action.key = node["key"].get<std::string>();
    }
    return action;
}

}  // namespace

InputScript InputScript::FromFile(const std::string& file) {
    return FromText(engine::DataFile::ReadText(file), file);
}

InputScript InputScript::FromText(const std::string& text, const std::string& file) {
    Json tree = engine::DataFile::Parse(text, file);
    if (!tree.is_array()) throw DataError(file, "", "expected an array of timed actions");
    InputScript script;
    script.file_ = file;
    for (size_t i = 0; i < tree.size(); ++i) {
        // ParseAction finishes with this pointer before push_back can move the list's storage, so
        // it must be taken afresh for each entry.
        const Action* previous = script.actions_.empty() ? nullptr : &script.actions_.back();
        script.actions_.push_back(ParseAction(tree[i], file, "/" + std::to_string(i), previous));
    }
    return script;
}

void InputScript::PlayUntil(double unscaledTime, const Around& around) {
    while (next_ < actions_.size() && actions_[next_].at <= unscaledTime) {
        // The cursor moves on before the action runs, so an action that throws is not tried again
        // by the next call.
        const size_t index = next_++;
        if (around)
            around(actions_[index], [&] { Perform(actions_[index], index); });
        else
            Perform(actions_[index], index);
    }
}

// Apply knows neither the file nor the index, so a debug option error is given both here and
// rethrown as a DataError. Other exceptions pass through unchanged.
void InputScript::Perform(const Action& action, size_t index) {
    try {
        Apply(action, pointer_);
    } catch (const engine::DebugOptionError& e) {
        throw DataError(file_, "/" + std::to_string(index), e.what());
    }
}

// The screen size is read at each call, so actions keep fractions until they are performed: x =
// 0.5 becomes 540 on a screen 1080 wide.
engine::Vector2 InputScript::Pixels(engine::Vector2 fraction) {
    return engine::Vector2(fraction.x * static_cast<float>(engine::Screen::Width()),
                           fraction.y * static_cast<float>(engine::Screen::Height()));
}

void InputScript::Apply(const Action& action, engine::Vector2& pointer) {
    switch (action.kind) {
        case Kind::PointerDown:
            pointer = Pixels(action.position);
            engine::Input::SetPointer(true, pointer);
            break;
        case Kind::PointerMove:
            pointer = Pixels(action.position);
            engine::Input::SetPointerPosition(pointer);
            break;
        case Kind::PointerUp:
            // Without a position of its own, the release happens where the last down or move left
            // the pointer.
            if (action.hasPosition) pointer = Pixels(action.position);
            engine::Input::SetPointer(false, pointer);
            break;
        case Kind::Click:
            // A click that finds no target is only logged, and the script goes on with its next
            // action.
            if (!engine::Input::ClickObject(action.path))
                engine::Log::Warning("InputScript: click at " + Seconds(action.at) + " s on \"" +
                                     action.path + "\" hit nothing");
            break;
        case Kind::Pause:
            engine::Application::SetPaused(true);
            break;
        case Kind::Resume:
            engine::Application::SetPaused(false);
            break;
        case Kind::FocusLost:
            engine::Application::SetFocused(false);
            break;
        case Kind::FocusGained:
            engine::Application::SetFocused(true);
            break;
        case Kind::Quit:
            engine::Application::Quit();
            break;
        case Kind::Key:
            // Down and up before the next sample: one frame of "went down".
            engine::Input::SetKey(action.key, true);
            engine::Input::SetKey(action.key, false);
            break;
        case Kind::Clock:
            engine::WallClock::Advance(action.advance);
            break;
        case Kind::Debug:
            engine::DebugOptions::Press(action.category, action.name);
            break;
    }
}

// Writes only the fields that the action's schema allows, because ParseAction refuses extra ones.
// An action built by hand must have hasPosition set for a pointerDown or pointerMove, or the
// result lacks the x and y that parsing demands.
engine::Json InputScript::ToJson(const Action& action) {
    engine::Json node = engine::Json::object();
    node["at"] = action.at;
    for (auto& [name, schema] : Schemas())
        if (schema.kind == action.kind) node["action"] = name;
    if (action.hasPosition) {
        node["x"] = action.position.x;
        node["y"] = action.position.y;
    }
    switch (action.kind) {
        case Kind::Click:
            node["path"] = action.path;
            break;
        case Kind::Clock:
            node["advance"] = action.advance;
            break;
        case Kind::Debug:
            node["category"] = action.category;
            node["name"] = action.name;
            break;
        case Kind::Key:
            node["key"] = action.key;
            break;
        // The remaining kinds hold nothing beyond the time, the name and the position written
        // above.
        default:
            break;
    }
    return node;
}

}  // namespace app
