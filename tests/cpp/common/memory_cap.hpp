#pragma once
// Runs a piece of a test in a child process whose address space is capped a given amount above
// what the process already uses, so that an input which would take gigabytes shows up as a
// failure instead of as a slow or killed test run.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace memory_cap {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

// The child's exit code: body's result, 3 when body threw, 90/91 when the cap could not be set;
// -1 when the child was killed by a signal.
inline int run_capped(unsigned long extra_bytes, const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    long size = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f || std::fscanf(f, "%ld", &size) != 1) _exit(90);
    std::fclose(f);
    const rlim_t bytes = rlim_t(size) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(extra_bytes);
    rlimit lim{bytes, bytes};
    if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(91);
    try {
      _exit(body());
    } catch (...) {
      _exit(3);
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace memory_cap
