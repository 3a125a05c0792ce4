#pragma once
#include "runtime/i_file_system.hpp"

namespace zr::fs {

class file_system : public i_file_system {
 public:
  file_system() = default;
  ~file_system() override = default;
  file_system(const file_system&) = delete;
  file_system& operator=(const file_system&) = delete;

  bool init() override { return true; }
  bool set_root_dir(const std::string& dir) override;
  const std::string& get_root_dir() const override { return root_directory; }
  std::shared_ptr<i_file> open_read_file(const std::string& name) override;
  std::shared_ptr<i_file> open_write_file(const std::string& name) override;
  std::shared_ptr<i_file> open_append_file(const std::string& name) override;
  std::shared_ptr<i_file> open_log_file(const std::string& name) override;
  bool copy_file(const std::string& from, const std::string& to) override;
  bool load_from_file(const std::string& name, data_block_t<unsigned char>& block) override;
  bool load_str_from_file(const std::string& name, std::string& text) override;
  bool write_to_file(const std::string& name, const data_block_t<unsigned char>& block) override;
  bool write_str_to_file(const std::string& name, const std::string& text) override;
  bool create_directory(const std::string& dir) override;
  bool create_path(const std::string& dir) override;
  bool rename_item(const std::string& from, const std::string& to) override;
  bool remove_item(const std::string& path) override;
  bool remove_all(const std::string& path) override;
  bool access_to_file_or_dir(const std::string& path, access_mode mode) override;
  bool get_items(std::vector<std::string>& out, const std::string& path, bool files, bool dirs) override;
  uint64_t get_folder_size(const std::string& path) override;
  bool verify_dir_path(std::string& out, const std::string& in) override;
  const std::string& get_current_dir() override;
  uint64_t get_disk_free_space(const std::string& path, uint64_t& total) override;

  static bool slash_pred(char a, char b) { return a == '/' && b == '/'; }
  static bool is_valid_name(const std::string& name) { return name != "." && name != ".."; }

 private:
  std::shared_ptr<i_file> open_for_writing(const std::string& name, file_mode mode, const char* function);

  std::string root_directory;
  std::string current_directory;
};

}  // namespace zr::fs
