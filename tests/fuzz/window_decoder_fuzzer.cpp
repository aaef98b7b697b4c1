// Method 11 decoder: the first four bytes seed the input pieces and output rooms (from 1 byte), the rest
// is the member's compressed data.
#include "decoder_contract.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    vexfuzz::ContractRun run;
    run.seed = data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24;
    const std::string error = vexfuzz::checkDecoderContract(11, {data + 4, size - 4}, run);
    if (!error.empty()) {
        std::fprintf(stderr, "method 11: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}
