/*
 * Returns the work area's size in bytes, which decodeLzw's layout fills exactly.
 */
#include "extractor/decoders/decoders.h"

namespace vex {

std::size_t workAreaSize() {
    return kWorkAreaSize;
}

} // namespace vex
