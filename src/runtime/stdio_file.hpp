#pragma once
// Buffered C stream with 64-bit offsets that knows its path, mode and size.
#include <cstdio>

#include "runtime/i_file.hpp"

namespace zr::fs {

class stdio_file : public i_file {
 public:
  stdio_file() = default;
  ~stdio_file() override;
  stdio_file(const stdio_file&) = delete;
  stdio_file& operator=(const stdio_file&) = delete;

  bool open(const std::string& path, file_mode mode) override;
  bool flush() override;
  bool close() override;
  void clear() override;
  bool set_position(uint64_t offset) override;
  bool set_position_to_end() override;
  uint64_t get_position() const override;
  bool is_open() const override { return stream != nullptr; }
  const std::string& get_file_name() const override { return name; }
  uint64_t get_file_size() const override;
  file_mode get_mode() const override { return current_mode; }
  uint64_t write_buf(const void* data, uint64_t length) override;
  uint64_t read_buf(void* buffer, uint64_t length) const override;
  void set_silent_logging(bool on) override { silent = on; }

 private:
  bool close_stream(const char* function);
  uint64_t measure_size() const;

  std::FILE* stream = nullptr;
  file_mode current_mode = file_mode::read;
  bool silent = false;
  mutable uint64_t known_size = 0;
  std::string name;
};

}  // namespace zr::fs
