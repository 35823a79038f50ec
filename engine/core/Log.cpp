/*
 * Formats a log line, stamps it with game time and hands it to one destination: the open file,
 * else the host's sink, else the platform's default output. An observer sees the unstamped text
 * first, even for levels that are filtered out. Settings are atomics that any thread may read,
 * while the file and the writing to it are guarded by one mutex.
 */
#include "engine/core/Log.h"

#include "engine/core/Numbers.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace engine::log {
namespace {
std::mutex g_mutex;  // HTTP worker threads may log too
std::atomic<LogLevel> g_level{LogLevel::Info};
// Read and changed only under g_mutex.
FILE* g_file = nullptr;
std::atomic<double (*)()> g_clock{nullptr};
std::thread::id g_clockThread;
std::atomic<double> g_lastStamp{0.0};
std::atomic<void (*)(LogLevel, const std::string&)> g_observer{nullptr};
std::atomic<Sink> g_sink{nullptr};

// Without a file or a host's sink.
void writeDefault(LogLevel lvl, const std::string& line) {
#ifdef __ANDROID__
    int priority = lvl == LogLevel::Debug     ? ANDROID_LOG_DEBUG
                   : lvl == LogLevel::Info    ? ANDROID_LOG_INFO
                   : lvl == LogLevel::Warning ? ANDROID_LOG_WARN
                                              : ANDROID_LOG_ERROR;
    __android_log_write(priority, "toothfairy", line.c_str());
#else
    (void)lvl;
    std::fputs((line + "\n").c_str(), stderr);
    std::fflush(stderr);
#endif
}

// Game time belongs to the main thread; worker threads must not read it while it changes.
double stamp() {
    // The thread that called setClock reads the clock and publishes the value; other threads reuse
    // the last one published, so their stamps can lag.
    auto clock = g_clock.load();
    if (!clock) return 0.0;
    if (std::this_thread::get_id() != g_clockThread) return g_lastStamp.load();
    double t = clock();
    g_lastStamp.store(t);
    return t;
}

const char* levelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return "D";
        case LogLevel::Info: return "I";
        case LogLevel::Warning: return "W";
        case LogLevel::Error: return "E";
        default: return "?";
    }
}
}  // namespace

void setLevel(LogLevel level) { g_level = level; }
LogLevel level() { return g_level; }

// Ignores case, so "WARN" and "Warning" both give Warning. An unknown name returns false and
// leaves *out untouched.
bool parseLevel(const std::string& text, LogLevel* out) {
    std::string t;
    for (char c : text) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const struct { const char* name; LogLevel level; } names[] = {
        {"debug", LogLevel::Debug}, {"info", LogLevel::Info},   {"warning", LogLevel::Warning},
        {"warn", LogLevel::Warning}, {"error", LogLevel::Error}, {"off", LogLevel::Off}};
    for (const auto& n : names)
        if (t == n.name) {
            *out = n.level;
            return true;
        }
    return false;
}

// The old file is closed first. An empty path, or a file that cannot be opened, leaves lines going
// to the sink or the default output.
bool setFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_file) {
        std::fclose(g_file);
        g_file = nullptr;
    }
    if (path.empty()) return true;
    g_file = std::fopen(path.c_str(), "a");
    return g_file != nullptr;
}

void setClock(double (*clock)()) {
    // Stored before the clock, so a thread that sees a newly set clock also sees which thread owns
    // it.
    g_clockThread = std::this_thread::get_id();
    g_clock = clock;
}
void setObserver(void (*observer)(LogLevel, const std::string&)) { g_observer = observer; }
void setSink(Sink sink) { g_sink = sink; }

void writev(LogLevel lvl, const char* fmt, va_list args) {
    // Skips the formatting when neither an output nor an observer wants the line.
    if (lvl < g_level.load() && !g_observer.load()) return;
    std::string text = formatCv(fmt, args);
    double t = stamp();
    // A time of 12.3456 at Info gives "[   12.346 I] text".
    std::string line = formatC("[%9.3f %s] %s", t, levelName(lvl), text.c_str());
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Runs with the mutex held, so an observer must not log: the mutex is not recursive.
        if (auto observer = g_observer.load()) observer(lvl, text);
        if (lvl < g_level.load()) return;
        if (g_file) {
            std::fputs((line + "\n").c_str(), g_file);
            std::fflush(g_file);
            return;
        }
    }
    // The host's sink may log again (a Java exception it clears): it runs outside the lock.
    Sink sink = g_sink.load();
    if (sink && sink(lvl, line)) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    writeDefault(lvl, line);
}

void write(LogLevel lvl, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    writev(lvl, fmt, args);
    va_end(args);
}

}  // namespace engine::log
