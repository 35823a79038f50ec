// The game's side of the Java host, against the JVM of this process: which host launch
// installs, host methods that throw or do not exist, and native callbacks that arrive from a
// Java thread other than the engine's.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/bridge/JavaBridge.h"
#include "engine/bridge/jni/JniBridge.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "game/framework/BrixData.h"
#include "game/host/CallbackGate.h"
#include "game/host/HostChoice.h"
#include "game/stage/BrixSDKManager.h"

// The game's exports for com.brix.toothfairy (game/host/JniCallbacks.cpp). The VM of a test
// finds no library of them, so they are bound by hand.
extern "C" {
JNIEXPORT void JNICALL Java_com_brix_toothfairy_ADBannerManager_onBannerSuccess(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_brix_toothfairy_APPListManager_setAppList(JNIEnv*, jclass, jstring);
}

using namespace engine;

namespace {

std::vector<std::string> g_warnings;
void keepWarnings(LogLevel level, const std::string& line) {
    if (level >= LogLevel::Warning) g_warnings.push_back(line);
}

bool logged(const std::vector<std::string>& words) {
    for (auto& line : g_warnings) {
        bool all = true;
        for (auto& w : words) all = all && line.find(w) != std::string::npos;
        if (all) return true;
    }
    return false;
}

class GameHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        bridge::setHostClass("toothtest.TestHost");
        bridge::setCallbackPackage("com.brix.toothfairy");
        bridge::setCurrent(&jni_);
        Director::getInstance()->setMainThread(std::this_thread::get_id());
        g_warnings.clear();
        log::setObserver(keepWarnings);
        game::BrixData::getInstance()->setBannerSuccess(false);
        game::BrixData::getInstance()->setAppList({});
    }
    void TearDown() override {
        log::setObserver(nullptr);
        bridge::setCurrent(nullptr);
        bridge::setHostClass("com.brix.toothfairy.HostService");
        Director::getInstance()->reset();
    }
    static bool exceptionPending() { return jni::currentEnv()->ExceptionCheck() == JNI_TRUE; }
    static std::string lastCall(const BridgeRecorder& r) {
        auto all = r.records();
        return all.empty() ? "" : formatBridgeRecord(all.back());
    }

    jni::JniBridge jni_;
};

TEST_F(GameHostTest, LaunchChoosesTheJavaHostInsideAJvmAndTheDesktopHostOutside) {
    // Inside a JVM (the VM is known, as after JNI_OnLoad): the JNI bridge, never the desktop host.
    bridge::setCurrent(nullptr);
    EXPECT_EQ(game::installHost({}), game::HostKind::Java);
    ASSERT_NE(dynamic_cast<jni::JniBridge*>(bridge::current()), nullptr);
    EXPECT_EQ(bridge::callHostString("getBannerHeight"), "50");  // TestHost's answer
    // A bridge that is current already (a test's own) stays.
    EXPECT_EQ(game::installHost({}), game::HostKind::Existing);

    // A desktop executable has no VM: the desktop host answers with its own settings.
    JavaVM* vm = jni::javaVM();
    jni::setJavaVM(nullptr);
    bridge::setCurrent(nullptr);
    game::DesktopHostConfig desktop;
    desktop.bannerHeight = 33;
    EXPECT_EQ(game::installHost(desktop), game::HostKind::Desktop);
    jni::setJavaVM(vm);
    EXPECT_EQ(dynamic_cast<jni::JniBridge*>(bridge::current()), nullptr);
    EXPECT_EQ(game::BrixSDKManager::getBannerHeight(), 33 + 15);
}

TEST_F(GameHostTest, AHostMethodThatThrowsIsClearedLoggedAndReturnsNothing) {
    bridge::setHostClass("toothtest.game.ThrowingHost");
    BridgeRecorder calls;
    EXPECT_EQ(game::BrixSDKManager::getBannerHeight(), 15);  // no text: 0 + 15
    EXPECT_FALSE(exceptionPending());
    EXPECT_EQ(lastCall(calls), "call toothtest/game/ThrowingHost.getBannerHeight ()Ljava/lang/String; -> \"\"");
    EXPECT_TRUE(logged({"ThrowingHost.getBannerHeight", "IllegalStateException", "no banner today"}));

    game::BrixSDKManager::showSplash();
    EXPECT_FALSE(exceptionPending());
    EXPECT_EQ(lastCall(calls), "call toothtest/game/ThrowingHost.showSplash ()V -> ok");
    EXPECT_TRUE(logged({"ThrowingHost.showSplash", "UnsupportedOperationException"}));
    // The bridge goes on working after both.
    bridge::setHostClass("toothtest.TestHost");
    EXPECT_EQ(game::BrixSDKManager::getBannerHeight(), 65);
}

TEST_F(GameHostTest, AMissingHostMethodIsSkippedSilentlyAndTheBannerIsFifteenHigh) {
    bridge::setHostClass("toothtest.game.BareHost");
    BridgeRecorder calls;
    EXPECT_EQ(game::BrixSDKManager::getBannerHeight(), 15);
    EXPECT_EQ(lastCall(calls), "call toothtest/game/BareHost.getBannerHeight ()Ljava/lang/String; -> not found");
    game::BrixSDKManager::showCommon();
    EXPECT_EQ(lastCall(calls), "call toothtest/game/BareHost.showCommon ()V -> not found");
    EXPECT_FALSE(exceptionPending());
    EXPECT_TRUE(g_warnings.empty()) << g_warnings.front();
}

TEST_F(GameHostTest, ACallbackFromAnotherJavaThreadRunsOnTheEngineThreadAtTheNextFrame) {
    JNINativeMethod banner[] = {{const_cast<char*>("onBannerSuccess"), const_cast<char*>("()V"),
                                 reinterpret_cast<void*>(Java_com_brix_toothfairy_ADBannerManager_onBannerSuccess)}};
    JNINativeMethod apps[] = {{const_cast<char*>("setAppList"), const_cast<char*>("(Ljava/lang/String;)V"),
                               reinterpret_cast<void*>(Java_com_brix_toothfairy_APPListManager_setAppList)}};
    ASSERT_TRUE(jni::registerCallbacks(jni::currentEnv(), "ADBannerManager", banner, 1));
    ASSERT_TRUE(jni::registerCallbacks(jni::currentEnv(), "APPListManager", apps, 1));

    // Outside a run every callback is refused and touches nothing.
    Java_com_brix_toothfairy_ADBannerManager_onBannerSuccess(jni::currentEnv(), nullptr);
    EXPECT_FALSE(game::BrixData::getInstance()->getBannerSuccess());
    EXPECT_TRUE(logged({"onBannerSuccess", "refused", "not running"}));
    game::callbacks::openGate();

    std::vector<std::thread::id> callbackThreads;
    int observer = bridge::addObserver([&](const BridgeRecord& r) {
        if (r.kind == BridgeRecord::Kind::Callback) callbackThreads.push_back(std::this_thread::get_id());
    });
    const std::string other = "toothtest/game/OtherThreads";
    ASSERT_TRUE(bridge::callStaticMethod(other, "bannerSuccess", "()V").found);
    ASSERT_TRUE(bridge::callStaticMethod(other, "appList", "(Ljava/lang/String;)V", {"com.a,com.\xC3\xA9"}).found);
    EXPECT_FALSE(exceptionPending());
    // The Java thread has ended; nothing has touched the game's state on it.
    EXPECT_TRUE(callbackThreads.empty());
    EXPECT_FALSE(game::BrixData::getInstance()->getBannerSuccess());
    EXPECT_TRUE(game::BrixData::getInstance()->getAppList().empty());
    EXPECT_TRUE(logged({"onBannerSuccess", "another thread"}));

    Director::getInstance()->stepFrame(1.0 / 60);
    bridge::removeObserver(observer);
    EXPECT_TRUE(game::BrixData::getInstance()->getBannerSuccess());
    EXPECT_EQ(game::BrixData::getInstance()->getAppList(), (std::vector<std::string>{"com.a", "com.\xC3\xA9"}));
    EXPECT_EQ(callbackThreads, (std::vector<std::thread::id>(2, std::this_thread::get_id())));

    // On the engine's thread the callback acts at once.
    game::BrixData::getInstance()->setBannerSuccess(false);
    Java_com_brix_toothfairy_ADBannerManager_onBannerSuccess(jni::currentEnv(), nullptr);
    EXPECT_TRUE(game::BrixData::getInstance()->getBannerSuccess());

    // One handed over while the run was on, whose run has ended before its turn: refused.
    game::BrixData::getInstance()->setBannerSuccess(false);
    ASSERT_TRUE(bridge::callStaticMethod(other, "bannerSuccess", "()V").found);
    game::callbacks::closeGate();
    game::callbacks::openGate();  // the next run
    Director::getInstance()->stepFrame(1.0 / 60);
    EXPECT_FALSE(game::BrixData::getInstance()->getBannerSuccess());
    EXPECT_TRUE(logged({"onBannerSuccess", "its run has ended"}));
    game::callbacks::closeGate();
}

}  // namespace
