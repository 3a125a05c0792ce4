#pragma once
// Per-instance statistics: one 64-bit count per statistic id in a flat array (the search
// counts on hot paths), and the table that names, types and prints them.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace kis {

class ksat_solver;

enum class stat_type : uint8_t { counter = 0, statistic = 1, metric = 2 };

// Statistic ids; 66 has no statistic.
enum class stat_id : uint32_t {
  common = 0,
  allocated_collected = 1,
  ands_eliminated = 2,
  ands_extracted = 3,
  arena_enlarged = 4,
  arena_garbage = 5,
  arena_resized = 6,
  arena_shrunken = 7,
  backbone_computations = 8,
  backbone_implied = 9,
  backbone_probes = 10,
  backbone_propagations = 11,
  backbone_rounds = 12,
  backbone_ticks = 13,
  backbone_units = 14,
  best_saved = 15,
  chronological = 16,
  clauses_added = 17,
  clauses_deleted = 18,
  clauses_improved = 19,
  clauses_irredundant = 20,
  clauses_kept2 = 21,
  clauses_kept3 = 22,
  clauses_learned = 23,
  clauses_original = 24,
  clauses_promoted1 = 25,
  clauses_promoted2 = 26,
  clauses_reduced = 27,
  clauses_redundant = 28,
  compacted = 29,
  conflicts = 30,
  decisions = 31,
  definitions_checked = 32,
  definits_eliminated = 33,
  definits_extracted = 34,
  definition_units = 35,
  defragmentations = 36,
  dense_garbage_colls = 37,
  dense_propagations = 38,
  dense_ticks = 39,
  duplicated = 40,
  eliminated = 41,
  eliminations = 42,
  eliminate_attempted = 43,
  eliminate_resolutions = 44,
  eliminate_units = 45,
  equivals_eliminated = 46,
  equivals_extracted = 47,
  extensions = 48,
  flipped = 49,
  flushed = 50,
  focused_decisions = 51,
  focused_modes = 52,
  focused_propagations = 53,
  focused_restarts = 54,
  focused_ticks = 55,
  forward_checks = 56,
  forward_steps = 57,
  forward_strengthened = 58,
  forward_subsumed = 59,
  forward_subsumptions = 60,
  garbage_collections = 61,
  gates_checked = 62,
  gates_eliminated = 63,
  gates_extracted = 64,
  if_else_eliminated = 65,
  initial_decisions = 67,
  kmini_conflicts = 68,
  kmini_decisions = 69,
  kmini_flip = 70,
  kmini_flipped = 71,
  kmini_propagations = 72,
  kmini_sat = 73,
  kmini_solved = 74,
  kmini_ticks = 75,
  kmini_unknown = 76,
  kmini_unsat = 77,
  learned_units = 78,
  literals_bumped = 79,
  literals_deduced = 80,
  literals_learned = 81,
  literals_minimized = 82,
  literals_min_shrunken = 83,
  literals_shrunken = 84,
  moved = 85,
  on_fly_strengthened = 86,
  on_fly_subsumed = 87,
  probing_propagations = 88,
  probings = 89,
  probing_ticks = 90,
  propagations = 91,
  reductions = 92,
  rephased = 93,
  rephased_best = 94,
  rephased_inverted = 95,
  rephased_original = 96,
  rephased_walking = 97,
  rescaled = 98,
  restarts = 99,
  saved_decisions = 100,
  searches = 101,
  search_propagations = 102,
  search_ticks = 103,
  sparse_garbage_colls = 104,
  stable_decisions = 105,
  stable_modes = 106,
  stable_propagations = 107,
  stable_restarts = 108,
  stable_ticks = 109,
  strengthened = 110,
  substituted = 111,
  substitute_ticks = 112,
  subsumption_checks = 113,
  substitute_units = 114,
  substitutions = 115,
  subsumed = 116,
  sweep = 117,
  sweep_completed = 118,
  sweep_equivalences = 119,
  sweep_sat = 120,
  sweep_solved = 121,
  sweep_units = 122,
  sweep_unsat = 123,
  sweep_variables = 124,
  switched_modes = 125,
  target_decisions = 126,
  target_saved = 127,
  ticks = 128,
  units = 129,
  variables_activated = 130,
  variables_added = 131,
  variables_removed = 132,
  vectors_defrags_needed = 133,
  vectors_enlarged = 134,
  vivifications = 135,
  vivified = 136,
  vivify_checks = 137,
  vivify_implied = 138,
  vivify_probes = 139,
  vivify_propagations = 140,
  vivify_reused = 141,
  vivify_strengthened = 142,
  vivify_subsumed = 143,
  vivify_ticks = 144,
  vivify_units = 145,
  walk_decisions = 146,
  walk_improved = 147,
  walk_previous = 148,
  walks = 149,
  walk_steps = 150,
  warmups = 151,
  weakened = 152,
};
using st = stat_id;

inline constexpr size_t c_stat_slots = 153;
inline constexpr size_t c_unused_id = 66;

enum class derive_kind : uint8_t {
  ram_percent,
  per_second,
  zero,
  ref_percent,
  ref_ratio,
  ref_interval,
  variable_percent,
  variable_ratio,
};

// One statistic's description (the count lives in the store's array).
struct stat_desc {
  uint32_t id;
  const char* name;
  stat_type type;
  uint32_t verbosity;  // the lowest verbosity whose listing shows the counter
  const char* unit;    // shown after the derived figure
  derive_kind derive;
  uint32_t base_id;       // the counter the derived figure relates to
  const char* base_text;  // what the derived figure is ("per second", "interval", ...)
};

const char* stat_type_name(stat_type type);

class statistic_store {
 public:
  explicit statistic_store(ksat_solver* owner) : solver(owner) {}

  // All counts to 0 and every type hidden.
  void init_statistics();
  bool set_show_type_flag(stat_type type, bool show);
  bool is_shown(stat_type type) const;

  void inc(stat_id id) {
    uint64_t& v = slot(id);
    if (checks && v + 1 > c_max_value) return overflow_warning(id, 1, 'i');
    ++v;
  }
  void add(stat_id id, uint64_t n) {
    uint64_t& v = slot(id);
    if (checks && v + n > c_max_value) return overflow_warning(id, n, 'a');
    v += n;
  }
  void dec(stat_id id) {
    uint64_t& v = slot(id);
    if (checks && v == 0) return overflow_warning(id, 1, 'd');
    --v;
  }
  void sub(stat_id id, uint64_t n) {
    uint64_t& v = slot(id);
    if (checks && v < n) return overflow_warning(id, n, 's');
    v -= n;
  }
  uint64_t get(stat_id id) const { return const_cast<statistic_store*>(this)->slot(id); }
  void set(stat_id id, uint64_t v) { slot(id) = v; }

  // Prints every shown statistic as one info line (all: ignore the verbosity levels).
  void print_statistics(bool all) const;
  void print_stat_param(const stat_desc& d) const;
  // A free-standing line: the count and 100 * value / ref_value with units and label.
  static void print_stat_param(const char* name, uint64_t value, uint64_t ref_value, const char* units,
                               const char* label);
  // Debug-mode walk over the watch store; true when it ran.
  bool check_statistics() const;
  double derive(const stat_desc& d) const;

  static const stat_desc* table();
  static size_t table_size();
  static const stat_desc* find(stat_id id);

  static constexpr uint64_t c_max_value = 18446744073709551606ull;
  bool checks = false;  // overflow checks, on in debug mode

 private:
  // op: the refused update, 'i'nc, 'a'dd, 'd'ec or 's'ub
  void overflow_warning(stat_id id, uint64_t n, char op) const;

  // The count of a statistic; an id without a statistic is a programming error.
  uint64_t& slot(stat_id id) {
    const size_t i = static_cast<size_t>(id);
    if (i >= c_stat_slots || i == c_unused_id) [[unlikely]]
      throw std::out_of_range("_Map_base::at");
    return values[i];
  }

  ksat_solver* solver;
  std::array<uint64_t, c_stat_slots> values{};
  std::array<bool, 3> show_types{};  // one show flag per type
};

}  // namespace kis
