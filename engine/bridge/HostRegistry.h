#pragma once
// The in-process host: a JavaBridge that answers from methods registered by name and JNI
// signature, standing in for the host class (bridge::hostClass() at the time of the call).
// Every other lookup — another class, an unregistered name, the right name with another
// signature — is reported as not found, as the JVM would.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/bridge/JavaBridge.h"

namespace engine {

class HostRegistry : public JavaBridge {
public:
    // Receives the String arguments; the returned text is the result of a String method.
    using Method = std::function<std::string(const std::vector<std::string>& args)>;

    // Replaces a method of the same name and signature. False (and nothing registered) for
    // a signature the bridge cannot call.
    bool registerMethod(const std::string& name, const std::string& signature, Method method);
    void registerVoid(const std::string& name, std::function<void()> fn);                           // "()V"
    void registerString(const std::string& name, std::function<std::string()> fn);                  // "()Ljava/lang/String;"
    void registerVoidString(const std::string& name, std::function<void(const std::string&)> fn);   // "(Ljava/lang/String;)V"

    bool unregisterMethod(const std::string& name, const std::string& signature);
    bool hasMethod(const std::string& name, const std::string& signature) const;
    void clear() { methods_.clear(); }

protected:
    JavaResult invoke(const std::string& className, const std::string& method, const std::string& signature,
                      JavaSignature sig, const std::vector<std::string>& args) override;

private:
    std::map<std::pair<std::string, std::string>, Method> methods_;
};

}  // namespace engine
