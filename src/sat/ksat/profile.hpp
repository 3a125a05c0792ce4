#pragma once
// Profiling of one KSAT instance: named modules with levels, timed only when profiling is on
// and the module's level is within ksat.profile_level (read from the parameter manager).
#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>

namespace kis {

enum kis_profile_module : uint8_t {
  pm_none = 0,
  pm_analyze = 1,
  pm_backbone = 2,
  pm_bump = 3,
  pm_collect = 4,
  pm_decide = 5,
  pm_deduce = 6,
  pm_definition = 7,
  pm_defrag = 8,
  pm_dominate = 9,
  pm_eliminate = 10,
  pm_extend = 11,
  pm_focused = 12,
  pm_forward = 13,
  pm_minimize = 14,
  pm_parse = 15,
  pm_probe = 16,
  pm_propagate = 17,
  pm_radix = 18,
  pm_reduce = 19,
  pm_rephase = 20,
  pm_restart = 21,
  pm_search = 22,
  pm_shrink = 23,
  pm_simplify = 24,
  pm_sort = 25,
  pm_stable = 26,
  pm_sweep = 27,
  pm_substitute = 28,
  pm_subsume = 29,
  pm_total = 30,
  pm_vivify = 31,
  pm_walking = 32,
  pm_warmup = 33,
};
inline constexpr unsigned c_profile_modules = 34;

struct profile_data {
  const char* name = "";
  int level = 0;
  double start = 0;
  double time = 0;
  bool active = false;
};

class profile_system {
 public:
  profile_system();

  // Reads ksat.profile_level from the parameter manager (0 without one).
  bool init();
  void set_level(int level);

  bool start_profiling_data(kis_profile_module m);
  bool stop_profiling_data(kis_profile_module m);
  bool stop_module(kis_profile_module m);
  double update_profile(profile_data& p, double now);
  void update_profiles();
  // The modules worth listing, slowest last, written as info lines.
  void print_profiles();
  bool stop_search_and_start_simplifier(kis_profile_module s, bool stable);
  double stop_simplifier_and_resume_search(kis_profile_module s, bool stable);

  // The guarded forms used around the solver's phases: one flag test when profiling is off.
  bool admits(kis_profile_module m) const { return enabled && guard_entry(m).level <= profile_level; }
  void start(kis_profile_module m) {
    if (enabled && guard_entry(m).level <= profile_level) start_profiling_data(m);
  }
  void stop(kis_profile_module m) {
    if (enabled && guard_entry(m).level <= profile_level) stop_profiling_data(m);
  }
  const profile_data& get(kis_profile_module m) const { return guard_entry(m); }

  bool enabled = false;
  int profile_level = 0;

 private:
  // The guard knows only the table's modules.
  const profile_data& guard_entry(kis_profile_module m) const {
    if (m < c_profile_modules) return modules[m];
    const auto it = others.find(m);
    if (it == others.end()) throw std::out_of_range("_Map_base::at");
    return it->second;
  }
  // A module outside the table joins it unnamed, at level 0.
  profile_data& entry(kis_profile_module m) { return m < c_profile_modules ? modules[m] : others[m]; }

  std::array<profile_data, c_profile_modules> modules;
  std::map<unsigned, profile_data> others;
};

// Starts a module for the length of a scope.
class profile_scope {
 public:
  profile_scope(profile_system& p, kis_profile_module m) : system(p), module(m) { system.start(module); }
  ~profile_scope() { system.stop(module); }
  profile_scope(const profile_scope&) = delete;
  profile_scope& operator=(const profile_scope&) = delete;

 private:
  profile_system& system;
  kis_profile_module module;
};

}  // namespace kis
