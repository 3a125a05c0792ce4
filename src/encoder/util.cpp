/*
 * Appends text to a file through the global root's file system and reports any failure as false,
 * without throwing one of its own.
 */
#include "encoder/util.hpp"

#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "runtime/i_file.hpp"
#include "runtime/i_file_system.hpp"

namespace zr::enc::util {

bool append_text_to_file(const std::string& path, const std::string& text) {
  // An empty path, an empty text or an absent file system fails without a log line.
  if (path.empty() || text.empty()) return false;
  global_root* root = global_root::s_instance;
  if (root == nullptr || root->file_system() == nullptr) return false;
  std::shared_ptr<fs::i_file> file = root->file_system()->open_append_file(path);
  if (!file) {
    ZR_LOGF(warning, encd, "append_text_to_file", "Failed to open file <%s> for writing", path.c_str());
    return false;
  }
  // A short write counts as a failure, but the part already written is not taken back.
  if (file->write_buf(text.data(), text.size()) < text.size()) {
    ZR_LOGF(error, encd, "append_text_to_file", "Cannot write data in file: <%s>", path.c_str());
    return false;
  }
  return true;
}

}  // namespace zr::enc::util
