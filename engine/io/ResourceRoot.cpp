/*
 * Tries candidate directories in a fixed order with error-code calls, so a missing path or
 * unreadable link leads to the next candidate instead of an exception.
 */
#include "engine/io/ResourceRoot.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {

std::string defaultResourceRoot() {
    std::error_code ec;
#ifdef TOOTHFAIRY_RES_DIR
    if (fs::is_directory(TOOTHFAIRY_RES_DIR, ec)) return TOOTHFAIRY_RES_DIR;
#endif
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // For /opt/game/bin/app this tries /opt/game/bin/res, then /opt/game/res.
        for (const fs::path& dir : {exe.parent_path() / "res", exe.parent_path().parent_path() / "res"})
            if (fs::is_directory(dir, ec)) return dir.string();
    }
    return "res";
}

}  // namespace engine
