/*
 * Adds up the running time of the solver's modules and logs it as a table sorted by time. A start
 * stamps the clock and a stop adds the seconds since that stamp; an active flag rejects a second
 * start or an unmatched stop. A static table supplies names and levels, and the configured level
 * decides which modules are timed and listed. Search and simplification hand over to each other,
 * one pair of clocks stopping before the other starts.
 */
#include "sat/ksat/profile.hpp"

#include <algorithm>
#include <vector>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "sat/ksat/ksat_param.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

namespace {
struct module_row {
  const char* name;
  int level;
};
// Row i describes the enumerator with value i, so the order must follow kis_profile_module:
// pm_probe is 16, and row 16 is "probe".
constexpr module_row s_modules[c_profile_modules] = {
    {"none", 7},      {"analyze", 3},  {"backbone", 2},  {"bump", 3},     {"collect", 3},    {"decide", 4},
    {"deduce", 3},    {"definition", 3}, {"defrag", 3},  {"dominate", 4}, {"eliminate", 2},  {"extend", 2},
    {"focused", 2},   {"forward", 4},  {"minimize", 3},  {"parse", 1},    {"probe", 2},      {"propagate", 4},
    {"radix", 4},     {"reduce", 2},   {"rephase", 3},   {"restart", 3},  {"search", 1},     {"shrink", 3},
    {"simplify", 1},  {"sort", 4},     {"stable", 2},    {"sweep", 2},    {"substitute", 2}, {"subsume", 2},
    {"total", 0},     {"vivify", 2},   {"walking", 2},   {"warmup", 2},
};
}  // namespace

profile_system::profile_system() {
  for (unsigned i = 0; i < c_profile_modules; i++) {
    modules[i].name = s_modules[i].name;
    modules[i].level = s_modules[i].level;
  }
}

bool profile_system::init() {
  zr::global_root* root = zr::global_root::s_instance;
  const int level = root && root->param_manager() ? root->param_manager()->get_int(ksat_param::profile_level) : 0;
  set_level(level);
  return true;
}

void profile_system::set_level(int level) {
  profile_level = level;
  // Level 0 switches off even "total", whose own level 0 would otherwise pass the level test.
  enabled = level > 0;
}

bool profile_system::start_profiling_data(kis_profile_module m) {
  profile_data& p = entry(m);
  if (p.active) {
    KSAT_LOG_AT(warning, "start_profiling_data", 81, "Such profiling <%s>(%d) is already started (active).", p.name,
            static_cast<int>(m));
    // Returning before the stamp is rewritten keeps the time already running since the first
    // start.
    return false;
  }
  p.active = true;
  p.start = zr::get_system_time_sec();
  return true;
}

bool profile_system::stop_profiling_data(kis_profile_module m) {
  profile_data& p = entry(m);
  if (!p.active) {
    KSAT_LOG_AT(warning, "stop_profiling_data", 100, "Such profiling <%s>(%d) has not been started (not active).", p.name,
            static_cast<int>(m));
    return false;
  }
  p.time += zr::get_system_time_sec() - p.start;
  p.active = false;
  return true;
}

bool profile_system::stop_module(kis_profile_module m) {
  if (!enabled) return false;
  if (entry(m).level <= profile_level) return stop_profiling_data(m);
  return false;
}

double profile_system::update_profile(profile_data& p, double now) {
  if (!p.active || p.level > profile_level) return 0;
  const double d = now - p.start;
  // Moving the start forward counts each second once: started at 10 and updated at 13 adds 3, and
  // a stop at 15 adds the remaining 2.
  p.start = now;
  p.time += d;
  return d;
}

void profile_system::update_profiles() {
  if (!enabled) return;
  // One clock reading serves all entries, so running modules are charged up to the same instant
  // and their shares stay comparable.
  const double now = zr::get_system_time_sec();
  for (profile_data& p : modules) update_profile(p, now);
  for (auto& [m, p] : others) update_profile(p, now);
}

void profile_system::print_profiles() {
  if (!enabled) return;
  update_profiles();
  std::vector<const profile_data*> listed;
  for (unsigned i = 0; i < c_profile_modules; i++) {
    const profile_data& p = modules[i];
    if (i == pm_total || p.level > profile_level) continue;
    if (p.time != 0 || i == pm_search || i == pm_simplify) listed.push_back(&p);
  }
  for (const auto& [m, p] : others)
    if (p.level <= profile_level && p.time != 0) listed.push_back(&p);
  // The stable sort leaves modules with equal times in table order.
  std::stable_sort(listed.begin(), listed.end(),
                   [](const profile_data* a, const profile_data* b) { return a->time < b->time; });
  const double total = modules[pm_total].time;
  for (const profile_data* p : listed)
    ZR_LOGF(info, ksat, "print_profiles", "%12.2f %6.2f %% %s", p->time, total > 0 ? 100.0 * p->time / total : 0.0,
            p->name);
  ZR_LOGF(info, ksat, "print_profiles", "%12.2f %6.2f %% %s", total, total > 0 ? 100.0 : 0.0, "total");
}

bool profile_system::stop_search_and_start_simplifier(kis_profile_module s, bool stable) {
  if (!enabled) return false;
  stop(stable ? pm_stable : pm_focused);
  stop(pm_search);
  start(pm_simplify);
  start(s);
  return true;
}

double profile_system::stop_simplifier_and_resume_search(kis_profile_module s, bool stable) {
  if (!enabled) return 0;
  stop(s);
  // Must come before the stop, since an inactive module yields 0. The result covers the seconds
  // since the last start or update, and the stop below adds only the moment that follows.
  const double d = update_profile(modules[pm_simplify], zr::get_system_time_sec());
  stop(pm_simplify);
  start(pm_search);
  start(stable ? pm_stable : pm_focused);
  return d;
}

}  // namespace kis
