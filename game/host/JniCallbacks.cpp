// The native callbacks under their JNI names, for the Java host's classes in the callback
// package com.brix.toothfairy. Each runs on the thread the host calls it on, which is the
// engine's thread.
#if defined(ENGINE_HAS_JNI)

#include <jni.h>

#include "engine/bridge/jni/JniBridge.h"
#include "game/host/NativeCallbacks.h"

using namespace game::callbacks;

extern "C" {

JNIEXPORT void JNICALL Java_com_brix_toothfairy_ADBannerManager_onBannerSuccess(JNIEnv*, jclass) {
    ADBannerManager::onBannerSuccess();
}

JNIEXPORT void JNICALL Java_com_brix_toothfairy_ADBannerManager_onBannerClose(JNIEnv*, jclass) {
    ADBannerManager::onBannerClose();
}

JNIEXPORT void JNICALL Java_com_brix_toothfairy_ADInterstialManager_onInterstitialSuccess(JNIEnv*, jclass) {
    ADInterstialManager::onInterstitialSuccess();
}

JNIEXPORT void JNICALL Java_com_brix_toothfairy_ADInterstialManager_onInterstitialCloseComplete(JNIEnv*, jclass) {
    ADInterstialManager::onInterstitialCloseComplete();
}

JNIEXPORT void JNICALL Java_com_brix_toothfairy_ADSplashActivity_onCloseSplash(JNIEnv*, jclass) {
    ADSplashActivity::onCloseSplash();
}

JNIEXPORT void JNICALL Java_com_brix_toothfairy_ADSplashActivity_onSplashClose(JNIEnv*, jclass) {
    ADSplashActivity::onSplashClose();
}

JNIEXPORT void JNICALL Java_com_brix_toothfairy_APPListManager_setAppList(JNIEnv* env, jclass, jstring list) {
    APPListManager::setAppList(engine::jni::toString(env, list));
}

}  // extern "C"

#endif  // ENGINE_HAS_JNI
