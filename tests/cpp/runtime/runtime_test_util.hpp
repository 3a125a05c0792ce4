#pragma once
// Shared fixtures: a live service root with the core parameters, a capture of the
// standard output (console log lines) and a scratch folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/core_param.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "runtime/i_log_manager.hpp"

namespace rt_test {

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  std::string line;
  while (std::getline(s, line)) out.push_back(line);
  return out;
}

// Redirects file descriptor 1 into a temporary file while alive.
class stdout_capture {
 public:
  stdout_capture() {
    std::fflush(stdout);
    path = std::filesystem::temp_directory_path() /
           ("rt_capture_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++) + ".txt");
    saved = ::dup(STDOUT_FILENO);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
  }
  ~stdout_capture() {
    restore();
    // Failure reports printed while capturing would be lost: show them.
    if (::testing::Test::HasFailure()) std::fprintf(stderr, "%s", read_file(path.string()).c_str());
    std::filesystem::remove(path);
  }
  void restore() {
    if (saved < 0) return;
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    saved = -1;
  }
  std::string text() {
    std::fflush(stdout);
    return read_file(path.string());
  }
  std::vector<std::string> lines() { return lines_of(text()); }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path path;
  int saved = -1;
};

// A scratch folder removed at the end.
class scratch_dir {
 public:
  scratch_dir() {
    path = std::filesystem::temp_directory_path() /
           ("rt_scratch_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~scratch_dir() {
    std::error_code ec;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
  std::string str() const { return path.string(); }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path path;
};

// A live root without application, initialised, with the core parameter table.
class root_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root.reset(zr::global_root::create_instance(nullptr));
    ASSERT_TRUE(root->init());
    zr::core_param::init_map(*root->param_manager());
  }
  void TearDown() override { root.reset(); }

  zr::logs::i_log_manager& log() { return *root->log_manager(); }
  zr::store::i_param_manager& params() { return *root->param_manager(); }

  std::unique_ptr<zr::global_root> root;
};

// The log file's lines, with each record's "function(line)" column, of what `work` logs.
template <class Work>
std::vector<std::string> file_log_lines(zr::store::i_param_manager& params, zr::logs::i_log_manager& log,
                                        Work&& work) {
  params.set_bool(zr::core_ids::log_func_name, true);
  scratch_dir dir;
  const std::string base = dir / "records";
  if (!log.set_log_file(base)) return {};
  work();
  log.flush_log_file();
  return lines_of(read_file(base + ".log"));
}

// The (text, "function(line)") pairs that no log line carries together; empty when all are there.
inline std::vector<std::string> missing_records(const std::vector<std::string>& lines,
                                                const std::vector<std::pair<std::string, std::string>>& records) {
  std::vector<std::string> missing;
  for (const auto& [text, where] : records) {
    bool found = false;
    for (const std::string& l : lines)
      found = found || (l.find(text) != std::string::npos && l.find(where) != std::string::npos);
    if (!found) missing.push_back(text + " at " + where);
  }
  return missing;
}

inline bool contains(const std::vector<std::string>& lines, const std::string& part) {
  for (const auto& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

inline size_t count_containing(const std::vector<std::string>& lines, const std::string& part) {
  size_t n = 0;
  for (const auto& l : lines)
    if (l.find(part) != std::string::npos) ++n;
  return n;
}

}  // namespace rt_test
