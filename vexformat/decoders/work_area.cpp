/*
 * Gives the byte count decodeStream allocates for a decoder's working state.
 */
#include "vexformat/decoders/decoders.h"

namespace vex {

std::size_t workAreaSize() {
    return kWorkAreaSize;
}

} // namespace vex
