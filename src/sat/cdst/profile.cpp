/*
 * Keeps one stopwatch per solver activity and the search core's mode word in step with them. A
 * start records the system time and a stop adds the elapsed seconds, both only if profiling is
 * enabled and the module's level is within the configured one. The simplifier and walk helpers
 * nest these timers: they pause what is running, time the new activity and restore the former
 * state in reverse order. The mode word changes even when profiling is off.
 */
#include "sat/cdst/profile.hpp"

#include <algorithm>
#include <vector>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "sat/cdst/cdst_param.hpp"

namespace cdst {
namespace {

struct module_row {
  const char* name;
  int32_t level;
};
// Indexed by the enum value, so the rows must keep the order of profile_module; a module is timed
// when its level is at most cdst.profile_level.
const module_row s_rows[c_profile_module_count] = {
    {"none", 7},      {"analyze", 3},     {"backward", 3},  {"block", 2},       {"bump", 4},
    {"checking", 2},  {"cdcl", 1},        {"collect", 3},   {"compact", 3},     {"condition", 2},
    {"connecting", 3}, {"copy", 4},       {"cover", 2},     {"decide", 3},      {"decompose", 3},
    {"elim", 2},      {"extend", 3},      {"instantiate", 2}, {"lucky", 2},     {"lookahead", 2},
    {"minimize", 4},  {"shrink", 4},      {"parse", 0},     {"probe", 2},       {"deduplicate", 3},
    {"propagate", 4}, {"reduce", 3},      {"restart", 3},   {"restore", 2},     {"search", 1},
    {"solve", 0},     {"stable", 2},      {"preprocess", 2}, {"simplify", 1},   {"subsume", 2},
    {"ternary", 2},   {"transred", 3},    {"unstable", 2},  {"vivify", 2},      {"walk", 2},
};

// Null while there is no global root; the callers then fall back to level 0 and profiling off.
zr::store::i_param_manager* params() {
  zr::global_root* root = zr::global_root::s_instance;
  return root ? root->param_manager() : nullptr;
}

profile_module search_phase(const search_flags& f) {
  return f.stable ? profile_module::stable : profile_module::unstable;
}

}  // namespace

// Creates an entry for every module up front, which is why the lookups with at() elsewhere find
// their key.
profile_system::profile_system() {
  for (int i = 0; i < c_profile_module_count; ++i) {
    profile_data d;
    d.name = s_rows[i].name;
    d.level = s_rows[i].level;
    modules.emplace(static_cast<profile_module>(i), d);
  }
}

const char* profile_system::module_name(profile_module m) {
  const int i = static_cast<int>(m);
  return i >= 0 && i < c_profile_module_count ? s_rows[i].name : "";
}

// Read afresh on each call, so the level should not change between a module's start and its stop.
int profile_system::profile_level() {
  zr::store::i_param_manager* pm = params();
  return pm ? pm->get_int(opt::profile_level) : 0;
}

void profile_system::init_profiling() {
  zr::store::i_param_manager* pm = params();
  enabled = pm != nullptr && pm->get_bool(opt::profile_status);
}

bool profile_system::start_checked(profile_module m) {
  profile_data& d = modules.at(m);
  if (d.level > profile_level()) return false;
  // A second start is refused and leaves the running timer's start time alone, so a module cannot
  // be nested within itself.
  if (d.active) {
    ZR_LOGF(warning, cdst, "start_profiling_module", "Such profiling <%s>(%d) is already started (active).", d.name,
            static_cast<int>(m));
    return false;
  }
  d.active = true;
  d.started = zr::get_system_time_sec();
  return true;
}

bool profile_system::stop_checked(profile_module m) {
  profile_data& d = modules.at(m);
  if (d.level > profile_level()) return false;
  if (!d.active) {
    ZR_LOGF(warning, cdst, "stop_profiling_module", "Such profiling <%s>(%d) has not been started (not active).",
            d.name, static_cast<int>(m));
    return false;
  }
  d.value += zr::get_system_time_sec() - d.started;
  d.active = false;
  return true;
}

void profile_system::update_profiles() {
  if (!enabled) return;
  const double now = zr::get_system_time_sec();
  const int level = profile_level();
  for (auto& [m, d] : modules) {
    if (!d.active || d.level > level) continue;
    d.value += now - d.started;
    // Moving the start forward prevents double counting: started at 10 and updated at 14 adds 4,
    // and a stop at 17 adds only the remaining 3.
    d.started = now;
  }
}

double profile_system::solve_time() {
  if (!enabled) return 0;
  update_profiles();
  return modules.at(profile_module::solve).value;
}

void profile_system::print_profile() {
  update_profiles();
  const int level = profile_level();
  std::vector<const profile_data*> selected;
  for (const auto& [m, d] : modules) {
    // solve is the base of the percentages and gets no line of its own.
    if (d.level > level || m == profile_module::solve) continue;
    if (d.value == 0 && m != profile_module::parse && m != profile_module::search && m != profile_module::simplify)
      continue;
    selected.push_back(&d);
  }
  std::sort(selected.begin(), selected.end(),
            [](const profile_data* a, const profile_data* b) { return a->value < b->value; });
  // Modules overlap, so the shares may exceed 100% in sum. 3 of 12 seconds print as 25%, and a
  // zero total prints 0.
  const double total = modules.at(profile_module::solve).value;
  for (const profile_data* d : selected)
    ZR_LOGF(info, cdst, "print_profile", "%12.2f %7.2f%% %s", d->value, total > 0 ? 100.0 * d->value / total : 0.0,
            d->name);
}

bool profile_system::start_simplifier(profile_module m, uint32_t mode, uint32_t& mode_word, const search_flags& f) {
  // In preprocessing or lookahead the search timers are left alone. Otherwise the inner phase
  // stops before search. A mode word of SEARCH (0x100) becomes PROBE | SIMPLIFY (0x280).
  if (!f.preprocessing && !f.lookahead) {
    stop_profiling_module(search_phase(f));
    stop_profiling_module(profile_module::search);
    mode_word &= ~uint32_t(SEARCH);
  }
  start_profiling_module(profile_module::simplify);
  start_profiling_module(m);
  mode_word |= mode | SIMPLIFY;
  return true;
}

// Needs the same module, mode and flags as the matching start, or the wrong timers and bits are
// restored.
bool profile_system::stop_simplifier(profile_module m, uint32_t mode, uint32_t& mode_word, const search_flags& f) {
  stop_profiling_module(m);
  stop_profiling_module(profile_module::simplify);
  mode_word &= ~(mode | SIMPLIFY);
  if (!f.preprocessing && !f.lookahead) {
    start_profiling_module(profile_module::search);
    start_profiling_module(search_phase(f));
    mode_word |= SEARCH;
  }
  return true;
}

// Walking from within search pauses only the stable or unstable phase; the search timer keeps
// running.
bool profile_system::start_inner_walk(uint32_t& mode_word, const search_flags& f) {
  if (f.preprocessing) return false;
  stop_profiling_module(search_phase(f));
  start_profiling_module(profile_module::walk);
  mode_word |= WALK;
  return true;
}

bool profile_system::stop_inner_walk(uint32_t& mode_word, const search_flags& f) {
  if (f.preprocessing) return false;
  mode_word &= ~uint32_t(WALK);
  stop_profiling_module(profile_module::walk);
  start_profiling_module(search_phase(f));
  return true;
}

// Unlike the inner variant it leaves the phase timers untouched. False means preprocessing, with
// nothing changed.
bool profile_system::start_outer_walk(uint32_t& mode_word, const search_flags& f) {
  if (f.preprocessing) return false;
  start_profiling_module(profile_module::walk);
  mode_word |= WALK;
  return true;
}

bool profile_system::stop_outer_walk(uint32_t& mode_word, const search_flags& f) {
  if (f.preprocessing) return false;
  mode_word &= ~uint32_t(WALK);
  stop_profiling_module(profile_module::walk);
  return true;
}

}  // namespace cdst
