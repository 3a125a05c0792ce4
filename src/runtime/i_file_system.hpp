#pragma once
// The one place through which the framework opens files and works on directories.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "runtime/i_file.hpp"

namespace zr {

// A byte block from the C allocator, loaded and written whole; the owner frees data.
template <class T>
struct data_block_t {
  T* data = nullptr;
  uint64_t size = 0;

  bool empty() const { return data == nullptr || size == 0; }
  void release() {
    std::free(data);
    data = nullptr;
    size = 0;
  }
};

}  // namespace zr

namespace zr::fs {

// Values are those of POSIX access().
enum class access_mode : int32_t { exist = 0, write = 2, read = 4 };

class i_file_system {
 public:
  virtual bool init() = 0;
  virtual bool set_root_dir(const std::string& dir) = 0;
  virtual const std::string& get_root_dir() const = 0;
  virtual std::shared_ptr<i_file> open_read_file(const std::string& name) = 0;
  virtual std::shared_ptr<i_file> open_write_file(const std::string& name) = 0;
  virtual std::shared_ptr<i_file> open_append_file(const std::string& name) = 0;
  virtual std::shared_ptr<i_file> open_log_file(const std::string& name) = 0;
  virtual bool copy_file(const std::string& from, const std::string& to) = 0;
  virtual bool load_from_file(const std::string& name, data_block_t<unsigned char>& block) = 0;
  virtual bool load_str_from_file(const std::string& name, std::string& text) = 0;
  virtual bool write_to_file(const std::string& name, const data_block_t<unsigned char>& block) = 0;
  virtual bool write_str_to_file(const std::string& name, const std::string& text) = 0;
  virtual bool create_directory(const std::string& dir) = 0;
  virtual bool create_path(const std::string& dir) = 0;
  virtual bool rename_item(const std::string& from, const std::string& to) = 0;
  virtual bool remove_item(const std::string& path) = 0;
  virtual bool remove_all(const std::string& path) = 0;
  virtual bool access_to_file_or_dir(const std::string& path, access_mode mode) = 0;
  virtual bool get_items(std::vector<std::string>& out, const std::string& path, bool files, bool dirs) = 0;
  virtual uint64_t get_folder_size(const std::string& path) = 0;
  virtual bool verify_dir_path(std::string& out, const std::string& in) = 0;
  virtual const std::string& get_current_dir() = 0;
  virtual uint64_t get_disk_free_space(const std::string& path, uint64_t& total) = 0;
  virtual ~i_file_system() = default;
};

}  // namespace zr::fs
