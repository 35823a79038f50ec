/*
 * Turns a StoreMap into the bytes of a store file and back. Encoding writes the header, the count
 * and the entries in map order, then a check sum over all of it. Decoding works from the outside
 * in: header, check sum, then the entries through a Cursor, and it accepts just the spelling the
 * encoder produces. Because lengths are written ahead of the data, keys and values may hold any
 * bytes, newlines included. A new entry type or number form has to be added on both sides.
 */
#include "engine/io/StoreFormat.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Numbers.h"

namespace engine {

namespace {
uint32_t crcOf(const char* data, size_t size) {
    // This call returns zlib's starting value; passing each result into the next call gives the
    // same sum as one pass over all the data.
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes the length as uInt; feed it in pieces.
    while (size > 0) {
        uInt n = size > (1u << 30) ? (1u << 30) : static_cast<uInt>(size);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), n);
        data += n;
        size -= n;
    }
    return static_cast<uint32_t>(crc);
}

// Keeps a reference, so the string has to outlive the cursor.
struct Cursor {
    const std::string& s;
    size_t pos = 0;

    // A line of at most `limit` bytes, without its '\n'.
    bool line(std::string* out, size_t limit = 64) {
        size_t end = s.find('\n', pos);
        // The default limit of 64 leaves room for the longest entry header parseCount can accept:
        // 1 + 1 + 19 + 1 + 19 = 41 bytes. On failure pos stays put.
        if (end == std::string::npos || end - pos > limit) return false;
        *out = s.substr(pos, end - pos);
        pos = end + 1;
        return true;
    }
};

// A plain decimal number without sign or leading zeros (except "0").
bool parseCount(const std::string& t, size_t* out) {
    // Nineteen digits fit in a 64-bit size_t, so the sum below cannot overflow there; twenty might
    // not.
    if (t.empty() || t.size() > 19) return false;
    if (t.size() > 1 && t[0] == '0') return false;
    size_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<size_t>(c - '0');
    }
    *out = v;
    return true;
}

// Only the form the writer produces ("-12", never "+12", "012" or "-0").
bool parseInt(const std::string& t, int64_t* out) {
    // The longest value, "-9223372036854775808", has 20 characters.
    if (t.empty() || t.size() > 20) return false;
    auto v = parseInteger(t);
    // Writing the number out again and comparing rejects every other spelling of it.
    if (!v || std::to_string(*v) != t) return false;
    *out = *v;
    return true;
}

// `error` may be null when the caller does not want the reason.
bool failWith(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}
}  // namespace

std::string encodeStore(const StoreMap& values) {
    std::string out = kStoreHeader;
    out += std::to_string(values.size()) + "\n";
    for (const auto& [key, v] : values) {
        // A bool is written from its number, as 0 or 1. An Int 12 under key "a" becomes "i 1 2", a
        // newline, then "a12" and a newline.
        std::string value = v.type == StoreValue::Type::String ? v.text : std::to_string(v.number);
        out += static_cast<char>(v.type);
        out += " " + std::to_string(key.size()) + " " + std::to_string(value.size()) + "\n";
        out += key;
        out += value;
        out += "\n";
    }
    char crc[32];
    std::snprintf(crc, sizeof crc, "crc32 %08x\n", static_cast<unsigned>(crcOf(out.data(), out.size())));
    out += crc;
    return out;
}

std::optional<StoreMap> decodeStore(const std::string& bytes, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<StoreMap> {
        failWith(error, why);
        return std::nullopt;
    };
    if (bytes.compare(0, kStoreHeaderSize, kStoreHeader) != 0) return fail("not a store file");
    // The check sum covers everything up to its own line.
    size_t crcLine = bytes.rfind("crc32 ");
    // The line is exactly 6 + 8 + 1 = 15 bytes, so anything after it is refused as well.
    if (crcLine == std::string::npos || bytes.size() - crcLine != 15 || bytes.back() != '\n')
        return fail("no check sum at the end (cut off?)");
    unsigned stored = 0;
    for (size_t i = crcLine + 6; i < crcLine + 14; ++i) {
        char c = bytes[i];
        // Upper-case digits give -1 and are refused, as the encoder writes lower case.
        int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (d < 0) return fail("bad check sum");
        stored = stored * 16 + static_cast<unsigned>(d);
    }
    if (crcOf(bytes.data(), crcLine) != stored) return fail("check sum mismatch");

    // Without the check sum line, no entry length can reach into it.
    std::string body = bytes.substr(0, crcLine);
    Cursor cur{body, kStoreHeaderSize};
    std::string line;
    size_t count = 0;
    // The count only bounds the loop and reserves nothing, so a huge one simply fails at the first
    // entry that is not there.
    if (!cur.line(&line) || !parseCount(line, &count)) return fail("bad entry count");
    StoreMap out;
    for (size_t i = 0; i < count; ++i) {
        // The shortest header is "s 0 0", five characters.
        if (!cur.line(&line) || line.size() < 5 || line[1] != ' ') return fail("bad entry header");
        char type = line[0];
        size_t space = line.find(' ', 2);
        size_t keyLen = 0, valueLen = 0;
        if (space == std::string::npos || !parseCount(line.substr(2, space - 2), &keyLen) ||
            !parseCount(line.substr(space + 1), &valueLen))
            return fail("bad entry header");
        // Compared by subtracting step by step, because keyLen + valueLen could wrap around. The
        // last test keeps one byte for the newline, so body[cur.pos] below is in range.
        if (keyLen > body.size() - cur.pos || valueLen > body.size() - cur.pos - keyLen ||
            body.size() - cur.pos - keyLen - valueLen < 1)
            return fail("entry runs past the end");
        std::string key = body.substr(cur.pos, keyLen);
        std::string value = body.substr(cur.pos + keyLen, valueLen);
        cur.pos += keyLen + valueLen;
        if (body[cur.pos] != '\n') return fail("entry not terminated");
        ++cur.pos;
        StoreValue v;
        switch (type) {
            case 'b':
                if (value != "0" && value != "1") return fail("bad bool");
                v = StoreValue::ofBool(value == "1");
                break;
            case 'i':
                if (!parseInt(value, &v.number)) return fail("bad integer");
                v.type = StoreValue::Type::Int;
                break;
            case 's': v = StoreValue::ofString(std::move(value)); break;
            default: return fail("unknown entry type");
        }
        // The writer emits keys in ascending order, each once.
        if (!out.empty() && !(out.rbegin()->first < key)) return fail("keys out of order or repeated");
        // The key is greater than all before it, so the end is the right hint and no search is
        // needed.
        out.emplace_hint(out.end(), std::move(key), std::move(v));
    }
    // Catches a count smaller than the number of entries present.
    if (cur.pos != body.size()) return fail("data after the entries");
    return out;
}

}  // namespace engine
