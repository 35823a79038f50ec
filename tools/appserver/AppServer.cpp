/*
 * Runs a small HTTP server on its own thread that answers with policy text, app lists and icons,
 * read from a data directory or generated on the fly. The route handlers pick a body and a status,
 * then hand both to one shared function, which counts the request and bends the answer when the
 * configured faults apply to its path. Counters and faults sit behind one mutex, so they can be
 * read or changed from other threads while requests are running. Starting binds the port before
 * the thread is launched; stopping first wakes delayed answers, then stops the server and joins
 * the thread. Command-line parsing fills the options that a server is built from.
 */
#include "tools/appserver/AppServer.h"

#include <httplib.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace appserver {

namespace {

// On failure `out` is left untouched. An empty file counts as read and gives an empty string.
bool readFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *out = s.str();
    return true;
}

// Names taken from the request reach the file system only when they are plain words.
bool isPlainName(const std::string& s) {
    // Neither a dot nor a slash passes, so a name cannot point outside the directory it is
    // appended to.
    if (s.empty() || s.size() > 64) return false;
    // The cast matters: isalnum is undefined for the negative values a plain char can hold.
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

bool isNumber(const std::string& s) {
    // Nine digits at most, so the largest value, 999999999, fits an int and the std::stoi in the
    // app list route cannot overflow. The empty string is refused too, which is what an absent
    // query parameter gives.
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains `from` is not
    // expanded again. `from` must not be empty, because an empty match would be found forever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Wraps the text as {"code":200,"data":{"p_content":"..."}}. The writer escapes quotes and line
// breaks, so raw HTML can be passed in.
std::string policyBody(const std::string& content) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("code");
    writer.Int(200);
    writer.Key("data");
    writer.StartObject();
    writer.Key("p_content");
    // The explicit length keeps text that follows a zero byte.
    writer.String(content.data(), static_cast<rapidjson::SizeType>(content.size()));
    writer.EndObject();
    writer.EndObject();
    return buffer.GetString();
}

// Every string becomes a number, every number a string, a bool a string and null an empty
// object; arrays and objects keep their shape. Text that is not JSON stays as it is.
void giveWrongTypes(rapidjson::Value& v, rapidjson::Document::AllocatorType& alloc) {
    if (v.IsObject()) {
        // Only the values are changed; the member names stay, so a reader still finds each key but
        // with an unexpected type behind it.
        for (auto& m : v.GetObject()) giveWrongTypes(m.value, alloc);
    } else if (v.IsArray()) {
        for (auto& e : v.GetArray()) giveWrongTypes(e, alloc);
    } else if (v.IsString()) {
        // The number is the length of the string in bytes: "abc" becomes 3 and "" becomes 0.
        v.SetInt(static_cast<int>(v.GetStringLength()));
    } else if (v.IsNumber()) {
        // Whole numbers that fit 64 signed bits keep their digits, so 200 becomes "200"; the rest
        // go through double, so 1.5 becomes "1.500000".
        std::string text = v.IsInt64() ? std::to_string(v.GetInt64()) : std::to_string(v.GetDouble());
        // Passing the allocator makes the value copy the characters, which is needed because
        // `text` dies at the end of this block.
        v.SetString(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), alloc);
    } else if (v.IsBool()) {
        v.SetString(v.GetBool() ? "true" : "false", alloc);
    } else {
        // Null is the only type left at this point.
        v.SetObject();
    }
}

std::string withWrongTypes(const std::string& body) {
    rapidjson::Document doc;
    doc.Parse(body.data(), body.size());
    if (doc.HasParseError()) return body;
    // The document is itself a value, so a bare top-level string or number is converted as well.
    giveWrongTypes(doc, doc.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return buffer.GetString();
}

// Appends the value with its highest byte first, as PNG wants it: 258 gives the bytes 0, 0, 1, 2.
void putBe32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

// Appends one PNG chunk: length, type, data, checksum. The length counts the data alone, while the
// checksum covers type and data together, hence the joined `body`. `type` must have four
// characters. With empty data the chunk is 12 bytes long.
void putChunk(std::string& out, const char* type, const std::string& data) {
    putBe32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    putBe32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

// Draws a light disc on a plain coloured square and packs it as a PNG. The same side and seed give
// the same picture.
std::string makeIconPng(int side, unsigned seed) {
    // Keeps the side between 1 and 8192, so a zero or negative request still yields a valid
    // one-pixel image.
    side = std::max(1, std::min(side, 8192));
    // Each channel lands between 40 and 189. Seed 1 gives 77, 111 and 153.
    const uint8_t r = static_cast<uint8_t>(40 + seed * 37 % 150), g = static_cast<uint8_t>(40 + seed * 71 % 150),
                  b = static_cast<uint8_t>(40 + seed * 113 % 150);
    std::string raw;
    // A row takes four bytes a pixel plus its leading filter byte. The size_t cast comes first so
    // that the product is not computed in int.
    raw.reserve(static_cast<size_t>(side) * (side * 4 + 1));
    // For a side of 128 the centre is 64 and the radius 35.84.
    double c = side / 2.0, radius = side * 0.28;
    for (int y = 0; y < side; ++y) {
        raw += '\0';  // no filter
        for (int x = 0; x < side; ++x) {
            // Half a pixel is added to measure from pixel centres, which keeps the disc
            // symmetrical.
            double dx = x + 0.5 - c, dy = y + 0.5 - c;
            bool in = dx * dx + dy * dy <= radius * radius;
            raw += static_cast<char>(in ? 255 : r);
            raw += static_cast<char>(in ? 244 : g);
            raw += static_cast<char>(in ? 196 : b);
            raw += static_cast<char>(255);
        }
    }
    // The buffer is sized for the worst case. compress2 takes `packedSize` as the capacity and
    // overwrites it with the length used, so the string has to be cut to it afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 6);
    packed.resize(packedSize);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putBe32(header, static_cast<uint32_t>(side));
    putBe32(header, static_cast<uint32_t>(side));
    // The length is given because the bytes include zeros; read as a C string, the text would end
    // after two.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, not interlaced
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", "");
    return png;
}

// Builds a list of `count` made-up apps. Type 3 and k 0 give the id "3-0", the name "App 3-0" and
// app_id 1. The icon address keeps the {{base}} placeholder, which the app list route fills in,
// and its "gen-" prefix makes the icon route draw the picture instead of looking for a file.
std::string makeAppList(int type, int count) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("code");
    writer.Int(200);
    writer.Key("data");
    writer.StartObject();
    writer.Key("apps");
    writer.StartArray();
    for (int k = 0; k < count; ++k) {
        std::string id = std::to_string(type) + "-" + std::to_string(k);
        std::string name = "App " + id;
        std::string link = "https://apps.example/app?package=com.example.gen.t" + std::to_string(type) + "k" +
                           std::to_string(k);
        std::string icon = "{{base}}/icons/gen-" + id + ".png";
        writer.StartObject();
        writer.Key("app_id");
        writer.Int(k + 1);
        writer.Key("app_name");
        writer.String(name.c_str());
        writer.Key("app_link");
        writer.String(link.c_str());
        writer.Key("app_image");
        writer.String(icon.c_str());
        writer.Key("ac_image1");
        writer.String("");
        writer.Key("ac_image2");
        writer.String("");
        writer.Key("is_recommend");
        writer.Int(0);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    writer.EndObject();
    return buffer.GetString();
}

// The mutex guards everything declared below it. The constructor writes the faults without it,
// which works because no server thread exists yet.
struct AppServer::Impl {
    httplib::Server server;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    Faults faults;
    // Answers that faults were applied to since the last setFaults; compared with the `times`
    // limit.
    long faultsUsed = 0;
    long faultsGeneration = 0;  // counts setFaults calls
    std::map<std::string, size_t> counts;
    size_t total = 0;

    // Counts the request and tells whether the faults apply to it.
    bool takeFault(const std::string& path, Faults* out) {
        // Called once per answer, so requests that get a fault or a 404 from a route are counted
        // as well, while a path that matches no route is not.
        std::lock_guard<std::mutex> lock(mutex);
        ++counts[path];
        ++total;
        // Only a reference into guarded state: the caller gets a copy made under the lock, so a
        // later setFaults cannot change an answer halfway.
        const Faults& f = faults;
        bool any = f.delayMs > 0 || f.status != 0 || f.malformed || f.cutBody || f.wrongTypes || f.hugeBody ||
                   f.padBody > 0;
        // An empty prefix matches every path.
        if (!any || path.compare(0, f.pathPrefix.size(), f.pathPrefix) != 0) return false;
        // A negative limit means no limit, 0 means no faults at all, and 2 means the first two
        // matching requests.
        if (f.times >= 0 && faultsUsed >= f.times) return false;
        ++faultsUsed;
        *out = f;
        return true;
    }
    // Waits out a delay unless the server stops or its faults change first.
    void sleep(long ms) {
        // The wait releases the mutex, so other requests and setFaults go on while this one
        // sleeps.
        std::unique_lock<std::mutex> lock(mutex);
        // Comparing generations rather than the faults themselves ends the wait even when equal
        // faults are set again.
        long generation = faultsGeneration;
        wake.wait_for(lock, std::chrono::milliseconds(ms),
                      [this, generation] { return stopping || faultsGeneration != generation; });
    }
};

AppServer::AppServer(Options options) : impl_(std::make_unique<Impl>()), options_(std::move(options)) {
    impl_->faults = options_.faults;
}

// The thread must be joined before Impl goes, since it works on the server inside it and
// destroying a joinable thread ends the program.
AppServer::~AppServer() { stop(); }

// Gives the real address only after start() has set the port.
std::string AppServer::baseUrl() const { return "http://" + options_.host + ":" + std::to_string(port_); }

// Replaces the faults and starts the `times` count afresh. Answers waiting in a delay wake up,
// then carry on with the faults they copied earlier.
void AppServer::setFaults(const Faults& faults) {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->faults = faults;
        impl_->faultsUsed = 0;
        ++impl_->faultsGeneration;
    }
    impl_->wake.notify_all();
}

// Takes the path without its query, and returns 0 for one that was not requested.
size_t AppServer::requestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->counts.find(path);
    return it == impl_->counts.end() ? 0 : it->second;
}

size_t AppServer::requestCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->total;
}

// Returns false when the port cannot be bound, and then no thread is started.
bool AppServer::start() {
    Impl* impl = impl_.get();
    auto& server = impl->server;
    const std::string data = options_.dataDir;
    // Headers and body go out in separate writes: with Nagle on, the body waits for the
    // client's delayed acknowledgement, about 40 ms an answer.
    server.set_tcp_nodelay(true);
    // stop() waits for idle kept connections to time out: a second, not the default five.
    server.set_keep_alive_timeout(1);

    // One answer for every route: faults first, then the route's own body.
    auto answer = [impl](const httplib::Request& req, httplib::Response& res, std::string body,
                               const char* type, int status) {
        // The order of the steps below matters, because each works on what the one before left:
        // delay, status, wrong types, size, malformed, cut.
        Faults f;
        if (impl->takeFault(req.path, &f)) {
            if (f.delayMs > 0) impl->sleep(f.delayMs);
            if (f.status != 0) {
                // The route's body is dropped here, and the type becomes JSON even for an icon.
                // The later JSON faults therefore apply too: status 503 with wrong types sends
                // {"code":"503"}.
                status = f.status;
                body = "{\"code\":" + std::to_string(f.status) + "}";
                type = "application/json";
            }
            if (f.wrongTypes && std::string(type) == "application/json") body = withWrongTypes(body);
            // Blanks after JSON keep it valid: only the size is wrong.
            if (f.hugeBody && body.size() < kHugeBodyBytes) body.resize(kHugeBodyBytes, ' ');
            // Pads JSON only, and leaves a body that is already long enough alone.
            if (f.padBody > 0 && body.size() < f.padBody && std::string(type) == "application/json")
                body.resize(f.padBody, ' ');
            // Halves the body after any padding. {"code":200} has 12 characters, so its first six
            // stay and the result is {"code"<<not json.
            if (f.malformed) body = body.substr(0, body.size() / 2) + "\"<<not json";
            if (f.cutBody) {
                res.status = status;
                // The provider runs after this function has returned, so it has to share ownership
                // of the body.
                auto shared = std::make_shared<std::string>(std::move(body));
                size_t half = shared->size() / 2;
                // The length says the whole body; the provider gives up halfway, which closes
                // the connection.
                res.set_content_provider(shared->size(), type,
                                         [shared, half](size_t offset, size_t, httplib::DataSink& sink) {
                                             // The first call, at offset 0, sends the first half;
                                             // the next one starts at `half` and reports failure.
                                             if (offset >= half) return false;
                                             return sink.write(shared->data() + offset, half - offset);
                                         });
                return;
            }
        }
        res.status = status;
        res.set_content(body, type);
    };

    server.Get("/port/api/protocal", [this, answer, data](const httplib::Request& req, httplib::Response& res) {
        std::string type = req.get_param_value("p_type");
        std::string content;
        // The number check comes first, so other text never becomes part of a file path.
        if (!isNumber(type) || !readFile(data + "/protocal/" + type + ".html", &content)) {
            // Refusals go through `answer` too, so they are counted and can be given faults.
            answer(req, res, "{\"code\":404}", "application/json", 404);
            return;
        }
        answer(req, res, policyBody(content), "application/json", 200);
    });
    const std::string lists = options_.lists;
    server.Get("/port/api/appList", [this, answer, data, lists](const httplib::Request& req, httplib::Response& res) {
        std::string type = req.get_param_value("type");
        std::string list;
        // The chosen list directory is tried first, then appList: with lists "x" and type 2,
        // x/2.json and then appList/2.json.
        bool found = isNumber(type) && (readFile(data + "/" + lists + "/" + type + ".json", &list) ||
                                        readFile(data + "/appList/" + type + ".json", &list));
        // The generated list only stands in for a type that has a file; an unknown type still gets
        // 404.
        if (found && options_.manyApps > 0) list = makeAppList(std::stoi(type), options_.manyApps);
        if (!found) {
            answer(req, res, "{\"code\":404}", "application/json", 404);
            return;
        }
        // The placeholder is filled in per request, since with port 0 the address is known only
        // after binding.
        answer(req, res, replaceAll(list, "{{base}}", baseUrl()), "application/json", 200);
    });
    server.Get(R"(/icons/([A-Za-z0-9_-]+)\.png)", [this, answer, data](const httplib::Request& req, httplib::Response& res) {
        std::string name = req.matches[1];
        std::string image;
        // With an icon side set, every plain name gets a drawn icon; otherwise only "gen-" names
        // do, at 128 pixels.
        if (isPlainName(name) && (options_.iconSide > 0 || name.rfind("gen-", 0) == 0)) {
            // Seeding from the name keeps an icon's colours the same from one request to the next.
            unsigned seed = static_cast<unsigned>(std::hash<std::string>()(name));
            answer(req, res, makeIconPng(options_.iconSide > 0 ? options_.iconSide : 128, seed), "image/png", 200);
            return;
        }
        // The route pattern already limits the characters but not the length, so a name of 65
        // letters is turned away here.
        if (!isPlainName(name) || !readFile(data + "/icons/" + name + ".png", &image)) {
            answer(req, res, "not found", "text/plain", 404);
            return;
        }
        answer(req, res, image, "image/png", 200);
    });
    if (!options_.quiet) {
        server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            std::string target = req.path;
            if (!req.params.empty()) {
                target += '?';
                bool first = true;
                for (auto& [k, v] : req.params) {
                    if (!first) target += '&';
                    first = false;
                    target += k + "=" + v;
                }
            }
            std::fprintf(stderr, "appserver: %s %s -> %d\n", req.method.c_str(), target.c_str(), res.status);
            std::fflush(stderr);
        });
    }

    // Binding happens on the caller's thread, so a failure can be returned and port_ is set before
    // a handler can read it.
    if (options_.port == 0) {
        port_ = server.bind_to_any_port(options_.host);
        if (port_ <= 0) return false;
    } else {
        if (!server.bind_to_port(options_.host, options_.port)) return false;
        port_ = options_.port;
    }
    // The raw pointer stays valid because stop() joins this thread before Impl is destroyed.
    impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    // A stop() that came before the thread listens would be missed and the join would hang.
    for (int i = 0; i < 2000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// Can be called repeatedly, or after a failed start: the join is skipped when there is no thread
// to wait for.
void AppServer::stop() {
    if (!impl_) return;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // Set and announced before the server is stopped, because a handler sleeping through a
        // long delay would otherwise hold up the join for that time.
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

const char* usage() {
    return "usage: appserver [--host ADDR] [--port N] [--data DIR] [--lists NAME] [--quiet]\n"
           "                 [--delay-ms N] [--status N] [--malformed] [--cut-body]\n"
           "                 [--wrong-types] [--huge-body] [--pad-body BYTES] [--fault-path PREFIX]\n"
           "                 [--fault-times N] [--many-apps N] [--icon-side N]\n"
           "Serves the policy text and the app lists on http://ADDR:PORT (127.0.0.1, a free port by\n"
           "default) and prints the port on the first line of standard output.\n";
}

// Accepts both "--name value" and "--name=value". The first bad argument ends parsing with a
// message in `error`; options read before it stay written in `o`.
bool parseOptions(int argc, const char* const* argv, Options* o, std::string* error) {
    auto number = [&](const std::string& name, const std::string& text, long lo, long hi, long* out) {
        char* end = nullptr;
        long v = std::strtol(text.c_str(), &end, 10);
        // The whole text must be a number, so "80x" is refused. On overflow strtol returns the
        // extreme long value, which falls outside the ranges used below.
        if (text.empty() || *end || v < lo || v > hi) {
            *error = "bad value for " + name + ": " + text;
            return false;
        }
        *out = v;
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        // Splits at the first '=', so --fault-path=/a=b keeps "/a=b" as its value.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        auto take = [&]() {
            if (hasValue) return true;
            if (i + 1 >= argc) {
                *error = "missing value for " + arg;
                return false;
            }
            // Moves the outer loop past the value. The next argument is taken whatever it looks
            // like, even when it starts with dashes.
            value = argv[++i];
            return true;
        };
        long v = 0;
        if (arg == "--host") {
            if (!take()) return false;
            o->host = value;
        } else if (arg == "--port") {
            // take() has to run before number(), as it is what fills `value`.
            if (!take() || !number(arg, value, 0, 65535, &v)) return false;
            o->port = static_cast<int>(v);
        } else if (arg == "--data") {
            if (!take()) return false;
            o->dataDir = value;
        } else if (arg == "--lists") {
            if (!take()) return false;
            // The name becomes a directory in the app list route's file path, so it obeys the same
            // rule as names from requests.
            if (!isPlainName(value)) {
                *error = "bad value for --lists: " + value;
                return false;
            }
            o->lists = value;
        } else if (arg == "--delay-ms") {
            if (!take() || !number(arg, value, 0, 3'600'000, &v)) return false;
            o->faults.delayMs = v;
        } else if (arg == "--status") {
            if (!take() || !number(arg, value, 100, 599, &v)) return false;
            o->faults.status = static_cast<int>(v);
        } else if (arg == "--pad-body") {
            // The upper bound is 64 MiB, 67108864 bytes.
            if (!take() || !number(arg, value, 0, 64L << 20, &v)) return false;
            o->faults.padBody = static_cast<size_t>(v);
        } else if (arg == "--many-apps") {
            if (!take() || !number(arg, value, 0, 100'000, &v)) return false;
            o->manyApps = static_cast<int>(v);
        } else if (arg == "--icon-side") {
            if (!take() || !number(arg, value, 0, 8192, &v)) return false;
            o->iconSide = static_cast<int>(v);
        } else if (arg == "--fault-path") {
            if (!take()) return false;
            o->faults.pathPrefix = value;
        } else if (arg == "--fault-times") {
            // 0 turns the faults off. A negative value, meaning no limit, cannot be given here.
            if (!take() || !number(arg, value, 0, 1'000'000, &v)) return false;
            o->faults.times = v;
        } else if (arg == "--malformed" && !hasValue) {
            // The switches take no value: --malformed=1 fails the condition above and ends as an
            // unknown option.
            o->faults.malformed = true;
        } else if (arg == "--cut-body" && !hasValue) {
            o->faults.cutBody = true;
        } else if (arg == "--wrong-types" && !hasValue) {
            o->faults.wrongTypes = true;
        } else if (arg == "--huge-body" && !hasValue) {
            o->faults.hugeBody = true;
        } else if (arg == "--quiet" && !hasValue) {
            o->quiet = true;
        } else {
            *error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

}  // namespace appserver
