#pragma once
// File helpers shared by the C++ test suites: the test data folder, a per-process temporary
// folder and whole-file reads that unpack gzip files on the way.
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace test_files {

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

// A temporary folder of this process, one per tag.
inline std::filesystem::path temp_dir(const std::string& tag) {
  auto dir = std::filesystem::temp_directory_path() / ("plivex_" + tag + "_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::string write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

}  // namespace test_files
