#pragma once

#include <cstdint>
#include <signal.h>
#include <sys/resource.h>

// While it lives, every file this process writes is limited to a number of bytes, and a
// write past it fails (EFBIG) instead of ending the process. Used by tests to make a write
// fail the way a full medium does; 0 sets no limit.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(std::int64_t bytes) : active_(bytes > 0) {
        if (!active_)
            return;
        ::getrlimit(RLIMIT_FSIZE, &previousLimit_);
        previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previousLimit_;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit() {
        if (!active_)
            return;
        ::setrlimit(RLIMIT_FSIZE, &previousLimit_);
        ::signal(SIGXFSZ, previousHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    bool active_;
    rlimit previousLimit_{};
    sighandler_t previousHandler_ = SIG_DFL;
};
