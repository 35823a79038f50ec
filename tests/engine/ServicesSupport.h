/*
 * Gives tests their own place on disk and a view of the engine's log, and undoes both when the
 * helper objects go out of scope. Captured lines sit in one list shared by the whole program, and
 * the observer is a single slot, so one LogCapture should be alive at a time.
 */
#pragma once
// Helpers for the service tests: a scratch directory, captured log lines, small files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

namespace enginetest {

class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X in place, so the pattern holds the real name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "tf-test-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        path_ = pattern;
    }
    // The error code overload reports a failed removal without throwing out of the destructor.
    // Links are removed but not followed, so fonts linked in by linkGameFonts stay.
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Collects every log line (all levels) while it lives.
class LogCapture {
public:
    // Emptied before observing, as the list outlives the capture that filled it.
    LogCapture() {
        lines().clear();
        engine::log::setObserver(&observe);
    }
    ~LogCapture() { engine::log::setObserver(nullptr); }
    // Lines at Error level that contain the text.
    int errorsContaining(const std::string& text) const {
        int n = 0;
        for (const auto& [level, line] : lines())
            if (level == engine::LogLevel::Error && line.find(text) != std::string::npos) ++n;
        return n;
    }
    int errors() const {
        int n = 0;
        for (const auto& l : lines()) n += l.first == engine::LogLevel::Error;
        return n;
    }
    static std::vector<std::pair<engine::LogLevel, std::string>>& lines() {
        static std::vector<std::pair<engine::LogLevel, std::string>> all;
        return all;
    }

private:
    static void observe(engine::LogLevel level, const std::string& line) { lines().emplace_back(level, line); }
};

// Missing parent directories are made first, and an existing file is replaced whole.
inline void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The labels' fonts are game files: a scratch resource root that draws text gets the build's.
inline void linkGameFonts(const std::string& root) {
    std::filesystem::path fonts = std::filesystem::path(engine::FileUtils::defaultResourceRoot()) / "fonts";
    std::filesystem::create_directories(root);
    // Fails if the root already has an entry named fonts, so call it once per root.
    std::error_code ec;
    std::filesystem::create_directory_symlink(fonts, std::filesystem::path(root) / "fonts", ec);
    EXPECT_FALSE(ec) << "cannot link " << fonts << ": " << ec.message();
}

}  // namespace enginetest
