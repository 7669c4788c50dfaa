// How the SDK stand-ins meet the engine. At boot the maker's analytics
// plugin is put on the Android bridge (and the publisher's SDK starts when
// the scenario says it starts by itself). At the start of every frame the
// SDK time becomes the engine's unscaled time and the work of every stand-in
// that has come due runs on its worker thread, before the frame goes on, so
// callbacks queued to the main thread are drained in that same frame. At
// shutdown the workers stop; a reset forgets every stand-in's state, its
// handlers and the scenario.
#pragma once

namespace sdk {

class SdkRuntime {
public:
    // Runs the work due now on every worker and waits for it (tests).
    static void Flush();
    // Every stand-in back to its state before the first call.
    static void ResetAll();
};

}  // namespace sdk
