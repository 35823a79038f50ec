#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace engine::log {
namespace {
std::mutex g_mutex;  // HTTP worker threads may log too
LogLevel g_level = LogLevel::Info;
FILE* g_file = nullptr;
double (*g_clock)() = nullptr;
void (*g_observer)(LogLevel, const std::string&) = nullptr;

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

void setClock(double (*clock)()) { g_clock = clock; }
void setObserver(void (*observer)(LogLevel, const std::string&)) { g_observer = observer; }

void writev(LogLevel lvl, const char* fmt, va_list args) {
    if (lvl < g_level && !g_observer) return;
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, args);
        text.assign(buf.data(), static_cast<size_t>(n));
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_observer) g_observer(lvl, text);
    if (lvl < g_level) return;
    FILE* out = g_file ? g_file : stderr;
    double t = g_clock ? g_clock() : 0.0;
    std::fprintf(out, "[%9.3f %s] %s\n", t, levelName(lvl), text.c_str());
    std::fflush(out);
}

void write(LogLevel lvl, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    writev(lvl, fmt, args);
    va_end(args);
}

}  // namespace engine::log
