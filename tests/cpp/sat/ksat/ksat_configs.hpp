/*
 * Builds a list of named solver setups, each an ordered list of option overrides plus a
 * configuration mode. Entries come from two helper lambdas that append an entry's own pairs to a
 * shared starting list, and the harness's option_store writes pairs front to back, so the last
 * pair for an id wins. Because of that rule, an entry can reverse a shared setting just by naming
 * it again. A caller hands opts and mode to the harness separately, the mode through run_setup.
 */
#pragma once
// The configuration table the search tests and the differential hook run every formula under.
#include <string>
#include <vector>

#include "sat/ksat/ksat_harness.hpp"

namespace ksat_test {

struct config {
  // Not owned: the table points it at string literals, which outlive the returned vector. It also
  // selects options, since the "busy" prefix is tested below.
  const char* name;
  // Order matters and duplicate ids are allowed; the later pair takes effect.
  options opts;
  kis::configuration_mode mode = kis::configuration_mode::none;
};

// The first part keeps inprocessing off, its tiny intervals forcing reductions, collections,
// compaction, mode switches, rephasing and the walker on small formulas; the second runs the
// inprocessing rounds at once and often, all together and each technique alone.
inline std::vector<config> configurations() {
  const options base = {{kis::simplify_use, 0}, {kis::on_fly_strengthen_use, 0}};
  // The extras go after base so they can override it: on_the_fly_only yields on_fly_strengthen_use
  // 0, then 1, and ends up with 1.
  auto with = [&](options extra) {
    options o = base;
    o.insert(o.end(), extra.begin(), extra.end());
    return o;
  };
  const options busy = {{kis::reduce_init_interval, 2}, {kis::reduce_interval, 2}, {kis::rephase_init_interval, 10},
                        {kis::rephase_interval, 10},   {kis::mode_init, 10},        {kis::reluctant_interval, 2}};
  std::vector<config> list = {
      {"default", with({})},
      {"mode_default", with({}), kis::configuration_mode::def},
      {"mode_plain", with({}), kis::configuration_mode::plain},
      {"mode_basic", with({}), kis::configuration_mode::basic},
      {"mode_sat", with({}), kis::configuration_mode::sat},
      {"mode_unsat", with({}), kis::configuration_mode::unsat},
      {"stable_only", with({{kis::stable_mode, 2}})},
      {"focused_only", with({{kis::stable_mode, 0}})},
      {"no_chrono", with({{kis::chrono_use, 0}})},
      {"always_chrono", with({{kis::chrono_levels, 0}})},
      {"shrink0", with({{kis::shrink, 0}})},
      {"shrink1", with({{kis::shrink, 1}, {kis::minimize_depth, 1}})},
      {"shrink2", with({{kis::shrink, 2}})},
      {"no_minimize", with({{kis::minimize_use, 0}})},
      {"busy_collect_compact", with({{kis::compact_lim, 0}, {kis::reduce_fraction, 100}})},
      {"busy_walk", with({{kis::stable_mode, 2}, {kis::walk_effort, 1000}, {kis::warm_up_use, 0}})},
      {"busy_walk_warm", with({{kis::walk_effort, 1000}})},
      {"no_restart_no_reduce", with({{kis::restart_use, 0}, {kis::reduce_use, 0}})},
      {"sequential_import", with({{kis::tumble_use, 0}, {kis::phase_use, 0}, {kis::target_mode, 2}})},
      {"forced_phase", with({{kis::force_phase_use, 1}, {kis::bump_reasons_use, 0}, {kis::restart_margin, 0}})},
  };
  // The name prefix alone decides who gets the busy intervals, so renaming an entry can change
  // what it runs. They land last and would beat an entry's own value for the same id; no current
  // entry overlaps. busy_walk ends with 2 + 3 + 6 = 11 pairs.
  for (config& c : list)
    if (std::string(c.name).rfind("busy", 0) == 0) c.opts.insert(c.opts.end(), busy.begin(), busy.end());
  // Inprocessing: rounds due at once and after every reduction, each technique also alone.
  const options inprocess = {{kis::simplify_use, 1},          {kis::on_fly_strengthen_use, 1},
                             {kis::eliminate_init_interval, 0}, {kis::eliminate_interval, 10},
                             {kis::probe_init_interval, 0},     {kis::probe_interval, 2},
                             {kis::reduce_init_interval, 2},    {kis::reduce_interval, 2}};
  // Starts from inprocess instead of base, which is why that list sets simplify_use and
  // on_fly_strengthen_use itself.
  auto in = [&](options extra) {
    options o = inprocess;
    o.insert(o.end(), extra.begin(), extra.end());
    return o;
  };
  const options no_probe = {{kis::probing_use, 0}};
  // Entries isolate a technique by switching others off, so a newly added technique that is on by
  // default would run in all of them until disabled here. on_the_fly_only is built by with, so
  // simplify_use stays 0 and the short inprocessing intervals are absent.
  const std::vector<config> techniques = {
      {"inprocess", in({})},
      {"inprocess_stable_compact", in({{kis::stable_mode, 2}, {kis::compact_lim, 0}})},
      {"on_the_fly_only", with({{kis::on_fly_strengthen_use, 1}})},
      {"eliminate", in(no_probe)},
      {"eliminate_no_gates", in({{kis::probing_use, 0}, {kis::extract_use, 0}, {kis::forward_bve_use, 0}})},
      {"eliminate_definitions",
       in({{kis::probing_use, 0}, {kis::equivalence_gates_use, 0}, {kis::and_gates_use, 0},
           {kis::if_then_else_gates_use, 0}, {kis::definition_cores, 3}})},
      {"eliminate_ite_incremental",
       in({{kis::probing_use, 0}, {kis::definitions_use, 0}, {kis::incremental_solv_use, 1}, {kis::eliminate_bound, 0}})},
      {"substitute", in({{kis::eliminate_use, 0}, {kis::sweep_use, 0}, {kis::vivify_use, 0}, {kis::backbone, 0}})},
      {"backbone_vivify", in({{kis::eliminate_use, 0}, {kis::sweep_use, 0}, {kis::substitute_use, 0}})},
      {"vivify", in({{kis::eliminate_use, 0}, {kis::sweep_use, 0}, {kis::substitute_use, 0}, {kis::backbone, 0}})},
      {"sweep",
       in({{kis::eliminate_use, 0}, {kis::vivify_use, 0}, {kis::substitute_use, 0}, {kis::backbone, 0},
           {kis::sweep_effort, 10000}, {kis::sweep_depth, 2}, {kis::sweep_flip_rounds, 0}})},
      {"sweep_substitute", in({{kis::eliminate_use, 0}, {kis::vivify_use, 0}, {kis::sweep_effort, 10000}})},
  };
  // Appended after the prefix loop, so these entries never receive the busy options, whatever
  // their names.
  list.insert(list.end(), techniques.begin(), techniques.end());
  return list;
}

}  // namespace ksat_test
