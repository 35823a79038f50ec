// The native callbacks under their JNI names, for the Java host's classes in the callback
// package com.brix.toothfairy. The host calls them on the engine's thread, between frames, and
// each acts at once. A call from any other Java thread must not touch the scene graph: it is
// handed to the engine's thread and runs at the start of the next frame. Outside a run (before
// GameLibrary.start, after finish) every one is refused (CallbackGate.h).
#if defined(ENGINE_HAS_JNI)

#include <jni.h>

#include <string>

#include "engine/bridge/jni/JniBridge.h"
#include "game/host/CallbackGate.h"
#include "game/host/NativeCallbacks.h"

using namespace game::callbacks;

namespace {
void onEngineThread(const char* what, std::function<void()> fn) { whileRunning(what, std::move(fn)); }
}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_brix_toothfairy_ADBannerManager_onBannerSuccess(JNIEnv*, jclass) {
    onEngineThread("onBannerSuccess", ADBannerManager::onBannerSuccess);
}

JNIEXPORT void JNICALL Java_com_brix_toothfairy_ADBannerManager_onBannerClose(JNIEnv*, jclass) {
    onEngineThread("onBannerClose", ADBannerManager::onBannerClose);
}

JNIEXPORT void JNICALL Java_com_brix_toothfairy_ADInterstialManager_onInterstitialSuccess(JNIEnv*, jclass) {
    onEngineThread("onInterstitialSuccess", ADInterstialManager::onInterstitialSuccess);
}

JNIEXPORT void JNICALL Java_com_brix_toothfairy_ADInterstialManager_onInterstitialCloseComplete(JNIEnv*, jclass) {
    onEngineThread("onInterstitialCloseComplete", ADInterstialManager::onInterstitialCloseComplete);
}

JNIEXPORT void JNICALL Java_com_brix_toothfairy_ADSplashActivity_onCloseSplash(JNIEnv*, jclass) {
    onEngineThread("onCloseSplash", ADSplashActivity::onCloseSplash);
}

JNIEXPORT void JNICALL Java_com_brix_toothfairy_ADSplashActivity_onSplashClose(JNIEnv*, jclass) {
    onEngineThread("onSplashClose", ADSplashActivity::onSplashClose);
}

JNIEXPORT void JNICALL Java_com_brix_toothfairy_APPListManager_setAppList(JNIEnv* env, jclass, jstring list) {
    // The text is read on the calling thread: the JNIEnv and the reference belong to it.
    std::string text = engine::jni::toString(env, list);
    onEngineThread("setAppList", [text] { APPListManager::setAppList(text); });
}

}  // extern "C"

#endif  // ENGINE_HAS_JNI
