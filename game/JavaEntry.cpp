// The game as a shared library inside a Java application: the entry points of the Java class
// com.brix.toothfairy.GameLibrary. The Java side owns the frame loop: it starts the game with
// the command line's options, calls step() once a frame on its loop thread and forwards
// touches, the back key, background and foreground and quit between frames; JNI_OnLoad
// (engine/bridge/jni) has kept the VM, so the game's host calls go to the Java host.
//
// Every entry point belongs to the thread that called start(): from any other thread it is
// refused with a warning (the scene graph has no locks). Input and stepping belong between
// frames: called from inside a frame, the launch or the finish (a host method calling back into
// the library) they are refused too; quit() and the read-only calls may come from anywhere on
// the loop thread.
#include <jni.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/bridge/JavaBridge.h"
#include "engine/bridge/jni/JniBridge.h"
#include "engine/core/Log.h"
#include "engine/driver/Driver.h"
#include "engine/driver/Session.h"
#include "engine/scene/Director.h"
#include "game/GameEntry.h"
#include "game/host/CallbackGate.h"

namespace {

using engine::driver::Session;

std::unique_ptr<Session> g_session;
std::thread::id g_loopThread;
bool g_inFrame = false;  // loop thread only

bool onLoopThread(const char* what) {
    if (g_session && std::this_thread::get_id() == g_loopThread) return true;
    if (g_session)
        ENGINE_LOG_WARN("GameLibrary.%s refused: not on the thread that started the game", what);
    return false;
}

// On the loop thread and between two frames.
bool betweenFrames(const char* what) {
    if (!onLoopThread(what)) return false;
    if (!g_inFrame) return true;
    ENGINE_LOG_WARN("GameLibrary.%s refused: called from inside a frame", what);
    return false;
}

struct InFrame {
    InFrame() { g_inFrame = true; }
    ~InFrame() { g_inFrame = false; }
};

std::vector<std::string> argumentsOf(JNIEnv* env, jobjectArray args) {
    std::vector<std::string> out{"toothfairy"};
    jsize n = args ? env->GetArrayLength(args) : 0;
    for (jsize i = 0; i < n; ++i) {
        auto text = static_cast<jstring>(env->GetObjectArrayElement(args, i));
        out.push_back(engine::jni::toString(env, text));
        if (text) env->DeleteLocalRef(text);
    }
    return out;
}

}  // namespace

extern "C" {

// 0 when the game runs; 2 for a bad command line, 1 when it could not start (or runs already).
JNIEXPORT jint JNICALL Java_com_brix_toothfairy_GameLibrary_start(JNIEnv* env, jclass library, jobjectArray args) {
    if (g_session) {
        ENGINE_LOG_WARN("GameLibrary.start refused: the game runs already");
        return 1;
    }
    // The host classes are found through the app's class loader, whatever thread calls them.
    engine::jni::useClassLoaderOf(env, library);
    // The log's lines go to the host when it takes them (on Android, to android.util.Log).
    engine::jni::useHostLogSink(env);
    std::vector<std::string> words = argumentsOf(env, args);
    std::vector<const char*> argv;
    for (auto& w : words) argv.push_back(w.c_str());
    // The process may have run the game before (a re-created activity): nothing of that run
    // but its saved files carries over, and the store opens in this run's data folder.
    engine::driver::freshRunState();
    engine::driver::Options options;
    engine::ApplicationDelegate* demo = game::entry::demoDelegate();
    if (int status = engine::driver::prepare(static_cast<int>(argv.size()), argv.data(), options, demo != nullptr))
        return status;
    g_loopThread = std::this_thread::get_id();
    engine::Director::getInstance()->setMainThread(g_loopThread);
    auto& delegate = options.demoScene ? *demo : game::entry::gameDelegate();
    g_session = std::make_unique<Session>(options, delegate);
    game::callbacks::openGate();
    bool started;
    {
        InFrame launching;  // the launch calls the host too
        started = g_session->start();
    }
    if (!started) {
        game::callbacks::closeGate();
        int status = g_session->finish();
        g_session.reset();
        engine::driver::freshRunState();
        return status;
    }
    return 0;
}

// One frame; false once the run is over.
JNIEXPORT jboolean JNICALL Java_com_brix_toothfairy_GameLibrary_step(JNIEnv*, jclass) {
    if (!betweenFrames("step")) return JNI_FALSE;
    InFrame frame;
    return g_session->step() ? JNI_TRUE : JNI_FALSE;
}

// phase: 0 down, 1 move, 2 up, 3 cancel; x, y in window pixels from the top-left.
JNIEXPORT void JNICALL Java_com_brix_toothfairy_GameLibrary_touch(JNIEnv*, jclass, jint phase, jint id, jfloat x,
                                                                 jfloat y) {
    if (!betweenFrames("touch") || phase < 0 || phase > 3) return;
    g_session->touch(static_cast<Session::TouchPhase>(phase), id, x, y);
}

JNIEXPORT void JNICALL Java_com_brix_toothfairy_GameLibrary_back(JNIEnv*, jclass) {
    if (betweenFrames("back")) g_session->back();
}

JNIEXPORT void JNICALL Java_com_brix_toothfairy_GameLibrary_background(JNIEnv*, jclass) {
    if (betweenFrames("background")) g_session->enterBackground();
}

JNIEXPORT void JNICALL Java_com_brix_toothfairy_GameLibrary_foreground(JNIEnv*, jclass) {
    if (betweenFrames("foreground")) g_session->enterForeground();
}

// The activity's life (docs/jvm-host.md). Like the input, each belongs between two frames on
// the loop thread: a host whose lifecycle arrives on another thread posts it there first.
JNIEXPORT void JNICALL Java_com_brix_toothfairy_GameLibrary_pause(JNIEnv*, jclass) {
    if (betweenFrames("pause")) g_session->pause();
}

JNIEXPORT void JNICALL Java_com_brix_toothfairy_GameLibrary_resume(JNIEnv*, jclass) {
    if (betweenFrames("resume")) g_session->resume();
}

// The bytes of pictures given back.
JNIEXPORT jlong JNICALL Java_com_brix_toothfairy_GameLibrary_lowMemory(JNIEnv*, jclass) {
    if (!betweenFrames("lowMemory")) return 0;
    return static_cast<jlong>(g_session->lowMemory());
}

JNIEXPORT void JNICALL Java_com_brix_toothfairy_GameLibrary_surfaceLost(JNIEnv*, jclass) {
    if (betweenFrames("surfaceLost")) g_session->surfaceLost();
}

JNIEXPORT void JNICALL Java_com_brix_toothfairy_GameLibrary_surfaceMade(JNIEnv*, jclass) {
    if (betweenFrames("surfaceMade")) g_session->surfaceMade();
}

// false when refused (not inside the window, or not between frames).
JNIEXPORT jboolean JNICALL Java_com_brix_toothfairy_GameLibrary_setSafeArea(JNIEnv*, jclass, jfloat x, jfloat y,
                                                                           jfloat w, jfloat h) {
    if (!betweenFrames("setSafeArea")) return JNI_FALSE;
    return g_session->setSafeArea(engine::Rect(x, y, w, h)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_brix_toothfairy_GameLibrary_quit(JNIEnv*, jclass) {
    if (onLoopThread("quit")) g_session->quit();
}

// The game time in seconds (the Java host times its callbacks on it).
JNIEXPORT jdouble JNICALL Java_com_brix_toothfairy_GameLibrary_gameTime(JNIEnv*, jclass) {
    if (!onLoopThread("gameTime")) return 0;
    return engine::Director::getInstance()->getGameTime();
}

// "N passed, N failed" of the script so far; null without a script.
JNIEXPORT jstring JNICALL Java_com_brix_toothfairy_GameLibrary_scriptResult(JNIEnv* env, jclass) {
    if (!onLoopThread("scriptResult") || !g_session->scripted()) return nullptr;
    return engine::jni::newString(env, engine::driver::summaryLine(g_session->scriptResult()));
}

// Ends the run (screenshot, summary, backend closed); the exit status as on the command line.
JNIEXPORT jint JNICALL Java_com_brix_toothfairy_GameLibrary_finish(JNIEnv*, jclass) {
    if (!betweenFrames("finish")) return 1;
    game::callbacks::closeGate();
    int status;
    {
        InFrame finishing;
        status = g_session->finish();
    }
    g_session.reset();
    engine::driver::shutDown();
    // The activity is gone but the process may stay: its memory goes back now.
    engine::driver::freshRunState();
    return status;
}

// The class that holds the host methods (before start; tests use hosts of their own).
JNIEXPORT void JNICALL Java_com_brix_toothfairy_GameLibrary_setHostClass(JNIEnv* env, jclass, jstring name) {
    if (g_session) return;
    engine::bridge::setHostClass(engine::jni::toString(env, name));
}

}  // extern "C"
