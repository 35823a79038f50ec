/*
 * Reads a dynamically typed value as the type the caller wants, falling back instead of failing.
 * type_ decides which field counts, and each accessor switches on it; Bool and Integer share int_.
 * Accessors that return references point into the value itself or at a shared empty constant, so
 * lookups can be chained through absent entries without checks.
 */
#include "engine/io/Value.h"

#include <cmath>
#include <limits>

#include "engine/core/Numbers.h"

namespace engine {

namespace {
// Returned by reference on a mismatch or a missing entry; they live as long as the program, so
// such a reference does not dangle.
const Value kNull;
const Value::Array kNoArray;
const Value::Dictionary kNoDictionary;
const std::vector<uint8_t> kNoData;

// On failure *out is left untouched, so callers must test the result before using it.
bool readWhole(const std::string& s, int64_t* out) {
    auto v = parseInteger(s);
    if (v) *out = *v;
    return v.has_value();
}

bool readReal(const std::string& s, double* out) {
    auto v = parseReal(s);
    if (v) *out = *v;
    return v.has_value();
}
}  // namespace

// A named function because the constructor taking a string makes a String.
Value Value::date(std::string text) {
    Value v;
    v.type_ = Type::Date;
    v.text_ = std::move(text);
    return v;
}

Value Value::data(std::vector<uint8_t> bytes) {
    Value v;
    v.type_ = Type::Data;
    v.bytes_ = std::move(bytes);
    return v;
}

bool Value::asBool(bool fallback) const {
    switch (type_) {
        case Type::Bool:
        case Type::Integer: return int_ != 0;
        case Type::Real: return real_ != 0;
        case Type::String: {
            // Only these exact lower-case words count; other text has to parse as a number, so
            // "0.5" is true, "0" is false and "maybe" gives the fallback.
            if (text_ == "true" || text_ == "yes") return true;
            if (text_ == "false" || text_ == "no") return false;
            double d;
            return readReal(text_, &d) ? d != 0 : fallback;
        }
        default: return fallback;
    }
}

int64_t Value::asInt(int64_t fallback) const {
    switch (type_) {
        case Type::Bool:
        case Type::Integer: return int_;
        case Type::Real: {
            // NaN fails both range tests below and would reach the cast, which is undefined for
            // it.
            if (std::isnan(real_)) return fallback;
            // Beyond +-2^63 the conversion would be undefined.
            if (real_ >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
            if (real_ <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
            // Drops the fraction: 2.7 gives 2 and -2.7 gives -2.
            return static_cast<int64_t>(real_);
        }
        case Type::String: {
            int64_t v;
            return readWhole(text_, &v) ? v : fallback;
        }
        default: return fallback;
    }
}

int Value::asInt32(int fallback) const {
    // An int fallback survives the trip through int64_t unchanged, so the clamping affects only
    // real values: 3000000000 becomes 2147483647.
    int64_t v = asInt(fallback);
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

double Value::asDouble(double fallback) const {
    switch (type_) {
        case Type::Bool:
        // Integers beyond 2^53 may be rounded, as a double cannot hold them all.
        case Type::Integer: return static_cast<double>(int_);
        case Type::Real: return real_;
        case Type::String: {
            double d;
            return readReal(text_, &d) ? d : fallback;
        }
        default: return fallback;
    }
}

std::string Value::asString() const {
    switch (type_) {
        case Type::String:
        case Type::Date: return text_;
        // These are words asBool reads back as the same value.
        case Type::Bool: return int_ ? "true" : "false";
        case Type::Integer: return std::to_string(int_);
        case Type::Real: return formatReal(real_);
        // Null, data, arrays and dictionaries have no text form here.
        default: return {};
    }
}

// The reference is valid only while this value lives and its array is not changed; the same goes
// for the next two.
const Value::Array& Value::asArray() const { return type_ == Type::Array ? array_ : kNoArray; }
const Value::Dictionary& Value::asDictionary() const { return type_ == Type::Dictionary ? dict_ : kNoDictionary; }
const std::vector<uint8_t>& Value::asData() const { return type_ == Type::Data ? bytes_ : kNoData; }

const Value& Value::operator[](const std::string& key) const {
    if (type_ != Type::Dictionary) return kNull;
    // Uses find because the map's own operator[] would insert a missing key and cannot be called
    // on a const map.
    auto it = dict_.find(key);
    // The null value is no dictionary either, so a further lookup on it yields null again.
    return it == dict_.end() ? kNull : it->second;
}

const Value& Value::operator[](size_t index) const {
    if (type_ != Type::Array || index >= array_.size()) return kNull;
    return array_[index];
}

// Tells an entry that holds null from one that is absent, which operator[] cannot.
bool Value::has(const std::string& key) const { return type_ == Type::Dictionary && dict_.count(key) > 0; }

size_t Value::size() const {
    if (type_ == Type::Array) return array_.size();
    if (type_ == Type::Dictionary) return dict_.size();
    return 0;
}

bool Value::operator==(const Value& o) const {
    // No conversion takes place here: Integer 1 differs from Real 1.0 and from Bool true, though
    // asInt gives 1 for all three.
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Null: return true;
        case Type::Bool:
        case Type::Integer: return int_ == o.int_;
        // By floating-point rules a NaN is unequal even to itself, and so is any array or
        // dictionary element holding one.
        case Type::Real: return real_ == o.real_;
        case Type::String:
        case Type::Date: return text_ == o.text_;
        case Type::Data: return bytes_ == o.bytes_;
        // Compares element by element through this same operator, so nested values are covered to
        // any depth.
        case Type::Array: return array_ == o.array_;
        case Type::Dictionary: return dict_ == o.dict_;
    }
    return false;
}

}  // namespace engine
