// Fuzzer: every input, compressed by our -lh5- encoder with settings taken from its first bytes, must come
// back byte for byte through liblhasa's -lh5- decoder.
#include "tools/lha/lh5_encoder.h"

extern "C" {
#include <lhasa.h>
}

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Read cursor over the packed bytes, handed to the decoder as its user pointer; it borrows the
// vector, which must outlive the decoder.
struct Source {
    const std::vector<std::uint8_t>* data;
    std::size_t pos = 0;
};

std::size_t feed(void* buf, std::size_t len, void* user) {
    auto* s = static_cast<Source*>(user);
    // pos never passes the end, so the subtraction cannot wrap; once everything is consumed this
    // yields 0.
    const std::size_t n = std::min(len, s->data->size() - s->pos);
    if (n > 0)
        std::memcpy(buf, s->data->data() + s->pos, n);
    s->pos += n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Two bytes go to the settings, so a two-byte input tests empty content.
    if (size < 2)
        return 0;
    lha::Lh5Settings settings;
    // The offsets keep each setting above zero: bytes 10 and 200 give 11, 43, 73 and 6201 (26200 %
    // 20000 + 1).
    settings.maxChain = 1U + data[0] % 200U;
    settings.lazyLimit = 3U + data[1] % 40U;
    settings.niceLength = 3U + (data[0] * 7U) % 254U;
    settings.blockTokens = 1U + (data[1] * 131U) % 20000U; // small blocks reach the block boundary code
    const std::vector<std::uint8_t> input(data + 2, data + size);
    const std::vector<std::uint8_t> packed = lha::encodeLh5(input, settings);

    char name[] = "-lh5-";
    LHADecoderType* type = lha_decoder_for_name(name);
    Source src{&packed};
    LHADecoder* dec = lha_decoder_new(type, feed, &src, input.size());
    if (!dec)
        std::abort();
    // The spare byte makes the loop ask for data past the expected end, even when the input is
    // empty.
    std::vector<std::uint8_t> out(input.size() + 1);
    std::size_t got = 0;
    while (got < out.size()) {
        const std::size_t n = lha_decoder_read(dec, out.data() + got, out.size() - got);
        if (n == 0)
            break;
        got += n;
    }
    lha_decoder_free(dec);
    // Length is checked first, so memcmp compares only bytes that were decoded.
    if (got != input.size() || (got > 0 && std::memcmp(out.data(), input.data(), input.size()) != 0))
        std::abort();
    return 0;
}
