#include "runtime/stdio_file.hpp"

#include "core/log.hpp"

namespace zr::fs {

namespace {
const char* mode_text(file_mode mode) {
  switch (mode) {
    case file_mode::read: return "rb";
    case file_mode::write: return "wb";
    case file_mode::append: return "ab";
  }
  return "";
}
}  // namespace

// Silent-aware lines go to the console only, so a failing log file cannot feed itself.
#define ZR_FILE_LOG(usual, function, ...)                                                                     \
  ZR_LOGL(silent ? ::zr::logs::level_type::console_only : ::zr::logs::level_type::usual, core, function, __VA_ARGS__)

stdio_file::~stdio_file() {
  if (stream != nullptr) close_stream("close");
}

bool stdio_file::open(const std::string& path, file_mode mode) {
  close();
  const char* text = mode_text(mode);
  std::FILE* f = text[0] != 0 ? fopen64(path.c_str(), text) : nullptr;
  if (f == nullptr) {
    ZR_FILE_LOG(error, "open", "Cannot open file: <%s> ", path);
    return false;
  }
  stream = f;
  current_mode = mode;
  name = path;
  known_size = measure_size();
  return true;
}

uint64_t stdio_file::measure_size() const {
  off64_t here = ftello64(stream);
  if (here < 0 || fseeko64(stream, 0, SEEK_END) != 0) return 0;
  off64_t end = ftello64(stream);
  if (fseeko64(stream, here, SEEK_SET) != 0 || end < 0) return 0;
  return static_cast<uint64_t>(end);
}

bool stdio_file::flush() {
  if (stream == nullptr) {
    ZR_FILE_LOG(error, "flush", "File was not be opened for flushing! File: <%s>", name);
    return false;
  }
  int rc = std::fflush(stream);
  if (rc != 0) {
    ZR_FILE_LOG(error, "flush", "Cannot flush file <%s>. Error: <%d>", name, rc);
    return false;
  }
  return true;
}

bool stdio_file::close_stream(const char* function) {
  int rc = std::fclose(stream);
  stream = nullptr;  // unusable after a close attempt, whatever it returned
  if (rc != 0) {
    ZR_FILE_LOG(warning, function, "Cannot close file <%s>. Error: <%d>", name, rc);
    return false;
  }
  return true;
}

bool stdio_file::close() {
  if (stream == nullptr) return false;
  return close_stream("close");
}

void stdio_file::clear() {
  close();
  std::string path = name;
  if (!open(path, file_mode::write)) {
    ZR_FILE_LOG(warning, "clear", "Cannot clear the file: <%s>", path);
  }
}

bool stdio_file::set_position(uint64_t offset) {
  if (stream == nullptr) {
    ZR_LOG(error, core, "File was not be opened for set_pos! File: <%s>", name);
    return false;
  }
  return fseeko64(stream, static_cast<off64_t>(offset), SEEK_SET) == 0;
}

bool stdio_file::set_position_to_end() {
  if (stream == nullptr) {
    ZR_LOG(error, core, "File was not be opened for set_position_to_end()! File: <%s>", name);
    return false;
  }
  return fseeko64(stream, 0, SEEK_END) == 0;
}

uint64_t stdio_file::get_position() const {
  if (stream == nullptr) {
    ZR_LOG(error, core, "File was not be opened for get_pos! File: <%s>", name);
    return 0;
  }
  off64_t pos = ftello64(stream);
  return pos < 0 ? 0 : static_cast<uint64_t>(pos);
}

uint64_t stdio_file::get_file_size() const {
  if (stream == nullptr) {
    ZR_LOG(error, core, "File was not be opened for get_file_size()! File: <%s>", name);
    return 0;
  }
  if (current_mode != file_mode::read) known_size = measure_size();
  return known_size;
}

uint64_t stdio_file::write_buf(const void* data, uint64_t length) {
  if (stream == nullptr) {
    ZR_LOG(error, core, "File was not be opened !");
    return 0;
  }
  if (current_mode == file_mode::read) {
    ZR_FILE_LOG(error, "write_buf", "File <%s> was opened in read-only mode !", name);
    return 0;
  }
  if (length == 0) return 0;
  return std::fwrite(data, 1, length, stream);
}

uint64_t stdio_file::read_buf(void* buffer, uint64_t length) const {
  if (stream == nullptr) {
    ZR_LOG(error, core, "File was not be opened !");
    return 0;
  }
  if (current_mode != file_mode::read) {
    ZR_FILE_LOG(error, "read_buf", "File has write-only mode !");
    return 0;
  }
  if (length == 0) return 0;
  return std::fread(buffer, 1, length, stream);
}

}  // namespace zr::fs
