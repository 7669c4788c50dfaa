/*
 * Keeps the texts in a deque whose sequence numbers rise from front to back, so the bound and a
 * finished upload both remove from the front. The public methods take the mutex; PushLocked
 * expects its caller to hold it already.
 */
#include "framework/analytics/EventLog.h"

namespace Brightloom {

void EventLog::PushLocked(std::string text) {
    bytes_ += text.size();
    entries_.push_back({nextSequence_++, std::move(text)});
    // A text larger than kMaxBytes on its own empties the log and is then dropped itself, which
    // counts too.
    while (entries_.size() > kMaxTexts || (bytes_ > kMaxBytes && !entries_.empty())) {
        bytes_ -= entries_.front().text.size();
        entries_.pop_front();
        ++dropped_;
    }
}

void EventLog::Push(std::string text) {
    std::lock_guard lock(mutex_);
    PushLocked(std::move(text));
}

void EventLog::PushRange(const std::vector<std::string>& newestFirst) {
    std::lock_guard lock(mutex_);
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) PushLocked(*it);
}

EventLog::Snapshot EventLog::Take() const {
    std::lock_guard lock(mutex_);
    Snapshot snapshot;
    snapshot.texts.reserve(entries_.size());
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        snapshot.texts.push_back(it->text);
    if (!entries_.empty()) snapshot.newest = entries_.back().sequence;
    return snapshot;
}

void EventLog::RemoveUpTo(uint64_t sequence) {
    std::lock_guard lock(mutex_);
    // With a snapshot whose newest is 7 and texts 8 and 9 pushed since, RemoveUpTo(7) leaves 8 and
    // 9.
    while (!entries_.empty() && entries_.front().sequence <= sequence) {
        bytes_ -= entries_.front().text.size();
        entries_.pop_front();
    }
}

void EventLog::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    bytes_ = 0;
}

size_t EventLog::Count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

size_t EventLog::Bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

size_t EventLog::TakeDropped() {
    std::lock_guard lock(mutex_);
    size_t n = dropped_;
    dropped_ = 0;
    return n;
}

}  // namespace Brightloom
