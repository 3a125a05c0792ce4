/*
 * Collects run statistics in named units and writes a selection of them as JSON. Writers obtain a
 * unit from stat, which creates it on demand, while get_stat never creates one and answers an
 * unknown name with a shared unit marked invalid. save_to_file takes the output name from the
 * lp_file string of the "input_model" unit, so that unit and string must be filled in before
 * saving.
 */
#include "framework/profiler.hpp"

#include "core/log.hpp"
#include "core/string_utils.hpp"
#include "framework/global_root.hpp"
#include "framework/json_box.hpp"
#include "framework/param_store.hpp"
#include "runtime/i_file.hpp"
#include "runtime/i_file_system.hpp"

namespace zr::stat {

// Must keep the order of the enum ist, because save_to_file uses the enum value as index; a name
// inserted on one side alone would shift the JSON keys after it. The same holds for the two arrays
// below.
const char* const c_ist_name[] = {"file_size", "rows", "cols", "nz_cells", "int_vars", "bin_vars", "nz_objs",
                                  "nz_quad_objs", "nz_lhs", "nz_rhs", "var_bounds", "var_block_infos",
                                  "solution_nz_input_x", "pmip_threads", "pmip_nodes", "pmip_best_node",
                                  "solution_result", "solution_nz_x", "prim_ph1_iters", "prim_ph2_iters",
                                  "dual_ph1_iters", "dual_ph2_iters", "total_iters", "cpu_cores", nullptr};
const char* const c_dst_name[] = {"obj_offet", "obj_scale", "min_value", "max_value", "occupancy", "solution_time",
                                  "obj_value", "solve_gap", "dual_bound", "mem_max_size", "max_cpu_freq", nullptr};
const char* const c_sst_name[] = {"algorithm_name", "cnf_path", "cnf_file", "lp_path", "lp_file", "model_name",
                                  "obj_sense", nullptr};

int64_t statistical_unit::get(ist key) const {
  auto it = int_stats.find(key);
  return it != int_stats.end() ? it->second : 0;
}
double statistical_unit::get(dst key) const {
  auto it = double_stats.find(key);
  return it != double_stats.end() ? it->second : 0.0;
}
// Returns a reference, so a miss needs an object that outlives the call: the shared empty text.
const std::string& statistical_unit::get(sst key) const {
  auto it = string_stats.find(key);
  return it != string_stats.end() ? it->second : store::empty_text();
}

const statistical_unit& profiler::get_stat(const std::string& name) const {
  for (const auto& unit : units)
    if (unit.name == name) return unit;
  // Built once on the first miss and shared by later ones; it is const, so no caller can fill it
  // by mistake.
  static const statistical_unit* invalid = [] {
    auto* u = new statistical_unit();
    u->valid = false;
    return u;
  }();
  return *invalid;
}

statistical_unit& profiler::stat(const std::string& name) {
  for (auto& unit : units)
    if (unit.name == name) return unit;
  units.emplace_back();
  units.back().name = name;
  return units.back();
}

bool profiler::save_to_file(const std::string& folder, const std::string& prefix, const std::string& unit_name) {
  if (folder.empty()) {
    ZR_LOG_AT(warning, core, 58, "File path for statistics saving is empty.");
    return false;
  }
  json_box file_box;
  for (const auto& unit : units) {
    // A unit_name that matches nothing is no error: the file then holds just the fixed units that
    // exist.
    if (unit.name != "input_model" && unit.name != "application" && unit.name != unit_name) continue;
    json_box child;
    // Walking the enum instead of the unordered map gives a fixed order of calls, and a key that
    // was never set is left out rather than written as 0.
    for (int k = 0; k < static_cast<int>(sst::count); ++k) {
      auto it = unit.string_stats.find(static_cast<sst>(k));
      if (it != unit.string_stats.end()) child.set_string(c_sst_name[k], it->second);
    }
    for (int k = 0; k < static_cast<int>(ist::count); ++k) {
      auto it = unit.int_stats.find(static_cast<ist>(k));
      if (it != unit.int_stats.end()) child.set_int64(c_ist_name[k], it->second);
    }
    for (int k = 0; k < static_cast<int>(dst::count); ++k) {
      auto it = unit.double_stats.find(static_cast<dst>(k));
      if (it != unit.double_stats.end()) child.set_double(c_dst_name[k], it->second);
    }
    file_box.add_child(unit.name, child);
  }
  std::string text;
  file_box.get_dump(text);

  const statistical_unit& model = get_stat("input_model");
  if (!model.valid) {
    ZR_LOG_AT(error, core, 113, "Unable to get tag <%s> for statistics file.", "input_model");
    return false;
  }
  const std::string& lp_file = model.get(sst::lp_file);
  std::string base;
  stru::get_file_name_without_ext(lp_file, base);
  if (base.empty()) {
    ZR_LOG_AT(warning, core, 123, "Failed to get file name from path: <%s>", lp_file);
    return false;
  }
  std::string path = folder;
  // back() needs a non-empty string, which the check at the top guarantees. Folder "out", prefix
  // "a" and base "model" give "out/a_model.json".
  if (path.back() != '/') path += "/";
  if (!prefix.empty()) path += prefix + "_";
  path += base + ".json";

  global_root* root = global_root::s_instance;
  std::shared_ptr<fs::i_file> file;
  if (root != nullptr && root->file_system() != nullptr) file = root->file_system()->open_write_file(path);
  if (!file || !file->is_open()) {
    ZR_LOG_AT(warning, core, 146, "Failed to open statistics file <%s> for writing", path);
    return false;
  }
  // A short write counts as failure.
  if (file->write_buf(text.data(), text.size()) < text.size()) {
    ZR_LOG_AT(error, core, 157, "Cannot write data in statistics file: <%s>", path);
    return false;
  }
  ZR_LOG_AT(notice, core, 153, "statistics file : saved in JSON format <%s>", path);
  return true;
}

}  // namespace zr::stat
