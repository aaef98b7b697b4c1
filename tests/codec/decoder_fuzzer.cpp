// libFuzzer entry: the first byte picks the method, the rest is the member's compressed data.
#include "fuzz_check.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const int method = (data[0] & 1) ? 11 : 10;
    if (!codectest::checkDamagedStream(method, {data + 1, size - 1}, data[0]).empty()) {
        std::abort();
    }
    return 0;
}
