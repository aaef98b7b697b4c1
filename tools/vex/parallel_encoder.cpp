#include "tools/vex/parallel_encoder.h"

#include "tools/standin/safe_files.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace vextool {

namespace {

std::uint64_t windowBytes(const ParallelEncoder::Job& j) {
    return j.size > kInMemoryLimit ? 0 : j.size;
}

ParallelEncoder::Result encodeJob(const ParallelEncoder::Job& job, int forced) {
    using Kind = ParallelEncoder::Result::Kind;
    ParallelEncoder::Result r;
    if (job.size > kInMemoryLimit)
        return r; // streamed by the writer
    standin::UniqueFd src(::open(job.source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat st {};
    if (!src || ::fstat(src.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        r.kind = Kind::Failed;
        r.why = "cannot be read";
        return r;
    }
    std::string why;
    auto encoded = encodeInMemory(src.get(), forced, why);
    if (encoded) {
        r.kind = Kind::Encoded;
        r.encoded = std::move(*encoded);
    } else if (!why.empty()) {
        r.kind = Kind::Failed;
        r.why = std::move(why);
    } // else it grew past the limit: streamed by the writer
    return r;
}

} // namespace

ParallelEncoder::ParallelEncoder(std::vector<Job> jobs, int forced, unsigned threads)
    : jobs_(std::move(jobs)), forced_(forced) {
    if (threads == 0)
        threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, jobs_.size()));
    windowCount_ = std::size_t{4} * std::max(threads, 1u);
    // Jobs start and are taken in order, at most windowCount_ of them in between: job i's result has
    // the slot i % windowCount_ to itself while it is in flight.
    results_.resize(windowCount_);
    // New threads inherit the signal mask: hold the stop signals while they are made.
    sigset_t held;
    sigset_t before;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &held, &before);
    for (unsigned t = 0; t < threads; ++t) {
        try {
            workers_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break; // no more threads to be had: the ones made do the work (none: take() does it)
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

ParallelEncoder::~ParallelEncoder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    room_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

bool ParallelEncoder::mayStart() const {
    if (next_ >= jobs_.size())
        return false;
    if (inFlight_ == 0)
        return true;
    return inFlight_ < windowCount_ && inFlightBytes_ + windowBytes(jobs_[next_]) <= kByteWindow;
}

void ParallelEncoder::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        room_.wait(lock, [this] { return stopping_ || next_ >= jobs_.size() || mayStart(); });
        if (stopping_ || next_ >= jobs_.size())
            return;
        const std::size_t i = next_++;
        ++inFlight_;
        inFlightBytes_ += windowBytes(jobs_[i]);
        lock.unlock();
        Result r = encodeJob(jobs_[i], forced_);
        lock.lock();
        results_[i % windowCount_] = std::move(r);
        ready_.notify_one(); // only the writer waits for results
    }
}

ParallelEncoder::Result ParallelEncoder::take(std::size_t i) {
    if (workers_.empty())
        return encodeJob(jobs_[i], forced_);
    std::unique_lock lock(mutex_);
    std::optional<Result>& slot = results_[i % windowCount_];
    ready_.wait(lock, [&] { return slot.has_value(); });
    Result r = std::move(*slot);
    slot.reset();
    --inFlight_;
    inFlightBytes_ -= windowBytes(jobs_[i]);
    lock.unlock();
    room_.notify_one(); // one job left the window: one more may start
    return r;
}

} // namespace vextool
