#pragma once
// Host failures expressed as the classic DOS run-time error numbers.
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

namespace dos {

enum class Err : int {
    None = 0,
    DiskFull = 61,
    BadFileName = 64,
    DeviceUnavailable = 68,
    PermissionDenied = 70,
    DiskNotReady = 71,
    PathFileAccess = 75,
    PathNotFound = 76,
};

// Maps a host errno value to the run-time error number a DOS program would have seen.
Err errFromErrno(int hostErrno);
// Generic and system categories go through errFromErrno; any other category is a path/file access error.
Err errFromCode(const std::error_code& ec);
// The classic English text of a run-time error ("Path not found"), for console programs.
std::string errText(Err e);

// A value or a DOS error.
template <typename T> class Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Err e) : v_(e) {}
    bool ok() const { return std::holds_alternative<T>(v_); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<T>(v_); }
    T& value() { return std::get<T>(v_); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    Err error() const { return ok() ? Err::None : std::get<Err>(v_); }

private:
    std::variant<T, Err> v_;
};

class DosError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace dos
