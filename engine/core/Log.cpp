#include "engine/core/Log.h"

#include "engine/core/Numbers.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::log {
namespace {
std::mutex g_mutex;  // HTTP worker threads may log too
std::atomic<LogLevel> g_level{LogLevel::Info};
FILE* g_file = nullptr;
std::atomic<double (*)()> g_clock{nullptr};
std::thread::id g_clockThread;
std::atomic<double> g_lastStamp{0.0};
std::atomic<void (*)(LogLevel, const std::string&)> g_observer{nullptr};

// Game time belongs to the main thread; worker threads must not read it while it changes.
double stamp() {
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
    g_clockThread = std::this_thread::get_id();
    g_clock = clock;
}
void setObserver(void (*observer)(LogLevel, const std::string&)) { g_observer = observer; }

void writev(LogLevel lvl, const char* fmt, va_list args) {
    if (lvl < g_level.load() && !g_observer.load()) return;
    std::string text = formatCv(fmt, args);
    double t = stamp();
    std::lock_guard<std::mutex> lock(g_mutex);
    if (auto observer = g_observer.load()) observer(lvl, text);
    if (lvl < g_level.load()) return;
    FILE* out = g_file ? g_file : stderr;
    std::string line = formatC("[%9.3f %s] %s\n", t, levelName(lvl), text.c_str());
    std::fputs(line.c_str(), out);
    std::fflush(out);
}

void write(LogLevel lvl, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    writev(lvl, fmt, args);
    va_end(args);
}

}  // namespace engine::log
