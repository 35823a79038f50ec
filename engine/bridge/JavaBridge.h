#pragma once
// The Java bridge: calls of static Java methods looked up by class, name and JNI signature.
// The engine knows no method of the game's host. An implementation either asks a real JVM
// (engine/bridge/jni) or answers from methods registered in-process (HostRegistry); a lookup
// that finds nothing is reported as not found and the caller skips it.
//
// Callable shapes: any number of java.lang.String arguments and a void or String result,
// e.g. "()V", "()Ljava/lang/String;", "(Ljava/lang/String;)V". Other signatures are refused
// without a lookup, since there is no way to pass or read their values.
//
// Every call, and every native callback the game reports through recordCallback, is handed
// to the observers (host-call records of the driver and of tests).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct JavaResult {
    bool found = false;  // class and method with that signature exist, and the method ran
    std::string text;    // a String result (empty for void, null or a thrown exception)
    explicit operator bool() const { return found; }
};

enum class JavaReturn { Void, String };

struct JavaSignature {
    size_t argCount = 0;
    JavaReturn returns = JavaReturn::Void;
};

// nullopt for a signature the bridge cannot call (or a malformed one).
std::optional<JavaSignature> parseJavaSignature(std::string_view signature);

// "com.brix.Host" and "com/brix/Host" name the same class; the bridge uses the slash form.
std::string normalizeJavaClassName(std::string_view name);

struct BridgeRecord {
    enum class Kind { Call, Callback };
    Kind kind = Kind::Call;
    std::string className;  // a call: the full class name; a callback: the Java class, e.g. "ADBannerManager"
    std::string method;
    std::string signature;  // calls only
    std::vector<std::string> args;
    bool found = false;     // calls only
    std::string result;     // calls only: the text returned
};

// One line for a host log, e.g.
//   call com/brix/Host.getBannerHeight ()Ljava/lang/String; -> "50"
//   call com/brix/Host.onApp (Ljava/lang/String;)V "market://x" -> ok
//   call com/brix/Host.showCommon ()V -> not found
//   callback APPListManager.setAppList "a,b"
// Texts are quoted with \" \\ \n and \t escaped, so a record stays on one line.
std::string formatBridgeRecord(const BridgeRecord& record);

class JavaBridge {
public:
    JavaBridge() = default;
    JavaBridge(const JavaBridge&) = delete;
    JavaBridge& operator=(const JavaBridge&) = delete;
    virtual ~JavaBridge() = default;

    // Checks the shape and the argument count, asks the implementation, records the call.
    JavaResult callStaticMethod(std::string_view className, std::string_view method,
                                std::string_view signature, const std::vector<std::string>& args = {});

protected:
    // className is in slash form; sig matches signature and args.size() == sig.argCount.
    virtual JavaResult invoke(const std::string& className, const std::string& method,
                              const std::string& signature, JavaSignature sig,
                              const std::vector<std::string>& args) = 0;
};

namespace bridge {

// The process-wide bridge the game calls through (not owned; null: every call is not found).
void setCurrent(JavaBridge* bridge);
JavaBridge* current();

// On the current bridge; recorded as not found when there is none.
JavaResult callStaticMethod(std::string_view className, std::string_view method,
                            std::string_view signature, const std::vector<std::string>& args = {});

// Settings: the class that holds the host methods and the Java package of the callback
// classes. Dots or slashes; kept in slash form.
void setHostClass(std::string_view className);
std::string hostClass();
void setCallbackPackage(std::string_view package);
std::string callbackPackage();
// "ADBannerManager" → "<package>/ADBannerManager".
std::string callbackClassName(std::string_view simpleName);

// Shorthands on the host class for the three shapes the game uses.
bool callHostVoid(std::string_view method);                                    // "()V"
std::optional<std::string> callHostString(std::string_view method);            // "()Ljava/lang/String;"
bool callHostVoid(std::string_view method, const std::string& arg);            // "(Ljava/lang/String;)V"

// Observers run on the thread of the call, after it. Returns an id for removeObserver.
using Observer = std::function<void(const BridgeRecord&)>;
int addObserver(Observer observer);
void removeObserver(int id);

// The game's native callbacks report themselves here when they are entered.
void recordCallback(std::string_view javaClass, std::string_view method,
                    const std::vector<std::string>& args = {});

}  // namespace bridge

// Collects every record while it lives (tests; the driver's host conditions).
class BridgeRecorder {
public:
    BridgeRecorder();
    ~BridgeRecorder();
    BridgeRecorder(const BridgeRecorder&) = delete;
    BridgeRecorder& operator=(const BridgeRecorder&) = delete;

    std::vector<BridgeRecord> records() const;
    void clear();
    // A call (found or not) of METHOD, with ARG as its first argument when given.
    bool called(std::string_view method, std::optional<std::string_view> arg = std::nullopt) const;

private:
    struct State;
    std::shared_ptr<State> state_;
    int id_;
};

}  // namespace engine
