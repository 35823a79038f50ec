// JSON bodies come from the network; none may crash the reader or a walk over what it gives.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/io/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto doc = engine::JsonDocument::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    // Every value once, without recursion, with the lookups a handler makes.
    std::vector<engine::JsonValue> todo{doc.root()};
    while (!todo.empty()) {
        engine::JsonValue v = todo.back();
        todo.pop_back();
        (void)v.asInt();
        (void)v.asDouble();
        (void)v.asString();
        (void)v.object("data").string("p_content");
        for (size_t i = 0; i < v.size(); ++i) {
            todo.push_back(v.isArray() ? v.at(i) : v.valueAt(i));
            (void)v.member(v.keyAt(i));
        }
    }
    return 0;
}
