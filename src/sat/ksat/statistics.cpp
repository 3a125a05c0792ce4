/*
 * Turns the raw counts of a statistic_store into readable log lines. A constant row table is
 * copied during static initialization into the descriptors that table() and find() hand out; all
 * stores share these, while counts and show flags belong to one store. print_statistics filters
 * the descriptors by verbosity, type flag and the solver's metrics switch, derive works out a
 * second figure such as a percentage or an interval, and print_line joins both into one info line.
 * init_statistics hides all types, so flags have to be set after it for anything to be listed.
 */
#include "sat/ksat/statistics.hpp"

#include <algorithm>

#include <cstdio>
#include "core/base_time.hpp"
#include "core/log.hpp"
#include "runtime/user_and_system_info.hpp"
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {
namespace {

// Source form of one descriptor. The fields stand in the same order as those of stat_desc, under
// partly different names: level becomes verbosity, units becomes unit, ref becomes base_id and
// label becomes base_text. A field added here has to be carried over in table_init as well.
struct stat_row {
  uint32_t id;
  const char* name;
  // Picks the show flag that controls the row; metric rows also need the solver's metrics switch
  // to be listed.
  stat_type type;
  // Compared with the threshold in print_statistics: a row is listed when its level is not above
  // it. The table uses levels 0 to 2.
  uint32_t level;
  // Also selects the number format: a non-empty unit prints the derived figure without decimals,
  // an empty one prints it with two.
  const char* units;
  derive_kind derive;
  // A statistic id, not a row position. Only the ref_percent, ref_ratio and ref_interval kinds
  // read it; rows of other kinds hold 0, which there does not mean the statistic common. It must
  // not be 66, because reading that count throws.
  uint32_t ref;
  // Plain text printed after the figure. Nothing ties it to ref, so both have to be changed
  // together.
  const char* label;
};

// Rows are listed in ascending id order, and since id 66 has none, position and id agree only up
// to 65: id 67 sits at position 66 and id 152 at position 151. Look rows up through find() rather
// than by indexing with an id. A row may refer to itself, as clauses_added does with ref 17; its
// percentage is then 100 for a non-zero count and 0 otherwise.
const stat_row s_rows[] = {
    {0, "common", stat_type::counter, 0, "", derive_kind::ref_percent, 0, "common"},
    {1, "allocated_collected", stat_type::metric, 2, "%", derive_kind::ram_percent, 0, "resident set"},
    {2, "ands_eliminated", stat_type::statistic, 1, "%", derive_kind::ref_percent, 41, "eliminated"},
    {3, "ands_extracted", stat_type::metric, 1, "%", derive_kind::ref_percent, 64, "extracted"},
    {4, "arena_enlarged", stat_type::metric, 1, "%", derive_kind::ref_percent, 6, "resize"},
    {5, "arena_garbage", stat_type::metric, 1, "%", derive_kind::ram_percent, 0, "resident set"},
    {6, "arena_resized", stat_type::metric, 1, "", derive_kind::ref_interval, 30, "interval"},
    {7, "arena_shrunken", stat_type::metric, 1, "%", derive_kind::ref_percent, 6, "resize"},
    {8, "backbone_computations", stat_type::counter, 2, "", derive_kind::ref_interval, 30, "interval"},
    {9, "backbone_implied", stat_type::metric, 1, "", derive_kind::ref_ratio, 14, "per unit"},
    {10, "backbone_probes", stat_type::metric, 2, "", derive_kind::variable_percent, 0, "per variable"},
    {11, "backbone_propagations", stat_type::metric, 2, "%", derive_kind::ref_percent, 91, "propagations"},
    {12, "backbone_rounds", stat_type::metric, 2, "", derive_kind::ref_ratio, 8, "per backbone"},
    {13, "backbone_ticks", stat_type::counter, 2, "%", derive_kind::ref_percent, 128, "ticks"},
    {14, "backbone_units", stat_type::statistic, 1, "%", derive_kind::variable_percent, 0, "variables"},
    {15, "best_saved", stat_type::metric, 1, "", derive_kind::ref_interval, 30, "interval"},
    {16, "chronological", stat_type::statistic, 1, "%", derive_kind::ref_percent, 30, "conflicts"},
    {17, "clauses_added", stat_type::metric, 2, "%", derive_kind::ref_percent, 17, "added"},
    {18, "clauses_deleted", stat_type::metric, 2, "%", derive_kind::ref_percent, 17, "added"},
    {19, "clauses_improved", stat_type::metric, 2, "%", derive_kind::ref_percent, 17, "added"},
    {20, "clauses_irredundant", stat_type::counter, 2, "", derive_kind::zero, 0, ""},
    {21, "clauses_kept2", stat_type::metric, 2, "%", derive_kind::ref_percent, 17, "added"},
    {22, "clauses_kept3", stat_type::metric, 2, "%", derive_kind::ref_percent, 17, "added"},
    {23, "clauses_learned", stat_type::metric, 1, "%", derive_kind::ref_percent, 30, "conflicts"},
    {24, "clauses_original", stat_type::metric, 2, "%", derive_kind::ref_percent, 17, "added"},
    {25, "clauses_promoted1", stat_type::metric, 2, "%", derive_kind::ref_percent, 17, "added"},
    {26, "clauses_promoted2", stat_type::metric, 2, "%", derive_kind::ref_percent, 17, "added"},
    {27, "clauses_reduced", stat_type::metric, 2, "%", derive_kind::ref_percent, 17, "added"},
    {28, "clauses_redundant", stat_type::counter, 2, "", derive_kind::zero, 0, ""},
    {29, "compacted", stat_type::metric, 1, "%", derive_kind::ref_percent, 92, "reductions"},
    {30, "conflicts", stat_type::counter, 0, "", derive_kind::per_second, 0, "per second"},
    {31, "decisions", stat_type::counter, 0, "", derive_kind::ref_ratio, 30, "per conflict"},
    {32, "definitions_checked", stat_type::metric, 1, "%", derive_kind::ref_percent, 43, "attempts"},
    {33, "definits_eliminated", stat_type::statistic, 1, "%", derive_kind::ref_percent, 41, "eliminated"},
    {34, "definits_extracted", stat_type::metric, 1, "%", derive_kind::ref_percent, 64, "extracted"},
    {35, "definition_units", stat_type::statistic, 1, "%", derive_kind::variable_percent, 0, "variables"},
    {36, "defragmentations", stat_type::metric, 1, "", derive_kind::ref_interval, 30, "interval"},
    {37, "dense_garbage_colls", stat_type::metric, 2, "%", derive_kind::ref_percent, 61, "collections"},
    {38, "dense_propagations", stat_type::metric, 1, "%", derive_kind::ref_percent, 91, "propagations"},
    {39, "dense_ticks", stat_type::metric, 1, "%", derive_kind::ref_percent, 128, "ticks"},
    {40, "duplicated", stat_type::metric, 1, "%", derive_kind::ref_percent, 17, "added"},
    {41, "eliminated", stat_type::counter, 1, "%", derive_kind::variable_percent, 0, "variables"},
    {42, "eliminations", stat_type::counter, 2, "", derive_kind::ref_interval, 30, "interval"},
    {43, "eliminate_attempted", stat_type::statistic, 1, "", derive_kind::variable_ratio, 0, "per variable"},
    {44, "eliminate_resolutions", stat_type::counter, 2, "", derive_kind::per_second, 0, "per second"},
    {45, "eliminate_units", stat_type::statistic, 1, "%", derive_kind::variable_percent, 0, "variables"},
    {46, "equivals_eliminated", stat_type::statistic, 1, "%", derive_kind::ref_percent, 41, "eliminated"},
    {47, "equivals_extracted", stat_type::metric, 1, "%", derive_kind::ref_percent, 64, "extracted"},
    {48, "extensions", stat_type::metric, 1, "%", derive_kind::ref_percent, 101, "searches"},
    {49, "flipped", stat_type::statistic, 1, "", derive_kind::ref_ratio, 149, "per walk"},
    {50, "flushed", stat_type::metric, 2, "", derive_kind::ref_ratio, 129, "per fixed"},
    {51, "focused_decisions", stat_type::metric, 1, "%", derive_kind::ref_percent, 31, "decisions"},
    {52, "focused_modes", stat_type::metric, 1, "", derive_kind::ref_interval, 30, "interval"},
    {53, "focused_propagations", stat_type::metric, 1, "%", derive_kind::ref_percent, 91, "propagations"},
    {54, "focused_restarts", stat_type::metric, 1, "%", derive_kind::ref_percent, 99, "restarts"},
    {55, "focused_ticks", stat_type::metric, 1, "%", derive_kind::ref_percent, 128, "ticks"},
    {56, "forward_checks", stat_type::counter, 2, "", derive_kind::zero, 0, ""},
    {57, "forward_steps", stat_type::counter, 2, "", derive_kind::ref_ratio, 56, "per check"},
    {58, "forward_strengthened", stat_type::metric, 1, "%", derive_kind::ref_percent, 110, "strengthened"},
    {59, "forward_subsumed", stat_type::metric, 1, "%", derive_kind::ref_percent, 116, "subsumed"},
    {60, "forward_subsumptions", stat_type::metric, 1, "", derive_kind::ref_interval, 30, "interval"},
    {61, "garbage_collections", stat_type::metric, 2, "", derive_kind::ref_interval, 30, "interval"},
    {62, "gates_checked", stat_type::metric, 1, "%", derive_kind::ref_percent, 43, "attempts"},
    {63, "gates_eliminated", stat_type::statistic, 1, "%", derive_kind::ref_percent, 41, "eliminated"},
    {64, "gates_extracted", stat_type::metric, 1, "%", derive_kind::ref_percent, 43, "attempts"},
    {65, "if_else_eliminated", stat_type::statistic, 1, "%", derive_kind::ref_percent, 41, "eliminated"},
    {67, "initial_decisions", stat_type::metric, 1, "%", derive_kind::ref_percent, 31, "decisions"},
    {68, "kmini_conflicts", stat_type::statistic, 1, "", derive_kind::ref_ratio, 74, "per solved"},
    {69, "kmini_decisions", stat_type::statistic, 1, "", derive_kind::ref_ratio, 74, "per solved"},
    {70, "kmini_flip", stat_type::statistic, 1, "", derive_kind::zero, 0, ""},
    {71, "kmini_flipped", stat_type::statistic, 1, "%", derive_kind::ref_percent, 70, "per flip"},
    {72, "kmini_propagations", stat_type::counter, 2, "", derive_kind::ref_ratio, 74, "per solved"},
    {73, "kmini_sat", stat_type::statistic, 1, "%", derive_kind::ref_percent, 74, "solved"},
    {74, "kmini_solved", stat_type::counter, 2, "", derive_kind::zero, 0, ""},
    {75, "kmini_ticks", stat_type::counter, 2, "", derive_kind::ref_ratio, 72, "per prop"},
    {76, "kmini_unknown", stat_type::statistic, 1, "%", derive_kind::ref_percent, 74, "solved"},
    {77, "kmini_unsat", stat_type::statistic, 1, "%", derive_kind::ref_percent, 74, "solved"},
    {78, "learned_units", stat_type::statistic, 1, "%", derive_kind::variable_percent, 0, "variables"},
    {79, "literals_bumped", stat_type::metric, 1, "", derive_kind::ref_ratio, 23, "per clause"},
    {80, "literals_deduced", stat_type::metric, 1, "", derive_kind::ref_ratio, 23, "per clause"},
    {81, "literals_learned", stat_type::metric, 1, "", derive_kind::ref_ratio, 23, "per clause"},
    {82, "literals_minimized", stat_type::metric, 1, "%", derive_kind::ref_percent, 80, "deduced"},
    {83, "literals_min_shrunken", stat_type::metric, 1, "%", derive_kind::ref_percent, 84, "shrunken"},
    {84, "literals_shrunken", stat_type::metric, 1, "%", derive_kind::ref_percent, 80, "deduced"},
    {85, "moved", stat_type::metric, 1, "%", derive_kind::ref_percent, 92, "reductions"},
    {86, "on_fly_strengthened", stat_type::metric, 1, "%", derive_kind::ref_percent, 30, "of conflicts"},
    {87, "on_fly_subsumed", stat_type::metric, 1, "%", derive_kind::ref_percent, 30, "of conflicts"},
    {88, "probing_propagations", stat_type::metric, 1, "%", derive_kind::ref_percent, 91, "propagations"},
    {89, "probings", stat_type::counter, 2, "", derive_kind::ref_interval, 30, "interval"},
    {90, "probing_ticks", stat_type::counter, 2, "%", derive_kind::ref_percent, 128, "ticks"},
    {91, "propagations", stat_type::counter, 0, "", derive_kind::per_second, 0, "per second"},
    {92, "reductions", stat_type::counter, 1, "", derive_kind::ref_interval, 30, "interval"},
    {93, "rephased", stat_type::counter, 1, "", derive_kind::ref_interval, 30, "interval"},
    {94, "rephased_best", stat_type::metric, 1, "%", derive_kind::ref_percent, 93, "rephased"},
    {95, "rephased_inverted", stat_type::metric, 1, "%", derive_kind::ref_percent, 93, "rephased"},
    {96, "rephased_original", stat_type::metric, 1, "%", derive_kind::ref_percent, 93, "rephased"},
    {97, "rephased_walking", stat_type::metric, 1, "%", derive_kind::ref_percent, 93, "rephased"},
    {98, "rescaled", stat_type::metric, 2, "", derive_kind::ref_interval, 30, "interval"},
    {99, "restarts", stat_type::counter, 1, "", derive_kind::ref_interval, 30, "interval"},
    {100, "saved_decisions", stat_type::metric, 1, "%", derive_kind::ref_percent, 31, "decisions"},
    {101, "searches", stat_type::counter, 2, "", derive_kind::ref_interval, 30, "interval"},
    {102, "search_propagations", stat_type::metric, 2, "%", derive_kind::ref_percent, 91, "propagations"},
    {103, "search_ticks", stat_type::counter, 2, "%", derive_kind::ref_percent, 128, "ticks"},
    {104, "sparse_garbage_colls", stat_type::metric, 2, "%", derive_kind::ref_percent, 61, "collections"},
    {105, "stable_decisions", stat_type::metric, 1, "%", derive_kind::ref_percent, 31, "decisions"},
    {106, "stable_modes", stat_type::metric, 2, "", derive_kind::ref_interval, 30, "interval"},
    {107, "stable_propagations", stat_type::metric, 1, "%", derive_kind::ref_percent, 91, "propagations"},
    {108, "stable_restarts", stat_type::metric, 1, "%", derive_kind::ref_percent, 99, "restarts"},
    {109, "stable_ticks", stat_type::metric, 2, "%", derive_kind::ref_percent, 128, "ticks"},
    {110, "strengthened", stat_type::counter, 1, "%", derive_kind::ref_percent, 113, "checks"},
    {111, "substituted", stat_type::counter, 1, "%", derive_kind::variable_percent, 0, "variables"},
    {112, "substitute_ticks", stat_type::counter, 2, "%", derive_kind::ref_percent, 128, "ticks"},
    {113, "subsumption_checks", stat_type::counter, 2, "", derive_kind::zero, 0, ""},
    {114, "substitute_units", stat_type::statistic, 1, "%", derive_kind::variable_percent, 0, "variables"},
    {115, "substitutions", stat_type::statistic, 2, "", derive_kind::ref_interval, 30, "interval"},
    {116, "subsumed", stat_type::counter, 1, "%", derive_kind::ref_percent, 113, "checks"},
    {117, "sweep", stat_type::counter, 2, "", derive_kind::ref_interval, 30, "interval"},
    {118, "sweep_completed", stat_type::counter, 2, "", derive_kind::ref_interval, 117, "sweeps"},
    {119, "sweep_equivalences", stat_type::counter, 2, "%", derive_kind::variable_percent, 0, "variables"},
    {120, "sweep_sat", stat_type::statistic, 0, "%", derive_kind::ref_percent, 121, "sweep_solved"},
    {121, "sweep_solved", stat_type::counter, 2, "%", derive_kind::ref_percent, 74, "kmini_solved"},
    {122, "sweep_units", stat_type::counter, 2, "%", derive_kind::variable_percent, 0, "variables"},
    {123, "sweep_unsat", stat_type::statistic, 0, "%", derive_kind::ref_percent, 121, "sweep_solved"},
    {124, "sweep_variables", stat_type::counter, 2, "%", derive_kind::variable_percent, 0, "variables"},
    {125, "switched_modes", stat_type::counter, 2, "", derive_kind::ref_interval, 30, "interval"},
    {126, "target_decisions", stat_type::metric, 1, "%", derive_kind::ref_percent, 31, "decisions"},
    {127, "target_saved", stat_type::metric, 1, "", derive_kind::ref_interval, 30, "interval"},
    {128, "ticks", stat_type::statistic, 2, "", derive_kind::ref_ratio, 91, "per prop"},
    {129, "units", stat_type::counter, 2, "%", derive_kind::variable_percent, 0, "variables"},
    {130, "variables_activated", stat_type::counter, 2, "", derive_kind::variable_ratio, 0, "per variable"},
    {131, "variables_added", stat_type::counter, 2, "", derive_kind::variable_ratio, 0, "per variable"},
    {132, "variables_removed", stat_type::counter, 2, "", derive_kind::variable_ratio, 0, "variables"},
    {133, "vectors_defrags_needed", stat_type::metric, 1, "%", derive_kind::ref_percent, 36, "defrags"},
    {134, "vectors_enlarged", stat_type::metric, 2, "", derive_kind::ref_interval, 30, "interval"},
    {135, "vivifications", stat_type::counter, 2, "", derive_kind::ref_interval, 30, "interval"},
    {136, "vivified", stat_type::counter, 1, "%", derive_kind::ref_percent, 137, "checks"},
    {137, "vivify_checks", stat_type::counter, 2, "", derive_kind::ref_ratio, 135, "per vivify"},
    {138, "vivify_implied", stat_type::statistic, 2, "%", derive_kind::ref_percent, 136, "vivified"},
    {139, "vivify_probes", stat_type::statistic, 1, "", derive_kind::ref_ratio, 137, "checks"},
    {140, "vivify_propagations", stat_type::statistic, 2, "%", derive_kind::ref_percent, 91, "propagations"},
    {141, "vivify_reused", stat_type::statistic, 1, "%", derive_kind::ref_percent, 139, "probes"},
    {142, "vivify_strengthened", stat_type::statistic, 1, "%", derive_kind::ref_percent, 110, "strengthened"},
    {143, "vivify_subsumed", stat_type::statistic, 1, "%", derive_kind::ref_percent, 116, "subsumed"},
    {144, "vivify_ticks", stat_type::statistic, 2, "%", derive_kind::ref_percent, 128, "ticks"},
    {145, "vivify_units", stat_type::statistic, 1, "%", derive_kind::variable_percent, 0, "variables"},
    {146, "walk_decisions", stat_type::metric, 1, "%", derive_kind::ref_percent, 149, "walks"},
    {147, "walk_improved", stat_type::counter, 1, "%", derive_kind::ref_percent, 149, "walks"},
    {148, "walk_previous", stat_type::metric, 1, "%", derive_kind::ref_percent, 149, "walks"},
    {149, "walks", stat_type::counter, 1, "", derive_kind::ref_interval, 30, "interval"},
    {150, "walk_steps", stat_type::counter, 2, "", derive_kind::ref_ratio, 49, "per flipped"},
    {151, "warmups", stat_type::counter, 2, "%", derive_kind::ref_percent, 149, "walks"},
    {152, "weakened", stat_type::metric, 1, "%", derive_kind::ref_percent, 17, "added"},
};

constexpr size_t c_rows = sizeof(s_rows) / sizeof(s_rows[0]);
// There are 153 slots, and id 66 is unused, which leaves 152 rows. A new statistic therefore needs
// an enum value, a row, a larger c_stat_slots and a new number here. The check covers only the
// number of rows, not whether their ids are distinct or in range.
static_assert(c_rows == 152);

// Descriptors in row order. The array never moves, so pointers into it stay valid for as long as
// the program uses them.
stat_desc s_table[c_rows];
// Index from statistic id to descriptor. The slot of id 66 stays null because no row claims it.
const stat_desc* s_by_id[c_stat_slots];

// Fills both arrays from its constructor, so that the one object below does the work during static
// initialization. Until that has run, the arrays are zeroed and find() yields null, which matters
// to static initializers in other source files that ask for a descriptor.
struct table_init {
  table_init() {
    for (size_t i = 0; i < c_stat_slots; i++) s_by_id[i] = nullptr;
    for (size_t i = 0; i < c_rows; i++) {
      const stat_row& r = s_rows[i];
      // Positional initialization: the order of the values must follow the field order of
      // stat_desc. Several neighbouring fields share a type, so a swap could compile unnoticed.
      s_table[i] = stat_desc{r.id, r.name, r.type, r.level, r.units, r.derive, r.ref, r.label};
      // The first row with a given id wins; a later duplicate would still be in s_table and be
      // printed, but find() would not return it. The id indexes the array directly, so each row's
      // id must be below c_stat_slots.
      if (!s_by_id[r.id]) s_by_id[r.id] = &s_table[i];
    }
  }
};
// Has to stay below s_rows, s_table and s_by_id, which its constructor uses.
const table_init s_table_init;

}  // namespace

const char* stat_type_name(stat_type type) {
  switch (type) {
    case stat_type::counter: return "counter";
    case stat_type::statistic: return "statistic";
    case stat_type::metric: return "metric";
  }
  // Reached for a value cast from outside the enumerators, as can happen when set_show_type_flag
  // reports a bad type. The empty string keeps the result usable with a %s format.
  return "";
}

// The result is indexed by row position from 0 to table_size() - 1, not by statistic id.
const stat_desc* statistic_store::table() { return s_table; }
size_t statistic_store::table_size() { return c_rows; }
// Returns null both for an id past the last slot and for the unused id 66. This is milder than
// get(), which throws for the same ids, so callers can use it to test an id first.
const stat_desc* statistic_store::find(stat_id id) {
  const size_t i = static_cast<size_t>(id);
  return i < c_stat_slots ? s_by_id[i] : nullptr;
}

// Clears the show flags along with the counts, so calling it again in mid-run also undoes earlier
// set_show_type_flag calls. The checks switch is left as it was.
void statistic_store::init_statistics() {
  show_types.fill(false);
  values.fill(0);
}

// The enum value is the index into show_types: counter 0, statistic 1, metric 2. An out-of-range
// type logs a warning, changes no flag and returns false. A fourth type would need a larger array.
bool statistic_store::set_show_type_flag(stat_type type, bool on) {
  const size_t i = static_cast<size_t>(type);
  if (i >= show_types.size()) {
    KSAT_LOG_AT(warning, "set_show_type_flag", 269, "Such type <%s>(%d) does not exist for displaying statistics.",
            stat_type_name(type), static_cast<int>(i));
    return false;
  }
  show_types[i] = on;
  return true;
}

// An unknown type counts as hidden, without the warning that the setter gives.
bool statistic_store::is_shown(stat_type type) const {
  const size_t i = static_cast<size_t>(type);
  return i < show_types.size() && show_types[i];
}

// Called by inc, add, dec and sub when checks is on and they refuse an update. They return without
// touching the count, so the value logged is the one that remains: sub of 5 from a count of 3 logs
// 3 and leaves it at 3. The id has already passed slot() in the caller, so get() does not throw
// here.
void statistic_store::overflow_warning(stat_id id, uint64_t n, char op) const {
  const stat_desc* d = find(id);
  const char* name = d ? d->name : "";
  const uint64_t v = get(id);
  if (op == 'i' || op == 'a') {
    if (op == 'i')
      KSAT_LOG_AT(warning, "inc", 314, "Overflow max statistic value = <%zd>: name = <%s>(%d)", static_cast<size_t>(v), name,
              static_cast<int>(id));
    else
      KSAT_LOG_AT(warning, "add", 352, "Overflow max statistic value = <%zd>: name = <%s>(%d); added value = <%zd>",
              static_cast<size_t>(v), name, static_cast<int>(id), static_cast<size_t>(n));
  } else {
    // The remaining codes are the two decreasing updates; anything other than 'd' is reported as
    // sub, together with the amount n.
    if (op == 'd')
      KSAT_LOG_AT(warning, "dec", 333, "Overflow min statistic value = <%zd>: name = <%s>(%d)", static_cast<size_t>(v), name,
              static_cast<int>(id));
    else
      KSAT_LOG_AT(warning, "sub", 371, "Overflow min statistic value = <%zd>: name = <%s>(%d); decreasing value = <%zd>",
              static_cast<size_t>(v), name, static_cast<int>(id), static_cast<size_t>(n));
  }
}

// Computes the second figure of a line from the current counts. Each division is guarded, so a
// zero divisor gives 0.0 instead of infinity or NaN. Counts become doubles, which is exact up to
// 2^53 and rounded beyond that.
double statistic_store::derive(const stat_desc& d) const {
  const double count = static_cast<double>(get(static_cast<stat_id>(d.id)));
  // A lambda, so that base_id is looked up only by the kinds that need it.
  auto ref_value = [this, &d]() { return static_cast<double>(get(static_cast<stat_id>(d.base_id))); };
  // The per-variable kinds divide by the size of the import table, not by solver->vars. Without a
  // solver the divisor is 0 and these kinds yield 0.0.
  const double vars = solver ? static_cast<double>(solver->import.size()) : 0.0;
  switch (d.derive) {
    // Memory is queried only in this case, so other rows do not pay for the call. The percentage
    // is meaningful only if the count is kept in the same unit as the returned size.
    case derive_kind::ram_percent: {
      const double ram = static_cast<double>(zr::user_and_system_info().get_app_ram_size(true));
      return ram != 0 ? 100.0 * count / ram : 0.0;
    }
    case derive_kind::per_second: {
      const double secs = zr::get_system_time_sec();
      return secs != 0 ? count / secs : 0.0;
    }
    case derive_kind::zero: return 0.0;
    // With 30 clauses_learned and 120 conflicts this gives 100 * 30 / 120 = 25.
    case derive_kind::ref_percent: return ref_value() != 0 ? 100.0 * count / ref_value() : 0.0;
    case derive_kind::ref_ratio: return ref_value() != 0 ? count / ref_value() : 0.0;
    // The inverse of ref_ratio, with the row's own count as divisor: 20 restarts over 1000
    // conflicts give 50, the average number of conflicts per restart. The zero guard is therefore
    // on count, not on the base.
    case derive_kind::ref_interval: return count != 0 ? ref_value() / count : 0.0;
    case derive_kind::variable_percent: return vars != 0 ? 100.0 * count / vars : 0.0;
    case derive_kind::variable_ratio: return vars != 0 ? count / vars : 0.0;
  }
  // Reached only if derive holds a value that is no enumerator. The switch has no default, which
  // lets compilers warn when a new kind is left unhandled.
  return 0.0;
}

// Shared by both print_stat_param overloads. It builds the name, count and figure in a local
// buffer, then logs that with the label and the type in brackets. A null units or label is treated
// as empty.
static void print_line(const char* name, uint64_t count, double derived, const char* units, const char* label,
                       stat_type type) {
  char text[195];
  // snprintf returns the length the full text would have had, which can exceed the buffer for a
  // long name. That is why n is compared with the buffer size before it serves as an offset below.
  int n = std::snprintf(text, sizeof text, "%-24s: %10zd", name, static_cast<size_t>(count));
  if (n < 0) n = 0;
  // A negative or NaN figure fails this test, and the line is then logged without one.
  if (derived >= 0 && static_cast<size_t>(n) < sizeof text) {
    // Both formats fill 15 columns, so the labels line up: 12 for the number, a space and 2 for
    // the unit here, or 15 with two decimals below. A figure of 25 appears as "25 %" with the unit
    // and as "25.00" without.
    if (units && *units) std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%12.0f %-2s", derived, units);
    else std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%15.2f", derived);
  }
  KSAT_LOG_AT(info, "print_stat_param", 448, "%s %15s [%s]", text, label ? label : "", stat_type_name(type));
}

// Prints without checking verbosity or show flags; that filtering is left to print_statistics.
void statistic_store::print_stat_param(const stat_desc& d) const {
  print_line(d.name, get(static_cast<stat_id>(d.id)), derive(d), d.unit, d.base_text, d.type);
}

// Needs no store or descriptor, so it can print figures that have no statistic id. A zero
// ref_value gives 0 instead of dividing, and the line is always tagged as a counter.
void statistic_store::print_stat_param(const char* name, uint64_t value, uint64_t ref_value, const char* units,
                                       const char* label) {
  const double derived = ref_value ? 100.0 * static_cast<double>(value) / static_cast<double>(ref_value) : 0.0;
  print_line(name, value, derived, units, label, stat_type::counter);
}

// Prints nothing without a solver or when the solver is quiet. The all argument lifts only the
// verbosity limit: the type flags and the metrics switch still apply.
void statistic_store::print_statistics(bool all) const {
  if (!solver || solver->quiet) return;
  const bool has_options = solver->opts.present;
  const int64_t log_level = has_options ? solver->opts.get(ksat_param::log_level) : 0;
  // A side effect despite the const method: the solver's log level is refreshed from the options,
  // or set to 0 when no options are present.
  solver->log_level = static_cast<int>(log_level);
  // A positive log level gives threshold 3, which admits every row because the table stops at
  // level 2. Otherwise verbose_level decides. Without options the threshold is 0, leaving only the
  // level 0 rows such as conflicts, decisions and propagations.
  const int64_t threshold = log_level > 0 ? 3 : (has_options ? solver->opts.get(ksat_param::verbose_level) : 0);
  for (size_t i = 0; i < c_rows; i++) {
    const stat_desc& d = s_table[i];
    // The comparison is signed, so a negative verbose_level hides even the level 0 rows.
    if (!all && static_cast<int64_t>(d.verbosity) > threshold) continue;
    if (!is_shown(d.type)) continue;
    if (d.type == stat_type::metric && !solver->metrics) continue;
    print_stat_param(d);
  }
}

// Returns false without walking when there is no solver, when it is inconsistent or when debug
// mode is off. The walk only reads the watch store.
bool statistic_store::check_statistics() const {
  if (!solver || solver->inconsistent || !solver->debug_mode) return false;
  // Each variable has two literals, and each literal has its own watch block. The loop also stops
  // at the end of watches in case that table is shorter.
  const size_t literals = 2 * static_cast<size_t>(solver->vars);
  for (size_t l = 0; l < literals && l < solver->watches.size(); l++) {
    const watch_block& b = solver->watches[l];
    // p is an absolute position in the watch store, so the block ends at begin + size, with size
    // counted in units rather than in watches.
    for (uint64_t p = b.begin; p < b.begin + b.size;) {
      const watch_unit u = solver->watch_store_get(p);
      // While the solver is watching, a non-binary watch takes two units and a binary one takes
      // one; otherwise every entry takes one. A block at 10 with size 5 that holds one binary and
      // two larger watches is read at 10, 11 and 13, and ends at 15. A wrong step would take the
      // second unit of a watch for the start of another.
      p += solver->watching && !is_binary(u) ? 2 : 1;
    }
  }
  return true;
}

}  // namespace kis
