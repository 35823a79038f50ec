/*
 * Picks who answers the host calls, in a fixed order: a bridge already current, then the Java host
 * if a JavaVM is known, then the desktop host.
 */
#include "game/host/HostChoice.h"

#include "engine/bridge/JavaBridge.h"
#include "engine/core/Log.h"
#if defined(ENGINE_HAS_JNI)
#include "engine/bridge/jni/JniBridge.h"
#endif

namespace game {

HostKind installHost(const DesktopHostConfig& desktopConfig) {
    // Makes a repeated call harmless, as the first choice stays.
    if (engine::bridge::current()) return HostKind::Existing;
#if defined(ENGINE_HAS_JNI)
    if (engine::jni::javaVM()) {
        static engine::jni::JniBridge* bridge = new engine::jni::JniBridge;  // callbacks may come during exit
        engine::bridge::setCurrent(bridge);
        ENGINE_LOG_INFO("host: the Java host, through the JNI bridge");
        return HostKind::Java;
    }
#endif
    installDesktopHost(desktopConfig);
    return HostKind::Desktop;
}

}  // namespace game
