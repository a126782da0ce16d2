#pragma once

// Runs a piece of a test in a child process whose address space is limited, so that the
// limit binds nothing else in the test program; or in a child whose peak memory is measured.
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

// The bytes of memory the process holds now.
inline long residentBytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

struct PeakMemory {
    int status = -1;  // `run`'s result; -1 when the child died
    long growth = -1; // the most memory the child held beyond what it held at its start
};

// Runs `run` in a child and measures the most memory it took.
inline PeakMemory inAChildMeasuringMemory(const std::function<int()>& run) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return {};
    if (child == 0) {
        close(pipeEnds[0]);
        // The child begins with the memory it shares with the test program as its peak.
        const long start = residentBytes();
        const int status = run();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const long growth = usage.ru_maxrss * 1024 - start;
        const bool sent = write(pipeEnds[1], &growth, sizeof growth) == sizeof growth;
        _exit(sent ? status : 122);
    }
    close(pipeEnds[1]);
    PeakMemory peak;
    if (read(pipeEnds[0], &peak.growth, sizeof peak.growth) != sizeof peak.growth)
        peak.growth = -1;
    close(pipeEnds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return {};
    if (!WIFEXITED(status)) {
        ADD_FAILURE() << "the child died with signal " << WTERMSIG(status);
        return {};
    }
    peak.status = WEXITSTATUS(status);
    return peak;
}

} // namespace pavilo::test
