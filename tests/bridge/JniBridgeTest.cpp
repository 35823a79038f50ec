// The JNI bridge against a JVM created in this process, calling the classes of java/.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/bridge/JavaBridge.h"
#include "engine/bridge/jni/JniBridge.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// What the native callbacks saw.
struct Seen {
    int bannerSuccess = 0;
    // A default-constructed id equals that of no running thread, so a callback that never ran
    // fails the thread comparisons.
    std::thread::id bannerThread;
    std::string appList;
    std::thread::id appListThread;
};
// Global because the native callbacks have no fixture to write to. There is no lock: a test that
// triggers a callback on a worker joins that thread before reading.
Seen g_seen;

void JNICALL onBannerSuccess(JNIEnv*, jclass) {
    bridge::recordCallback("ADBannerManager", "onBannerSuccess");
    ++g_seen.bannerSuccess;
    g_seen.bannerThread = std::this_thread::get_id();
}

void JNICALL setAppList(JNIEnv* env, jclass, jstring list) {
    // Converted once, as the jstring is a local reference that is valid only during this call,
    // while the text is checked after it.
    g_seen.appList = jni::toString(env, list);
    g_seen.appListThread = std::this_thread::get_id();
    bridge::recordCallback("APPListManager", "setAppList", {g_seen.appList});
}

class JniBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        bridge::setHostClass("toothtest.TestHost");
        bridge::setCallbackPackage("toothtest.callbacks");
        // The bridge gets the address of the fixture's member, so TearDown has to clear it before
        // the fixture, and jni_ with it, is destroyed.
        bridge::setCurrent(&jni_);
        g_seen = Seen{};
    }
    void TearDown() override { bridge::setCurrent(nullptr); }

    static bool exceptionPending() { return jni::currentEnv()->ExceptionCheck() == JNI_TRUE; }
    // A method that isn't found reads as -1. Callers compare with an earlier reading, never with a
    // fixed number, since the VM and its loaded classes outlive each test.
    static int pings() { return std::stoi(bridge::callHostString("pingCount").value_or("-1")); }
    // Gives both native methods their C++ functions. The class names carry no package; that comes
    // from setCallbackPackage in SetUp, which must have run. A failing ASSERT_TRUE leaves this
    // helper only, not the test that called it.
    static void bindCallbacks() {
        static JNINativeMethod banner[] = {
            {const_cast<char*>("onBannerSuccess"), const_cast<char*>("()V"), reinterpret_cast<void*>(onBannerSuccess)}};
        static JNINativeMethod apps[] = {{const_cast<char*>("setAppList"), const_cast<char*>("(Ljava/lang/String;)V"),
                                          reinterpret_cast<void*>(setAppList)}};
        ASSERT_TRUE(jni::registerCallbacks(jni::currentEnv(), "ADBannerManager", banner, 1));
        ASSERT_TRUE(jni::registerCallbacks(jni::currentEnv(), "APPListManager", apps, 1));
    }

    jni::JniBridge jni_;
};

TEST_F(JniBridgeTest, PresentMethodsAreCalledWithTheirArgumentsAndReturnTheirText) {
    EXPECT_TRUE(bridge::callHostVoid("onApp", "market://details?id=tooth"));
    // Reading the link back from Java shows that the argument itself arrived, which the true above
    // does not.
    EXPECT_EQ(bridge::callHostString("lastLink"), "market://details?id=tooth");
    EXPECT_EQ(bridge::callHostString("getBannerHeight"), "50");

    int before = pings();
    EXPECT_TRUE(bridge::callHostVoid("ping"));
    EXPECT_TRUE(bridge::callHostVoid("ping"));
    EXPECT_EQ(pings(), before + 2);

    // Two different arguments show their order as well: swapped ones would give "b|a".
    JavaResult joined = bridge::callStaticMethod(
        "toothtest/TestHost", "join", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", {"a", "b"});
    EXPECT_TRUE(joined.found);
    EXPECT_EQ(joined.text, "a|b");

    // A null String is found, with empty text.
    EXPECT_EQ(bridge::callHostString("nothing"), "");
    EXPECT_FALSE(exceptionPending());
}

// One lookup that must fail; `what` names the row in a failure message through SCOPED_TRACE.
struct MissingCase {
    const char* what;
    const char* className;
    const char* method;
    const char* signature;
    std::vector<std::string> args;
};

TEST_F(JniBridgeTest, MissingOrMismatchedLookupsAreSkippedWithNothingPending) {
    // A JNI signature includes the return type, so getBannerHeight, which returns a String, does
    // not match "()V", and a static lookup does not find instance methods. The argument count row
    // names a method that exists, but its signature wants one String and the row passes none.
    const MissingCase cases[] = {
        {"missing class", "toothtest/NoSuchHost", "ping", "()V", {}},
        {"missing method", "toothtest/TestHost", "noSuchMethod", "()V", {}},
        {"wrong argument list", "toothtest/TestHost", "ping", "(Ljava/lang/String;)V", {"x"}},
        {"wrong return type", "toothtest/TestHost", "getBannerHeight", "()V", {}},
        {"instance method", "toothtest/TestHost", "instancePing", "()V", {}},
        {"shape the bridge cannot call", "toothtest/TestHost", "number", "()I", {}},
        {"argument count", "toothtest/TestHost", "onApp", "(Ljava/lang/String;)V", {}},
        {"empty class name", "", "ping", "()V", {}},
    };
    // Several rows name ping, so an unchanged count at the end proves that none of them reached
    // it.
    int before = pings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        JavaResult r = bridge::callStaticMethod(c.className, c.method, c.signature, c.args);
        EXPECT_FALSE(r.found);
        EXPECT_EQ(r.text, "");
        EXPECT_FALSE(exceptionPending());
    }
    EXPECT_EQ(pings(), before);  // nothing ran, and the bridge still works
}

// `found` tells whether a method was there to call, not whether it finished. A caller sees true
// after a throw, and for text methods the same empty text that a null String gives.
TEST_F(JniBridgeTest, AThrownExceptionIsClearedAndTheCallStillCountsAsFound) {
    EXPECT_TRUE(bridge::callHostVoid("fail"));
    EXPECT_FALSE(exceptionPending());
    JavaResult r = bridge::callStaticMethod("toothtest/TestHost", "failText", "()Ljava/lang/String;");
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.text, "");
    EXPECT_FALSE(exceptionPending());
}

// JNI's own string functions use modified UTF-8, which writes NUL as two bytes and characters
// beyond the BMP as two three-byte surrogates. Standard UTF-8 therefore needs a real conversion,
// and these are the inputs where the two differ.
TEST_F(JniBridgeTest, TextCrossesInBothDirectionsUnchanged) {
    const char* echo = "(Ljava/lang/String;)Ljava/lang/String;";
    auto call = [&](const std::string& method, const std::string& text) {
        // `found` needs no check of its own: a failed lookup gives empty text, and every expected
        // value below is non-empty.
        return bridge::callStaticMethod("toothtest/TestHost", method, echo, {text}).text;
    };
    const std::string tooth = "Zahn \xF0\x9F\xA6\xB7 \xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87";  // beyond the BMP, Latin, CJK
    EXPECT_EQ(call("echo", tooth), tooth);
    EXPECT_EQ(call("utf16Length", "\xF0\x9F\xA6\xB7"), "2");  // one surrogate pair in Java
    // The explicit length keeps the bytes after the NUL; built from the bare literal, the string
    // would be just "a".
    const std::string withNul("a\0b", 3);
    EXPECT_EQ(call("echo", withNul), withNul);
    EXPECT_EQ(call("utf16Length", withNul), "3");
    // Malformed UTF-8 (a stray continuation byte, a truncated sequence) becomes U+FFFD.
    EXPECT_EQ(call("echo", "x\x80y\xE4\xB8"), "x\xEF\xBF\xBDy\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_FALSE(exceptionPending());
}

TEST_F(JniBridgeTest, AJavaMethodCallingANativeCallbackReachesTheCppFunctionOnTheCallingThread) {
    bindCallbacks();
    // Made before the host calls, so that it sees both of them and the callbacks they cause: four
    // records in all.
    BridgeRecorder recorder;
    EXPECT_TRUE(bridge::callHostVoid("bannerLoaded"));
    EXPECT_EQ(g_seen.bannerSuccess, 1);
    EXPECT_EQ(g_seen.bannerThread, std::this_thread::get_id());

    EXPECT_TRUE(bridge::callHostVoid("appsListed", "com.a,com.b"));
    EXPECT_EQ(g_seen.appList, "com.a,com.b");
    EXPECT_EQ(g_seen.appListThread, std::this_thread::get_id());

    // The callback is recorded inside the host call that caused it, before the call itself.
    auto records = recorder.records();
    // An ASSERT, because the lines below index records[0] to records[3].
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(formatBridgeRecord(records[0]), "callback ADBannerManager.onBannerSuccess");
    EXPECT_EQ(formatBridgeRecord(records[1]), "call toothtest/TestHost.bannerLoaded ()V -> ok");
    EXPECT_EQ(formatBridgeRecord(records[2]), "callback APPListManager.setAppList \"com.a,com.b\"");
    EXPECT_EQ(formatBridgeRecord(records[3]),
              "call toothtest/TestHost.appsListed (Ljava/lang/String;)V \"com.a,com.b\" -> ok");
}

TEST_F(JniBridgeTest, AThreadUnknownToTheVmIsAttachedAndItsCallbacksRunOnIt) {
    bindCallbacks();
    std::thread::id worker;
    // The worker only fills these variables; they are checked after join(), when it can no longer
    // write to them.
    bool wasDetached = false, found = false, attachedAfter = false;
    std::thread t([&] {
        worker = std::this_thread::get_id();
        JNIEnv* env = nullptr;
        // GetEnv answers JNI_EDETACHED for a thread the VM does not know, so the attaching must
        // come from the bridge call that follows.
        wasDetached = jni::javaVM()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_EDETACHED;
        found = bridge::callHostVoid("bannerLoaded");
        // The thread stays attached once the call has returned.
        attachedAfter = jni::javaVM()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK;
    });
    t.join();
    EXPECT_TRUE(wasDetached);
    EXPECT_TRUE(found);
    EXPECT_TRUE(attachedAfter);
    EXPECT_EQ(g_seen.bannerSuccess, 1);
    EXPECT_EQ(g_seen.bannerThread, worker);
}

TEST_F(JniBridgeTest, UnboundCallbacksAndBadBindingsLeaveNothingPending) {
    // bannerClosed calls a native method nobody bound: Java throws UnsatisfiedLinkError.
    EXPECT_TRUE(bridge::callHostVoid("bannerClosed"));
    EXPECT_FALSE(exceptionPending());

    JNINativeMethod wrong[] = {
        {const_cast<char*>("noSuchCallback"), const_cast<char*>("()V"), reinterpret_cast<void*>(onBannerSuccess)}};
    // The class exists but declares no such native method. JNI reports that with a Java exception,
    // which must not be left pending for the next call.
    EXPECT_FALSE(jni::registerCallbacks(jni::currentEnv(), "ADBannerManager", wrong, 1));
    EXPECT_FALSE(exceptionPending());
    EXPECT_FALSE(jni::registerCallbacks(jni::currentEnv(), "NoSuchManager", wrong, 1));
    EXPECT_FALSE(exceptionPending());
}

TEST_F(JniBridgeTest, ACallOverAPendingExceptionIsNotMade) {
    // Read before the exception is thrown: pingCount goes through the same bridge, which makes no
    // call while one is pending.
    int before = pings();
    JNIEnv* env = jni::currentEnv();
    jclass error = env->FindClass("java/lang/IllegalStateException");
    ASSERT_NE(error, nullptr);
    env->ThrowNew(error, "the caller's own");
    EXPECT_FALSE(bridge::callHostVoid("ping"));
    EXPECT_TRUE(exceptionPending());  // left for its owner
    // Must come before the next pings(), which would otherwise be refused like the ping above and
    // read as -1.
    env->ExceptionClear();
    env->DeleteLocalRef(error);
    EXPECT_EQ(pings(), before);
    EXPECT_TRUE(bridge::callHostVoid("ping"));
    EXPECT_EQ(pings(), before + 1);
}

// A class of BRIDGE_TEST_APP_CLASSES, loaded by a URLClassLoader of its own (a local reference).
jclass loadAppClass(JNIEnv* env, const char* name) {
    // Every reference made on the way is collected here and deleted at the end, so the caller owns
    // just the returned class.
    std::vector<jobject> locals;
    // Passes a reference through after printing and clearing any exception its creation left, as
    // most JNI calls are not allowed while one is pending.
    auto keep = [&](auto ref) {
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            env->ExceptionClear();
        }
        locals.push_back(ref);
        return ref;
    };
    jclass fileClass = keep(env->FindClass("java/io/File"));
    jstring dir = keep(env->NewStringUTF(BRIDGE_TEST_APP_CLASSES));
    jobject file = keep(env->NewObject(fileClass, env->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V"), dir));
    // For an existing directory, File.toURI ends the path with a slash. URLClassLoader needs that
    // slash to search a directory; without it the URL is taken for a JAR file.
    jobject uri = keep(env->CallObjectMethod(file, env->GetMethodID(fileClass, "toURI", "()Ljava/net/URI;")));
    jclass uriClass = keep(env->FindClass("java/net/URI"));
    jobject url = keep(env->CallObjectMethod(uri, env->GetMethodID(uriClass, "toURL", "()Ljava/net/URL;")));
    jclass urlClass = keep(env->FindClass("java/net/URL"));
    jobjectArray urls = keep(env->NewObjectArray(1, urlClass, url));
    jclass loaderClass = keep(env->FindClass("java/net/URLClassLoader"));
    // With no parent given, the system class loader becomes the parent, so classes of the class
    // path can be found through this loader too.
    jobject loader =
        keep(env->NewObject(loaderClass, env->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;)V"), urls));
    jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    jstring javaName = keep(env->NewStringUTF(name));
    // Not passed through keep, since the loop below would then delete the reference that is
    // returned. The result is null when the class can't be loaded.
    auto cls = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, javaName));
    // Called only for its exception check after loadClass; the null it stores is skipped by the
    // loop.
    keep(nullptr);
    for (jobject local : locals)
        if (local) env->DeleteLocalRef(local);
    return cls;
}

int g_warnings = 0;
void countWarnings(LogLevel level, const std::string&) {
    if (level >= LogLevel::Warning) ++g_warnings;
}

// Uses a new thread on each call, so no answer can depend on what an earlier thread had attached
// or looked up. Empty when the class or method isn't found.
std::optional<std::string> answerOnAnAttachedThread() {
    std::optional<std::string> answer;
    std::thread t([&] { answer = bridge::callHostString("answer"); });
    t.join();
    return answer;
}

// On Android a thread that native code attached sees only the system class loader.
TEST_F(JniBridgeTest, ClassesOfTheAppsLoaderAreFoundOnEveryThreadOnceItsLoaderIsKnown) {
    JNIEnv* env = jni::currentEnv();
    jclass appHost = loadAppClass(env, "toothtest.app.AppHost");
    ASSERT_NE(appHost, nullptr);
    bridge::setHostClass("toothtest/app/AppHost");
    EXPECT_EQ(answerOnAnAttachedThread(), std::nullopt);  // the fault when classes are looked up per call
    EXPECT_FALSE(exceptionPending());

    ASSERT_TRUE(jni::useClassLoaderOf(env, appHost));
    // The call number runs on across threads and loaders up to 4. A class loaded a second time
    // would have statics of its own and start again at 1.
    EXPECT_EQ(answerOnAnAttachedThread(), "from the app, call 1");
    EXPECT_EQ(answerOnAnAttachedThread(), "from the app, call 2");  // another thread, same class
    EXPECT_EQ(bridge::callHostString("answer"), "from the app, call 3");

    // Found once and kept: with the class path's loader remembered instead, the app's class
    // still answers, and the class path's classes are found through it.
    jclass testHost = env->FindClass("toothtest/TestHost");
    ASSERT_TRUE(jni::useClassLoaderOf(env, testHost));
    EXPECT_EQ(answerOnAnAttachedThread(), "from the app, call 4");
    jclass text = env->FindClass("java/lang/String");
    EXPECT_FALSE(jni::useClassLoaderOf(env, text));  // the boot loader's: none to remember
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(testHost);
    env->DeleteLocalRef(appHost);

    // What is missing is still skipped without a message.
    g_warnings = 0;
    log::setObserver(countWarnings);
    EXPECT_EQ(bridge::callHostString("noSuchMethod"), std::nullopt);
    EXPECT_FALSE(bridge::callStaticMethod("toothtest/app/NoSuchHost", "answer", "()Ljava/lang/String;").found);
    // The same silence is required on a thread that the bridge has to attach first.
    std::thread t([] { EXPECT_FALSE(bridge::callHostVoid("noSuchMethod")); });
    t.join();
    log::setObserver(nullptr);
    EXPECT_EQ(g_warnings, 0);
    EXPECT_FALSE(exceptionPending());
    bridge::setHostClass("toothtest.TestHost");
    EXPECT_EQ(bridge::callHostString("getBannerHeight"), "50");
}

TEST_F(JniBridgeTest, LogLinesGoToTheHostsLogMethodWhenItHasOne) {
    JNIEnv* env = jni::currentEnv();
    bridge::setHostClass("toothtest/game/BareHost");
    EXPECT_FALSE(jni::useHostLogSink(env));  // no log method: the lines stay where they went
    bridge::setHostClass("toothtest.TestHost");
    ASSERT_TRUE(jni::useHostLogSink(env));
    // Gives the line the host logged last, so an unchanged answer further down means that no newer
    // line reached it.
    auto logged = [] { return bridge::callHostString("logged").value_or(""); };

    ENGINE_LOG_WARN("to the host %d", 1);
    std::string line = logged();
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(line.rfind("warning [", 0), 0u) << line;
    EXPECT_NE(line.find(" W] to the host 1 (main)"), std::string::npos) << line;

    std::thread worker([] { ENGINE_LOG_INFO("from a worker"); });
    // Joined first, so that the worker's line has reached the host before it is read.
    worker.join();
    line = logged();
    EXPECT_NE(line.find(" I] from a worker ("), std::string::npos) << line;
    EXPECT_EQ(line.find("(main)"), std::string::npos) << line;

    // The levels still hold; a host whose log throws loses the line to standard error only.
    log::setLevel(LogLevel::Error);
    ENGINE_LOG_WARN("below the level");
    EXPECT_EQ(logged(), line);
    ENGINE_LOG_ERROR("throw this one");
    EXPECT_FALSE(exceptionPending());
    EXPECT_EQ(logged(), line);
    // Level and sink are global to the process and would carry over into later tests, so both are
    // put back.
    log::setLevel(LogLevel::Info);
    log::setSink(nullptr);
    ENGINE_LOG_INFO("back to standard error");
    EXPECT_EQ(logged(), line);
}

}  // namespace

// The tests need their own main because the VM must exist before the first fixture is used.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A named variable, because options holds only a pointer to its characters, which must stay
    // valid until JNI_CreateJavaVM has returned.
    std::string classPath = std::string("-Djava.class.path=") + BRIDGE_TEST_CLASSPATH;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        // The VM checks every JNI call the bridge makes and aborts on misuse.
        {const_cast<char*>("-Xcheck:jni"), nullptr},
    };
    JavaVMInitArgs init{};
    init.version = JNI_VERSION_1_8;
    init.nOptions = sizeof(options) / sizeof(options[0]);
    init.options = options;
    // An option the VM does not know makes its creation fail instead of being dropped silently.
    init.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    // This also attaches the calling thread, so the tests, which run on it, can use JNI straight
    // away.
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &init) != JNI_OK) {
        std::fprintf(stderr, "cannot create a Java VM\n");
        return 1;
    }
    // Has to come before RUN_ALL_TESTS: the tests take their JNIEnv and the VM itself from
    // engine::jni.
    engine::jni::setJavaVM(vm);
    // The VM stays up until the process ends: destroying it waits for its own threads.
    return RUN_ALL_TESTS();
}
