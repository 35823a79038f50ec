/*
 * Converts between bytes and base-64 text. Decoding feeds six-bit values through a bit
 * accumulator, then checks symbol and padding counts; encoding works on three-byte groups.
 */
#include "engine/io/Base64.h"

namespace engine {

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
}  // namespace

// Unpadded text is accepted. "TWE=" gives 19, 22, 4: after two symbols 12 bits are held and the
// top 8 yield 77 ('M'), then 4 + 6 bits yield 97 ('a').
std::optional<std::vector<uint8_t>> decodeBase64(const std::string& text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0;
    int symbols = 0;  // non-padding symbols seen
    int padding = 0;
    for (char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding > 0) return std::nullopt;  // data after padding
        int v = sextet(c);
        if (v < 0) return std::nullopt;
        // Old bits shifted out of the 32 are already written; fewer than 8 are pending between
        // symbols.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        ++symbols;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xff));
        }
    }
    int rest = symbols % 4;
    if (rest == 1) return std::nullopt;             // six bits cannot make a byte
    if (padding > 0 && (rest + padding) % 4 != 0) return std::nullopt;
    // Catches surplus padding that the modulo test lets through, such as four '=' after a full
    // group.
    if (padding > 2) return std::nullopt;
    return out;
}

std::string encodeBase64(const uint8_t* data, size_t size) {
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3) {
        // Missing bytes count as zero bits, and '=' replaces the symbols that hold none of the
        // input: 'M', 'a' gives "TWE=".
        uint32_t chunk = static_cast<uint32_t>(data[i]) << 16;
        if (i + 1 < size) chunk |= static_cast<uint32_t>(data[i + 1]) << 8;
        if (i + 2 < size) chunk |= data[i + 2];
        out += kAlphabet[(chunk >> 18) & 63];
        out += kAlphabet[(chunk >> 12) & 63];
        out += i + 1 < size ? kAlphabet[(chunk >> 6) & 63] : '=';
        out += i + 2 < size ? kAlphabet[chunk & 63] : '=';
    }
    return out;
}

}  // namespace engine
