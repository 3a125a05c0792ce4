#pragma once
// An open file handed out by the file system; closes when its last reference goes.
#include <cstdint>
#include <string>

namespace zr::fs {

enum class file_mode : int32_t { read = 0, write = 1, append = 2 };

class i_file {
 public:
  virtual bool open(const std::string& path, file_mode mode) = 0;
  virtual bool flush() = 0;
  virtual bool close() = 0;
  virtual void clear() = 0;
  virtual bool set_position(uint64_t offset) = 0;
  virtual bool set_position_to_end() = 0;
  virtual uint64_t get_position() const = 0;
  virtual bool is_open() const = 0;
  virtual const std::string& get_file_name() const = 0;
  virtual uint64_t get_file_size() const = 0;
  virtual file_mode get_mode() const = 0;
  virtual uint64_t write_buf(const void* data, uint64_t length) = 0;
  virtual uint64_t read_buf(void* buffer, uint64_t length) const = 0;
  virtual void set_silent_logging(bool on) = 0;
  virtual ~i_file() = default;
};

}  // namespace zr::fs
