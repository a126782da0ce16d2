#pragma once

// Runs a piece of a test in a child process whose address space is limited, so that the
// limit binds nothing else in the test program.
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pavilo::test {

// Runs `run` in a child with its address space limited to what `limitFor` gives for the bytes
// it holds at the start; the child's exit status (`run`'s result), or -1 when it died.
inline int inAChildWithMemoryLimit(const std::function<rlim_t(rlim_t)>& limitFor,
                                   const std::function<int()>& run) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        if (pages <= 0)
            _exit(120);
        rlimit bound{};
        bound.rlim_cur = bound.rlim_max =
            limitFor(static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)));
        if (setrlimit(RLIMIT_AS, &bound) != 0)
            _exit(121);
        _exit(run());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    if (!WIFEXITED(status)) {
        ADD_FAILURE() << "the child died with signal " << WTERMSIG(status);
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace pavilo::test
