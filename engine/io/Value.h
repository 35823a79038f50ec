#pragma once
// A value read from a property list: null, bool, integer, real, string, date (kept as its
// text), data (bytes), array or dictionary. Reading a value as another type converts where
// that is plain (numbers <-> bool, numbers <-> text) and otherwise gives the default, so a
// missing or mistyped entry never throws or crashes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Date, Data, Array, Dictionary };
    using Array = std::vector<Value>;
    using Dictionary = std::map<std::string, Value>;

    Value() = default;
    explicit Value(bool b) : type_(Type::Bool), int_(b ? 1 : 0) {}
    explicit Value(int64_t i) : type_(Type::Integer), int_(i) {}
    explicit Value(int i) : Value(static_cast<int64_t>(i)) {}
    explicit Value(double d) : type_(Type::Real), real_(d) {}
    explicit Value(std::string s) : type_(Type::String), text_(std::move(s)) {}
    explicit Value(const char* s) : Value(std::string(s)) {}
    explicit Value(Array a) : type_(Type::Array), array_(std::move(a)) {}
    explicit Value(Dictionary d) : type_(Type::Dictionary), dict_(std::move(d)) {}
    static Value date(std::string text);
    static Value data(std::vector<uint8_t> bytes);

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }

    // Bool: itself; numbers: non-zero; text: "true", "yes" or a non-zero number.
    bool asBool(bool fallback = false) const;
    // Integer: itself; real: truncated toward zero (clamped to the range); bool: 0 or 1;
    // text: a whole decimal number (else fallback).
    int64_t asInt(int64_t fallback = 0) const;
    int asInt32(int fallback = 0) const;
    double asDouble(double fallback = 0) const;
    float asFloat(float fallback = 0) const { return static_cast<float>(asDouble(fallback)); }
    // String and date: the text; numbers and bools: their text; otherwise empty.
    std::string asString() const;
    // Empty unless of that type.
    const Array& asArray() const;
    const Dictionary& asDictionary() const;
    const std::vector<uint8_t>& asData() const;

    // Dictionary entry, or a null value when absent or not a dictionary.
    const Value& operator[](const std::string& key) const;
    // Array element, or a null value when out of range or not an array.
    const Value& operator[](size_t index) const;
    bool has(const std::string& key) const;
    // Elements of an array or entries of a dictionary; 0 otherwise.
    size_t size() const;

    // Builders for readers.
    Array& mutableArray() { return array_; }
    Dictionary& mutableDictionary() { return dict_; }

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

private:
    Type type_ = Type::Null;
    int64_t int_ = 0;
    double real_ = 0;
    std::string text_;
    std::vector<uint8_t> bytes_;
    Array array_;
    Dictionary dict_;
};

}  // namespace engine
