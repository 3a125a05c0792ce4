#pragma once
// Time spent per solver activity ("module"). A module is timed only while profiling is on
// and its level is at most cdst.profile_level; when off, start/stop cost one flag test.
#include <cstdint>
#include <unordered_map>

namespace cdst {

enum class profile_module : int {
  none, analyze, backward, block, bump, checking, cdcl, collect, compact, condition,
  connecting, copy, cover, decide, decompose, elim, extend, instantiate, lucky, lookahead,
  minimize, shrink, parse, probe, deduplicate, propagate, reduce, restart, restore, search,
  solve, stable, preprocess, simplify, subsume, ternary, transred, unstable, vivify, walk,
};
constexpr int c_profile_module_count = 40;

// Bits of the search core's mode word; each inprocessing technique is timed by one module.
enum InternalMode : uint32_t {
  BLOCK = 0x1, CONDITION = 0x2, COVER = 0x4, DECOMPOSE = 0x8, DEDUPLICATE = 0x10, ELIM = 0x20,
  PROBE = 0x80, SEARCH = 0x100, SIMPLIFY = 0x200, SUBSUME = 0x400, TERNARY = 0x800,
  TRANSRED = 0x1000, VIVIFY = 0x2000, WALK = 0x4000,
};

struct profile_data {
  bool active = false;
  double value = 0;    // accumulated seconds
  double started = 0;  // seconds since program start when the running timer last started
  const char* name = "";
  int32_t level = 0;
};

// What the mode-word helpers need to know of the search core.
struct search_flags {
  bool preprocessing = false;
  bool lookahead = false;
  bool stable = false;
};

class profile_system {
 public:
  profile_system();

  bool enabled = false;
  std::unordered_map<profile_module, profile_data> modules;

  void init_profiling();  // enabled := cdst.profile_status
  bool start_profiling_module(profile_module m) {
    return enabled && start_checked(m);
  }
  bool stop_profiling_module(profile_module m) {
    return enabled && stop_checked(m);
  }
  void update_profiles();
  double solve_time();
  double get_value(profile_module m) const { return modules.at(m).value; }
  double get_started(profile_module m) const { return modules.at(m).started; }
  int32_t get_level(profile_module m) const { return modules.at(m).level; }
  void print_profile();

  // Mode-word bookkeeping of the search core around inprocessing and local search.
  bool start_simplifier(profile_module m, uint32_t mode, uint32_t& mode_word, const search_flags& f);
  bool stop_simplifier(profile_module m, uint32_t mode, uint32_t& mode_word, const search_flags& f);
  bool start_inner_walk(uint32_t& mode_word, const search_flags& f);
  bool stop_inner_walk(uint32_t& mode_word, const search_flags& f);
  bool start_outer_walk(uint32_t& mode_word, const search_flags& f);
  bool stop_outer_walk(uint32_t& mode_word, const search_flags& f);

  static const char* module_name(profile_module m);

 private:
  bool start_checked(profile_module m);
  bool stop_checked(profile_module m);
  static int profile_level();
};

}  // namespace cdst
