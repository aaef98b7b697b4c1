#pragma once
// One damaged stream through a decoder: it must end (complete, or stop at the output limit), keep the
// call protocol, and give the same bytes whether it gets the input at once or in small random pieces.
#include <cstdint>
#include <span>
#include <string>

namespace codectest {

// Empty when the decoder behaved; otherwise what went wrong.
std::string checkDamagedStream(int method, std::span<const std::uint8_t> packed, std::uint32_t seed);

} // namespace codectest
