#pragma once
// File helpers shared by the C++ test suites: the test data folder, a per-process temporary
// folder and whole-file reads that unpack gzip files on the way.
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace test_files {

namespace detail {
// Folders made by temp_dir, removed when the process ends so that runs leave nothing behind.
struct temp_dirs {
  std::vector<std::filesystem::path> made;
  ~temp_dirs() {
    std::error_code ec;
    for (const auto& d : made) std::filesystem::remove_all(d, ec);
  }
};
inline temp_dirs& made_dirs() {
  static temp_dirs dirs;
  return dirs;
}
}  // namespace detail

inline std::string data_dir() { return std::string(PLIVEX_TEST_DATA_DIR); }

// Reads a whole file into `text`; a gzip file is decompressed, any other file read as it is.
inline bool read_text(const std::string& path, std::string& text) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  text.clear();
  char buf[1 << 16];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  const bool ok = n == 0;
  gzclose(f);
  return ok;
}

// A temporary folder of this process, one per tag, removed when the process ends.
inline std::filesystem::path temp_dir(const std::string& tag) {
  auto dir = std::filesystem::temp_directory_path() / ("plivex_" + tag + "_" + std::to_string(::getpid()));
  if (std::filesystem::create_directories(dir)) detail::made_dirs().made.push_back(dir);
  return dir;
}

inline std::string write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

}  // namespace test_files
