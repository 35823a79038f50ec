/*
 * Turns bridge calls into JNI calls on whichever thread makes them. A call gets its JNIEnv from
 * the stored VM, resolves the class and the method id through process-wide caches, converts its
 * arguments to Java strings and copies a String result back out before its local references are
 * dropped. The VM has to be stored first, and the app's class loader remembered, before threads
 * attached from native code can find the app's classes. Failures end in clearException, which
 * leaves the thread free for further JNI calls. The same lookups also serve the binding of native
 * callbacks and a log sink that writes through the host class.
 */
#include "engine/bridge/jni/JniBridge.h"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

namespace engine::jni {
namespace {

std::atomic<JavaVM*> g_vm{nullptr};

// Detaches a thread that currentEnv attached, when the thread ends; a thread still attached
// at its end would keep the VM from shutting down.
struct AttachedThread {
    // Stays null on a thread that Java already knew, so the destructor detaches only what
    // currentEnv attached.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

// Code points beyond the BMP become a surrogate pair. U+1F600 less 0x10000 is 0xF600; its upper
// bits 0x3D give 0xD83D and its low ten bits 0x200 give 0xDE00.
std::u16string utf8ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        char32_t cp = utf8::next(s, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string utf16ToUtf8(const jchar* s, size_t n) {
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        char32_t u = s[i];
        // The bound is tested before s[i + 1] is read, so a high surrogate in the last place falls
        // through to the replacement branch. The pair 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200
        // = 0x1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            utf8::append(out, 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            utf8::append(out, utf8::kReplacement);  // an unpaired surrogate
        } else {
            utf8::append(out, u);
        }
    }
    return out;
}

// Pops the local frame pushed for one call, so that a thread that never returns to Java
// (the engine's loop) does not pile up local references.
struct LocalFrame {
    JNIEnv* env;
    bool pushed;
    // A failed push leaves no frame of ours on the stack, so pushed also keeps the destructor from
    // popping the caller's frame.
    LocalFrame(JNIEnv* e, jint capacity) : env(e), pushed(e->PushLocalFrame(capacity) == 0) {}
    ~LocalFrame() {
        // Passing null carries no reference out to the outer frame: local references made inside
        // are dead after this, and results must have been copied by then.
        if (pushed) env->PopLocalFrame(nullptr);
    }
};

// Classes and static methods found once, kept as global references for the life of the
// process. On Android a thread that native code attached itself sees only the system class
// loader, so the app's classes are found through the loader remembered from a class of the app.
struct Classes {
    std::mutex mutex;
    std::unordered_map<std::string, jclass> byName;
    // The ids stay valid because byName holds the classes by global reference, which keeps them
    // from being unloaded. The signature in the key keeps overloads apart.
    std::unordered_map<std::string, jmethodID> methods;  // "class.name(signature)"
    jobject loader = nullptr;                            // a global reference
    jmethodID loadClass = nullptr;
};
Classes& classes() {
    static Classes* c = new Classes;  // never destroyed: callbacks may come during exit
    return *c;
}

// ClassLoader.loadClass expects dots where FindClass expects slashes.
std::string dotted(std::string name) {
    for (char& c : name)
        if (c == '/') c = '.';
    return name;
}

// A local reference to the class, or null with nothing pending.
jclass lookUp(JNIEnv* env, const std::string& name) {
    Classes& c = classes();
    jobject loader;
    jmethodID loadClass;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        // A local reference of our own, taken under the lock: useClassLoaderOf may replace and
        // delete the global one as soon as the lock is released.
        loader = c.loader ? env->NewLocalRef(c.loader) : nullptr;
        loadClass = c.loadClass;
    }
    if (!loader) {
        jclass cls = env->FindClass(name.c_str());
        if (clearException(env, name.c_str())) return nullptr;
        return cls;
    }
    jstring javaName = newString(env, dotted(name));
    jobject cls = javaName ? env->CallObjectMethod(loader, loadClass, javaName) : nullptr;
    // After an exception the returned reference means nothing, so it is dropped rather than used.
    if (clearException(env, name.c_str())) cls = nullptr;
    if (javaName) env->DeleteLocalRef(javaName);
    env->DeleteLocalRef(loader);
    return static_cast<jclass>(cls);
}

}  // namespace

// The lookup runs outside the lock because loading a class can execute Java code, which may come
// back into this bridge, and the mutex is not recursive. Only successes are cached, so a missing
// class is looked up again on the next call.
jclass findClass(JNIEnv* env, const std::string& className) {
    std::string name = normalizeJavaClassName(className);
    if (!env || name.empty()) return nullptr;
    Classes& c = classes();
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        auto it = c.byName.find(name);
        if (it != c.byName.end()) return it->second;
    }
    jclass local = lookUp(env, name);
    if (!local) return nullptr;
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) {
        clearException(env, "keeping a class");
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(c.mutex);
    auto [it, added] = c.byName.emplace(name, global);
    // The entry already in the map may be in use elsewhere, so the later thread gives up its own
    // reference and returns the stored one.
    if (!added) env->DeleteGlobalRef(global);  // another thread was first
    return it->second;
}

// Both steps, getClassLoader and then loadClass, must succeed before the remembered loader
// changes; a failure leaves the previous one in place. Loader and method id are replaced together
// under the lock, so lookUp reads a matching pair.
bool useClassLoaderOf(JNIEnv* env, jclass appClass) {
    if (!env || !appClass) return false;
    const char* what = "finding the app's class loader";
    // A jclass is itself an object whose class is java.lang.Class, and that is where
    // getClassLoader is declared.
    jclass classClass = env->GetObjectClass(appClass);
    jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = nullptr;
    if (!clearException(env, what) && getLoader) {
        loader = env->CallObjectMethod(appClass, getLoader);
        if (clearException(env, what)) loader = nullptr;
    }
    env->DeleteLocalRef(classClass);
    if (!loader) return false;  // a class of the boot loader has none
    jclass loaderClass = env->GetObjectClass(loader);
    jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    jobject global = !clearException(env, what) && loadClass ? env->NewGlobalRef(loader) : nullptr;
    env->DeleteLocalRef(loaderClass);
    env->DeleteLocalRef(loader);
    if (!global) return false;
    Classes& c = classes();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.loader) env->DeleteGlobalRef(c.loader);
    c.loader = global;
    c.loadClass = loadClass;
    return true;
}

// The VM is stored before anything that can fail, so currentEnv works later even if the host class
// is not found here.
void onLoad(JavaVM* vm) {
    setJavaVM(vm);
    JNIEnv* env = nullptr;
    if (!vm || vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return;
    // This thread, the one loading the library, sees the app's classes.
    if (jclass host = findClass(env, bridge::hostClass())) useClassLoaderOf(env, host);
}

void setJavaVM(JavaVM* vm) { g_vm.store(vm); }
JavaVM* javaVM() { return g_vm.load(); }

// A thread the VM already knows gets its existing env, a detached one is attached, and any other
// status, such as an unsupported version, gives null.
JNIEnv* currentEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED) return nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        ENGINE_LOG_WARN("bridge: cannot attach a thread to the Java VM");
        return nullptr;
    }
    t_attached.vm = vm;
    return env;
}

// GetStringRegion copies the units into our buffer, so there is nothing to release afterwards, on
// failure either.
std::string toString(JNIEnv* env, jstring text) {
    if (!env || !text) return {};
    jsize n = env->GetStringLength(text);
    if (n <= 0) return {};
    std::vector<jchar> units(static_cast<size_t>(n));
    env->GetStringRegion(text, 0, n, units.data());
    if (clearException(env, "reading a string")) return {};
    return utf16ToUtf8(units.data(), units.size());
}

jstring newString(JNIEnv* env, std::string_view text) {
    if (!env) return nullptr;
    std::u16string units = utf8ToUtf16(text);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    // The length is passed explicitly, so a NUL inside the text does not cut the string short.
    jstring s = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (clearException(env, "making a string")) return nullptr;
    return s;
}

// Works with raw JNI calls instead of toString, which would call back into this function when it
// fails. The order matters: the throwable is fetched before the clear, since clearing drops it,
// and the clear comes before FindClass and the other calls that must not run with an exception
// pending.
bool clearException(JNIEnv* env, const char* what, bool warn) {
    if (!env || !env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    // The exception's own toString, for the debug log; any failure on the way is cleared too.
    std::string text = "an exception";
    if (thrown) {
        jclass objectClass = env->FindClass("java/lang/Object");
        jmethodID toStr = objectClass ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
        jobject described = toStr ? env->CallObjectMethod(thrown, toStr) : nullptr;
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (described) {
            jstring s = static_cast<jstring>(described);
            jsize n = env->GetStringLength(s);
            std::vector<jchar> units(static_cast<size_t>(n > 0 ? n : 0));
            if (n > 0) env->GetStringRegion(s, 0, n, units.data());
            if (env->ExceptionCheck())
                env->ExceptionClear();
            else
                text = utf16ToUtf8(units.data(), units.size());
        }
        if (described) env->DeleteLocalRef(described);
        if (objectClass) env->DeleteLocalRef(objectClass);
        env->DeleteLocalRef(thrown);
    }
    // Logged last, with nothing pending, because the log's sink may itself call into Java through
    // logToHost.
    if (warn)
        ENGINE_LOG_WARN("bridge: %s threw %s; counted as returning nothing", what, text.c_str());
    else
        ENGINE_LOG_DEBUG("bridge: %s: %s", what, text.c_str());
    return true;
}

// The class comes from the cache of findClass, whose global reference keeps it loaded and the
// bindings with it. RegisterNatives throws when a method is missing, hence the clear before the
// result is reported.
bool registerCallbacks(JNIEnv* env, std::string_view simpleName, const JNINativeMethod* methods, int count) {
    if (!env) return false;
    std::string name = bridge::callbackClassName(simpleName);
    jclass cls = findClass(env, name);
    if (!cls) {
        ENGINE_LOG_WARN("bridge: no callback class %s", name.c_str());
        return false;
    }
    bool ok = env->RegisterNatives(cls, methods, count) == JNI_OK;
    if (clearException(env, name.c_str())) ok = false;
    if (!ok) ENGINE_LOG_WARN("bridge: cannot bind the native methods of %s", name.c_str());
    return ok;
}

// The cache is keyed by text such as "com/brix/Host.log(Ljava/lang/String;Ljava/lang/String;)V".
// GetStaticMethodID can run the class's static initializer, so it is called without the lock.
jmethodID staticMethod(JNIEnv* env, jclass cls, const std::string& className, const std::string& method,
                       const std::string& signature) {
    std::string key = className + "." + method + signature;
    Classes& c = classes();
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        auto it = c.methods.find(key);
        if (it != c.methods.end()) return it->second;
    }
    jmethodID id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    // Exceptions are cleared first: a failed lookup returns null with one pending.
    if (clearException(env, method.c_str()) || !id) return nullptr;
    std::lock_guard<std::mutex> lock(c.mutex);
    // Two threads that miss together get the same id for the same class, so it does not matter
    // whose entry stays.
    c.methods.emplace(key, id);
    return id;
}

namespace {
constexpr const char* kLogSignature = "(Ljava/lang/String;Ljava/lang/String;)V";
// Stops recursion: the lookups below and the host's own log method may log, which would lead
// straight back here. Being per thread, it does not hold back lines from other threads.
thread_local bool t_inHostLog = false;

// Returning false tells the log to write the line to its default output instead.
bool logToHost(LogLevel level, const std::string& line) {
    if (t_inHostLog) return false;
    JNIEnv* env = currentEnv();
    // A pending exception belongs to the code that is logging, so it is left untouched and Java is
    // not called.
    if (!env || env->ExceptionCheck()) return false;
    t_inHostLog = true;
    bool taken = false;
    std::string className = bridge::hostClass();
    jclass cls = findClass(env, className);
    jmethodID id = cls ? staticMethod(env, cls, className, "log", kLogSignature) : nullptr;
    if (id && env->PushLocalFrame(4) == 0) {
        const char* word = level == LogLevel::Debug ? "debug"
                           : level == LogLevel::Info ? "info"
                           : level == LogLevel::Warning ? "warning"
                                                        : "error";
        jstring w = newString(env, word);
        jstring text = w ? newString(env, line) : nullptr;
        if (text) {
            env->CallStaticVoidMethod(cls, id, w, text);
            // Cleared directly, not through clearException, which would log another line about the
            // failure to log.
            taken = !env->ExceptionCheck();
            if (!taken) env->ExceptionClear();
        }
        env->PopLocalFrame(nullptr);
    }
    t_inHostLog = false;
    return taken;
}
}  // namespace

// The method is resolved before the sink is set, so a host class without a log method leaves the
// current sink as it was.
bool useHostLogSink(JNIEnv* env) {
    std::string className = bridge::hostClass();
    jclass cls = findClass(env, className);
    if (!cls || !staticMethod(env, cls, className, "log", kLogSignature)) return false;
    log::setSink(logToHost);
    return true;
}

// Every early return before the call gives found == false, and the frame's destructor releases
// whatever strings were already made.
JavaResult JniBridge::invoke(const std::string& className, const std::string& method, const std::string& signature,
                             JavaSignature sig, const std::vector<std::string>& args) {
    JNIEnv* env = currentEnv();
    if (!env) return {};
    // An exception pending before the call is someone else's to handle: no JNI call may be
    // made over it, and clearing it here would hide it from them.
    if (env->ExceptionCheck()) {
        ENGINE_LOG_WARN("bridge: %s.%s not called, a Java exception is pending", className.c_str(), method.c_str());
        return {};
    }
    // Room for one string per argument and four more references, such as the result: a call with
    // one argument asks for 5.
    LocalFrame frame(env, static_cast<jint>(args.size()) + 4);
    if (!frame.pushed) {
        clearException(env, "pushing a local frame");
        return {};
    }
    jclass cls = findClass(env, className);
    if (!cls) return {};
    jmethodID id = staticMethod(env, cls, className, method, signature);
    if (!id) return {};

    std::vector<jvalue> values(args.size() + 1);  // never empty: a valid pointer for no arguments
    for (size_t i = 0; i < args.size(); ++i) {
        values[i].l = newString(env, args[i]);
        if (!values[i].l) return {};
    }
    JavaResult result;
    // Set before the call on purpose: a method that throws still counts as found, with an empty
    // text.
    result.found = true;
    std::string what = className + "." + method;
    if (sig.returns == JavaReturn::Void) {
        env->CallStaticVoidMethodA(cls, id, values.data());
        clearException(env, what.c_str(), true);
    } else {
        jobject text = env->CallStaticObjectMethodA(cls, id, values.data());
        // The exception is checked before text is touched, and the copy into result is made while
        // the local frame still holds the string.
        if (!clearException(env, what.c_str(), true)) result.text = toString(env, static_cast<jstring>(text));
    }
    return result;
}

}  // namespace engine::jni

// The host's System.loadLibrary lands here: keep the VM for the bridge and the callbacks.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::jni::onLoad(vm);
    // The VM refuses to load the library if it does not support the version returned; currentEnv
    // asks for the same one.
    return JNI_VERSION_1_6;
}
