// Diagnostic log: lines go to stderr (unless muted) and to any attached sinks. Trace
// lines (the game's fixed "what happened" lines: "LOSE", "Cam out") only go to the
// sinks and the kept lines, never to the console.
// Tests attach a CaptureSink and read the lines back in order.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace ink {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    void Info(const std::string& line) { Write(LogLevel::Info, line); }
    void Warn(const std::string& line) { Write(LogLevel::Warning, line); }
    void Error(const std::string& line) { Write(LogLevel::Error, line); }
    void Trace(const std::string& line) { Write(LogLevel::Info, line, false); }
    void Write(LogLevel level, const std::string& line, bool echo = true);

    int AddSink(Sink sink);
    void RemoveSink(int id);
    void SetEcho(bool toStderr) { echo_ = toStderr; }

    // Every line written since start (or since Clear), kept for scripted-run dumps.
    const std::vector<std::string>& lines() const { return lines_; }
    void Clear() { lines_.clear(); }

private:
    struct Entry { int id; Sink sink; };
    std::vector<Entry> sinks_;
    std::vector<std::string> lines_;
    int nextId_ = 1;
    bool echo_ = true;
};

}  // namespace ink
