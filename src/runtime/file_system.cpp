#include "runtime/file_system.hpp"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "core/log.hpp"
#include "core/string_utils.hpp"
#include "runtime/stdio_file.hpp"

namespace zr::fs {

namespace stdfs = std::filesystem;

std::shared_ptr<i_file> file_system::open_read_file(const std::string& name) {
  if (name.empty()) {
    ZR_LOG(error, core, "File name is empty !");
    return {};
  }
  auto file = std::make_shared<stdio_file>();
  if (!file->open(name, file_mode::read)) return {};
  return file;
}

std::shared_ptr<i_file> file_system::open_for_writing(const std::string& name, file_mode mode,
                                                      const char* function) {
  if (name.empty()) {
    log_line(logs::level_type::error, logs::module_type::core, 0, function, __LINE__,
             [&]() -> const char* { return ssb("File name is empty !").c_str(); });
    return {};
  }
  std::string dir;
  if (stru::get_directory_from_path(name, dir) && !create_path(dir)) return {};
  auto file = std::make_shared<stdio_file>();
  if (!file->open(name, mode)) return {};
  return file;
}

std::shared_ptr<i_file> file_system::open_write_file(const std::string& name) {
  return open_for_writing(name, file_mode::write, "open_write_file");
}

std::shared_ptr<i_file> file_system::open_append_file(const std::string& name) {
  return open_for_writing(name, file_mode::append, "open_append_file");
}

std::shared_ptr<i_file> file_system::open_log_file(const std::string& name) {
  auto file = std::make_shared<stdio_file>();
  file->set_silent_logging(true);
  if (!file->open(root_directory + name, file_mode::append)) return {};
  return file;
}

bool file_system::set_root_dir(const std::string& dir) { return verify_dir_path(root_directory, dir); }

bool file_system::copy_file(const std::string& from, const std::string& to) {
  std::string dir;
  if (stru::get_directory_from_path(to, dir) && !create_directory(dir)) return false;
  auto source = open_read_file(from);
  if (!source) {
    ZR_LOG(error, core, "File <%s> does not exist !", from);
    return false;
  }
  auto target = open_write_file(to);
  if (!target) {
    ZR_LOG(error, core, "Cannot create file <%s> !", to);
    return false;
  }
  uint64_t size = source->get_file_size();
  std::unique_ptr<unsigned char[]> buffer(size > 0 ? new unsigned char[size] : nullptr);
  uint64_t got = size > 0 ? source->read_buf(buffer.get(), size) : 0;
  if (got == 0) {
    ZR_LOG(error, core, "Cannot read file <%s> !", from);
    return false;
  }
  return target->write_buf(buffer.get(), got) == size;
}

bool file_system::load_from_file(const std::string& name, data_block_t<unsigned char>& block) {
  auto file = open_read_file(name);
  if (!file || !file->is_open()) {
    ZR_LOG(error, core, "Cannot open file: <%s> (load from file).", name);
    return false;
  }
  uint64_t size = file->get_file_size();
  if (size == 0) {
    ZR_LOG(error, core, "Input data size = 0!   File: <%s>", name);
    return false;
  }
  if (block.size != size) {
    void* fresh = block.data != nullptr ? std::realloc(block.data, size) : std::malloc(size);
    if (fresh == nullptr) {
      std::free(block.data);
      block.data = nullptr;
      block.size = 0;
      ZR_LOG(error, core, "Creation of byte block error. (block size = %zd).  For file: <%s>",
             static_cast<size_t>(size), name);
      return false;
    }
    block.data = static_cast<unsigned char*>(fresh);
  }
  block.size = size;
  return file->read_buf(block.data, size) == size;
}

bool file_system::load_str_from_file(const std::string& name, std::string& text) {
  auto file = open_read_file(name);
  if (!file || !file->is_open()) {
    ZR_LOG(error, core, "Cannot open file: <%s> (load_str_from_file).", name);
    return false;
  }
  uint64_t size = file->get_file_size();
  if (size == 0) {
    ZR_LOG(error, core, "Input data size = 0!   File: <%s>", name);
    return false;
  }
  text.assign(size, '\0');
  return file->read_buf(text.data(), size) == size;
}

bool file_system::write_to_file(const std::string& name, const data_block_t<unsigned char>& block) {
  if (block.empty()) {
    ZR_LOG(error, core, "Data is empty. File: <%s>", name);
    return false;
  }
  auto file = open_write_file(name);
  if (!file || !file->is_open()) {
    ZR_LOG(error, core, "Cannot open for writing to file  <%s>", name);
    return false;
  }
  return file->write_buf(block.data, block.size) == block.size;
}

bool file_system::write_str_to_file(const std::string& name, const std::string& text) {
  if (text.empty()) {
    ZR_LOG(error, core, "Data (string) is empty. File: <%s>", name);
    return false;
  }
  auto file = open_write_file(name);
  if (!file || !file->is_open()) {
    ZR_LOG(error, core, "Cannot open for writing to file  <%s>", name);
    return false;
  }
  if (file->write_buf(text.data(), text.size()) != text.size()) {
    ZR_LOG(error, core, "Cannot write data (string) to file <%s> (size = %zd)", name, text.size());
    return false;
  }
  return true;
}

bool file_system::create_directory(const std::string& dir) {
  std::error_code ec;
  stdfs::create_directory(dir, ec);
  return !ec;
}

bool file_system::create_path(const std::string& dir) {
  if (access_to_file_or_dir(dir, access_mode::write)) return true;
  stdfs::create_directories(dir);  // a failure raises filesystem_error to the caller
  return access_to_file_or_dir(dir, access_mode::write);
}

bool file_system::rename_item(const std::string& from, const std::string& to) {
  std::error_code ec;
  stdfs::rename(from, to, ec);
  return !ec;
}

bool file_system::remove_item(const std::string& path) {
  stdfs::remove(path);  // raises on failure; a missing path is no error
  return true;
}

bool file_system::remove_all(const std::string& path) {
  std::error_code ec;
  stdfs::remove_all(path, ec);
  return !ec;
}

bool file_system::access_to_file_or_dir(const std::string& path, access_mode mode) {
  return ::access(path.c_str(), static_cast<int>(mode)) == 0;
}

bool file_system::get_items(std::vector<std::string>& out, const std::string& path, bool files, bool dirs) {
  out.clear();
  if (!access_to_file_or_dir(path, access_mode::exist)) return false;
  stdfs::path dir(path);
  if (stdfs::is_regular_file(dir)) dir = dir.parent_path();
  if (dir.empty()) dir = ".";
  for (const auto& entry : stdfs::directory_iterator(dir)) {
    std::error_code ec;
    bool is_dir = entry.is_directory(ec);  // follows links; a broken link is no directory
    if (ec) is_dir = false;
    if (is_dir ? dirs : files) out.push_back(entry.path().filename().string());
  }
  return true;
}

uint64_t file_system::get_folder_size(const std::string& path) {
  if (!access_to_file_or_dir(path, access_mode::exist)) return 0;
  uint64_t total = 0;
  for (const auto& entry : stdfs::recursive_directory_iterator(path)) {
    if (entry.is_symlink()) continue;
    if (entry.is_regular_file()) total += entry.file_size();
  }
  return total;
}

bool file_system::verify_dir_path(std::string& out, const std::string& in) {
  if (&out != &in) {
    out.clear();
    if (in.empty()) return false;
    out = in;
  } else if (out.empty()) {
    return false;
  }
  std::replace(out.begin(), out.end(), '\\', '/');
  out.erase(std::unique(out.begin(), out.end(), slash_pred), out.end());
  if (out.back() != '/') out.push_back('/');
  return true;
}

const std::string& file_system::get_current_dir() {
  current_directory = stdfs::current_path().string();
  if (current_directory.empty() || (current_directory.back() != '/' && current_directory.back() != '\\'))
    current_directory.push_back('/');
  return current_directory;
}

uint64_t file_system::get_disk_free_space(const std::string& path, uint64_t& total) {
  size_t cut = path.find_first_of("/\\");
  std::string probe = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  if (probe.empty() || !access_to_file_or_dir(probe, access_mode::exist)) return 0;
  stdfs::space_info info = stdfs::space(probe);
  total = info.capacity;
  return info.free;
}

}  // namespace zr::fs
