#pragma once
// Debug log with levels. Lines go to a log file when one is set, else to the sink the host
// chose, else to standard error (the system log on Android), stamped with game time; nothing
// here is ever shown to the child.
#include <cstdarg>
#include <string>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

namespace log {

void setLevel(LogLevel level);
LogLevel level();
// "debug", "info", "warning" (or "warn"), "error", "off"; case-insensitive. False when unknown.
bool parseLevel(const std::string& text, LogLevel* out);
// Appends to FILE instead of the sink; an empty path goes back to the sink.
bool setFile(const std::string& path);
// Where the lines go without a log file: the host's sink (the Java host's, through the JNI
// bridge), called with the stamped line without its newline, on the thread that logs, outside
// the log's lock. It answers false when it could not take the line, which then goes to the
// default: standard error, or the system log under Android. Null goes back to the default.
using Sink = bool (*)(LogLevel level, const std::string& line);
void setSink(Sink sink);
// Source of the time stamp (game seconds); the Director installs itself. The clock is only
// read on the thread that installed it: lines from other threads carry the last stamp seen there.
void setClock(double (*clock)());

void write(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void writev(LogLevel level, const char* fmt, va_list args);

// Test hook: every formatted line is also handed here (null to stop).
void setObserver(void (*observer)(LogLevel, const std::string&));

}  // namespace log

#define ENGINE_LOG_DEBUG(...) ::engine::log::write(::engine::LogLevel::Debug, __VA_ARGS__)
#define ENGINE_LOG_INFO(...) ::engine::log::write(::engine::LogLevel::Info, __VA_ARGS__)
#define ENGINE_LOG_WARN(...) ::engine::log::write(::engine::LogLevel::Warning, __VA_ARGS__)
#define ENGINE_LOG_ERROR(...) ::engine::log::write(::engine::LogLevel::Error, __VA_ARGS__)

}  // namespace engine
