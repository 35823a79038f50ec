/*
 * Carries string-only static calls to Java through whichever bridge is installed, and tells
 * observers about calls made and callbacks received. A call is checked against its signature,
 * passed to the bridge's invoke, turned into a record and handed to the observers, whether or not
 * it was found. The host class, callback package and observer list are process-wide state behind
 * one mutex. The recorder at the end is itself an observer, keeping the records so that they can
 * be queried later.
 */
#include "engine/bridge/JavaBridge.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr std::string_view kString = "Ljava/lang/String;";

// Calls may come from more than one thread (a JNI callback, the engine thread), so the
// shared state is guarded; observers are called outside the lock so that they may call in.
struct Shared {
    // Guards every other field here except `current`, which is atomic and read without it. It is
    // not recursive, so it must not be held while calling anything that takes it again.
    std::mutex mutex;
    std::atomic<JavaBridge*> current{nullptr};
    std::string hostClass = "com/brix/toothfairy/HostService";
    std::string callbackPackage = "com/brix/toothfairy";
    // Held by shared_ptr so that the copy made in notify keeps an observer alive if it is removed
    // while being called.
    std::vector<std::pair<int, std::shared_ptr<bridge::Observer>>> observers;
    int nextId = 1;
};

Shared& shared() {
    static Shared* s = new Shared;  // never destroyed: callbacks may arrive during exit
    return *s;
}

void notify(const BridgeRecord& record) {
    std::vector<std::shared_ptr<bridge::Observer>> observers;
    {
        std::lock_guard<std::mutex> lock(shared().mutex);
        for (auto& entry : shared().observers) observers.push_back(entry.second);
    }
    for (auto& observer : observers) (*observer)(record);
}

void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // Any other control character (a NUL from Java among them) as \xHH: a record
                // is one line of text, whole.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                    // The test above casts to unsigned because char may be signed: bytes from 0x80
                    // up, as in UTF-8 text, would otherwise count as below 0x20 and be escaped.
                    // Each nibble gives one digit, so byte 0x1b is written as \x1b.
                    static const char kHex[] = "0123456789abcdef";
                    out += "\\x";
                    out += kHex[(c >> 4) & 0xf];
                    out += kHex[c & 0xf];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

}  // namespace

// Accepts only String parameters and a void or String return.
// "(Ljava/lang/String;Ljava/lang/String;)V" strips two parameters and gives argCount 2 with Void;
// "(I)V" fails because 'I' stands where ')' must follow. What remains after ')' is compared whole,
// so trailing text is refused too.
std::optional<JavaSignature> parseJavaSignature(std::string_view s) {
    JavaSignature sig;
    if (s.empty() || s.front() != '(') return std::nullopt;
    s.remove_prefix(1);
    while (s.substr(0, kString.size()) == kString) {
        ++sig.argCount;
        s.remove_prefix(kString.size());
    }
    if (s.empty() || s.front() != ')') return std::nullopt;
    s.remove_prefix(1);
    if (s == "V")
        sig.returns = JavaReturn::Void;
    else if (s == kString)
        sig.returns = JavaReturn::String;
    else
        return std::nullopt;
    return sig;
}

std::string normalizeJavaClassName(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c == '.') c = '/';
    return out;
}

std::string formatBridgeRecord(const BridgeRecord& r) {
    std::string out;
    if (r.kind == BridgeRecord::Kind::Callback) {
        out = "callback " + r.className + "." + r.method;
        for (auto& a : r.args) {
            out += ' ';
            appendQuoted(out, a);
        }
        return out;
    }
    out = "call " + r.className + "." + r.method + " " + r.signature;
    for (auto& a : r.args) {
        out += ' ';
        appendQuoted(out, a);
    }
    out += " -> ";
    // Tested before the return type, so a String call that found nothing reads "not found" and not
    // as an empty quoted result.
    if (!r.found) {
        out += "not found";
    } else if (parseJavaSignature(r.signature).value_or(JavaSignature{}).returns == JavaReturn::String) {
        appendQuoted(out, r.result);
    } else {
        out += "ok";
    }
    return out;
}

// A signature that does not parse, or an argument count that differs from it, is logged and never
// reaches invoke; the caller gets the default result, and observers still get a record.
JavaResult JavaBridge::callStaticMethod(std::string_view className, std::string_view method,
                                        std::string_view signature, const std::vector<std::string>& args) {
    BridgeRecord record;
    record.className = normalizeJavaClassName(className);
    record.method = std::string(method);
    record.signature = std::string(signature);
    record.args = args;
    JavaResult result;
    auto sig = parseJavaSignature(signature);
    if (!sig) {
        ENGINE_LOG_WARN("bridge: cannot call %s.%s with signature %s", record.className.c_str(),
                        record.method.c_str(), record.signature.c_str());
    } else if (sig->argCount != args.size()) {
        ENGINE_LOG_WARN("bridge: %s.%s%s given %zu arguments", record.className.c_str(), record.method.c_str(),
                        record.signature.c_str(), args.size());
    } else {
        result = invoke(record.className, record.method, record.signature, *sig, args);
        // Whatever invoke left in the text is dropped unless a String method was found, so caller
        // and record agree.
        if (!result.found || sig->returns == JavaReturn::Void) result.text.clear();
    }
    record.found = result.found;
    record.result = result.text;
    // Told only after invoke returns: a call made from within invoke is recorded before the one
    // that led to it.
    notify(record);
    return result;
}

namespace bridge {

// Keeps the bare pointer without owning it, so the bridge must outlive its use here; null
// uninstalls it.
void setCurrent(JavaBridge* b) { shared().current.store(b); }
JavaBridge* current() { return shared().current.load(); }

JavaResult callStaticMethod(std::string_view className, std::string_view method, std::string_view signature,
                            const std::vector<std::string>& args) {
    // With no bridge installed the call is still recorded, but its signature is not checked.
    if (JavaBridge* b = current()) return b->callStaticMethod(className, method, signature, args);
    BridgeRecord record;
    record.className = normalizeJavaClassName(className);
    record.method = std::string(method);
    record.signature = std::string(signature);
    record.args = args;
    notify(record);
    return {};
}

void setHostClass(std::string_view className) {
    std::lock_guard<std::mutex> lock(shared().mutex);
    shared().hostClass = normalizeJavaClassName(className);
}

std::string hostClass() {
    std::lock_guard<std::mutex> lock(shared().mutex);
    return shared().hostClass;
}

void setCallbackPackage(std::string_view package) {
    // Trailing slashes go because callbackClassName adds its own: "com.example.app." becomes
    // "com/example/app/" and then "com/example/app".
    std::string p = normalizeJavaClassName(package);
    while (!p.empty() && p.back() == '/') p.pop_back();
    std::lock_guard<std::mutex> lock(shared().mutex);
    shared().callbackPackage = std::move(p);
}

std::string callbackPackage() {
    std::lock_guard<std::mutex> lock(shared().mutex);
    return shared().callbackPackage;
}

std::string callbackClassName(std::string_view simpleName) {
    std::string package = callbackPackage();
    return package.empty() ? std::string(simpleName) : package + "/" + std::string(simpleName);
}

// hostClass() returns a copy and releases the lock before the call starts, which matters because
// notify takes the same lock.
bool callHostVoid(std::string_view method) { return callStaticMethod(hostClass(), method, "()V").found; }

// nullopt means the method was not found; a method that returned empty text gives an empty string.
std::optional<std::string> callHostString(std::string_view method) {
    JavaResult r = callStaticMethod(hostClass(), method, "()Ljava/lang/String;");
    if (!r.found) return std::nullopt;
    return std::move(r.text);
}

bool callHostVoid(std::string_view method, const std::string& arg) {
    return callStaticMethod(hostClass(), method, "(Ljava/lang/String;)V", {arg}).found;
}

int addObserver(Observer observer) {
    std::lock_guard<std::mutex> lock(shared().mutex);
    int id = shared().nextId++;
    shared().observers.emplace_back(id, std::make_shared<Observer>(std::move(observer)));
    return id;
}

// An unknown id is ignored. This does not wait for a notify already under way on another thread,
// which may still call the observer from its copy of the list.
void removeObserver(int id) {
    std::lock_guard<std::mutex> lock(shared().mutex);
    auto& list = shared().observers;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->first == id) {
            list.erase(it);
            return;
        }
    }
}

void recordCallback(std::string_view javaClass, std::string_view method, const std::vector<std::string>& args) {
    BridgeRecord record;
    record.kind = BridgeRecord::Kind::Callback;
    // Kept as given, unlike the class of a call: dots are not turned into slashes.
    record.className = std::string(javaClass);
    record.method = std::string(method);
    record.args = args;
    notify(record);
}

}  // namespace bridge

// Kept apart from the recorder so that the observer can share ownership of it.
struct BridgeRecorder::State {
    mutable std::mutex mutex;
    std::vector<BridgeRecord> records;
};

BridgeRecorder::BridgeRecorder() : state_(std::make_shared<State>()) {
    // The lambda captures this pointer and not `this`, so a notification still running when the
    // recorder is destroyed writes to a live State.
    std::shared_ptr<State> state = state_;
    id_ = bridge::addObserver([state](const BridgeRecord& r) {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->records.push_back(r);
    });
}

BridgeRecorder::~BridgeRecorder() { bridge::removeObserver(id_); }

std::vector<BridgeRecord> BridgeRecorder::records() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->records;
}

void BridgeRecorder::clear() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->records.clear();
}

// Callbacks are skipped, while calls that were not found count. A given `arg` is compared with the
// first argument only, so a call without arguments never matches it.
bool BridgeRecorder::called(std::string_view method, std::optional<std::string_view> arg) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    for (auto& r : state_->records) {
        if (r.kind != BridgeRecord::Kind::Call || r.method != method) continue;
        if (!arg || (!r.args.empty() && r.args.front() == *arg)) return true;
    }
    return false;
}

}  // namespace engine
