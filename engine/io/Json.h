#pragma once
// JSON from outside (server answers): parsed without recursion, within limits of size,
// nesting and value count, into one compact read-only tree. A body that is not valid JSON
// (including invalid UTF-8) gives an error text and an empty tree, never a crash.
//
// Lookups never fail: a missing member, an index out of range or a value of another type
// reads as a missing value, and the typed getters give std::nullopt for it, so
//     doc.root().object("data").string("p_content")
// is either the string or nullopt, whatever the server sent.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct JsonLimits {
    size_t maxBytes = 8u << 20;      // the HTTP client's body cap
    size_t maxDepth = 64;            // arrays and objects inside each other
    size_t maxValues = 1u << 20;     // every value, member and element counts once
};

class JsonDocument;

class JsonValue {
public:
    enum class Type : uint8_t { Missing, Null, Bool, Number, String, Array, Object };

    JsonValue() = default;

    Type type() const;
    bool exists() const { return type() != Type::Missing; }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isNumber() const { return type() == Type::Number; }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }

    // The value itself, if it has that type. asInt: only a whole number within int64.
    std::optional<bool> asBool() const;
    std::optional<double> asDouble() const;
    std::optional<int64_t> asInt() const;
    std::optional<std::string_view> asString() const;

    // Elements of an array, members of an object; 0 otherwise.
    size_t size() const;
    // Array element, or missing.
    JsonValue at(size_t index) const;
    // Member of an object, or missing. With a repeated name the last one counts.
    JsonValue member(std::string_view key) const;
    // The name of the object's i-th member (in document order); empty otherwise.
    std::string_view keyAt(size_t index) const;
    // The object's i-th member's value (in document order), or missing.
    JsonValue valueAt(size_t index) const;

    // Typed member lookups: a member of another type reads as missing.
    JsonValue object(std::string_view key) const;
    JsonValue array(std::string_view key) const;
    std::optional<std::string_view> string(std::string_view key) const { return member(key).asString(); }
    std::optional<double> number(std::string_view key) const { return member(key).asDouble(); }
    std::optional<int64_t> integer(std::string_view key) const { return member(key).asInt(); }
    std::optional<bool> boolean(std::string_view key) const { return member(key).asBool(); }

private:
    friend class JsonDocument;
    JsonValue(const JsonDocument* doc, uint32_t index) : doc_(doc), index_(index) {}

    const JsonDocument* doc_ = nullptr;
    uint32_t index_ = 0;
};

class JsonDocument {
public:
    static JsonDocument parse(std::string_view text, const JsonLimits& limits = {});

    bool ok() const { return error_.empty(); }
    // "offset N: what"; empty when the text parsed.
    const std::string& error() const { return error_; }
    // The top value; missing when the text did not parse.
    JsonValue root() const;

    // Values are views into the document: it must outlive them and not be moved while they live.
    JsonDocument() = default;
    JsonDocument(JsonDocument&&) = default;
    JsonDocument& operator=(JsonDocument&&) = default;
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

private:
    friend class JsonValue;
    friend class JsonParser;

    struct Node {
        JsonValue::Type type = JsonValue::Type::Null;
        bool whole = false;       // a number that is an integer within int64
        uint32_t keyOffset = 0;   // member name in `text_` (members of objects only)
        uint32_t keyLength = 0;
        union {
            double real;
            int64_t integer;
            struct {
                uint32_t offset;  // string: into `text_`; array/object: into `children_`
                uint32_t length;
            } span;
        };
        Node() : real(0) {}
    };

    std::vector<Node> nodes_;
    std::vector<uint32_t> children_;
    std::string text_;  // decoded strings and member names, back to back
    std::string error_;
};

}  // namespace engine
