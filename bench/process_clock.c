// process_clock: runs one command and writes "seconds peak_kB" of that run alone to a file.
// The clock starts just before the command is spawned and stops when wait4 returns, so it
// holds the command's own start, run and exit and nothing of the caller; the peak is the
// child's largest resident set as wait4 reports it (what /usr/bin/time shows as the
// maximum resident set size). The command's output and status pass through unchanged
// (a signal ends it with status 128 + the signal).
//
// Usage: process_clock RESULT_FILE COMMAND [ARGUMENT]...
#define _GNU_SOURCE
#include <errno.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 3) {
        fputs("usage: process_clock RESULT_FILE COMMAND [ARGUMENT]...\n", stderr);
        return 2;
    }
    FILE* result = fopen(argv[1], "w");
    if (!result) {
        fprintf(stderr, "process_clock: cannot write %s: %s\n", argv[1], strerror(errno));
        return 2;
    }
    struct timespec start, end;
    pid_t child;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const int spawned = posix_spawnp(&child, argv[2], NULL, NULL, argv + 2, environ);
    if (spawned != 0) {
        fprintf(stderr, "process_clock: cannot run %s: %s\n", argv[2], strerror(spawned));
        return 127;
    }
    int status = 0;
    struct rusage usage;
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            fprintf(stderr, "process_clock: wait: %s\n", strerror(errno));
            return 2;
        }
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double seconds = (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) * 1e-9;
    fprintf(result, "%.6f %ld\n", seconds, usage.ru_maxrss);
    if (fclose(result) != 0) {
        fprintf(stderr, "process_clock: cannot write %s\n", argv[1]);
        return 2;
    }
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
