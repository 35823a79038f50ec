#pragma once
// Which host answers the game's host calls. Loaded by a JVM (the Java host called
// System.loadLibrary, so the bridge has a JavaVM), the game calls the Java host through the JNI
// bridge and never installs the desktop host; run as a desktop executable, the desktop host
// answers.
#include "game/host/DesktopHost.h"

namespace game {

enum class HostKind { Existing, Java, Desktop };

// Makes the chosen host current on the Java bridge, unless a bridge is current already (a
// test's own registry): that one stays and Existing is returned.
HostKind installHost(const DesktopHostConfig& desktopConfig);

}  // namespace game
