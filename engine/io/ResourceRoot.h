#pragma once
// Where the runtime resource tree lies when nothing says otherwise.
#include <string>

namespace engine {

// The build's resource tree when it exists (the path is fixed at build time); otherwise "res"
// beside the executable or one folder above it, so a moved or installed build still finds its
// tree; otherwise "res" in the working directory.
std::string defaultResourceRoot();

}  // namespace engine
