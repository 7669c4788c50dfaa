/*
 * Sends each entry to the console and file loggers under one mutex, then to the listeners from a
 * snapshot raised after that mutex is released. A second, recursive mutex is held throughout, so
 * threads take turns logging and removing a listener waits for a raise in progress on another
 * thread. Code that holds both takes raising before mutex. LogCapture is itself a listener,
 * storing entries under a mutex of its own.
 */
#include "engine/base/Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "engine/base/Signal.h"

namespace engine {

namespace {

struct LogState {
    // Held while listeners run, and by RemoveListener and Reset: once they
    // return, a removed listener runs on no thread. Recursive, so a listener
    // may log.
    std::recursive_mutex raising;
    // Not recursive, so nothing that locks it again may be called while it is held.
    std::mutex mutex;
    // Null until the first entry is written with the console on.
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool consoleOn = true;
    // Guarded by the mutex like the rest; raised outside it, so that a
    // listener may log.
    Signal<void(const LogEntry&)> listeners;
};

LogState& state() {
    static LogState s;
    return s;
}

spdlog::level::level_enum LevelOf(LogType t) {
    switch (t) {
        case LogType::Message:
            return spdlog::level::info;
        case LogType::Warning:
            return spdlog::level::warn;
        // Errors and exceptions share a level in the output; only listeners can tell them apart.
        default:
            return spdlog::level::err;
    }
}

void Write(LogType type, const std::string& text) {
    auto& s = state();
    std::lock_guard raising(s.raising);
    Signal<void(const LogEntry&)>::Snapshot listeners;
    {
        std::lock_guard lock(s.mutex);
        if (s.consoleOn) {
            if (!s.console) {
                s.console = spdlog::stderr_color_mt("arvelle-console");
                s.console->set_pattern("%^[%l]%$ %v");
            }
            s.console->log(LevelOf(type), text);
        }
        if (s.file) s.file->log(LevelOf(type), text);
        // Taken under the mutex but raised below without it, because a listener that logs or adds
        // another listener locks it again.
        listeners = s.listeners.Take();
    }
    listeners.Raise(LogEntry{type, text});
}

}  // namespace

void Log::Message(const std::string& text) {
    Write(LogType::Message, text);
}
void Log::Warning(const std::string& text) {
    Write(LogType::Warning, text);
}
void Log::Error(const std::string& text) {
    Write(LogType::Error, text);
}
void Log::Exception(const std::exception& e) {
    Write(LogType::Exception, e.what());
}
void Log::Exception(std::exception_ptr e) {
    Write(LogType::Exception, Describe(e));
}

// Rethrowing is how the type behind the pointer is reached; a null pointer must not be rethrown,
// hence the test first.
std::string Log::Describe(std::exception_ptr e) {
    if (!e) return "unknown exception";
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}

void Log::SetConsole(bool on) {
    std::lock_guard lock(state().mutex);
    state().consoleOn = on;
}

void Log::SetFile(const std::string& path, size_t maxBytes) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) spdlog::drop(s.file->name());
    // Dropped before the path is looked at, so an empty path turns file logging off.
    s.file.reset();
    if (path.empty()) return;
    // Two rotated files are kept beside the current one, so the default 5 MiB limit allows about
    // 15 MiB in all.
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, maxBytes, 2);
    s.file = std::make_shared<spdlog::logger>("arvelle-file", sink);
    s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    // Plain messages may stay buffered until a warning, an error or Flush pushes them out.
    s.file->flush_on(spdlog::level::warn);
}

void Log::Flush() {
    std::lock_guard lock(state().mutex);
    if (state().file) state().file->flush();
    if (state().console) state().console->flush();
}

ConnectionId Log::AddListener(Listener listener) {
    std::lock_guard lock(state().mutex);
    return state().listeners.Connect(std::move(listener));
}

void Log::RemoveListener(ConnectionId id) {
    // Same order as in Write; the reverse could deadlock with a thread that holds raising and
    // waits for the mutex.
    std::lock_guard raising(state().raising);
    std::lock_guard lock(state().mutex);
    state().listeners.Disconnect(id);
}

void Log::Reset() {
    // Locks the mutex itself, so it has to run before the locks below. The console switch keeps
    // its setting.
    SetFile("");
    std::lock_guard raising(state().raising);
    std::lock_guard lock(state().mutex);
    state().listeners.Clear();
}

LogCapture::LogCapture() {
    // Connected in the body, once all members exist, since another thread may log at once.
    id_ = Log::AddListener([this](const LogEntry& e) {
        std::lock_guard lock(mutex_);
        entries_.push_back(e);
    });
}

LogCapture::~LogCapture() {
    // Waits out a callback running on another thread before the entries are destroyed.
    Log::RemoveListener(id_);
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<std::string> LogCapture::Lines(LogType type) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& e : entries_)
        if (e.type == type) out.push_back(e.text);
    return out;
}

bool LogCapture::Contains(const std::string& fragment) const {
    std::lock_guard lock(mutex_);
    for (auto& e : entries_)
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}

size_t LogCapture::Count(LogType type) const {
    // Lines takes the lock, so it must not be held here.
    return Lines(type).size();
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace engine
