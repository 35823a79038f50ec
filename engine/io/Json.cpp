/*
 * Turns JSON text into flat arrays that refer to each other by index, and reads them back through
 * small handles. The parser appends one node per value, the decoded strings to one text buffer,
 * and the child indices of each container to one list when that container closes. A JsonValue is
 * only a document pointer and a node index, so reading follows offsets and builds no objects. The
 * first node is the top value, which root() relies on. A failed parse discards the partial arrays
 * and keeps only the error text.
 */
#include "engine/io/Json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <tuple>

#include "engine/core/Numbers.h"
#include "engine/core/Utf8.h"

namespace engine {

namespace {
using Type = JsonValue::Type;

// The whitespace JSON allows; std::isspace would also let vertical tab and form feed through.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The parser keeps its own stack of open containers; the children of each are gathered on a
// shared scratch stack and moved into the document's child list when the container closes,
// so every container's children lie side by side and the whole parse is linear.
class JsonParser {
public:
    // The limits and the document are held by reference, so both must outlive the parser.
    JsonParser(std::string_view text, const JsonLimits& limits, JsonDocument& doc)
        : s_(text), limits_(limits), doc_(doc) {}

    // The outer loop starts a value and the inner loop finishes it, with `node` carrying the
    // finished one between them. Success is reported only when no container is open and nothing
    // but whitespace follows.
    bool run() {
        if (s_.size() > limits_.maxBytes || s_.size() > std::numeric_limits<uint32_t>::max())
            return fail(0, "text of " + std::to_string(s_.size()) + " bytes is over the limit of " +
                               std::to_string(std::min<size_t>(limits_.maxBytes, std::numeric_limits<uint32_t>::max())));
        // Skips a UTF-8 byte order mark; offsets in error messages still count its three bytes.
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        // A starting guess of one value per eight bytes, capped by the limit: 800 bytes reserve
        // 101 nodes. The vector still grows when the guess is too low.
        doc_.nodes_.reserve(std::min<size_t>(s_.size() / 8 + 1, limits_.maxValues));

        for (;;) {
            // A value begins here (or the closing bracket of an empty container).
            skipSpace();
            if (pos_ >= s_.size()) return fail(pos_, "unexpected end of text");
            char c = s_[pos_];
            uint32_t node;
            if (c == '{' || c == '[') {
                // The test comes before the push, so with a limit of 64 the 65th nested bracket is
                // the one that fails.
                if (stack_.size() >= limits_.maxDepth)
                    return fail(pos_, "nesting deeper than " + std::to_string(limits_.maxDepth));
                // The node is made at the opening bracket, while the top of the stack is still the
                // parent. That gives it the right member name, before names inside it overwrite
                // keyOffset_.
                if (!newNode(c == '{' ? Type::Object : Type::Array, &node)) return false;
                stack_.push_back({node, scratch_.size(), c == '{'});
                ++pos_;
                skipSpace();
                char close = c == '{' ? '}' : ']';
                // The closing bracket is accepted without a value only here, directly after the
                // opening one. In "[1,]" the bracket after the comma reaches readScalar and fails
                // there.
                if (pos_ < s_.size() && s_[pos_] == close) {
                    ++pos_;
                    if (!closeContainer(&node)) return false;
                } else if (c == '{') {
                    if (!readKey()) return false;
                    continue;
                } else {
                    continue;
                }
            } else if (!readScalar(&node)) {
                return false;
            }

            // A value is complete: hand it to its container, closing containers that end here.
            for (;;) {
                if (stack_.empty()) {
                    skipSpace();
                    if (pos_ != s_.size()) return fail(pos_, "text after the value");
                    return true;
                }
                scratch_.push_back(node);
                skipSpace();
                if (pos_ >= s_.size()) return fail(pos_, "unexpected end of text");
                char next = s_[pos_];
                bool object = stack_.back().object;
                if (next == ',') {
                    ++pos_;
                    if (object && !readKey()) return false;
                    break;
                }
                if (next != (object ? '}' : ']'))
                    return fail(pos_, object ? "expected ',' or '}'" : "expected ',' or ']'");
                ++pos_;
                // The closed container is now the finished value itself, so the loop goes round
                // again to hand it to its own parent.
                if (!closeContainer(&node)) return false;
            }
        }
    }

private:
    // A container whose closing bracket has not been read yet. Its children so far are the scratch
    // entries from scratchStart on, once any container nested in it has closed.
    struct Open {
        uint32_t node;
        size_t scratchStart;
        bool object;
    };

    bool fail(size_t at, const std::string& what) {
        doc_.error_ = "offset " + std::to_string(at) + ": " + what;
        return false;
    }

    void skipSpace() {
        while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
    }

    // Names the new value from the last key read if the innermost open container is an object;
    // elements of arrays and the top value keep an empty name.
    bool newNode(Type type, uint32_t* index) {
        if (doc_.nodes_.size() >= limits_.maxValues)
            return fail(pos_, "more than " + std::to_string(limits_.maxValues) + " values");
        *index = static_cast<uint32_t>(doc_.nodes_.size());
        JsonDocument::Node& n = doc_.nodes_.emplace_back();
        n.type = type;
        if (!stack_.empty() && stack_.back().object) {
            n.keyOffset = keyOffset_;
            n.keyLength = keyLength_;
        }
        return true;
    }

    // In "[1,[2]]" the nodes are 0 for the outer array, 1 for the number 1, 2 for the inner array
    // and 3 for the number 2. Closing the inner array moves 3 to the child list (offset 0, length
    // 1) and cuts the scratch stack back to 1. The outer array then adds 1 and 2 (offset 1, length
    // 2), leaving the list as 3, 1, 2.
    bool closeContainer(uint32_t* node) {
        Open open = stack_.back();
        stack_.pop_back();
        JsonDocument::Node& n = doc_.nodes_[open.node];
        n.span.offset = static_cast<uint32_t>(doc_.children_.size());
        n.span.length = static_cast<uint32_t>(scratch_.size() - open.scratchStart);
        doc_.children_.insert(doc_.children_.end(), scratch_.begin() + static_cast<std::ptrdiff_t>(open.scratchStart),
                              scratch_.end());
        scratch_.resize(open.scratchStart);
        *node = open.node;
        return true;
    }

    // A member name and its colon.
    bool readKey() {
        skipSpace();
        if (pos_ >= s_.size() || s_[pos_] != '"') return fail(pos_, "expected a member name");
        uint32_t offset, length;
        if (!readString(&offset, &length)) return false;
        skipSpace();
        if (pos_ >= s_.size() || s_[pos_] != ':') return fail(pos_, "expected ':'");
        ++pos_;
        keyOffset_ = offset;
        keyLength_ = length;
        return true;
    }

    bool readScalar(uint32_t* node) {
        char c = s_[pos_];
        if (c == '"') {
            uint32_t offset, length;
            if (!readString(&offset, &length)) return false;
            if (!newNode(Type::String, node)) return false;
            doc_.nodes_[*node].span.offset = offset;
            doc_.nodes_[*node].span.length = length;
            return true;
        }
        if (c == '-' || isDigit(c)) return readNumber(node);
        // Only the prefix is compared. In "truex" the word is taken as true, and the caller then
        // fails on the "x", since neither a separator nor the end follows.
        for (auto [word, type, truth] : {std::tuple{std::string_view("true"), Type::Bool, true},
                                         std::tuple{std::string_view("false"), Type::Bool, false},
                                         std::tuple{std::string_view("null"), Type::Null, false}}) {
            if (s_.compare(pos_, word.size(), word) != 0) continue;
            if (!newNode(type, node)) return false;
            doc_.nodes_[*node].integer = truth ? 1 : 0;
            pos_ += word.size();
            return true;
        }
        return fail(pos_, "unexpected character");
    }

    // Walks JSON's number grammar first and converts afterwards, because the conversion alone
    // would accept forms JSON forbids. After a leading 0 no more digits are taken, so "01" stops
    // at the 1 and the caller rejects it.
    bool readNumber(uint32_t* node) {
        size_t start = pos_, p = pos_;
        if (p < s_.size() && s_[p] == '-') ++p;
        if (p >= s_.size() || !isDigit(s_[p])) return fail(p, "malformed number");
        if (s_[p] == '0') {
            ++p;
        } else {
            while (p < s_.size() && isDigit(s_[p])) ++p;
        }
        bool whole = true;
        if (p < s_.size() && s_[p] == '.') {
            whole = false;
            ++p;
            if (p >= s_.size() || !isDigit(s_[p])) return fail(p, "malformed number");
            while (p < s_.size() && isDigit(s_[p])) ++p;
        }
        if (p < s_.size() && (s_[p] == 'e' || s_[p] == 'E')) {
            whole = false;
            ++p;
            if (p < s_.size() && (s_[p] == '+' || s_[p] == '-')) ++p;
            if (p >= s_.size() || !isDigit(s_[p])) return fail(p, "malformed number");
            while (p < s_.size() && isDigit(s_[p])) ++p;
        }
        const char* first = s_.data() + start;
        const char* last = s_.data() + p;
        int64_t integer = 0;
        // An integer too large for int64 is not an error but falls back to a double:
        // 9223372036854775807 stays exact, while 9223372036854775808 is stored as a real.
        if (whole) {
            auto r = std::from_chars(first, last, integer);
            whole = r.ec == std::errc() && r.ptr == last;
        }
        double real = 0;
        if (!whole) {
            auto r = parseReal(std::string_view(first, static_cast<size_t>(last - first)));
            if (!r || !std::isfinite(*r)) return fail(start, "number out of range");
            real = *r;
        }
        if (!newNode(Type::Number, node)) return false;
        JsonDocument::Node& n = doc_.nodes_[*node];
        // Tells the readers which member of the union holds the number.
        n.whole = whole;
        if (whole)
            n.integer = integer;
        else
            n.real = real;
        // Moved only now, so an error from newNode still names the start of the number.
        pos_ = p;
        return true;
    }

    // At the opening quote; decodes into the document's text.
    bool readString(uint32_t* offset, uint32_t* length) {
        // Offsets are handed back rather than views, since the buffer may move as later strings
        // are appended.
        std::string& out = doc_.text_;
        size_t begin = out.size();
        ++pos_;
        for (;;) {
            size_t run = pos_;
            // Plain ASCII goes over in one piece.
            while (pos_ < s_.size()) {
                unsigned char b = static_cast<unsigned char>(s_[pos_]);
                if (b == '"' || b == '\\' || b < 0x20 || b >= 0x80) break;
                ++pos_;
            }
            out.append(s_.data() + run, pos_ - run);
            if (pos_ >= s_.size()) return fail(pos_, "unterminated string");
            unsigned char b = static_cast<unsigned char>(s_[pos_]);
            if (b == '"') {
                ++pos_;
                break;
            }
            if (b < 0x20) return fail(pos_, "control character in a string");
            if (b >= 0x80) {
                // A length of 0 marks a malformed sequence; otherwise the whole sequence is copied
                // unchanged.
                size_t n = utf8::sequenceLength(s_.substr(pos_));
                if (n == 0) return fail(pos_, "invalid UTF-8");
                out.append(s_.data() + pos_, n);
                pos_ += n;
                continue;
            }
            // A backslash.
            if (pos_ + 1 >= s_.size()) return fail(pos_, "unterminated string");
            char e = s_[pos_ + 1];
            pos_ += 2;
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    uint32_t cp;
                    if (!readHex4(&cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        uint32_t low;
                        if (s_.compare(pos_, 2, "\\u") != 0) return fail(pos_, "unpaired surrogate");
                        pos_ += 2;
                        if (!readHex4(&low)) return false;
                        // Both digits groups have been consumed by now, so six back is the
                        // backslash of the second escape.
                        if (low < 0xDC00 || low > 0xDFFF) return fail(pos_ - 6, "unpaired surrogate");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return fail(pos_ - 6, "unpaired surrogate");
                    }
                    utf8::append(out, cp);
                    break;
                }
                default: return fail(pos_ - 2, "invalid escape");
            }
        }
        *offset = static_cast<uint32_t>(begin);
        *length = static_cast<uint32_t>(out.size() - begin);
        return true;
    }

    // Needs exactly four hex digits and moves pos_ past them only on success, so its errors point
    // at the first digit.
    bool readHex4(uint32_t* cp) {
        if (pos_ + 4 > s_.size()) return fail(pos_, "short \\u escape");
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            int d = hexDigit(s_[pos_ + static_cast<size_t>(i)]);
            if (d < 0) return fail(pos_, "malformed \\u escape");
            v = v * 16 + static_cast<uint32_t>(d);
        }
        pos_ += 4;
        *cp = v;
        return true;
    }

    std::string_view s_;
    const JsonLimits& limits_;
    JsonDocument& doc_;
    size_t pos_ = 0;
    std::vector<Open> stack_;
    // Finished children of the containers still open, the outermost container's first.
    std::vector<uint32_t> scratch_;
    uint32_t keyOffset_ = 0, keyLength_ = 0;
};

JsonDocument JsonDocument::parse(std::string_view text, const JsonLimits& limits) {
    JsonDocument doc;
    JsonParser parser(text, limits, doc);
    // The partial tree is replaced by a fresh document, and the error is saved first because that
    // assignment would wipe it. The error must not be empty, since ok() looks at nothing else.
    if (!parser.run()) {
        std::string error = std::move(doc.error_);
        doc = JsonDocument();
        doc.error_ = error.empty() ? "offset 0: invalid JSON" : std::move(error);
    }
    return doc;
}

JsonValue JsonDocument::root() const {
    if (!ok() || nodes_.empty()) return {};
    return JsonValue(this, 0);
}

// A handle without a document is Missing. The other readers test the type before they touch doc_,
// which is what keeps lookups on missing values from dereferencing null.
Type JsonValue::type() const { return doc_ ? doc_->nodes_[index_].type : Type::Missing; }

std::optional<bool> JsonValue::asBool() const {
    if (!isBool()) return std::nullopt;
    return doc_->nodes_[index_].integer != 0;
}

std::optional<double> JsonValue::asDouble() const {
    if (!isNumber()) return std::nullopt;
    const auto& n = doc_->nodes_[index_];
    // Integers beyond 2^53 may be rounded here: 9007199254740993 becomes 9007199254740992. asInt
    // returns them exactly.
    return n.whole ? static_cast<double>(n.integer) : n.real;
}

std::optional<int64_t> JsonValue::asInt() const {
    if (!isNumber()) return std::nullopt;
    const auto& n = doc_->nodes_[index_];
    if (n.whole) return n.integer;
    // 3.0 or 1e3 is a whole number too; 2^63 and beyond is not an int64.
    if (std::trunc(n.real) != n.real || n.real < -9.2233720368547758e18 || n.real >= 9.2233720368547758e18)
        return std::nullopt;
    return static_cast<int64_t>(n.real);
}

std::optional<std::string_view> JsonValue::asString() const {
    if (!isString()) return std::nullopt;
    const auto& n = doc_->nodes_[index_];
    return std::string_view(doc_->text_).substr(n.span.offset, n.span.length);
}

size_t JsonValue::size() const {
    // The type must be checked first, because a string's span has a length too, counted in bytes.
    if (!isArray() && !isObject()) return 0;
    return doc_->nodes_[index_].span.length;
}

JsonValue JsonValue::at(size_t index) const {
    if (!isArray() || index >= size()) return {};
    return JsonValue(doc_, doc_->children_[doc_->nodes_[index_].span.offset + index]);
}

std::string_view JsonValue::keyAt(size_t index) const {
    if (!isObject() || index >= size()) return {};
    // A member's name is stored in the node of its value, not in the object's.
    const auto& child = doc_->nodes_[doc_->children_[doc_->nodes_[index_].span.offset + index]];
    return std::string_view(doc_->text_).substr(child.keyOffset, child.keyLength);
}

JsonValue JsonValue::valueAt(size_t index) const {
    if (!isObject() || index >= size()) return {};
    return JsonValue(doc_, doc_->children_[doc_->nodes_[index_].span.offset + index]);
}

JsonValue JsonValue::member(std::string_view key) const {
    if (!isObject()) return {};
    // Runs from the back so that a repeated name gives its last value: {"a":1,"a":2} reads as 2,
    // though size() is 2. The search is linear, so looking up every member of a large object by
    // name costs quadratic time.
    for (size_t i = size(); i-- > 0;)
        if (keyAt(i) == key) return valueAt(i);
    return {};
}

JsonValue JsonValue::object(std::string_view key) const {
    JsonValue v = member(key);
    return v.isObject() ? v : JsonValue();
}

JsonValue JsonValue::array(std::string_view key) const {
    JsonValue v = member(key);
    return v.isArray() ? v : JsonValue();
}

}  // namespace engine
