#pragma once
// SCIP as an algorithm family of the manager: the outside SCIP library, opened at run time from
// scip.lib_scip_path, solves the model read by the framework's parsers, by SCIP itself or given
// as a storage from Python.
#include <memory>
#include <string>

#include "framework/algorithm_base.hpp"
#include "framework/algorithm_general.hpp"
#include "framework/library_loader.hpp"
#include "scip/scip_wrapper.hpp"

namespace scipa {

// Checks a library path before it is opened: absolute, resolving to a regular file that neither
// group nor others may write, in a folder others may not write. On success `resolved` is the real
// path; otherwise `reason` says what is wrong.
bool check_library_path(const std::string& path, std::string& resolved, std::string& reason);

class scip_algorithm_impl final : public zr::algorithm_general {
 public:
  scip_algorithm_impl() : zr::algorithm_general("SCIP") {}
  ~scip_algorithm_impl() override;
  static const char* get_name() { return "SCIP"; }
  bool init_memory() override;
  bool init() override;
  int app_main() override;
  void destroy() override;
  const char* get_full_name() override { return "SCIP - Solving Constraint Integer Programs"; }
  const char* get_lib_version() override { return "10.0.1(156)"; }
  const char* get_copyright() override { return "SCIP: Copyright (c) Zuse Institute Berlin (ZIB)"; }

  bool load_scip_library();
  bool load_file_data_to_storage();
  bool save_scip_statistics();

  // Declared first: the wrapper below holds entry points of the library this loader keeps open, so
  // it must go first.
  zr::library_loader loader;
  std::shared_ptr<scip_wrapper> wrapper;

 private:
  int finish(zr::result_status s);
};

class scip_algorithm final : public zr::algorithm_base {
 public:
  scip_algorithm();
  static bool is_enable();
  static const char* get_name() { return scip_algorithm_impl::get_name(); }
  bool is_enabled() override { return is_enable(); }
};

}  // namespace scipa
