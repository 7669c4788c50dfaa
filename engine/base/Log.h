// The engine's log: message, warning, error and exception entries go to the
// console, to a size-capped file when one is set, and to any capture sinks that
// tests install. Safe to call from any thread.
#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/ScopedConnection.h"

namespace engine {

enum class LogType { Message, Warning, Error, Exception };

struct LogEntry {
    LogType type;
    std::string text;
};

class Log {
public:
    static void Message(const std::string& text);
    static void Warning(const std::string& text);
    static void Error(const std::string& text);
    static void Exception(const std::exception& e);
    static void Exception(std::exception_ptr e);

    // Console output on or off (tests keep it quiet), and the rotating file.
    static void SetConsole(bool on);
    static void SetFile(const std::string& path, size_t maxBytes = 5 * 1024 * 1024);
    static void Flush();

    // Called for every entry, on the thread that logged it.
    using Listener = std::function<void(const LogEntry&)>;
    static ConnectionId AddListener(Listener listener);
    static void RemoveListener(ConnectionId id);
    static void Reset();

    static std::string Describe(std::exception_ptr e);
};

// Collects entries while it lives; tests read them back.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Lines(LogType type) const;
    bool Contains(const std::string& fragment) const;
    size_t Count(LogType type) const;
    void Clear();

private:
    ConnectionId id_;
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

}  // namespace engine
