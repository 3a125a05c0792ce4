#pragma once
// Console capture: the log manager writes console lines to stdout.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

struct log_capture {
  log_capture() { testing::internal::CaptureStdout(); }
  ~log_capture() {
    if (!taken) testing::internal::GetCapturedStdout();
  }
  std::string take() {
    taken = true;
    return testing::internal::GetCapturedStdout();
  }
  bool taken = false;
};

inline bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
inline int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

// Runs body in a forked child whose address space leaves room for only `stacks` big thread
// stacks (and a little heap), so a pool of more workers cannot create them all. Returns the
// child's wait status.
template <class F>
inline int in_child_with_few_thread_stacks(int stacks, const F& body) {
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const size_t stack = size_t{1} << 30;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stack);
    pthread_setattr_default_np(&attr);
    long pages = 0;
    if (FILE* f = fopen("/proc/self/statm", "r")) {
      if (fscanf(f, "%ld", &pages) != 1) pages = 0;
      fclose(f);
    }
    const rlim_t room = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + stacks * stack + stack / 2;
    const rlimit limit{room, room};
    setrlimit(RLIMIT_AS, &limit);
    alarm(60);  // a hang ends as a signal, not a stuck test run (10 s was too short under the sanitizers on two busy cores)
    _exit(body());
  }
  int status = -1;
  if (pid > 0) waitpid(pid, &status, 0);
  return status;
}
