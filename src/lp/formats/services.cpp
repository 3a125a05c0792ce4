// Parameters, log file name and file writing taken from the service root of the live manager;
// without one the parameters keep their defaults and files are written directly.
#include <cstdio>

#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "framework/log.hpp"
#include "lp/formats/lp_parser_base.hpp"
#include "runtime/i_file_system.hpp"
#include "runtime/i_log_manager.hpp"

namespace zr::ulmo::services {

namespace {

// Parameter ids: core show_file_load_info, and the LP-parser entries of the ulmo table.
constexpr zr::store::param c_show_file_load_info = 18;
constexpr zr::store::param c_linear_parser_verbose_mode = 304;
constexpr zr::store::param c_mpsc_out_mps_file_saving = 305;
constexpr zr::store::param c_mps_int_vars_as_binary = 306;
constexpr zr::store::param c_saving_statistics = 308;

bool param_bool(zr::store::param id, bool fallback) {
  global_root* root = global_root::s_instance;
  if (root == nullptr) return fallback;
  zr::store::i_param_manager* pm = root->param_manager();
  if (pm == nullptr || !pm->is_value_exist(id, zr::store::value_type::bool_t)) return fallback;
  return pm->get_bool(id);
}

}  // namespace

bool linear_parser_verbose_mode() { return param_bool(c_linear_parser_verbose_mode, false); }
bool show_file_load_info() { return param_bool(c_show_file_load_info, false); }
bool mps_int_vars_as_binary() { return param_bool(c_mps_int_vars_as_binary, true); }
bool saving_statistics() { return param_bool(c_saving_statistics, false); }
bool mpsc_out_mps_file_saving() { return param_bool(c_mpsc_out_mps_file_saving, false); }

std::string log_file_name() {
  global_root* root = global_root::s_instance;
  if (root == nullptr || root->log_manager() == nullptr) return {};
  return root->log_manager()->get_log_file_name();
}

bool write_str_to_file(const std::string& file_name, const std::string& text) {
  global_root* root = global_root::s_instance;
  if (root != nullptr && root->file_system() != nullptr) return root->file_system()->write_str_to_file(file_name, text);
  if (text.empty()) return false;
  std::FILE* f = std::fopen(file_name.c_str(), "wb");
  if (f == nullptr) return false;
  size_t n = std::fwrite(text.data(), 1, text.size(), f);
  bool ok = std::fclose(f) == 0 && n == text.size();
  return ok;
}

}  // namespace zr::ulmo::services
