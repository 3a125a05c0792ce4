/*
 * Declares the data model of the statistics and the interface to reach it. Three enums key
 * integer, real and text values; a unit keeps one map for each kind, and the profiler owns the
 * list of units. Values are optional: get returns 0, 0.0 or empty text for a key that was never
 * set.
 */
#pragma once
// Run statistics in named units, saved as one JSON statistics file.
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

namespace zr::stat {

// Values run from 0 without gaps so that they can index the name arrays, and count must stay last
// because it is the loop bound when saving.
enum class ist : int32_t {
  file_size, rows, cols, nz_cells, int_vars, bin_vars, nz_objs, nz_quad_objs, nz_lhs, nz_rhs, var_bounds,
  var_block_infos, solution_nz_input_x, pmip_threads, pmip_nodes, pmip_best_node, solution_result, solution_nz_x,
  prim_ph1_iters, prim_ph2_iters, dual_ph1_iters, dual_ph2_iters, total_iters, cpu_cores, count
};
enum class dst : int32_t {
  obj_offet, obj_scale, min_value, max_value, occupancy, solution_time, obj_value, solve_gap, dual_bound,
  mem_max_size, max_cpu_freq, count
};
enum class sst : int32_t { algorithm_name, cnf_path, cnf_file, lp_path, lp_file, model_name, obj_sense, count };

extern const char* const c_ist_name[];
extern const char* const c_dst_name[];
extern const char* const c_sst_name[];

struct statistical_unit {
  std::string name = "stat";
  // Turned off for the placeholder that get_stat returns for an unknown name.
  bool valid = true;
  std::unordered_map<ist, int64_t> int_stats;
  std::unordered_map<dst, double> double_stats;
  std::unordered_map<sst, std::string> string_stats;

  int64_t get(ist key) const;
  double get(dst key) const;
  const std::string& get(sst key) const;
};

class i_profiler {
 public:
  virtual bool init() = 0;
  virtual void clear() = 0;
  virtual const statistical_unit& get_stat(const std::string& name) const = 0;
  virtual statistical_unit& stat(const std::string& name) = 0;
  virtual bool save_to_file(const std::string& folder, const std::string& prefix, const std::string& unit_name) = 0;
  virtual ~i_profiler() = default;
};

class profiler final : public i_profiler {
 public:
  bool init() override { return true; }
  // Destroys the units, so references obtained earlier from stat must not be used afterwards.
  void clear() override { units.clear(); }
  const statistical_unit& get_stat(const std::string& name) const override;
  statistical_unit& stat(const std::string& name) override;
  bool save_to_file(const std::string& folder, const std::string& prefix, const std::string& unit_name) override;

 private:
  std::list<statistical_unit> units;  // creation order; references stay valid as units are added
};

}  // namespace zr::stat
