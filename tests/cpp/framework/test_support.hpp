#pragma once
// Console capture: the log manager writes console lines to stdout.
#include <gtest/gtest.h>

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
