#include "framework/core/MnThread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <thread>

#include "engine/async/ConcurrentQueue.h"
#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Engine.h"
#include "framework/core/ExtTask.h"
#include "framework/core/LoomModules.h"

namespace Brightloom {

namespace {

using Action = std::function<void()>;

moodycamel::ConcurrentQueue<Action>& actionQueue() {
    static moodycamel::ConcurrentQueue<Action> queue;
    return queue;
}

// Counts pumps so that a pump left over from before an engine reset stops
// instead of draining the next run's queue.
int& generation() {
    static int g = 0;
    return g;
}
bool& pumping() {
    static bool p = false;
    return p;
}

const bool resetRegistered = engine::StaticState::OnReset(engine::ResetStage::Services, [] {
    Action a;
    while (actionQueue().try_dequeue(a)) {
    }
    ++generation();
    pumping() = false;
});

bool IsPlaying() {
    return engine::Engine::IsBooted() && !engine::Application::IsQuitRequested();
}

// Niceness of a thread on Linux; raising priority needs privileges and is
// simply not granted without them.
int NiceOf(MnThread::ThreadPriority priority) {
    switch (priority) {
        case MnThread::ThreadPriority::Lowest:
            return 10;
        case MnThread::ThreadPriority::BelowNormal:
            return 5;
        case MnThread::ThreadPriority::Normal:
            return 0;
        case MnThread::ThreadPriority::AboveNormal:
            return -5;
        case MnThread::ThreadPriority::Highest:
            return -10;
    }
    return 0;
}

}  // namespace

void MnThread::Register() {
    LoomModules::AddHubHandlers("MnThread");
}

engine::Task<void> MnThread::InitAfterSceneLoad(std::any) {
    ExtTask::Skip(AsyncUpdate());
    return ExtTask::WaitInstant();
}

engine::Task<void> MnThread::AsyncUpdate() {
    const int mine = ++generation();
    pumping() = true;
    while (IsPlaying() && generation() == mine) {
        co_await ExtTask::Yield();
        if (generation() != mine) break;
        Drain();
    }
    if (generation() == mine) pumping() = false;
}

void MnThread::Drain() {
    // Actions added while draining, by the actions themselves or by other
    // threads, are run by this same pass.
    Action action;
    while (actionQueue().try_dequeue(action)) {
        if (!action) continue;
        try {
            action();
        } catch (...) {
            engine::Log::Exception(std::current_exception());
        }
        action = nullptr;
    }
}

void MnThread::ExecuteInThread(std::function<void()> call, bool useMainThread,
                               ThreadPriority priority) {
    if (useMainThread) {
        actionQueue().enqueue(std::move(call));
        return;
    }
    std::thread([call = std::move(call), priority] {
        if (priority != ThreadPriority::Normal)
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), NiceOf(priority));
        if (!call) return;
        try {
            call();
        } catch (...) {
            // Nothing waits for this thread: its failure would otherwise end
            // the process.
            engine::Log::Exception(std::current_exception());
        }
    }).detach();
}

size_t MnThread::PendingActions() {
    return actionQueue().size_approx();
}
bool MnThread::IsPumping() {
    return pumping();
}

}  // namespace Brightloom
