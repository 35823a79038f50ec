#pragma once
// The JNI implementation of the Java bridge and the helpers that the game's native callbacks
// use. Built only when a JDK is found (ENGINE_HAS_JNI). Nothing here links libjvm: the JavaVM
// comes from JNI_OnLoad (the host loads the game's library) or from setJavaVM (a test that
// created its own VM), and every JNI call goes through its function tables.
#include <jni.h>

#include <string>
#include <string_view>

#include "engine/bridge/JavaBridge.h"

namespace engine::jni {

void setJavaVM(JavaVM* vm);
JavaVM* javaVM();
// JNI_OnLoad's work: keeps the VM and, on the loading thread (which sees the app's classes),
// finds the host class and remembers its class loader.
void onLoad(JavaVM* vm);

// A class by name ("com/x/Host" or "com.x.Host"), found once and kept as a global reference
// (never to be deleted); null, with nothing pending, when there is no such class. Classes are
// looked up through the remembered class loader when there is one, so any thread finds them.
jclass findClass(JNIEnv* env, const std::string& name);
// Remembers the class loader of a class of the app for later lookups; false for a class of
// the boot loader. The host's start entry passes its own class.
bool useClassLoaderOf(JNIEnv* env, jclass appClass);
// A static method of a class from findClass, looked up once; null, nothing pending, if missing.
jmethodID staticMethod(JNIEnv* env, jclass cls, const std::string& className, const std::string& method,
                       const std::string& signature);

// The JNIEnv of the calling thread, attaching the thread first if the VM does not know it
// (it is detached again when the thread ends). Null without a VM or when attaching fails.
JNIEnv* currentEnv();

// UTF-8 ↔ Java strings through UTF-16, so that any text round-trips (JNI's "modified UTF-8"
// differs for characters beyond the BMP and for NUL). Malformed UTF-8 becomes U+FFFD.
std::string toString(JNIEnv* env, jstring text);  // null → ""
jstring newString(JNIEnv* env, std::string_view text);  // a local reference; null when out of memory

// Clears a pending Java exception; true if there was one. The exception's text goes to the
// log with what (debug; a warning when `warn`, for an exception thrown by a host method).
bool clearException(JNIEnv* env, const char* what, bool warn = false);

// Binds native methods of a callback class (bridge::callbackClassName(simpleName)).
// False, with no exception left pending, when the class or a method does not exist.
bool registerCallbacks(JNIEnv* env, std::string_view simpleName, const JNINativeMethod* methods, int count);

// Sends the log's lines to the host class's static log(String level, String line) ("debug",
// "info", "warning", "error"; the stamped line) when it has one: true then, and the log's sink
// is set. A line the host cannot take (no VM on the thread, an exception) goes to the log's
// default; so does a line logged while the host's log method runs.
bool useHostLogSink(JNIEnv* env);

class JniBridge : public JavaBridge {
protected:
    // Finds the class and static method once (findClass, staticMethod); a missing class or
    // method, a failed argument conversion and a thrown exception leave no exception pending.
    JavaResult invoke(const std::string& className, const std::string& method, const std::string& signature,
                      JavaSignature sig, const std::vector<std::string>& args) override;
};

}  // namespace engine::jni
