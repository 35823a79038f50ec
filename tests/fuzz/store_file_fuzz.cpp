// The store file is read at every start; a damaged one must be refused, never misread.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/io/StoreFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // With the first byte odd the input is a body that gets a correct check sum, so that
    // mutations reach the entry parser instead of stopping at the sum.
    if (data[0] & 1) {
        char line[32];
        uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
        std::snprintf(line, sizeof line, "crc32 %08lx\n", crc);
        bytes += line;
    }
    auto values = engine::decodeStore(bytes);
    if (values) {
        // Whatever is accepted writes back to the same bytes and reads back to the same values.
        std::string again = engine::encodeStore(*values);
        if (again != bytes) std::abort();
        auto back = engine::decodeStore(again);
        if (!back || *back != *values) std::abort();
    }
    return 0;
}
