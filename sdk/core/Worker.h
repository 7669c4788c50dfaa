// The thread an SDK stand-in answers from. Real SDKs call back on threads of
// their own; so do the stand-ins, so the framework's hop to the main thread
// is exercised for real. Work is scheduled in seconds of the engine's
// unscaled clock (virtual in headless runs): at the start of every frame the
// SDK runtime releases the work that has come due to its worker and waits
// until the worker has done it, so a headless run is deterministic while
// every callback still runs on the worker's thread.
//
// Tests call FlushAll to make a step deterministic without stepping frames:
// it releases what is due now and waits for it (and for work that work
// scheduled for now). The worker thread starts on first use and stops at
// engine shutdown or reset.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace sdk {

class Worker {
public:
    explicit Worker(std::string name);
    ~Worker();
    Worker(const Worker&) = delete;

    const std::string& Name() const { return name_; }

    // Runs `job` on the worker once `delaySeconds` of unscaled time have
    // passed from now (0: at the next release). Safe from any thread.
    void Schedule(double delaySeconds, std::function<void()> job);

    // Hands every job due at `now` to the thread and waits until it is idle.
    void RunDue(double now);
    // Drops pending jobs and stops the thread (it starts again when needed).
    void Stop();
    bool OnWorkerThread() const;
    size_t Pending() const;

    // SDK time: the engine's unscaled time as of the start of the frame,
    // readable from any thread.
    static double Now();
    static void SetNow(double unscaledSeconds);
    // RunDue on every worker at the current SDK time, until nothing is due.
    static void FlushAll();
    static void StopAll();

private:
    void Loop();

    std::string name_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::multimap<double, std::function<void()>> scheduled_;  // by due time, then order
    std::deque<std::function<void()>> released_;
    bool running_ = false;  // a released job is executing
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace sdk
