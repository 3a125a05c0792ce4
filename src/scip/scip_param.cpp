/*
 * Describes the SCIP family's parameters in one static table and merges them into the framework's
 * parameter manager in a single call. Defaults and bounds are given as text, with the value type
 * beside them.
 */
#include "scip/scip_param.hpp"

#include <map>

#include "framework/i_param_manager.hpp"

namespace scipa {

void scip_param::init_map(zr::store::i_param_manager& manager) {
  using zr::store::value_type;
  constexpr auto B = value_type::bool_t;
  constexpr auto S = value_type::string_t;
  struct row { zr::store::param id; const char* name; const char* def; const char* lo; const char* hi; value_type t; const char* desc; };
  // A new parameter needs its id in the pid namespace and a row here. Two rows with one id would
  // leave only the later one, as the map is keyed by id.
  static const row table[] = {
      {pid::algorithm_enable, "algorithm_enable", "false", "false", "true", B, "Enable/disable SCIP solver"},
      {pid::use_zr_reader, "use_zr_reader", "true", "false", "true", B, "Usage ZR reader for MPS and LP files reading"},
      {pid::lib_scip_path, "lib_scip_path", "libscip.dll", "", "", S, "Full path of SCIP dynamic library (libscip.dll, libscip.so)"},
      {pid::saving_statistics, "saving_statistics", "false", "false", "true", B, "Enable/disable statistics saving into JSON file"},
      {pid::solut_only_non_zeros, "solut_only_non_zeros", "false", "false", "true", B, "Write only non-zero answer values to solution file"},
      {pid::write_solution_prefix, "write_solution_prefix", "solut", "", "", S, "Prefix for solution file name (default = <solut>)"},
      {pid::write_solution_dir, "write_solution_dir", "", "", "", S, "Folder for output solution file"},
      {pid::statistics_prefix, "statistics_prefix", "stat", "", "", S, "Prefix for statistics file name (default = <stat>"},
      {pid::statistics_dir, "statistics_dir", "", "", "", S, "Folder for statistics file"},
  };
  std::map<zr::store::param, zr::store::param_desc> map;
  // The prefix is added here, so the row "lib_scip_path" becomes "scip.lib_scip_path", which must
  // stay equal to lib_scip_path_key.
  for (const row& r : table)
    map[r.id] = zr::store::param_desc(std::string("scip.") + r.name, r.def, r.lo, r.hi, r.t, r.desc, false);
  manager.merge_map(map);
}

}  // namespace scipa
