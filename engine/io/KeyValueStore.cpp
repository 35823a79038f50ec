#include "engine/io/KeyValueStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/io/Settings.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
KeyValueStore* g_instance = nullptr;

std::string errnoText(const char* what, const std::string& path) {
    return std::string(what) + " '" + path + "': " + std::strerror(errno);
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int clampToInt(int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

void flushAtExit() {
    if (g_instance) g_instance->flush();
}

// A quit that skips the backend's flush still persists the last frame's writes.
void flushAtExitOnce() {
    static bool registered = false;
    if (!registered) registered = std::atexit(flushAtExit) == 0;
}
}  // namespace

KeyValueStore* KeyValueStore::getInstance() {
    if (!g_instance) {
        g_instance = new KeyValueStore(Settings::getInstance()->getDataDir());
        flushAtExitOnce();
    }
    return g_instance;
}

KeyValueStore* KeyValueStore::resetInstance(const std::string& dataDir) {
    delete g_instance;
    g_instance = new KeyValueStore(dataDir);
    flushAtExitOnce();
    return g_instance;
}

KeyValueStore::KeyValueStore(const std::string& dataDir)
    : dir_(dataDir.empty() ? std::string(".") : dataDir), path_(dir_ + "/" + kFileName) {
    load();
    writer_ = std::thread([this] { writerLoop(); });
    hookId_ = Director::getInstance()->addEndOfFrameHook([this] {
        if (dirty_) submit();
        reportWriterStatus();
    });
    // Going to the background may be the last thing the process does.
    backgroundHookId_ = Application::getInstance()->addBackgroundHook([this] { flush(); });
}

KeyValueStore::~KeyValueStore() {
    Director::getInstance()->removeEndOfFrameHook(hookId_);
    Application::getInstance()->removeBackgroundHook(backgroundHookId_);
    flush();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    writer_.join();
}

void KeyValueStore::load() {
    std::error_code ec;
    fs::remove(path_ + ".tmp", ec);  // left behind by a write that was cut short
    if (!fs::exists(path_, ec)) return;
    std::ifstream in(path_, std::ios::binary);
    std::string bytes;
    std::string reason;
    bool ok = false;
    if (in) {
        std::ostringstream ss;
        ss << in.rdbuf();
        if (!in.bad()) {
            bytes = ss.str();
            if (auto decoded = decodeStore(bytes, &reason)) {
                values_ = std::move(*decoded);
                ok = true;
            }
        } else {
            reason = "read error";
        }
    } else {
        reason = std::string("cannot open: ") + std::strerror(errno);
    }
    if (ok) return;
    std::string aside = path_ + ".corrupt";
    fs::rename(path_, aside, ec);
    if (ec)
        ENGINE_LOG_ERROR("key-value store '%s' is unusable (%s) and could not be moved aside (%s); using defaults",
                         path_.c_str(), reason.c_str(), ec.message().c_str());
    else
        ENGINE_LOG_ERROR("key-value store '%s' is unusable (%s); kept as '%s', using defaults", path_.c_str(),
                         reason.c_str(), aside.c_str());
}

bool KeyValueStore::getBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.type == StoreValue::Type::String) return fallback;
    return it->second.number != 0;
}

int KeyValueStore::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.type == StoreValue::Type::String) return fallback;
    return clampToInt(it->second.number);
}

std::string KeyValueStore::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.type != StoreValue::Type::String) return fallback;
    return it->second.text;
}

bool KeyValueStore::has(const std::string& key) const { return values_.count(key) > 0; }

std::optional<std::string> KeyValueStore::getText(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    switch (it->second.type) {
        case StoreValue::Type::Bool: return std::string(it->second.number ? "true" : "false");
        case StoreValue::Type::Int: return std::to_string(it->second.number);
        case StoreValue::Type::String: return it->second.text;
    }
    return std::nullopt;
}

void KeyValueStore::set(const std::string& key, StoreValue v) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == v) return;  // unchanged: nothing to persist
    values_[key] = std::move(v);
    dirty_ = true;
}

void KeyValueStore::setBool(const std::string& key, bool value) { set(key, StoreValue::ofBool(value)); }
void KeyValueStore::setInt(const std::string& key, int value) { set(key, StoreValue::ofInt(value)); }
void KeyValueStore::setString(const std::string& key, const std::string& value) {
    set(key, StoreValue::ofString(value));
}

void KeyValueStore::remove(const std::string& key) {
    if (values_.erase(key)) dirty_ = true;
}

void KeyValueStore::submit() {
    auto snapshot = std::make_unique<StoreMap>(values_);
    dirty_ = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = std::move(snapshot);  // an older snapshot not yet taken is superseded
        ++submitted_;
    }
    cv_.notify_all();
}

void KeyValueStore::flush() {
    if (dirty_) submit();
    {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [this] { return finished_ >= submitted_; });
    }
    reportWriterStatus();
}

uint64_t KeyValueStore::getPersistCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return persists_;
}

void KeyValueStore::reportWriterStatus() {
    bool ok;
    std::string error;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ok = lastWriteOk_;
        error = lastError_;
    }
    // Logged on this (main) thread, once per change between working and failing.
    if (!ok && persisting_)
        ENGINE_LOG_ERROR("key-value store cannot be written (%s); values are kept in memory only", error.c_str());
    else if (ok && !persisting_)
        ENGINE_LOG_INFO("key-value store '%s' is written again", path_.c_str());
    persisting_ = ok;
}

void KeyValueStore::writerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        cv_.wait(lock, [this] { return pending_ || stopping_; });
        if (!pending_) return;  // stopping with nothing left to write
        std::unique_ptr<StoreMap> values = std::move(pending_);
        uint64_t generation = submitted_;
        lock.unlock();
        std::string error;
        bool ok = writeAtomically(encodeStore(*values), &error);
        lock.lock();
        lastWriteOk_ = ok;
        lastError_ = error;
        if (ok) ++persists_;
        finished_ = generation;
        cv_.notify_all();
    }
}

bool KeyValueStore::writeAtomically(const std::string& bytes, std::string* error) {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    std::string tmp = path_ + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = errnoText("cannot create", tmp);
        return false;
    }
    if (!writeAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) {
        *error = errnoText("cannot write", tmp);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        *error = errnoText("cannot close", tmp);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        *error = errnoText("cannot replace", path_);
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself is durable only once the directory is on disk.
    int dirFd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace engine
