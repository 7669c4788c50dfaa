/*
 * Post puts actions from different threads into one shared queue, and Drain takes them out in
 * batches and runs them on the calling thread. Reset, registered for the Work stage of a static
 * reset, discards what is still queued without running it.
 */
#include "engine/async/MainThreadQueue.h"

#include <array>

#include "engine/async/ConcurrentQueue.h"
#include "engine/base/Log.h"
#include "engine/base/StaticState.h"

namespace engine {

namespace {
const bool kResetRegistered =
    StaticState::OnReset(ResetStage::Work, [] { MainThreadQueue::Reset(); });
}  // namespace

namespace {
moodycamel::ConcurrentQueue<MainThreadQueue::Action>& queue() {
    static moodycamel::ConcurrentQueue<MainThreadQueue::Action> q;
    return q;
}
std::thread::id& mainThread() {
    // Until SetMainThread is called, the first thread to get here counts as the main one.
    static std::thread::id id = std::this_thread::get_id();
    return id;
}
}  // namespace

void MainThreadQueue::Post(Action action) {
    // One producer token per thread keeps producers on their own sub-queues.
    thread_local moodycamel::ProducerToken token(queue());
    queue().enqueue(token, std::move(action));
}

size_t MainThreadQueue::Drain() {
    constexpr size_t kBatch = 256;
    std::array<Action, kBatch> batch;
    size_t total = 0;
    // Shared by every call, and a consumer token must not be used by two threads at once, so Drain
    // belongs on one thread.
    static moodycamel::ConsumerToken consumer(queue());
    for (;;) {
        size_t n = queue().try_dequeue_bulk(consumer, batch.begin(), kBatch);
        if (n == 0) break;
        for (size_t i = 0; i < n; ++i) {
            try {
                batch[i]();
            } catch (...) {
                Log::Exception(std::current_exception());
            }
            // Frees the action's captures now instead of when its slot is next overwritten.
            batch[i] = nullptr;
        }
        total += n;
    }
    return total;
}

size_t MainThreadQueue::ApproximateSize() {
    return queue().size_approx();
}

void MainThreadQueue::SetMainThread(std::thread::id id) {
    mainThread() = id;
}
bool MainThreadQueue::IsMainThread() {
    return std::this_thread::get_id() == mainThread();
}

void MainThreadQueue::Reset() {
    Action a;
    while (queue().try_dequeue(a)) {
    }
}

}  // namespace engine
