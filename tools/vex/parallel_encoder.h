#pragma once
// Encoding of the small files of `vex a` ahead of the writer, on a few worker threads. Each file's
// candidates are encoded and checked in a worker (exactly as encodeFileInto does it, so the archive is
// the same byte for byte); the writer takes the results in the archive's order. Only a bounded window
// of files is in flight (by count and by input bytes), so memory stays small on any tree.
#include "tools/vex/member_codec.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vextool {

class ParallelEncoder {
public:
    // A file to encode ahead; size is what the plan saw (files over kInMemoryLimit are left to the
    // writer, which streams them).
    struct Job {
        std::string source; // native path (a string: a path object also keeps its components)
        std::uint64_t size = 0;
    };
    // What a worker made of a job.
    struct Result {
        enum class Kind { Encoded, Failed, Stream } kind = Kind::Stream;
        EncodedInMemory encoded; // Encoded
        std::string why;         // Failed: why the file cannot be read or the method does not verify
    };

    // threads 0: as many as the machine has, at most kMaxThreads. The workers hold SIGINT, SIGTERM
    // and SIGHUP, so those always reach the main thread (whose handler removes the temporary archive).
    ParallelEncoder(std::vector<Job> jobs, int forced, unsigned threads = 0);
    ~ParallelEncoder();
    ParallelEncoder(const ParallelEncoder&) = delete;
    ParallelEncoder& operator=(const ParallelEncoder&) = delete;

    // The result of job i, waiting for it. Jobs are taken in order, each once.
    Result take(std::size_t i);

    static constexpr unsigned kMaxThreads = 8;
    // At most this many input bytes in files encoded but not yet taken (one file is always allowed).
    static constexpr std::uint64_t kByteWindow = std::uint64_t{8} << 20;

private:
    void work();
    bool mayStart() const; // under mutex_

    std::vector<Job> jobs_;
    int forced_;
    std::vector<std::optional<Result>> results_; // a ring of windowCount_ slots
    std::mutex mutex_;
    std::condition_variable ready_; // a result is in
    std::condition_variable room_;  // the window has room, or stopping
    std::size_t next_ = 0;          // the next job a worker starts
    std::size_t inFlight_ = 0;      // jobs started and not taken
    std::uint64_t inFlightBytes_ = 0;
    std::size_t windowCount_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace vextool
