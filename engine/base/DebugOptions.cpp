/*
 * Keeps the console's buttons in one flat list, each entry tagged with the id of the container
 * that brought it. Adding checks the whole container before storing any of it. Lookups and the two
 * listing calls scan the list from the front, so the order of adding is also the order of display.
 */
#include "engine/base/DebugOptions.h"

#include <algorithm>

#include "engine/base/StaticState.h"

namespace engine {

namespace {

struct Entry {
    int container;
    DebugOption option;
};

struct State {
    // Starts at 1, so no container ever gets id 0.
    int nextId = 1;
    std::vector<Entry> entries;  // in the order added
};

// Built on first use, so static initialisers in other files can already add options.
State& state() {
    static State s;
    return s;
}

// The pointer leads into the vector and holds only until the next add, remove or reset.
const Entry* Find(const std::string& category, const std::string& name) {
    for (auto& e : state().entries)
        if (e.option.category == category && e.option.name == name) return &e;
    return nullptr;
}

std::string Describe(const std::string& category, const std::string& name) {
    return "\"" + name + "\" in category \"" + category + "\"";
}

// Exists for its initialiser, which registers the reset during static initialisation.
const bool kResetRegistered =
    StaticState::OnReset(ResetStage::Services, [] { DebugOptions::Reset(); });

}  // namespace

int DebugOptions::AddContainer(std::vector<DebugOption> options) {
    for (size_t i = 0; i < options.size(); ++i) {
        const auto& o = options[i];
        if (o.name.empty()) throw DebugOptionError("DebugOptions: an option without a name");
        if (!o.action)
            throw DebugOptionError("DebugOptions: option " + Describe(o.category, o.name) +
                                   " has no action");
        // Nothing of this list is stored yet, so Find alone would miss repeats within it: for A,
        // B, A the third option fails by matching the first.
        bool twice =
            Find(o.category, o.name) ||
            std::any_of(options.begin(), options.begin() + static_cast<long>(i),
                        [&](const DebugOption& earlier) {
                            return earlier.category == o.category && earlier.name == o.name;
                        });
        if (twice)
            throw DebugOptionError("DebugOptions: option " + Describe(o.category, o.name) +
                                   " is already registered");
    }
    auto& s = state();
    // Taken only after every option has passed, so a rejected container uses up no id.
    const int id = s.nextId++;
    for (auto& o : options) s.entries.push_back({id, std::move(o)});
    return id;
}

// An unknown id removes nothing; the remaining entries keep their order.
void DebugOptions::RemoveContainer(int id) {
    auto& entries = state().entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const Entry& e) { return e.container == id; }),
                  entries.end());
}

void DebugOptions::Press(const std::string& category, const std::string& name) {
    const Entry* entry = Find(category, name);
    if (!entry)
        throw DebugOptionError("no debug option " + Describe(category, name) + " is registered");
    // A copy: the action may add or remove containers.
    auto action = entry->option.action;
    action();
}

bool DebugOptions::Has(const std::string& category, const std::string& name) {
    return Find(category, name) != nullptr;
}

// Derived from the entries on each call, so a category vanishes with its last option.
std::vector<std::string> DebugOptions::Categories() {
    std::vector<std::string> categories;
    for (auto& e : state().entries)
        if (std::find(categories.begin(), categories.end(), e.option.category) == categories.end())
            categories.push_back(e.option.category);
    return categories;
}

std::vector<std::string> DebugOptions::Names(const std::string& category) {
    std::vector<std::string> names;
    for (auto& e : state().entries)
        if (e.option.category == category) names.push_back(e.option.name);
    return names;
}

void DebugOptions::Reset() {
    // The id counter restarts too, so an id from before a reset must not be used after it.
    state() = State{};
}

}  // namespace engine
