// The texts of events that have not been uploaded yet: a last-in-first-out
// stack that any thread may push to, bounded so that a device that never
// uploads (delivery there goes through the plugin) does not grow it without
// end. Past kMaxTexts texts or kMaxBytes bytes the oldest texts are dropped
// first; the number dropped is kept until TakeDropped reports it.
//
// Every text gets a sequence number as it is pushed, so an upload can send a
// snapshot and later remove exactly the texts it delivered: a batch that is
// still on its way is never lost, whatever happens to the request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace Brightloom {

class EventLog {
public:
    static constexpr size_t kMaxTexts = 10000;
    static constexpr size_t kMaxBytes = 5u * 1024 * 1024;

    void Push(std::string text);
    // Texts in the order a snapshot lists them (newest first): the first
    // ends on top.
    void PushRange(const std::vector<std::string>& newestFirst);

    struct Snapshot {
        std::vector<std::string> texts;  // newest first
        uint64_t newest = 0;             // sequence number of the first text; 0 when empty
    };
    Snapshot Take() const;
    // Removes the texts pushed up to and including `sequence`.
    void RemoveUpTo(uint64_t sequence);
    void Clear();

    size_t Count() const;
    size_t Bytes() const;
    // Texts dropped by the bound since the last call.
    size_t TakeDropped();

private:
    struct Entry {
        uint64_t sequence;
        std::string text;
    };
    void PushLocked(std::string text);

    mutable std::mutex mutex_;
    std::deque<Entry> entries_;  // oldest at the front, top of the stack at the back
    size_t bytes_ = 0;
    size_t dropped_ = 0;
    uint64_t nextSequence_ = 1;
};

}  // namespace Brightloom
