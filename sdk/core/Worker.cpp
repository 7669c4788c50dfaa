/*
 * Runs delayed jobs on one thread per Worker, against a shared clock that moves only through
 * SetNow. Schedule files a job under its due time; RunDue moves due jobs to the released queue,
 * starts the thread if there is none and blocks until Loop has emptied the queue. Stop drops
 * queued jobs and joins the thread, and a later RunDue starts a new one. A registry of live
 * workers lets FlushAll and StopAll reach them.
 */
#include "sdk/core/Worker.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "engine/base/Log.h"

namespace sdk {

namespace {

std::atomic<double> sdkNow{0};

struct Registry {
    std::mutex mutex;
    std::vector<Worker*> workers;
};

// Built inside the first Worker constructor to run, so it is destroyed after static workers, whose
// destructors still use it.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

Worker::Worker(std::string name) : name_(std::move(name)) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.workers.push_back(this);
}

Worker::~Worker() {
    Stop();
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::erase(r.workers, this);
}

void Worker::Schedule(double delaySeconds, std::function<void()> job) {
    std::lock_guard lock(mutex_);
    // A negative delay counts as zero. Jobs with equal due times keep the order in which they were
    // added.
    scheduled_.emplace(Now() + std::max(0.0, delaySeconds), std::move(job));
}

void Worker::RunDue(double now) {
    std::unique_lock lock(mutex_);
    if (OnWorkerThread()) return;  // a job cannot wait for itself
    bool any = false;
    // The tolerance absorbs rounding: a delay of 0.2 from 0.1 is stored as 0.30000000000000004 and
    // must still run at 0.3.
    while (!scheduled_.empty() && scheduled_.begin()->first <= now + 1e-9) {
        released_.push_back(std::move(scheduled_.begin()->second));
        scheduled_.erase(scheduled_.begin());
        any = true;
    }
    if (!any && released_.empty() && !running_) return;
    if (!thread_.joinable()) {
        stopping_ = false;
        thread_ = std::thread([this] { Loop(); });
    }
    wake_.notify_one();
    // Waiting gives up the mutex, so the jobs can call Schedule. What they add stays in scheduled_
    // until another RunDue.
    idle_.wait(lock, [this] { return released_.empty() && !running_; });
}

void Worker::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !released_.empty(); });
        if (stopping_) break;
        auto job = std::move(released_.front());
        released_.pop_front();
        running_ = true;
        // Jobs run unlocked because they may schedule on this worker; running_ keeps RunDue
        // waiting although the queue may already be empty.
        lock.unlock();
        try {
            job();
        } catch (...) {
            // A stand-in fault must not take the worker down with it.
            engine::Log::Exception(std::current_exception());
        }
        lock.lock();
        running_ = false;
        if (released_.empty()) idle_.notify_all();
    }
    running_ = false;
    idle_.notify_all();
}

void Worker::Stop() {
    std::thread thread;
    {
        std::lock_guard lock(mutex_);
        scheduled_.clear();
        released_.clear();
        stopping_ = true;
        // The thread is joined outside the lock, which Loop needs in order to see stopping_ and
        // leave.
        thread = std::move(thread_);
    }
    wake_.notify_all();
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
    std::lock_guard lock(mutex_);
    stopping_ = false;
}

bool Worker::OnWorkerThread() const {
    return thread_.get_id() == std::this_thread::get_id();
}

size_t Worker::Pending() const {
    std::lock_guard lock(mutex_);
    return scheduled_.size() + released_.size();
}

double Worker::Now() {
    return sdkNow.load();
}
void Worker::SetNow(double unscaledSeconds) {
    sdkNow.store(unscaledSeconds);
}

void Worker::FlushAll() {
    // Work may schedule more work for now, on its own worker or another.
    for (int round = 0; round < 1000; ++round) {
        // A copy is walked because a job may construct a Worker, which takes the registry lock.
        std::vector<Worker*> workers;
        {
            auto& r = registry();
            std::lock_guard lock(r.mutex);
            workers = r.workers;
        }
        const double now = Now();
        bool due = false;
        for (Worker* w : workers) {
            {
                std::lock_guard lock(w->mutex_);
                due = due || (!w->scheduled_.empty() && w->scheduled_.begin()->first <= now + 1e-9);
            }
            w->RunDue(now);
        }
        if (!due) return;
    }
    engine::Log::Error("sdk::Worker: work keeps scheduling more work for the same moment");
}

void Worker::StopAll() {
    std::vector<Worker*> workers;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        workers = r.workers;
    }
    for (Worker* w : workers) w->Stop();
}

}  // namespace sdk
