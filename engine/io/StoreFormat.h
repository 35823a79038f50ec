#pragma once
// The key-value store's file: a header line, the entries with their byte lengths, and a
// CRC-32 of everything before it, so that a damaged or cut-off file is always noticed.
//
//   TFKV 1\n
//   <entry count>\n
//   <type b|i|s> <key bytes> <value bytes>\n<key><value>\n     (one per entry)
//   crc32 <8 lower-case hex digits>\n
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace engine {

struct StoreValue {
    enum class Type : char { Bool = 'b', Int = 'i', String = 's' };
    Type type = Type::String;
    int64_t number = 0;  // Bool (0 or 1) and Int
    std::string text;    // String

    static StoreValue ofBool(bool b) { return {Type::Bool, b ? 1 : 0, {}}; }
    static StoreValue ofInt(int64_t i) { return {Type::Int, i, {}}; }
    static StoreValue ofString(std::string s) { return {Type::String, 0, std::move(s)}; }
    bool operator==(const StoreValue& o) const { return type == o.type && number == o.number && text == o.text; }
};

using StoreMap = std::map<std::string, StoreValue>;

// The file starts with this line; a later format will say "TFKV 2" and so on.
inline constexpr char kStoreHeader[] = "TFKV 1\n";
inline constexpr uint64_t kStoreFormatVersion = 1;
inline constexpr size_t kStoreHeaderSize = sizeof kStoreHeader - 1;
// No store the game keeps comes near this (a few hundred bytes); a larger file is junk and is
// refused without being read, and a larger store is not written.
inline constexpr size_t kMaxStoreFileBytes = size_t{1} << 20;

std::string encodeStore(const StoreMap& values);
// nullopt (with the reason in *error) when the bytes are not a complete, intact store file.
std::optional<StoreMap> decodeStore(const std::string& bytes, std::string* error = nullptr);

}  // namespace engine
