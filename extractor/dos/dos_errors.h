#pragma once
// DOS error codes the extractor meets, and the mapping from host errors to them.
#include <cstdint>

namespace vex {

inline constexpr std::uint16_t kDosOk = 0;
inline constexpr std::uint16_t kDosFileNotFound = 2;
inline constexpr std::uint16_t kDosPathNotFound = 3;
inline constexpr std::uint16_t kDosTooManyOpenFiles = 4;
inline constexpr std::uint16_t kDosAccessDenied = 5;
inline constexpr std::uint16_t kDosInvalidHandle = 6;
inline constexpr std::uint16_t kDosNoMemory = 8;
inline constexpr std::uint16_t kDosInvalidDrive = 15;
inline constexpr std::uint16_t kDosSeekError = 25;
inline constexpr std::uint16_t kDosGeneralFailure = 31;
inline constexpr std::uint16_t kDosFileExists = 80;
inline constexpr std::uint16_t kDosReadError = 100;  // "Disk read error"
inline constexpr std::uint16_t kDosWriteError = 101; // "Disk full or write error", raised on a short write

// What the failing host call was doing; a few host errors mean different things for each.
enum class HostOp { Open, Create, Read, Write, Seek, Other };

// The DOS code for a host errno value: a missing directory or a name the host cannot hold is "path not
// found" (3), a missing file on open 2, refused access 5, a read fault 100, a full disk 101; anything else
// is a general failure.
std::uint16_t dosErrorFromHost(int hostErrno, HostOp op);

} // namespace vex
