// Parameters, log file name and file writing taken from the service root of the live manager;
// without one the parameters keep their defaults and files are written directly.
#include <cstdio>

#include "core/log.hpp"
#include "formats/lp_parser_base.hpp"
#include "formats/parser_params.hpp"
#include "runtime/core_param_ids.hpp"
#include "runtime/host_services.hpp"
#include "runtime/i_file_system.hpp"
#include "runtime/i_log_manager.hpp"

namespace zr::ulmo::services {

bool linear_parser_verbose_mode() { return host::param_bool(pid::linear_parser_verbose_mode, false); }
bool show_file_load_info() { return host::param_bool(core_ids::show_file_load_info, false); }
bool mps_int_vars_as_binary() { return host::param_bool(pid::mps_int_vars_as_binary, true); }
bool saving_statistics() { return host::param_bool(pid::saving_statistics, false); }
bool mpsc_out_mps_file_saving() { return host::param_bool(pid::mpsc_out_mps_file_saving, false); }

// An empty string stands for having no log manager, so callers need no null check of their own.
std::string log_file_name() {
  logs::i_log_manager* logs = host::log_manager();
  return logs != nullptr ? logs->get_log_file_name() : std::string();
}

// An empty text is refused only on the direct path, before the file is opened, so a file already
// there is not truncated.
bool write_str_to_file(const std::string& file_name, const std::string& text) {
  if (i_host_services* host = host::current()) return host->file_system()->write_str_to_file(file_name, text);
  if (text.empty()) return false;
  std::FILE* f = std::fopen(file_name.c_str(), "wb");
  if (f == nullptr) return false;
  size_t n = std::fwrite(text.data(), 1, text.size(), f);
  // The close comes first in the condition so that it also runs after a short write. Its result
  // counts because buffered bytes may fail to reach the disk only then.
  bool ok = std::fclose(f) == 0 && n == text.size();
  return ok;
}

// True means the file was opened and is not empty, not that it was read whole: `got` may be below
// text.size(), and the text is not shrunk to it. On false `got` is 0 and the text is unchanged.
bool read_whole_file(const std::string& file_name, std::string& text, size_t& got) {
  got = 0;
  if (i_host_services* host = host::current()) {
    const std::shared_ptr<fs::i_file> file = host->file_system()->open_read_file(file_name);
    if (!file || file->get_file_size() == 0) return false;
    text.resize(static_cast<size_t>(file->get_file_size()));
    got = static_cast<size_t>(file->read_buf(text.data(), text.size()));
    return true;
  }
  std::FILE* f = std::fopen(file_name.c_str(), "rb");
  // Stays -1 when the open or the seek fails, and ftell gives -1 on its own failure, so the one
  // test size <= 0 covers these cases and the empty file.
  long size = -1;
  if (f != nullptr && std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (f == nullptr || size <= 0) {
    if (f != nullptr) std::fclose(f);
    return false;
  }
  std::rewind(f);
  text.resize(static_cast<size_t>(size));
  got = std::fread(text.data(), 1, text.size(), f);
  std::fclose(f);
  return true;
}

}  // namespace zr::ulmo::services
