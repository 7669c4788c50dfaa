// A component whose callbacks run test-provided functions and log themselves
// into a journal, for tests of callback order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace enginetest {

// Each callback goes through Note, which writes the journal entry and then runs the matching
// function. Tests assign these functions after AddComponent, which is too late for onAwake when
// the object is already active.
class Probe : public engine::Behaviour {
public:
    // The journal is borrowed, not owned, and must outlive the probe, whose last entry comes from
    // OnDestroy. With null nothing is logged, but counters and functions still work.
    explicit Probe(std::string name, std::vector<std::string>* journal = nullptr)
        : name_(std::move(name)), journal_(journal) {}

    std::function<void()> onAwake, onStart, onUpdate, onFixedUpdate, onLateUpdate, onDisable,
        onDestroy;

    int updates = 0;
    int fixedUpdates = 0;

protected:
    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", nullptr); }
    void Start() override { Note("Start", onStart); }
    void FixedUpdate() override {
        ++fixedUpdates;
        Note("FixedUpdate", onFixedUpdate);
    }
    void Update() override {
        // Raised before the function runs, so onUpdate already sees the current update counted.
        ++updates;
        Note("Update", onUpdate);
    }
    void LateUpdate() override { Note("LateUpdate", onLateUpdate); }
    void OnDisable() override { Note("OnDisable", onDisable); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }

private:
    void Note(const char* hook, const std::function<void()>& f) {
        // Logged before the function is called, so entries caused by the function follow the one
        // that caused them.
        if (journal_) journal_->push_back(name_ + "." + hook);
        // Calling an empty std::function throws, and most tests leave most of these unset.
        if (f) f();
    }
    std::string name_;
    std::vector<std::string>* journal_;
};

}  // namespace enginetest
