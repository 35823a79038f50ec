/*
 * Keeps handlers in a map keyed by method name and signature, and answers bridge calls from it.
 * The typed register helpers wrap their function into the common form, from argument list to text,
 * and pass it to registerMethod, which refuses a signature the bridge cannot parse.
 * JavaBridge::callStaticMethod reaches the handlers through invoke, once it has checked the
 * argument count.
 */
#include "engine/bridge/HostRegistry.h"

#include "engine/core/Log.h"

namespace engine {

bool HostRegistry::registerMethod(const std::string& name, const std::string& signature, Method method) {
    if (!parseJavaSignature(signature) || !method) {
        ENGINE_LOG_WARN("bridge: host method %s%s cannot be registered", name.c_str(), signature.c_str());
        return false;
    }
    // The signature is part of the key, so one name can hold a "()V" and a "(Ljava/lang/String;)V"
    // handler side by side.
    methods_[{name, signature}] = std::move(method);
    return true;
}

void HostRegistry::registerVoid(const std::string& name, std::function<void()> fn) {
    registerMethod(name, "()V", [fn = std::move(fn)](const std::vector<std::string>&) {
        fn();
        return std::string();
    });
}

void HostRegistry::registerString(const std::string& name, std::function<std::string()> fn) {
    registerMethod(name, "()Ljava/lang/String;",
                   [fn = std::move(fn)](const std::vector<std::string>&) { return fn(); });
}

void HostRegistry::registerVoidString(const std::string& name, std::function<void(const std::string&)> fn) {
    registerMethod(name, "(Ljava/lang/String;)V", [fn = std::move(fn)](const std::vector<std::string>& args) {
        fn(args.empty() ? std::string() : args.front());
        return std::string();
    });
}

bool HostRegistry::unregisterMethod(const std::string& name, const std::string& signature) {
    return methods_.erase({name, signature}) > 0;
}

bool HostRegistry::hasMethod(const std::string& name, const std::string& signature) const {
    return methods_.count({name, signature}) > 0;
}

JavaResult HostRegistry::invoke(const std::string& className, const std::string& method,
                                const std::string& signature, JavaSignature, const std::vector<std::string>& args) {
    // Both names are already in slash form (callStaticMethod and setHostClass convert them), so a
    // plain comparison is enough.
    if (className != bridge::hostClass()) return {};
    auto it = methods_.find({method, signature});
    if (it == methods_.end()) return {};
    // A copy: the method may register or unregister methods while it runs.
    Method fn = it->second;
    JavaResult result;
    result.found = true;
    result.text = fn(args);
    return result;
}

}  // namespace engine
