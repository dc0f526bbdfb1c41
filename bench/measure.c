/* Runs a program and prints its wall time and peak resident memory:
 * "MS KIB" on standard output. A process inherits the peak of the process
 * it was started from, so the benchmarks start programs through this small
 * one rather than from themselves, which hold the test files.
 *
 * With --peak the memory is counted exactly, and the time is not worth
 * reading: the program is stopped at each of its system calls and its
 * resident pages are counted (/proc/PID/smaps_rollup walks its page
 * tables). Between two system calls a program can only gain pages, so the
 * largest count is its peak. The kernel's own peak (ru_maxrss) is read off
 * per-CPU counters that fold only every 32 pages or so, and is short by up
 * to a few hundred KiB: a tenth of a small program's peak, and by another
 * amount for each program. For single-threaded programs.
 *
 * usage: bench_measure [--peak] PROGRAM [ARG ...]; exit status 0 only when
 * the program exited 0. */
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

/* Resident KiB of pid now, or -1. */
static long ResidentKiB(pid_t pid) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/smaps_rollup", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    long kib = -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "Rss: %ld kB", &kib) == 1)
            break;
    fclose(f);
    return kib;
}

/* Follows the traced child from its exec to its end; its exact peak in
 * *peak. False when the tracing fails. */
static int FollowPeak(pid_t pid, int* status, long* peak) {
    if (waitpid(pid, status, 0) != pid || !WIFSTOPPED(*status)) /* stopped at its exec */
        return 0;
    ptrace(PTRACE_SETOPTIONS, pid, 0, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int signal = 0;
    for (;;) {
        if (ptrace(PTRACE_SYSCALL, pid, 0, signal) != 0)
            return 0;
        if (waitpid(pid, status, 0) != pid)
            return 0;
        if (WIFEXITED(*status) || WIFSIGNALED(*status))
            return 1;
        signal = 0;
        if (WSTOPSIG(*status) == (SIGTRAP | 0x80)) {
            const long kib = ResidentKiB(pid);
            if (kib > *peak)
                *peak = kib;
        } else {
            signal = WSTOPSIG(*status); /* the program's own signal, passed on */
        }
    }
}

int main(int argc, char** argv) {
    const int exact = argc > 1 && strcmp(argv[1], "--peak") == 0;
    if (argc < 2 + exact)
        return 2;
    char** program = argv + 1 + exact;
    struct timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    const pid_t pid = fork();
    if (pid < 0)
        return 2;
    if (pid == 0) {
        if (exact && ptrace(PTRACE_TRACEME, 0, 0, 0) != 0)
            _exit(127);
        execv(program[0], program);
        _exit(127);
    }
    int status = 0;
    long peak = 0;
    if (exact) {
        if (!FollowPeak(pid, &status, &peak)) {
            kill(pid, SIGKILL);
            return 2;
        }
    } else {
        struct rusage usage;
        if (wait4(pid, &status, 0, &usage) != pid)
            return 2;
        peak = usage.ru_maxrss;
    }
    clock_gettime(CLOCK_MONOTONIC, &t1);
    const double ms =
        (double)(t1.tv_sec - t0.tv_sec) * 1e3 + (double)(t1.tv_nsec - t0.tv_nsec) / 1e6;
    printf("%.3f %ld\n", ms, peak);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
