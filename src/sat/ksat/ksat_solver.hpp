#pragma once
// One complete KSAT solver instance: its front-end life cycle (options, input, proof, result
// and reports, run on a thread of its own) and the state of its CDCL search and inprocessing.
#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/base_random.hpp"
#include "core/static_string.hpp"
#include "core/zr_vector.hpp"
#include "framework/result_status.hpp"
#include "model/one_plus_one_generator.hpp"
#include "sat/ksat/checker.hpp"
#include "sat/ksat/ksat_param.hpp"
#include "sat/ksat/ksat_types.hpp"
#include "sat/ksat/profile.hpp"
#include "sat/ksat/proof.hpp"
#include "sat/ksat/statistics.hpp"

namespace zr::sat { class cnf_parser; class cnf_storage; }
namespace zr::wit { class witness_data; }
namespace zr::store { class param_store; }

namespace kis {

class kmini;
class sweeper_t;

// A log or dump line under construction; whatever passes 2042 characters is cut.
using log_text = zr::static_string_t<2042>;

// The start record the adapter copies into every instance.
struct start_param {
  std::string proof_path;   // empty: no proof file
  int proof_mode = 0;       // >= 0 binary DRAT, < 0 text
  bool flag = false;
  int start_value1 = 0;
  int start_value2 = 0;
  int start_value3 = 0;
  bool partial_witness = false;  // unassigned variables reported as 0 instead of true
};

enum class configuration_mode : uint8_t { none = 0, def = 1, basic = 2, plain = 3, sat = 4, unsat = 5, user = 6 };
const char* configuration_mode_name(configuration_mode mode);
// Parses the text of ksat.configuration (case-insensitive ASCII); none with a warning when unknown.
configuration_mode parse_configuration_mode(const std::string& text);
const char* status_to_string(zr::result_status status);

// Heap of variable scores (a binary max-heap) for stable-mode decisions.
struct heap_t {
  heap_t() = default;
  ~heap_t();
  heap_t(const heap_t&) = default;
  heap_t& operator=(const heap_t&) = default;

  bool tainted = false;
  int check_level = 0;
  unsigned vars = 0;
  std::vector<unsigned> stack;
  std::vector<double> score;
  std::vector<unsigned> pos;  // INVALID_IDX: not in the heap

  bool empty() const { return stack.empty(); }
  bool contains(unsigned v) const { return v < vars && pos[v] != INVALID_IDX; }
  double get_score(unsigned v) const { return v < vars ? score[v] : 0.0; }
  unsigned top() const { return stack.at(0); }
  void push_heap(unsigned v);
  void pop_heap();
  void remove(unsigned v);
  void update(unsigned v, double s);
  void enlarge_heap(unsigned n);
  void resize_heap(unsigned n);
  void rescale_heap(double factor);
  void check_heap() const;
  double max_score() const;

 private:
  void bubble_up(unsigned v);
  void bubble_down(unsigned v);
};

struct queue_t {
  int first = -1;
  int last = -1;
  unsigned stamp = 0;
  struct {
    int idx = -1;
    unsigned stamp = 0;
  } search;
};

struct data_rank {
  unsigned data;
  unsigned rank;
};

struct reducible {
  uint64_t rank;
  unsigned ref;
};

class ksat_solver {
 public:
  ksat_solver();
  ~ksat_solver();
  ksat_solver(const ksat_solver&) = delete;
  ksat_solver& operator=(const ksat_solver&) = delete;

  // ---------------------------------------------------------------------------------------
  // Front end: life cycle of one portfolio instance.
  void set_cnf_parser(const std::shared_ptr<zr::sat::cnf_parser>& parser);
  void set_start_param(const start_param& p) { start = p; }
  const start_param& get_start_param() const { return start; }
  // Starts the run on a thread of its own (named thread_name); false when none could be made.
  bool application_start();
  // Waits until the run's thread has ended and returns the status.
  zr::result_status wait_for_result();
  bool run_application();
  bool write_proof();
  bool init_input();
  int doveru_solve();
  bool search_tick();
  void doveru_defrag_watches_if_needed();
  void print_section(const char* name) const;
  void doveru_print_resources() const;
  bool print_witness(zr::result_status status, int variable_count);
  // The status once the run has ended (atomic; 0 while it runs).
  zr::result_status get_status() const { return static_cast<zr::result_status>(status.load()); }
  bool has_finished() const { return finished.load(); }
  void request_terminate() { terminate.exchange(true); }
  // Marks the run ended without a thread (start failure); the adapter's wait sees it.
  void mark_finished();
  bool hit_time_limit() const { return time_limit_hit.load(); }

  // Options and initialisation (configuration modes).
  bool init();
  bool apply_params();
  bool set_params_from_configuration();
  void set_plain_options();
  void set_configuration_from_params();
  void set_search_time_limit(double seconds) { search_time_limit = seconds; }
  // Uses a given option store instead of the parameter manager's values (tests, bench).
  void set_option_store(const std::shared_ptr<zr::store::param_store>& store) { given_store = store; }
  const std::shared_ptr<zr::store::param_store>& get_option_copy() const { return option_copy; }
  int64_t opt(ksat_param id) const { return opts.get(id); }
  bool opt_flag(ksat_param id) const { return opts.flag(id); }

  // Clause input, one external literal at a time (0 ends a clause).
  bool doveru_add(int elit);

  // Resources and reporting.
  void destroy();
  bool doveru_reserve(unsigned max_var);
  int get_initial_phase() const { return opts.present && opt_flag(phase_use) ? 1 : -1; }
  void doveru_set_decision_limit(unsigned n);
  void doveru_set_conflict_limit(unsigned n);
  void doveru_print_statistics();
  int get_ksat_value(int elit);
  static const char* get_algorithm_name() { return "KSAT"; }
  void doveru_release_phases();
  void doveru_save_best_phases() { save_phases(best_phases); }
  void doveru_save_saved_phases() { save_phases(saved_phases); }
  void doveru_save_target_phases() { save_phases(target_phases); }
  void doveru_increase_phases(unsigned n);
  void doveru_decrease_phases(unsigned n);
  double get_total_time();
  bool stop_search_and_start_simplifier(kis_profile_module m);
  bool stop_simplifier_and_resume_search(kis_profile_module m);
  void doveru_report(bool verbose_only, char type, const char* name);
  void print_all_reports();
  bool verbosity(int level);
  bool phase_lines_on();
  // "phase [%10s_%zd] : %s" at info level when phase lines are on.
  void ksat_phase(const char* name, stat_id counter, const char* text) const;
  bool check_terminate(int terminate_mode);
  bool terminating() const { return terminate.load(std::memory_order_relaxed); }

  // Proof writing (nothing without an open proof).
  bool proving() const { return proof_writer != nullptr && proof_writer->is_open(); }
  void doveru_add_empty_to_proof();
  void doveru_add_unit_to_proof(unsigned lit);
  void doveru_add_binary_to_proof(unsigned a, unsigned b);
  void doveru_add_clause_to_proof(const clause& c);
  void doveru_add_lits_to_proof(size_t n, const unsigned* lits);
  void doveru_delete_binary_from_proof(unsigned a, unsigned b);
  void doveru_delete_clause_from_proof(const clause& c);
  void doveru_delete_internal_from_proof(size_t n, const unsigned* lits);
  void doveru_delete_external_from_proof(size_t n, const int* lits);
  void doveru_shrink_clause_in_proof(const clause& c, unsigned remove, unsigned keep);
  void doveru_release_proof();
  void doveru_print_proof_statistics(bool verbose);
  // The line writers behind them.
  void import_internal_proof_literal(unsigned lit);
  void print_added_proof_line();
  void print_delete_proof_line();
  void print_proof_line();
  void print_binary_proof_line();
  void print_non_binary_proof_line();
  int export_literal(unsigned lit) const;

  // Internal checker: it exists in debug mode only, and its operations act only while
  // ksat.check_level is above 0.
  bool checker_on() const { return checker != nullptr && checking; }
  void doveru_init_checker();
  void doveru_release_checker();
  void doveru_add_unchecked_external(size_t n, const int* lits);
  void doveru_add_unchecked_internal(size_t n, const unsigned* lits);
  void doveru_remove_checker_external(size_t n, const int* lits);
  void doveru_check_and_add_internal(size_t n, const unsigned* lits);
  void doveru_check_and_add_unit(unsigned lit);
  void doveru_check_and_add_binary(unsigned a, unsigned b);
  void doveru_check_and_add_clause(const clause& c);
  void doveru_check_and_add_empty();
  void doveru_remove_checker_binary(unsigned a, unsigned b);
  void doveru_remove_checker_clause(const clause& c);
  void doveru_remove_checker_internal(size_t n, const unsigned* lits);
  bool doveru_check_shrink_clause(const clause& c, unsigned remove, unsigned keep);
  bool doveru_checker_contains_clause(const clause& c);
  bool doveru_check_satisfying_assignment();
  std::string dump_checker() const;
  void doveru_print_checker_statistics(bool complete);
  uint64_t checker_failures() const { return checker ? checker->failures : 0; }

  // Log texts: ring slots, used at once; "{level} text: body" for the clause lines. The
  // functions marked (guarded) give the empty text while log_level is 0 or less.
  const char* lit_to_string(unsigned lit) const;
  const char* var_to_string(unsigned var) const;
  void lits_to_string(log_text& out, size_t n, const unsigned* lits, const unsigned* counts) const;
  std::string clause_to_string(const clause& c) const;
  bool is_conflict_record(const clause& c) const;
  const char* clause_to_log_string(const clause* c, const char* text) const;
  const char* ref_to_log_string(unsigned ref, const char* text) const;
  const char* counted_clause_to_log_string(const clause* c, const unsigned* counts, const char* text) const;  // guarded
  const char* binary_to_log_string(unsigned a, unsigned b, const char* text) const;
  const char* unary_to_log_string(unsigned a, const char* text) const;
  const char* lits_to_log_string(size_t n, const unsigned* lits, const char* text) const;
  const char* counted_lits_to_log_string(size_t n, const unsigned* lits, const unsigned* counts,
                                         const char* text) const;  // guarded
  const char* clause_to_log_tmp(const char* text) const;
  const char* litset_to_log_string(size_t n, const unsigned* lits, const char* text) const;  // guarded
  const char* resolvent_to_log_string(const char* text) const;
  const char* xor_to_log_string(unsigned gate, unsigned n, const unsigned* lits, const char* text) const;  // guarded
  // A large watch is read as its two units (blocking literal, reference).
  const char* watch_to_log_string(unsigned lit, const watch_unit* watch, const char* text) const;  // guarded
  const char* ints_to_log_string(size_t n, const int* ints, const char* text) const;
  const char* unsigneds_to_log_string(size_t n, const unsigned* values, const char* text) const;
  const char* checker_unsigneds_to_log_string(const char* text) const;
  const char* extensions_to_log_string(size_t n, const extension_t* entries, const char* text) const;
  // Classes each closed by INVALID_LIT.
  const char* litpart_to_log_string(size_t n, const unsigned* lits, const char* text) const;  // guarded
  // Checked dereference for constant use: error lines and null for a reference that is invalid,
  // beyond the arena or to a clause outside it.
  const clause* doveru_unchecked_dereference_clause_const(unsigned ref) const;
  const clause* doveru_dereference_clause(unsigned ref) const;

  // Debug dump (debug lines of module ksat, only in debug mode and when such lines are written).
  void dump_all() const;
  const char* dump_literal(unsigned lit) const;
  const char* dump_binary(unsigned a, unsigned b) const;
  log_text dump_clause(const clause& c) const;
  log_text dump_ref(unsigned ref) const;
  void dump_vectors() const;
  void dump_import() const;
  void dump_map() const;
  void dump_extend() const;
  void dump_trail() const;
  void dump_values() const;
  void dump_binaries() const;

  // ---------------------------------------------------------------------------------------
  // Search core.
  int doveru_search();
  void start_search();
  void stop_search(int status);
  void iterate();
  bool conflict_limit_hit() const;
  bool decision_limit_hit() const;
  void init_enabled();
  void doveru_init_limits();
  uint64_t doveru_scale_delta(const char* name, uint64_t delta) const;
  // The name the option was registered under ("ksat.reduce_interval" ...).
  std::string param_name(ksat_param id) const;
  void update_conflict_limit(ksat_param interval_option, stat_id counter, double (*f)(uint64_t), bool scale,
                             uint64_t& limit, const char* name);
  uint64_t set_effort_limit(ksat_param effort_option, stat_id counter, uint64_t extra);

  // Arena and clauses.
  // The first word of 'size' new zero words; 0 with allocation_failed set when the arena is
  // exhausted.
  unsigned doveru_allocate_clause(unsigned size);
  bool allocation_failed = false;
  void report_resized(const char* text, const dsize_t* old_start, size_t old_capacity);
  void doveru_shrink_arena();
  clause* ref_clause(unsigned ref) { return reinterpret_cast<clause*>(arena.data() + ref); }
  const clause* ref_clause(unsigned ref) const { return reinterpret_cast<const clause*>(arena.data() + ref); }
  unsigned clause_ref(const clause* c) const {
    return static_cast<unsigned>(reinterpret_cast<const dsize_t*>(c) - arena.data());
  }
  // The checks of a reference: the fast path inline, every failure in the checked form.
  clause* doveru_dereference_clause(unsigned ref) {
    if (ref != INVALID_REF && static_cast<size_t>(ref) + c_clause_header_words <= arena.size() && !debug_mode)
      return ref_clause(ref);
    return checked_dereference_clause(ref);
  }
  clause* checked_dereference_clause(unsigned ref);
  bool doveru_clause_in_arena(const clause* c) const;
  // Word index of the clause after c (steps over a shrunken tail).
  size_t next_clause_ref(size_t ref) const;
  size_t clause_footprint(const clause* c) const;
  // A clause about to be shortened in place from old_size literals.
  void mark_shrunken(clause* c, unsigned old_size);
  unsigned doveru_new_original_clause();
  unsigned doveru_new_irredundant_clause();
  unsigned doveru_new_redundant_clause(unsigned glue);
  void doveru_new_binary_clause(bool redundant, unsigned a, unsigned b);
  unsigned new_binary_clause(bool original, bool redundant, unsigned a, unsigned b);
  unsigned new_large_clause(bool original, bool redundant, unsigned glue, unsigned size, const unsigned* lits);
  void doveru_connect_clause(clause* c);
  void doveru_mark_clause_as_garbage(clause* c);
  size_t doveru_delete_clause(clause* c);
  void doveru_delete_binary(bool redundant, unsigned a, unsigned b);
  bool doveru_sort_literals(unsigned size, unsigned* lits);

  // Watch store and watch lists.
  // Checked access to the store: a position out of range logs an error; reading it yields the
  // free unit at index 0, writing it writes nothing.
  watch_unit watch_store_get(uint64_t index) const;
  void watch_store_set(uint64_t index, watch_unit unit);
  // The common append, into the free unit behind a placed block, inline; every other case in
  // push_vectors_elsewhere.
  void doveru_push_vectors(watch_block& block, watch_unit unit) { push_unit(block, unit.value, unit.flags); }
  // The same with the unit's two fields apart: a unit held whole is kept on the stack and read
  // back wider than it was written.
  void push_unit(watch_block& block, uint32_t value, uint8_t flags) {
    // the store's end as a pointer: its length in units would take a division by the unit size
    watch_unit* const at = vectors.data() + (block.begin + block.size);
    if (block.begin != 0 && block.size != 0 && value != FREE_UNIT.value && (flags & W_VALID) &&
        at < vectors.data() + vectors.size() && (at->value == FREE_UNIT.value || !(at->flags & W_VALID))) {
      if (block.capacity <= block.size) ++block.capacity;
      ++block.size;
      at->value = value;
      at->flags = flags;
      --usable;
      doveru_check_vectors();
      return;
    }
    push_vectors_elsewhere(block, watch_unit{value, flags});
  }
  void push_vectors_elsewhere(watch_block& block, watch_unit unit);
  void append_free_units(size_t count);
  void push_vectors_full_stack(watch_block& block, watch_unit unit);
  bool doveru_enlarge_vector(watch_block& block);
  bool doveru_check_vector(const watch_block& block) const;
  bool doveru_remove_from_vector(watch_block& block, watch_unit unit);
  bool doveru_resize_vector(watch_block& block, uint64_t new_size);
  void doveru_defrag_vectors(size_t count);
  bool doveru_check_vectors() const {
    if (!debug_mode || !opt_flag(check_vectors_use)) return true;
    return check_all_vectors();
  }
  bool check_all_vectors() const;
  void doveru_push_blocking_watch(watch_block& block, unsigned blocking, unsigned ref) {
    if (!watching) return report_blocking_without_watching(blocking, ref);
    doveru_push_vectors(block, value_unit(blocking));
    doveru_push_vectors(block, value_unit(ref));
  }
  [[gnu::cold, gnu::noinline]] void report_blocking_without_watching(unsigned blocking, unsigned ref);
  bool doveru_remove_blocking_watch(watch_block& block, unsigned ref);
  bool doveru_substitute_large_watch(watch_block& block, watch_unit src, watch_unit dst);
  void doveru_flush_large_watches();
  void doveru_flush_large_connected();
  void doveru_watch_large_clauses();
  void doveru_connect_irredundant_large_clauses();
  void doveru_weaken_clause(unsigned witness, const clause* c);
  void doveru_weaken_binary(unsigned witness, unsigned other);
  void doveru_weaken_unit(unsigned witness);
  watch_unit* block_begin(const watch_block& b) { return vectors.data() + b.begin; }
  watch_unit* block_end(const watch_block& b) { return vectors.data() + b.begin + b.size; }

  // Variables.
  bool activate_literal(unsigned lit);
  bool doveru_activate_literals(size_t n, const unsigned* lits);
  void doveru_mark_added_literals(size_t n, const unsigned* lits);
  void doveru_mark_removed_literals(const clause* c);
  void mark_removed_literal(unsigned lit);
  void mark_added_literal(unsigned lit);
  void doveru_mark_fixed_literal(unsigned lit);
  void doveru_mark_eliminated_variable(unsigned idx);
  void deactivate_variable(unsigned idx);
  bool doveru_increase_size(unsigned n);
  void doveru_enlarge_variables(unsigned n);
  void doveru_decrease_size();
  unsigned doveru_import_literal(int elit);
  unsigned import_literal(int elit);
  void adjust_imports_for_external_literal(unsigned eidx);
  void adjust_exports_for_external_literal(unsigned eidx);

  // Decisions, queue, heap and bumping.
  void doveru_init_queue();
  void enqueue(unsigned idx);
  void dequeue(unsigned idx);
  void doveru_reassign_queue_stamps();
  void doveru_reset_search_of_queue();
  void doveru_check_queue() const {}
  void add_unassigned_variable_back_to_queue(unsigned idx) {
    if (links[idx].stamp > queue.search.stamp) {
      queue.search.idx = static_cast<int>(idx);
      queue.search.stamp = links[idx].stamp;
    }
  }
  void add_unassigned_variable_back_to_heap(unsigned lit) { scores->push_heap(IDX(lit)); }
  void doveru_bump_analyzed();
  void bump_analyzed_variable_score(unsigned idx);
  void bump_analyzed_variable_scores();
  void sort_bump();
  void bump_score_increment();
  void rescale_scores();
  void doveru_update_scores();
  void doveru_decide();
  unsigned doveru_next_decision_variable();
  int decide_phase(unsigned idx);
  void doveru_internal_assume(unsigned lit);
  void doveru_backtrack_without_updating_phases(unsigned new_level);
  void doveru_backtrack_in_consistent_state(unsigned new_level);
  void doveru_backtrack_after_conflict(unsigned new_level);
  void doveru_backtrack_propagate_and_flush_trail();
  void doveru_update_target_and_best_phases();

  // Assignment.
  void doveru_assign_decision(unsigned lit);
  void doveru_assign_unit(unsigned lit, const char* why);
  void doveru_original_unit(unsigned lit);
  void doveru_learned_unit(unsigned lit);
  void doveru_assign_binary(bool redundant, unsigned lit, unsigned other);
  void doveru_assign_reference(unsigned lit, unsigned ref, const clause* c);
  unsigned doveru_assignment_level(unsigned lit, const clause* c) const;

  // Propagation.
  clause* doveru_search_propagate();
  clause* search_propagate();
  template <propagation_type type>
  clause* propagate_literal(const clause* ignore, unsigned lit);
  clause* propagate_literal_full(const clause* ignore, unsigned lit, propagation_type type);
  void doveru_watch_large_delayed();
  void update_search_propagation_statistics(size_t start);
  void doveru_propagate_beyond_conflicts();
  clause* doveru_probing_propagate(const clause* ignore, bool flush);
  bool doveru_dense_propagate();
  bool non_watching_propagate_literal(unsigned lit);
  void reallocate_trail(size_t old_size, size_t new_size);
  void doveru_flush_trail();
  void doveru_mark_reason_clauses(unsigned start);
  void doveru_unmark_reason_clauses(unsigned start);
  bool doveru_flush_and_mark_reason_clauses(unsigned start);

  // Conflict analysis and learning.
  int doveru_analyze(clause* conflict);
  bool one_literal_on_conflict_level(clause* conflict, unsigned& conflict_level);
  void analyze_failed_literal(clause* conflict);
  void analyze_reason_side_literals();
  void doveru_reset_only_analyzed_literals();
  void reset_analysis_but_not_analyzed_literals();
  void sort_deduced_clause();
  clause* doveru_deduce_first_uip_clause(clause* conflict, int& error);
  void doveru_learn_clause();
  void doveru_update_learned(unsigned glue, unsigned size);
  bool remove_resolvent_stack(std::vector<unsigned>& stack, unsigned lit);
  unsigned determine_new_level(unsigned jump);
  void mark_clause_as_used(clause* c);
  void doveru_minimize_clause();
  void doveru_shrink_clause();
  bool doveru_minimize_literal(unsigned lit, bool literal_in_clause);
  void doveru_reset_poisoned();
  void doveru_init_averages(averages_data& a);
  smooth_data& get_stable_smooth_data(smooth_id id) { return averages[stable ? 1 : 0].smooth[id]; }
  double get_average_value(smooth_id id) const { return averages[stable ? 1 : 0].smooth[id].value; }
  static void doveru_init_smooth(smooth_data& s, int window, const char* name);
  static void doveru_update_smooth(smooth_data& s, double x);

  // Scheduled activities.
  bool doveru_reducing() const;
  int doveru_reduce();
  bool compacting() const;
  bool doveru_promote_clause(clause* c, unsigned new_glue);
  void doveru_init_mode_limit();
  bool doveru_switching_search_mode() const;
  void doveru_switch_search_mode();
  void switch_to_stable_mode();
  void switch_to_focused_mode();
  void update_mode_limit();
  void doveru_init_reluctant();
  bool doveru_restarting();
  void doveru_restart();
  void doveru_update_focused_restart_limit();
  bool doveru_rephasing() const;
  void doveru_rephase();
  char call_rephase_schedule(unsigned index);
  char rephase_best();
  char rephase_walking();
  char rephase_inverted();
  char rephase_original();
  static const char* rephase_type_as_string(char type);
  void doveru_reset_best_assigned();
  void doveru_reset_target_assigned();
  char reset_phases();
  void doveru_walk();
  bool doveru_walking() const;
  void doveru_warmup();
  // The steps of one walk.
  void init_walker(walker& w, const zr::zr_vector<litpair>* binaries);
  void import_decision_phases(walker& w);
  unsigned connect_binary_counters(walker& w);
  void connect_large_counters(walker& w, unsigned first);
  void init_score_table(walker& w);
  static double fit_cbval(double average_size);
  double init_walker_limit(walker& w);
  void local_search_round(walker& w);
  void local_search_step(walker& w);
  unsigned pick_literal(walker& w);
  unsigned break_value(const walker& w, unsigned lit);
  static double scale_score(const walker& w, unsigned breaks);
  unsigned flip_literal(walker& w, unsigned lit);
  void make_clauses(walker& w, unsigned lit);
  void break_clauses(walker& w, unsigned lit);
  static void push_unsat(walker& w, std::vector<counter_t>& counters, unsigned counter);
  static bool pop_unsat(walker& w, std::vector<counter_t>& counters, unsigned counter, unsigned position);
  const unsigned* dereference_literals(const walker& w, unsigned counter, unsigned& size);
  static unsigned currently_unsatified(const walker& w);
  void push_flipped(walker& w, unsigned lit);
  void save_walker_trail(walker& w, bool keep);
  void update_best(walker& w);
  void save_all_values(walker& w);
  void save_final_minimum(walker& w);
  void release_walker(walker& w);
  void doveru_sparse_collect(bool compact, unsigned start);
  void doveru_dense_collect();
  void doveru_extend();

  // Dense mode (occurrence lists instead of watches).
  void doveru_enter_dense_mode(zr::zr_vector<litpair>* irredundant, zr::zr_vector<litwatch>* redundant);
  void doveru_resume_sparse_mode(bool after_elimination, zr::zr_vector<litpair>* irredundant,
                                 zr::zr_vector<litwatch>* redundant);

  // Inprocessing entry points of the search loop.
  bool doveru_eliminating();
  int doveru_eliminate();
  bool doveru_probing() const;
  int doveru_probe();
  clause* doveru_on_the_fly_strengthen(clause* c, unsigned lit);
  clause* binary_on_the_fly_strengthen(clause* c, unsigned lit);
  clause* large_on_the_fly_strengthen(clause* c, unsigned lit);
  void doveru_on_the_fly_subsume(clause* strengthened, clause* other);

  // Bounded variable elimination (dense mode: a literal's list is its occurrence list).
  void do_eliminate();
  void eliminate_variables();
  bool eliminate_variable(unsigned idx);
  bool can_eliminate_variable(unsigned idx) const;
  uint64_t eliminate_adjustment() const;
  void set_next_elimination_bound(bool complete);
  void try_to_eliminate_all_variables_again();
  void weaken_clauses(unsigned pivot);
  void init_map_and_kmini();
  void reset_map_and_kmini();
  void doveru_flush_units_while_connected();
  void doveru_eliminate_binary(unsigned lit, unsigned other);
  unsigned occurrences_literal(unsigned lit);
  bool doveru_generate_resolvents(unsigned idx, unsigned& pivot);
  bool generate_resolvents(unsigned pivot, const std::vector<watch_unit>& first,
                           const std::vector<watch_unit>& second, uint64_t& count, uint64_t limit);
  const clause* watch_to_clause(dsize_t* tmp, unsigned lit, watch_unit unit);
  void connect_resolvents();

  // Gates of the elimination.
  bool doveru_find_gates(unsigned pivot);
  bool doveru_find_and_gate(unsigned lit, unsigned side);
  bool doveru_find_equivalence_gate(unsigned lit);
  bool doveru_find_if_then_else_gate(unsigned lit, unsigned side);
  bool doveru_find_definition(unsigned lit);
  void inc_gate_eliminated();
  bool set_gate_mode(stat_id kind);
  void doveru_get_antecedents(unsigned pivot);
  void get_antecedents(unsigned lit, unsigned side);
  uint64_t doveru_mark_binaries(unsigned lit);
  void doveru_unmark_binaries(unsigned lit);
  bool get_ternary_clause(unsigned ref, unsigned& a, unsigned& b, unsigned& c);
  bool find_ternary_clause(uint64_t& steps, unsigned a, unsigned b, unsigned c, uint64_t& position);
  bool match_ternary_watch(watch_unit unit, unsigned a, unsigned b, unsigned c);
  bool match_ternary_ref(unsigned ref, unsigned a, unsigned b, unsigned c);

  // Forward subsumption and duplicated binary clauses.
  bool doveru_forward_subsume_during_elimination();
  bool forward_subsume_all_clauses();
  void find_forward_subsumption_candidates(std::vector<unsigned>& schedule);
  void sort_forward_subsumption_candidates(std::vector<unsigned>& schedule);
  bool forward_subsumed_clause(kis::clause* c, bool& strengthened, std::vector<unsigned>& new_binaries);
  bool forward_marked_clause(const clause& c, unsigned& removed);
  bool forward_literal(unsigned lit, bool binaries, unsigned& removed, uint64_t limit);
  void connect_subsuming(uint64_t limit, const clause& c);
  void remove_all_duplicated_binary_clauses();
  uint64_t remove_duplicated_binaries_with_literal(unsigned lit);

  // Probing rounds: substitution, backbone, vivification and sweeping.
  void probe1();
  void doveru_substitute();
  void substitute_rounds();
  bool substitute_round(unsigned round);
  void determine_representatives(std::vector<unsigned>& repr);
  bool add_representative_equivalences(const std::vector<unsigned>& repr, std::vector<bool>& substituted);
  void substitute_binaries(const std::vector<unsigned>& repr);
  void substitute_clauses(const std::vector<unsigned>& repr);
  void remove_representative_equivalences(const std::vector<unsigned>& repr, std::vector<bool>& substituted);
  void assign_and_propagate_units(std::vector<unsigned>& unit_list);
  void doveru_binary_clauses_backbone();
  uint64_t compute_backbone();
  bool check_large_clauses_watched_after_binary_clauses() const;
  void schedule_backbone_candidates(std::vector<unsigned>& candidates);
  void keep_backbone_candidates(const std::vector<unsigned>& candidates);
  clause* backbone_propagate();
  clause* backbone_propagate_literal(bool stop_at_large, unsigned lit);
  void backbone_assign(unsigned lit, bool redundant, unsigned reason);
  unsigned backbone_analyze(const clause* conflict);
  void backbone_backtrack(size_t trail_size, unsigned new_level);
  void doveru_vivify();
  void vivify_round(bool tier2, uint64_t effort, double share);
  uint64_t vivify_adjustment() const;
  void schedule_vivification_candidates(const char* name, std::vector<unsigned>& schedule,
                                        std::vector<uint32_t>& counts, bool tier2);
  void sort_vivification_candidates(std::vector<unsigned>& schedule, const std::vector<uint32_t>& counts);
  bool worse_candidate(const std::vector<uint32_t>& counts, unsigned c, unsigned d) const;
  static void count_clause(const clause& c, std::vector<uint32_t>& counts);
  void vivify_sort_lits_by_counts(size_t n, unsigned* lits, const std::vector<uint32_t>& counts);
  void vivify_sort_clause_by_counts(clause* c, const std::vector<uint32_t>& counts);
  void vivify_sort_stack_by_counts(std::vector<unsigned>& lits, const std::vector<uint32_t>& counts);
  void vivify_inc_subsume();
  void vivify_inc_strengthened();
  bool vivify_clause(clause* c, std::vector<unsigned>& lits, const std::vector<uint32_t>& counts);
  void vivify_binary_or_large_conflict(const clause* conflict);
  bool vivify_analyze(const clause* c, const clause* conflict);
  bool vivify_learn(clause* c, unsigned m);
  void reset_vivify_analyzed();
  bool simplify_vivification_candidate(clause* c);
  void doveru_sweep();
  void init_sweeper(sweeper_t& sweeper);
  unsigned release_sweeper(sweeper_t& sweeper);
  unsigned occurrences_variables(unsigned idx) const;

  // Value of a literal and its level (for callers outside the hot loops).
  int8_t value(unsigned lit) const { return values[lit]; }
  unsigned var_level(unsigned lit) const { return assigned[IDX(lit)].level; }
  bool fixed_at_root(unsigned lit) const { return values[lit] && assigned[IDX(lit)].level == 0; }
  int8_t root_value(unsigned lit) const { return assigned[IDX(lit)].level == 0 ? values[lit] : 0; }

  // ---------------------------------------------------------------------------------------
  // State. Front end.
  unsigned instance_id = 0;
  unsigned instance_count = 1;  // instances of the portfolio this one belongs to
  start_param start;
  configuration_mode config_mode = configuration_mode::none;
  zr::zr_vector<zr::result_unit> user_settings;
  std::shared_ptr<zr::sat::cnf_parser> parser;
  std::shared_ptr<zr::wit::witness_data> witness;
  std::shared_ptr<zr::store::param_store> option_copy;
  std::shared_ptr<zr::store::param_store> given_store;
  option_values opts;
  std::string thread_name = "ksat_solving_thread";
  std::atomic<uint8_t> status{0};
  std::atomic<bool> terminate{false};
  std::atomic<bool> terminate_request{false};
  std::atomic<bool> finished{false};
  std::atomic<bool> time_limit_hit{false};
  bool thread_started = false;
  // Test seam: runs on the instance's thread before anything else of its run.
  std::function<void()> on_run_start;

  bool debug_mode = false;
  bool quiet = false;
  bool metrics = false;
  bool proof = false;      // ksat.proof_use
  bool checking = false;   // ksat.check_level > 0 (the checker itself runs in debug mode only)
  int check_level = 0;
  bool minimize = true;
  int shrink = 3;
  int log_level = 0;
  int verbose_level = 0;
  int input_lits_counter = 0;
  int search_report_period = 0;  // ksat.glob_search_tick_counter: passes between two pass lines (0: none)
  double search_time_limit = 0;
  unsigned tier1_limit = 0;  // ksat.tier1, the tier-one glue limit
  uint32_t start_time = 0;

  // Clause under construction (input).
  std::vector<int> original_stack;
  size_t original_offset = 0;
  bool clause_satisfied = false;
  bool clause_shrink = false;
  bool clause_trivial = false;
  std::vector<int8_t> marks;

  // Variables and literals.
  unsigned vars = 0;
  unsigned var_capacity = 0;
  unsigned active = 0;
  unsigned unassigned = 0;
  std::vector<int8_t> values;
  std::vector<assigned_t> assigned;
  std::vector<uint8_t> flags;
  std::vector<index_links> links;
  std::vector<int8_t> saved_phases;
  std::vector<int8_t> target_phases;
  std::vector<int8_t> best_phases;
  unsigned target_assigned = 0;
  unsigned best_assigned = 0;
  std::vector<import_t> import;
  std::vector<int> export_map;
  std::vector<int> units;  // external literals ever fixed (for compaction)
  std::vector<extension_t> extension_stack;
  std::vector<int8_t> eliminated_values;
  std::vector<unsigned> extend_undo;
  bool extended = false;

  // Trail and levels.
  unsigned level = 0;
  std::vector<unsigned> trail;
  size_t propagated = 0;
  unsigned unflushed = 0;
  std::vector<frame> frames;

  // Clauses.
  std::vector<dsize_t> arena;
  unsigned first_reducible = INVALID_REF;
  unsigned last_irredundant = INVALID_REF;
  std::vector<watch_unit> vectors;  // the shared watch store; unit 0 is a sentinel
  uint64_t usable = 0;              // free units of the store
  std::vector<watch_block> watches;
  std::vector<watch_unit> delayed;
  std::vector<unsigned> clause_stack;  // literals of the clause being created ('clause')
  clause* conflict_ptr();
  dsize_t conflict_words[2] = {};  // a clause record of two literals

  // Flags of the search.
  bool inconsistent = false;
  bool iterating = false;
  bool probing = false;
  bool stable = false;
  bool watching = true;
  bool compacting_now = false;
  bool renumbering = false;
  bool vivifying = false;
  bool backbone_computing = false;

  // Decisions.
  std::shared_ptr<heap_t> scores;
  queue_t queue;
  double score_inc = 1.0;
  std::vector<data_rank> ranks;

  // Analysis.
  std::vector<unsigned> analyzed;
  std::vector<unsigned> levels;
  std::vector<unsigned> removable;
  std::vector<unsigned> poisoned;
  std::vector<unsigned> shrinkable;
  std::vector<unsigned> minimize_stack;
  std::vector<unsigned> sorted;
  std::vector<unsigned> glue_levels;
  std::vector<unsigned> resolvent;
  unsigned resolvent_size = 0;
  unsigned antecedent_size = 0;
  struct {
    int count = 0;
    unsigned current = 0;
  } bump_reasons_delay;
  uint64_t propagation_ticks = 0;

  // Limits and schedule.
  struct {
    bool conflicts = false;
    bool decisions = false;
  } limited;
  struct {
    uint64_t conflicts = 0;
    uint64_t decisions = 0;
    uint64_t reduce = 0;
    uint64_t rephase = 0;
    uint64_t eliminate = 0;
    uint64_t probe = 0;
    uint64_t restart = 0;
    struct {
      uint64_t conflicts = 0;
      uint64_t ticks = 0;
      uint64_t interval = 0;
    } mode;
  } limits;
  struct {
    bool eliminate = false;
    bool probe = false;
  } enabled;
  struct {
    struct {
      uint64_t eliminate = 0;
      uint64_t probe = 0;
    } ticks;
  } last;
  struct {
    uint64_t ticks = 0;
    uint64_t time = 0;  // microseconds the simplifiers took from the search (with profiling on)
  } mode;
  uint64_t eliminate_completed = 0;  // reports of a completed maximum bound
  unsigned eliminate_bound = 0;
  struct {
    uint64_t eliminate = 0;  // no elimination before this many reductions
    uint64_t probe = 0;
  } wait;
  uint64_t eliminate_last_added = 0;
  uint64_t eliminate_last_removed = 0;
  // Gate lists (0: clauses of the pivot, 1: of its negation) and the other occurrences.
  std::vector<watch_unit> gates[2];
  std::vector<watch_unit> antecedents[2];
  bool resolve_gate_clauses = false;
  std::vector<unsigned> resolvent_stack;  // resolvents, each closed by INVALID_LIT
  std::shared_ptr<kmini> mini;
  bool large_watches_after_binaries = false;
  std::vector<unsigned> delayed_units;
  std::vector<watch_unit> delayed_watches;  // watches a sweep substitution appends at its end
  std::vector<unsigned> lemma_buffer;  // length-prefixed lemmas of a definition unit
  std::vector<unsigned> lit_stack;
  std::vector<unsigned> vivify_analyzed;  // analysed literals of the clause being vivified
  std::vector<unsigned> sort_stack;
  averages_data averages[2];
  reluctant_t reluctant;
  std::vector<unsigned> sweep_carry_over;

  // Owned parts.
  zr::random_generator random;
  profile_system profiling;
  statistic_store statistics;
  std::shared_ptr<checker_t> checker;
  std::shared_ptr<proof_t> proof_writer;
  stat_id gate_stat = static_cast<stat_id>(2);  // kind of the last gate found
  bool gate_used = false;                       // the last elimination resolved a gate

  // Search-time scratch of the inprocessing.
  std::vector<uint64_t> sorter;

 private:
  friend class proof_t;
  const char* log_line(const char* text, const log_text& body) const;
  void save_phases(std::vector<int8_t>& phases);
  void finish_run(zr::result_status s);
  void assign(unsigned lit, unsigned lvl, unsigned reason, uint16_t bits);
  void unit_bookkeeping(unsigned lit, bool to_checker_and_proof);
  bool backtrack_unassign(unsigned lit) {
    if (lit >= 2 * vars) return report_invalid_literal(lit);
    values[lit] = 0;
    values[NOT(lit)] = 0;
    if (unassigned < vars) {
      ++unassigned;
      return true;
    }
    return report_unassigned_count(lit);
  }
  [[gnu::cold, gnu::noinline]] bool report_invalid_literal(unsigned lit) const;
  [[gnu::cold, gnu::noinline]] bool report_unassigned_count(unsigned lit) const;
  // Propagation's diagnostics, out of its loop.
  [[gnu::cold, gnu::noinline]] void report_watch_block_size(unsigned lit, const watch_block& block) const;
  [[gnu::cold, gnu::noinline]] void report_invalid_tail(size_t p, size_t q) const;
  [[gnu::cold, gnu::noinline]] void report_reference_beyond_arena(unsigned ref) const;
  [[gnu::cold, gnu::noinline]] void report_clause_not_in_arena(unsigned ref) const;
  [[gnu::cold, gnu::noinline]] void report_level_other(unsigned other) const;
  [[gnu::cold, gnu::noinline]] void report_delayed_triple(unsigned lit, watch_unit blocking) const;
  [[gnu::cold, gnu::noinline]] void report_level_value(unsigned other) const;
  unsigned largest_score_unassigned_variable();
  unsigned last_enqueued_unassigned_variable();
  void move_analyzed_variables_to_front_of_queue();
  void update_trail_average();
  void update_decision_rate_average();
  void reset_levels();
  void reset_removable();
  void sort_levels();
  void analyze_reason_side_literal(size_t limit, unsigned lit);
  void mark_reason_side_literal(unsigned lit);
  int analyze_literal(unsigned lit);
  void learn_unit(unsigned not_uip);
  void learn_binary(unsigned not_uip);
  void learn_reference(unsigned not_uip, unsigned glue);
  int minimized_index(bool order, unsigned lit, unsigned depth);
  bool minimize_literal(bool order, unsigned lit, unsigned depth);
  bool minimize_binary(bool order, unsigned other, unsigned depth);
  bool minimize_reference(bool order, unsigned reason, unsigned lit, unsigned depth);
  unsigned* next_block(unsigned* begin, unsigned* end, unsigned& block_level, unsigned& max_trail);
  void minimize_and_shrink_block(unsigned* block_begin, unsigned* block_end, unsigned block_level, unsigned max_trail,
                                 unsigned& total_shrunken, unsigned& total_minimized);
  unsigned minimize_block(unsigned* block_begin, unsigned* block_end);
  unsigned push_literals_of_block(unsigned* block_begin, unsigned* block_end, unsigned block_level);
  unsigned shrink_block(unsigned* block_begin, unsigned* block_end, unsigned block_level, unsigned max_trail);
  int shrink_literal(unsigned block_level, unsigned lit);
  unsigned shrink_along_binary(unsigned block_level, unsigned uip, unsigned other);
  unsigned shrink_along_reason(unsigned block_level, unsigned uip, bool resolve_large, bool& failed);
  unsigned shrink_along_large(unsigned block_level, unsigned uip, unsigned reason, bool& failed);
  unsigned shrunken_block(unsigned* block_begin, unsigned* block_end, unsigned uip);
  void mark_shrinkable_as_removable();
  void reset_shrinkable();
  bool is_valid_literal(unsigned lit) const { return lit < 2 * vars || report_invalid_literal(lit); }
  bool collect_reducibles(std::vector<reducible>& candidates, unsigned start);
  void sort_reducibles(std::vector<reducible>& candidates);
  void mark_less_useful_clauses_as_garbage(std::vector<reducible>& candidates);
  int8_t move_smallest_literal_to_front(bool satisfied_is_enough, unsigned start, unsigned size, unsigned* lits);
  void flush_all_watched_clauses(bool compact, unsigned start);
  void flush_watched_clauses_by_literal(unsigned lit, bool compact, unsigned start);
  unsigned sparse_sweep_garbage_clauses(bool compact, unsigned start);
  void dense_sweep_garbage_clauses();
  void move_redundant_clauses_to_end(unsigned start);
  void rewatch_clauses(unsigned start);
  void update_large_reason(unsigned forced, clause* c);
  unsigned get_forced(const clause& c) const;
  void get_forced_and_update_large_reason(clause* c);
  void update_first_reducible(const clause* end, clause* c);
  void update_last_irredundant(const clause* end, clause* c);
  unsigned doveru_compact_literals(unsigned& kept_fixed);
  void doveru_finalize_compacting(unsigned new_vars, unsigned kept_fixed);
  unsigned compacted_literal(unsigned lit) const;
  unsigned map_idx(unsigned idx) const;
  void reimport_literal(unsigned external_variable, unsigned lit);
  void compact_literal(unsigned new_lit, unsigned old_lit);
  void compact_queue();
  void compact_trail();
  void compact_frames();
  void compact_units(unsigned kept_fixed);
  void compact_scores(unsigned new_vars);
  void compact_sweep();
  void compact_export(unsigned new_vars);
  void compact_best_and_target_values(unsigned new_vars);
  void flush_large_watches(zr::zr_vector<litpair>* irredundant, zr::zr_vector<litwatch>* redundant);
  void resume_watching_irredundant_binaries(const zr::zr_vector<litpair>* irredundant);
  void completely_resume_watching_binaries(const zr::zr_vector<litwatch>* redundant);
  void resume_watching_binaries_after_elimination(const zr::zr_vector<litwatch>* redundant);
  void resume_watching_large_clauses_after_elimination();
  void push_witness_literal(unsigned lit);
  void push_clause_literal(unsigned lit);
  void walking_phase();
  void extend_assign(int elit);
  void undo_eliminated_assignment();
  // Building blocks of the internal checker.
  void init_checker_nonces();
  bool import_external_literals(size_t n, const int* lits);
  void import_internal_literals(size_t n, const unsigned* lits);
  void import_internal_unit(unsigned lit);
  void import_binary(unsigned a, unsigned b);
  void import_checker_literal(uint32_t lit);
  void resize_checker(uint32_t new_vars);
  void sort_checker_line();
  uint32_t hash_checker_line() const;
  bool walk_imported(bool move_open, unsigned& open);
  bool simplify_imported();
  std::shared_ptr<bucket_t> new_line(uint32_t hash);
  void insert_imported(uint32_t hash);
  void insert_imported_if_not_simplified();
  void checker_assign(uint32_t lit);
  void watch_checker_literal(const std::shared_ptr<bucket_t>& line, uint32_t lit);
  void unwatch_checker_literal(const std::shared_ptr<bucket_t>& line, uint32_t lit);
  bool checker_propagate();
  void checker_backtrack(uint32_t t);
  bool check_line();
  bool satisfied_or_trivial_imported();
  bool bucket_redundant(size_t size);
  std::shared_ptr<bucket_t> find_line(size_t size);
  void remove_line(size_t size);
  void remove_line_if_not_redundant(size_t size);
  std::string dump_line(const bucket_t& line) const;
  std::string imported_text() const;
  uint64_t pass_count = 0;
};

// Growth functions of the schedules.
double doveru_logn(uint64_t n);
double doveru_sqrt(uint64_t n);
double doveru_nlogpown(uint64_t n, unsigned e);
double doveru_quadratic(uint64_t n);

// Lines for the log component ksat.
void ksat_log_error(const char* function, int line, const char* text);

// "%d (%s%s%s%s)": the unit's value (the literal of a binary watch) and its flag letters.
const char* watch_unit_to_string(watch_unit unit);
// "{ begin index = <%zd>, end index = <%zd>, size = [%zu] }".
const char* watch_block_to_string(const watch_block& block);

}  // namespace kis
