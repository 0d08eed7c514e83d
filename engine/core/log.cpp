/*
 * Keeps each written line, echoes it to stderr when both the log and the caller allow, then hands
 * it to the sinks in the order they were added.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace ink {

void Log::Write(LogLevel level, const std::string& line, bool echo) {
    lines_.push_back(line);
    if (echo_ && echo) {
        const char* tag = level == LogLevel::Error ? "error: " : (level == LogLevel::Warning ? "warning: " : "");
        std::fprintf(stderr, "%s%s\n", tag, line.c_str());
    }
    for (auto& e : sinks_) e.sink(level, line);
}

int Log::AddSink(Sink sink) {
    sinks_.push_back({nextId_, std::move(sink)});
    return nextId_++;
}

// Ids are not reused, so a stale one removes nothing.
void Log::RemoveSink(int id) {
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

}  // namespace ink
