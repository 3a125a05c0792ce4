// Life cycle of one KSAT instance: construction, options and configuration modes, the run on
// its own thread, clause input, the search start, the time tick and the end-of-run report.
#include "sat/ksat/ksat_solver.hpp"

#include <algorithm>
#include <cctype>
#include <new>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "framework/param_manager.hpp"
#include "model/cnf_parser.hpp"
#include "model/cnf_storage.hpp"
#include "model/witness_data.hpp"
#include "runtime/i_log_manager.hpp"
#include "runtime/i_thread_manager.hpp"
#include "runtime/user_and_system_info.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

namespace {

// Returns null when no global root exists, so callers test the result; options then come from the
// default store and witness output stays off.
zr::store::i_param_manager* registry() {
  zr::global_root* root = zr::global_root::s_instance;
  return root ? root->param_manager() : nullptr;
}

// Shared by all instances and only ever incremented, so restarting the same instance also gets a
// fresh thread key.
std::atomic<uint64_t> s_thread_serial{0};

}  // namespace

// Switches on the plain integer because run_application casts raw solver return codes such as 10
// or 101 into the enum. 10 and 20 are the customary SAT solver exit codes for satisfiable and
// unsatisfiable.
const char* status_to_string(zr::result_status status) {
  switch (static_cast<int>(status)) {
    case 0: return "UNKNOWN";
    case 10: return "SAT";
    case 20: return "UNSAT";
    case 21: return "UNSAT_CORE";
    case 22: return "UNSAT_UNBOUNDED";
    case 30: return "OPTIMUM";
    case 101: return "ERROR";
    case 102: return "TIMEOUT";
    case 103: return "ABORT";
    default: return "wrong_status";
  }
}

// The switch has no default, so a compiler can warn when a new mode lacks a name; the final return
// catches integers cast to the enum that match no enumerator.
const char* configuration_mode_name(configuration_mode mode) {
  switch (mode) {
    case configuration_mode::none: return "none";
    case configuration_mode::def: return "default";
    case configuration_mode::basic: return "basic";
    case configuration_mode::plain: return "plain";
    case configuration_mode::sat: return "sat";
    case configuration_mode::unsat: return "unsat";
    case configuration_mode::user: return "user";
  }
  return "wrong_mode";
}

// Turns option text into a mode, ignoring ASCII case. Empty or unknown text is not a failure: it
// logs a warning and gives none, which leaves the option values untouched in
// set_params_from_configuration.
configuration_mode parse_configuration_mode(const std::string& text) {
  static const char* const valid = "<default>, <basic>, <plain>, <sat>, <unsat>";
  if (text.empty()) {
    KSAT_LOG_AT(warning, "parse_configuration_mode", 52, "Empty configuration mode! Valid values: { %s }", valid);
    return configuration_mode::none;
  }
  std::string lower = text;
  // Folding by hand keeps the comparison independent of the C locale and never passes a negative
  // char to a ctype function.
  for (char& ch : lower)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  // The position in this array is cast straight to configuration_mode, so the order must match the
  // enumerator values: "SAT" folds to "sat", matches index 4 and becomes mode 4. A new mode needs
  // its name here and a larger loop bound.
  static const char* const names[] = {"none", "default", "basic", "plain", "sat", "unsat", "user"};
  for (unsigned i = 0; i < 7; i++)
    if (lower == names[i]) return static_cast<configuration_mode>(i);
  KSAT_LOG_AT(warning, "parse_configuration_mode", 88, "Unknown configuration mode <%s>. Valid values: { %s }", text.c_str(),
          valid);
  return configuration_mode::none;
}

void ksat_log_error(const char* function, int line, const char* text) {
  zr::log_line(zr::logs::level_type::error, zr::logs::module_type::ksat, 0, function, line,
               [text]() -> const char* { return text; });
}

// ------------------------------------------------------------------------------------------

ksat_solver::ksat_solver() : statistics(this) {
  vectors.reserve(4096);
  // Slot 0 is taken before any watch data is stored, so real entries start at index 1.
  vectors.push_back(FREE_UNIT);
  // Only a first value; apply_params computes debug_mode again from the option and the build kind.
  if (zr::store::i_param_manager* pm = registry()) debug_mode = pm->is_debug_build();
  conflict_ptr()->size = 2;
}

ksat_solver::~ksat_solver() { destroy(); }

void ksat_solver::set_cnf_parser(const std::shared_ptr<zr::sat::cnf_parser>& p) { parser = p; }

// Waits for the solving thread before anything else, because that thread works on every container
// released below. The destructor calls this again after an explicit call; the wait is then skipped
// since thread_started is already false.
void ksat_solver::destroy() {
  wait_for_result();
  scores.reset();
  doveru_release_phases();
  // Swapping with an empty temporary gives the memory back at once, whereas clear() would keep the
  // capacity.
  std::vector<dsize_t>().swap(arena);
  std::vector<watch_unit>().swap(vectors);
  std::vector<watch_block>().swap(watches);
  std::vector<unsigned>().swap(trail);
  std::vector<frame>().swap(frames);
  std::vector<int8_t>().swap(values);
  std::vector<int8_t>().swap(marks);
  std::vector<assigned_t>().swap(assigned);
  std::vector<uint8_t>().swap(flags);
  std::vector<index_links>().swap(links);
  std::vector<int>().swap(original_stack);
  std::vector<unsigned>().swap(clause_stack);
  doveru_release_checker();
  doveru_release_proof();
}

// Kept apart from finish_run so that the status can be published first. Whoever sees the finished
// flag set can then read the final status.
void ksat_solver::mark_finished() { finished.store(true); }

void ksat_solver::finish_run(zr::result_status s) { status.exchange(static_cast<uint8_t>(s)); }

// Starts run_application on a managed thread and returns without waiting; wait_for_result collects
// the outcome. A false return means no thread is running, and the finished flag is set in that
// case as well.
bool ksat_solver::application_start() {
  zr::global_root* root = zr::global_root::s_instance;
  zr::threads::i_thread_manager* tm = root ? root->thread_manager() : nullptr;
  // one key per instance and start, so no two instances ever share a thread record
  // an instance without a thread name cannot be started
  const std::string key = thread_name.empty() ? std::string()
                                              : thread_name + "_" + std::to_string(instance_id) + "_" +
                                                    std::to_string(++s_thread_serial);
  // Stays null when there is no thread manager or no key, so both cases end in the same failure
  // branch as a thread that could not be created.
  zr::threads::qthread* record = nullptr;
  if (tm && !key.empty()) {
    // The callable captures this, so the instance has to outlive the thread; destroy() ensures
    // that by waiting first.
    record = tm->create_thread(key, true, [this]() {
      const size_t tid = static_cast<size_t>(zr::user_and_system_info().get_cur_thread_id());
      KSAT_LOG_AT(notice, "operator()", 155, "Solving thread is started. [tid = %zu] \t[solver id = %d]", tid,
              static_cast<int>(instance_id));
      bool ok = false;
      // Exceptions are turned into an error status here rather than leaving the callable. Memory
      // exhaustion is caught ahead of std::exception, its base class, to get its own message.
      try {
        ok = run_application();
      } catch (const std::bad_alloc&) {
        ZR_LOGF(error, ksat, "operator()", "Out of memory in solver (id = %d)", static_cast<int>(instance_id));
        finish_run(zr::result_status::error);
      } catch (const std::exception& e) {
        ZR_LOGF(error, ksat, "operator()", "Exception in solver (id = %d): %s", static_cast<int>(instance_id), e.what());
        finish_run(zr::result_status::error);
      } catch (...) {
        ZR_LOGF(error, ksat, "operator()", "Unknown exception in solver (id = %d)", static_cast<int>(instance_id));
        finish_run(zr::result_status::error);
      }
      // ok says only that run_application got to its end. A run that ended with status 0 or 101 is
      // still logged as finished, and the status in the message tells them apart.
      const zr::result_status s = get_status();
      if (ok)
        KSAT_LOG_AT(notice, "operator()", 166,
                "Solving thread is finished successfully. [tid = %zu] \t[solver id = %d]. Result = %d (%s)", tid,
                static_cast<int>(instance_id), static_cast<int>(s), status_to_string(s));
      else
        KSAT_LOG_AT(error, "operator()", 160, "Solving failed. [tid = %zu] \t[solver id = %d]", tid,
                static_cast<int>(instance_id));
      if (zr::global_root* r = zr::global_root::s_instance)
        if (r->log_manager()) r->log_manager()->flush_log_file();
      // Comes last on every path, after the status is set and the log is flushed, because
      // observers take this flag as the end of the run.
      mark_finished();
    });
  }
  if (!record || !record->thread.joinable()) {
    KSAT_LOG_AT(warning, "application_start", 174, "Unable to create thread <%s>", key.c_str());
    // The record was created under this key but holds no running thread, so it is handed back to
    // the manager before giving up.
    if (record) tm->waiting_thread_end(key, true);
    // no thread ran: the status stays 0 and the end flag tells the portfolio
    mark_finished();
    return false;
  }
  // wait_for_result finds the thread by this name, so the full key replaces the base name. A
  // second start builds on it: "ksat" on instance 3 becomes "ksat_3_1", and the next start, if it
  // draws serial 2, uses "ksat_3_1_3_2".
  thread_name = key;
  thread_started = true;
  return true;
}

// Clearing thread_started makes repeated calls cheap: a later call skips the wait and just returns
// the stored status. For an instance that was never started it returns the current status at once.
zr::result_status ksat_solver::wait_for_result() {
  if (thread_started) {
    zr::global_root* root = zr::global_root::s_instance;
    zr::threads::i_thread_manager* tm = root ? root->thread_manager() : nullptr;
    if (tm) tm->waiting_thread_end(thread_name, false);
    thread_started = false;
  }
  return get_status();
}

// Body of the solving thread. init() has to come first because it sets the proof and checking
// switches tested below, and the proof writer has to exist before init_input, since adding clauses
// can already write proof steps. Each early exit stores an error status before returning false.
bool ksat_solver::run_application() {
  if (on_run_start) on_run_start();
  if (!init()) {
    finish_run(zr::result_status::error);
    return false;
  }
  if (proof && !write_proof()) {
    finish_run(zr::result_status::error);
    return false;
  }
  if (!init_input()) {
    doveru_release_proof();
    finish_run(zr::result_status::error);
    return false;
  }
  int r = doveru_solve();
  if (r != 0) {
    print_section("result");
    // A satisfiable answer is verified against the input only while checking is on; a model that
    // fails the check turns result 10 into 101, so it is reported as ERROR and not as SAT.
    if (r == 10 && checking && !doveru_check_satisfying_assignment()) r = 101;
  }
  KSAT_LOG_AT(info, "run_application", 196, "Solver (id = %d) exit code = %d (%s)", static_cast<int>(instance_id), r,
          status_to_string(static_cast<zr::result_status>(r)));
  doveru_print_statistics();
  doveru_print_resources();
  // Must follow the statistics, which look at proof_writer to decide whether to print the proof
  // part.
  doveru_release_proof();
  // Reached for undecided runs (0) and errors (101), including a model that failed its check;
  // decided runs skip the dump.
  if (r != 10 && r != 20) dump_all();
  finish_run(static_cast<zr::result_status>(r));
  return true;
}

// Having no path counts as success: the proof option stays on, but proof_writer remains null and
// nothing is written to a file.
bool ksat_solver::write_proof() {
  if (!proof) return false;
  if (start.proof_path.empty()) return true;
  proof_writer = std::make_shared<proof_t>(this);
  const bool ok = proof_writer->init(start.proof_path, start.proof_mode >= 0);
  // Dropping a writer that failed to open keeps the rule that a non-null proof_writer is one whose
  // init succeeded.
  if (!ok) proof_writer.reset();
  if (!quiet) print_section("proving");
  return ok;
}

bool ksat_solver::init_input() {
  if (!parser || !parser->storage) return false;
  print_section("input");
  // The local shared_ptr keeps the storage alive while its literal list is read by reference
  // below.
  std::shared_ptr<zr::sat::cnf_storage> storage = parser->storage;
  if (storage->is_empty()) {
    KSAT_LOG_AT(error, "init_input", 38,
            "Parsing information is empty: number of variables or clauses is zero. (vars = %d, clauses = %d)",
            static_cast<int>(storage->get_variable_count()), static_cast<int>(storage->get_clause_count()));
    return false;
  }
  const auto& lits = storage->get_input_lits();
  const uint64_t start_us = zr::get_system_time();
  // a header far above the variables used does not size the tables
  const uint64_t declared = storage->get_variable_count();
  const uint64_t used = storage->get_received_variable_max_value();
  // Takes the larger of the two counts unless the header exceeds the used maximum by more than the
  // slack. With 10 declared and variable 12 used, 12 is reserved; with a header beyond the slack,
  // only the used maximum counts.
  const uint64_t wanted = declared > used + c_declared_var_slack ? used : std::max(declared, used);
  // The cap matches doveru_add, which rejects indexes from c_max_vars upwards, so more table space
  // could never be used.
  const uint64_t reserve = std::min<uint64_t>(wanted, c_max_vars - 1);
  if (!doveru_reserve(static_cast<unsigned>(reserve))) {
    KSAT_LOG_AT(error, "init_input", 48, "Parsing error: unable to reserve variables! Invalid variable count = <%d>",
            static_cast<int>(reserve));
    return false;
  }
  const size_t n = lits.size();
  // Rounds the literal count up to a power of two as the arena's starting capacity: 5 literals
  // give 8, and 0 gives 1. This is only a reservation to spare regrowth during input.
  size_t words = 1;
  while (words < n) words *= 2;
  if (arena.capacity() < words) arena.reserve(words);
  if (vectors.capacity() < n) vectors.reserve(n);
  // The list is flat, with a 0 closing each clause, and doveru_add is fed one number at a time.
  // The first refusal abandons the whole input.
  for (size_t i = 0; i < n; i++) {
    if (!doveru_add(lits[i])) {
      KSAT_LOG_AT(error, "init_input", 68, "Unable to add lit <%d> to store: error in doveru_add.", lits[i]);
      return false;
    }
    // The test for a positive counter comes first because it also guards the modulo against
    // division by zero.
    if (input_lits_counter > 0 && i != 0 && i % static_cast<size_t>(input_lits_counter) == 0)
      KSAT_LOG_AT(notice, "init_input", 76, "processed input lit variables: %zu of %zu = %.2f %%", i, n, 100.0 * i / n);
  }
  // The count is doubled because each variable has two literals. An instance already known to be
  // inconsistent skips this step.
  if (!inconsistent) doveru_defrag_vectors(2 * static_cast<size_t>(vars));
  if (!quiet)
    KSAT_LOG_AT(info, "init_input", 89, "Completed clauses data input after %.3f (seconds)",
            static_cast<double>(zr::get_system_time() - start_us) / 1e6);
  return true;
}

int ksat_solver::doveru_solve() {
  print_section("solving");
  // Kept in whole seconds, so the elapsed time in search_tick can read up to one second high: a
  // start at 100.9 is stored as 100, and at 101.4 the elapsed time is 1.4.
  start_time = static_cast<uint32_t>(zr::get_system_time() / 1000000);
  // Literals left on the stack mean that the input ended without the 0 that closes the last
  // clause, so that clause was never added.
  if (!clause_stack.empty()) {
    KSAT_LOG_AT(error, "doveru_solve", 514,
            "Incomplete clause (terminating zero not added). Clause stack is not empty (size = %d)",
            static_cast<int>(clause_stack.size()));
    return 101;
  }
  // One search per instance: once the counter is nonzero, this function and doveru_add both refuse
  // further work.
  if (statistics.get(st::searches)) {
    KSAT_LOG_AT(error, "doveru_solve", 521, "Incremental solving not supported!");
    return 101;
  }
  return doveru_search();
}

// Returns true while the search may go on. A limit of zero or less means no limit, and reaching
// the limit exactly still continues: with start 100 and limit 5, 105.0 goes on and 105.1 stops.
bool ksat_solver::search_tick() {
  if (search_time_limit <= 0) return true;
  const double now = static_cast<double>(zr::get_system_time()) / 1e6;
  if (now - start_time <= search_time_limit) return true;
  KSAT_LOG_AT(warning, "search_tick", 564, "Running time of algorithm has exceeded limited time (after %.1f seconds).",
          search_time_limit);
  if (zr::global_root* r = zr::global_root::s_instance)
    if (r->log_manager()) r->log_manager()->flush_log_file();
  // Set before terminate so that code reacting to the stop request can already tell that the time
  // limit caused it.
  time_limit_hit.store(true);
  terminate.exchange(true);
  return false;
}

void ksat_solver::print_section(const char* name) const {
  const std::string title = std::string("[section = ") + name + "]";
  KSAT_LOG_AT(notice, "print_section", 33, "------------------------------ %-22s ------------------------------ [id = %d]",
          title.c_str(), static_cast<int>(instance_id));
}

void ksat_solver::doveru_print_resources() const { print_section("resources"); }

// ------------------------------------------------------------------------------------------
// Options and configuration modes.

bool ksat_solver::init() {
  witness = std::make_shared<zr::wit::witness_data>();
  statistics.init_statistics();
  // the copy of an earlier init, if any: a new instance has none and reads 0
  log_level = option_copy ? static_cast<int>(option_copy->get_int64(ksat_param::log_level)) : 0;
  const int module_verbose = option_copy ? static_cast<int>(option_copy->get_int64(ksat_param::verbose_level)) : 0;
  if (zr::global_root* root = zr::global_root::s_instance)
    if (root->log_manager()) root->log_manager()->set_module_verbose(zr::logs::module_type::ksat, module_verbose);
  // Needs to run before the opt() reads further down, which supply the heap's check level and the
  // first tier limit.
  apply_params();
  profiling.init();
  if (profiling.admits(pm_total)) profiling.start_profiling_data(pm_total);
  doveru_init_queue();
  frames.clear();
  frame root_frame;
  // This frame stands for decision level 0, so the frame stack is never empty during a search. It
  // records the current trail size as the level's starting point.
  root_frame.trail = static_cast<unsigned>(trail.size());
  frames.push_back(root_frame);
  conflict_ptr()->size = 2;
  watching = true;
  score_inc = 1.0;
  // INVALID_REF means that no such clause exists yet.
  first_reducible = INVALID_REF;
  last_irredundant = INVALID_REF;
  doveru_init_checker();
  scores = std::make_shared<heap_t>();
  scores->check_level = static_cast<int>(opt(ksat_param::check_level));
  // A new instance has no variables at this point and skips this; after an earlier reserve, the
  // fresh heap has to be brought up to the existing table size.
  if (var_capacity) scores->resize_heap(var_capacity);
  tier1_limit = static_cast<unsigned>(opt(tier1));
  return true;
}

// Shared by the basic and plain modes; basic switches off restarts, reduction and minimizing on
// top. It writes into option_copy directly, so it has to run after the copy is made and before
// opts.load reads it.
void ksat_solver::set_plain_options() {
  zr::store::param_store& s = *option_copy;
  for (ksat_param id : {bump_reasons_use, chrono_use, compact_gc_use, on_fly_strengthen_use, rephase_use, simplify_use,
                        tumble_use})
    s.bool_values[id] = false;
  s.int_values[stable_mode] = 0;
}

// Applies user_settings for the user mode. Each setting passes through the scratch manager's typed
// setter and is read back, so option_copy receives the value the manager accepted rather than the
// raw one.
void ksat_solver::set_configuration_from_params() {
  // the registry's typed, clamping setters on a private copy of the table
  zr::store::param_manager scratch;
  scratch.init();
  scratch.merge_map(ksat_params::table_map());
  zr::store::param_store& s = *option_copy;
  // The scratch manager first takes over the current values, so where a setter leaves a value
  // unchanged, the read-back below gives the present setting and not the table default.
  for (size_t i = 0; i < ksat_params::table_size(); i++) {
    const ksat_param_entry& e = ksat_params::table()[i];
    switch (e.type) {
      case zr::store::value_type::bool_t:
        if (s.is_value_exist(e.id, e.type)) scratch.set_bool(e.id, s.get_bool(e.id));
        break;
      case zr::store::value_type::int_t:
        if (s.is_value_exist(e.id, e.type)) scratch.set_int64(e.id, s.get_int64(e.id));
        break;
      case zr::store::value_type::double_t:
        if (s.is_value_exist(e.id, e.type)) scratch.set_double(e.id, s.get_double(e.id));
        break;
      case zr::store::value_type::string_t: break;
    }
  }
  // Settings are applied in order, so the last one wins when an id occurs twice.
  for (const zr::result_unit& u : user_settings) {
    // The range test has to precede the table access below, where the id becomes an array index.
    if (u.param_id < c_first_param || u.param_id > c_last_param) continue;
    // Relies on the table being sorted by id without gaps: id 2099 has to sit at index 98.
    const ksat_param_entry& e = ksat_params::table()[u.param_id - c_first_param];
    switch (e.type) {
      case zr::store::value_type::bool_t:
        scratch.set_bool(e.id, u.value != 0);
        s.bool_values[e.id] = scratch.get_bool(e.id);
        break;
      case zr::store::value_type::int_t:
        scratch.set_int64(e.id, u.value);
        s.int_values[e.id] = scratch.get_int64(e.id);
        break;
      case zr::store::value_type::double_t:
        scratch.set_double(e.id, static_cast<double>(u.value));
        s.double_values[e.id] = scratch.get_double(e.id);
        break;
      // A setting carries a number, so text options cannot be changed this way and are left alone.
      case zr::store::value_type::string_t: break;
    }
  }
}

// A mode already set on the instance takes precedence over the configuration option. Once parsed,
// the mode is stored in config_mode, so a later init reuses it even if the option text has
// changed; only none is parsed again.
bool ksat_solver::set_params_from_configuration() {
  configuration_mode m = config_mode;
  if (m == configuration_mode::none) {
    m = parse_configuration_mode(option_copy->get_string(configuration));
    config_mode = m;
  }
  KSAT_LOG_AT(info, "set_params_from_configuration", 420, "Setting parameters from configuration mode(%d) = <%s>\t [id = %d]",
          static_cast<int>(m), configuration_mode_name(m), static_cast<int>(instance_id));
  zr::store::param_store& s = *option_copy;
  // Modes overwrite whatever the store held for the options they name, including explicitly chosen
  // values; options they do not name keep their value.
  switch (m) {
    case configuration_mode::none: break;
    case configuration_mode::def:
      s.int_values[target_mode] = 1;
      s.int_values[restart_interval] = 1;
      s.int_values[stable_mode] = 1;
      break;
    case configuration_mode::basic:
      set_plain_options();
      s.bool_values[restart_use] = false;
      s.bool_values[reduce_use] = false;
      s.bool_values[minimize_use] = false;
      break;
    case configuration_mode::plain: set_plain_options(); break;
    // Differs from unsat in all three options: target mode 2 against 1, restart interval 50
    // against 1, and stable mode 1 against 0.
    case configuration_mode::sat:
      s.int_values[target_mode] = 2;
      s.int_values[restart_interval] = 50;
      s.int_values[stable_mode] = 1;
      break;
    case configuration_mode::unsat:
      s.int_values[target_mode] = 1;
      s.int_values[restart_interval] = 1;
      s.int_values[stable_mode] = 0;
      break;
    case configuration_mode::user: set_configuration_from_params(); break;
    default: return false;
  }
  return true;
}

// Builds the instance's own option set and spreads it into the cached fields. The source is the
// given store if there is one, then the registry, then the built-in defaults. Working on a copy
// lets a mode change options without affecting other instances.
bool ksat_solver::apply_params() {
  zr::store::i_param_manager* pm = registry();
  if (given_store) {
    option_copy = std::make_shared<zr::store::param_store>(*given_store);
  } else if (pm) {
    // The unsigned cast checks both ends of the range at once: id 2114 gives 113 and passes, while
    // 2000 wraps to 4294967295 and is rejected.
    option_copy = pm->clone_store(
        [](zr::store::param id) { return static_cast<uint32_t>(id - c_first_param) < c_param_count; });
  } else {
    option_copy = ksat_params::default_store();
  }
  if (!set_params_from_configuration()) return false;
  // Loaded only after the configuration mode has edited the copy; an earlier load would miss the
  // values set by the mode.
  opts.load(option_copy.get());
  const std::string& show_type = option_copy->get_string(statistics_show_type);
  // These are plain substring searches, so order and separators do not matter: "metric,counter"
  // turns on the counter and metric groups and leaves the statistic group off.
  statistics.set_show_type_flag(stat_type::counter, show_type.find("counter") != std::string::npos);
  statistics.set_show_type_flag(stat_type::statistic, show_type.find("statistic") != std::string::npos);
  statistics.set_show_type_flag(stat_type::metric, show_type.find("metric") != std::string::npos);
  // A debug build forces debug mode on even when the option is off. Checking of input clauses and
  // the progress reports depend on this flag.
  debug_mode = opt_flag(debug_mode_use) || (pm && pm->is_debug_build());
  statistics.checks = debug_mode;
  quiet = opt_flag(quiet_mode_use);
  metrics = opt_flag(metrics_use);
  proof = opt_flag(proof_use);
  check_level = static_cast<int>(opt(ksat_param::check_level));
  checking = check_level > 0;
  minimize = opt_flag(minimize_use);
  shrink = static_cast<int>(opt(ksat_param::shrink));
  log_level = static_cast<int>(opt(ksat_param::log_level));
  verbose_level = static_cast<int>(opt(ksat_param::verbose_level));
  // Conflicting settings only produce warnings; no option is changed here.
  if (quiet) {
    if (opt_flag(statistics_use))
      KSAT_LOG_AT(warning, "apply_params", 113, "Cannot use <quiet_mode_use = true> and <statistics_use = true> at the same time!");
    if (log_level > 0)
      KSAT_LOG_AT(warning, "apply_params", 118,
              "Cannot use `quiet_mode_use = true` and `verbose_level > 0` at the same time!");
  }
  set_search_time_limit(opts.time_limit_s);
  input_lits_counter = static_cast<int>(opt(ksat_param::input_lits_counter));
  search_report_period = static_cast<int>(opt(glob_search_tick_counter));
  return true;
}

// Before options are loaded everything may print. Afterwards a positive log_level outranks quiet,
// unlike in phase_lines_on, so callers for which quiet must win have to test it themselves.
bool ksat_solver::verbosity(int lvl) {
  if (!opts.present) return true;
  if (log_level > 0) return true;
  if (quiet) return false;
  return verbose_level >= lvl;
}

bool ksat_solver::phase_lines_on() { return !quiet && (log_level > 0 || verbose_level > 0); }

void ksat_solver::ksat_phase(const char* name, stat_id counter, const char* text) const {
  // Repeats the test of phase_lines_on, which is not a const member and so cannot be called from
  // this const method.
  if (quiet || !(log_level > 0 || verbose_level > 0)) return;
  uint64_t c = statistics.get(counter);
  // An all-ones counter value is printed as 0 instead of as a huge number.
  if (c == ~uint64_t(0)) c = 0;
  KSAT_LOG_AT(info, "ksat_phase", 50, "phase [%10s_%zd] : %s [id = %d]", name, static_cast<size_t>(c), text,
          static_cast<int>(instance_id));
}

// ------------------------------------------------------------------------------------------
// Clause input.

bool ksat_solver::doveru_add(int elit) {
  // Takes one external literal per call and collects the clause on clause_stack; a 0 closes the
  // clause and adds it. A false return leaves the marks and the partial clause in place, so input
  // has to be abandoned then, as init_input does.
  if (statistics.get(st::searches)) {
    KSAT_LOG_AT(error, "doveru_add", 195, "Incremental solving not supported for lit <%d>! (stat_id::searches)", elit);
    return false;
  }
  // The proof and the log hear of the input clauses only in debug mode with the proof switch on.
  // The checker hears of them whenever it checks (it runs only in debug mode), proof or not: it
  // checks every learned clause against them and the model against the originals it keeps.
  const bool proving_now = debug_mode && proof && proving();
  const bool check_originals = debug_mode && checking;
  const bool keep_clause = check_originals || proving_now || (debug_mode && proof && log_level > 0);
  if (elit) {
    // INT32_MIN has no positive counterpart, so negating it two lines below would overflow.
    if (elit == INT32_MIN) {
      KSAT_LOG_AT(error, "doveru_require_valid_external_internal", 61, "Invalid literal <%d> (zeror or INT_MIN)", elit);
      return false;
    }
    const unsigned eidx = static_cast<unsigned>(elit < 0 ? -elit : elit);
    if (eidx >= c_max_vars) {
      ZR_LOGF(error, ksat, "doveru_add", "Variable index %u exceeds the supported maximum %u.", eidx, c_max_vars - 1);
      return false;
    }
    // Stored before any simplification, so the checker and the proof see the clause exactly as
    // given, including duplicate and already fixed literals.
    if (keep_clause) original_stack.push_back(elit);
    const unsigned ilit = doveru_import_literal(elit);
    if (ilit == INVALID_LIT) {
      ZR_LOGF(error, ksat, "doveru_add", "Literal <%d> names an eliminated variable", elit);
      return false;
    }
    // A mark of 1 means this literal is already in the clause, -1 that its negation is. For "3 -4
    // 3 4 0", the second 3 finds 1 and is dropped as a duplicate, and 4 finds -1, which makes the
    // clause trivially true.
    const int8_t mark = marks[ilit];
    if (!mark) {
      // Only values from level 0 are permanent enough to simplify with. A true literal makes the
      // whole clause redundant and a false one is left out; neither is marked or pushed.
      if (values[ilit] && assigned[IDX(ilit)].level == 0) {
        if (values[ilit] > 0) clause_satisfied = true;
        else clause_shrink = true;
      } else {
        marks[ilit] = 1;
        marks[NOT(ilit)] = -1;
        clause_stack.push_back(ilit);
      }
    } else if (mark < 0) {
      clause_trivial = true;
    } else {
      clause_shrink = true;
    }
    return true;
  }
  // Length and start of the current clause in its original form; earlier clauses may lie before
  // the offset. ext points into original_stack, so it must not be used after the push_back further
  // down, which may move the buffer.
  const size_t e = original_stack.size() - original_offset;
  const int* ext = original_stack.data() + original_offset;
  if (check_originals) doveru_add_unchecked_external(e, ext);
  bool ok = true;
  if (!inconsistent && !clause_satisfied && !clause_trivial) {
    const size_t n = clause_stack.size();
    if (!doveru_activate_literals(n, clause_stack.data())) return false;
    if (n == 0) {
      // Reached for an empty input clause and also when all literals were false at level 0. Either
      // way the formula has no solution, and later clauses are no longer added.
      inconsistent = true;
      doveru_check_and_add_empty();
      doveru_add_empty_to_proof();
    } else if (n == 1) {
      // A unit clause is assigned and propagated right away, so later input clauses are already
      // simplified with its consequences. This is valid only at level 0, hence the check that
      // follows.
      doveru_original_unit(clause_stack[0]);
      if (level != 0) {
        KSAT_LOG_AT(error, "doveru_add", 356, "Coverage goal <level = %d> reached. Lit=<%d>", static_cast<int>(level), elit);
        return false;
      } else {
        doveru_search_propagate();
      }
    } else {
      const unsigned ref = doveru_new_original_clause();
      const unsigned a = clause_stack[0], b = clause_stack[1];
      const int8_t u = values[a], v = values[b];
      // INVALID_LIT stands for "no level" when the literal is unassigned, so an unassigned second
      // literal never equals the real level of an assigned first one.
      const unsigned k = u ? assigned[IDX(a)].level : INVALID_LIT;
      const unsigned l = v ? assigned[IDX(b)].level : INVALID_LIT;
      if (u < 0 && k == l) {
        // Both leading literals were assigned at the same level, and going one level below it
        // unassigns them. k is at least 1 here because literals fixed at level 0 were never
        // pushed.
        doveru_backtrack_without_updating_phases(k - 1);
      } else if ((u < 0 && k != l) || (u == 0 && v != 0)) {
        if (n == 2) {
          doveru_assign_binary(false, a, b);
        } else if (clause* c = ref == INVALID_REF ? nullptr : doveru_dereference_clause(ref)) {
          doveru_assign_reference(a, ref, c);
        }
      }
      // A binary clause may legitimately come without an arena reference, so a missing one counts
      // as failure only for three or more literals. The cleanup below still runs before false is
      // returned.
      if (n > 2 && ref == INVALID_REF) ok = false;  // the arena is exhausted
    }
  }
  // The clause is already true and was not added to the solver, so the checker and the proof are
  // told to drop it too. Single-literal clauses stay in the proof.
  if (clause_satisfied || clause_trivial) {
    if (check_level > 1) doveru_remove_checker_external(e, ext);
    if (proving_now && e != 1) doveru_delete_external_from_proof(e, ext);
  } else if (!inconsistent && clause_shrink) {
    // The shortened clause is announced before the original is removed, because it is justified by
    // the original. With 5 false at level 0, "5 7 8" first adds "7 8" and then deletes "5 7 8".
    if (check_level > 1) {
      doveru_check_and_add_internal(clause_stack.size(), clause_stack.data());
      doveru_remove_checker_external(e, ext);
    }
    if (proving_now) {
      doveru_add_lits_to_proof(clause_stack.size(), clause_stack.data());
      doveru_delete_external_from_proof(e, ext);
    }
  }
  // With checking on, the originals are kept for good, separated by 0, and the offset moves on to
  // the next clause. Otherwise the buffer served only this clause and is emptied.
  if (check_originals) {
    original_stack.push_back(0);
    original_offset = original_stack.size();
  } else if (keep_clause) {
    original_stack.clear();
    original_offset = 0;
  }
  // Only pushed literals were marked, so walking the stack resets all marks; this has to happen
  // before the stack is cleared. A leftover mark would make the next clause look trivial or
  // contain duplicates.
  for (unsigned lit : clause_stack) marks[lit] = marks[NOT(lit)] = 0;
  clause_stack.clear();
  clause_satisfied = clause_shrink = clause_trivial = false;
  return ok;
}

// ------------------------------------------------------------------------------------------
// Resources and the end-of-run report.

bool ksat_solver::doveru_reserve(unsigned max_var) {
  // This is the value that -1 takes when converted to unsigned, which is why the message speaks of
  // a negative argument.
  if (max_var == 0xFFFFFFFFu) {
    KSAT_LOG_AT(error, "doveru_reserve", 253, "Negative maximum variable argument = <%d>", static_cast<int>(max_var));
    return false;
  }
  return doveru_increase_size(max_var);
}

void ksat_solver::doveru_set_conflict_limit(unsigned n) {
  limited.conflicts = true;
  // The limit counts from now, not from the start of the search: with 250 conflicts so far and n =
  // 1000, it is set to 1250.
  limits.conflicts = statistics.get(st::conflicts) + n;
}

void ksat_solver::doveru_set_decision_limit(unsigned n) {
  limited.decisions = true;
  limits.decisions = statistics.get(st::decisions) + n;
}

void ksat_solver::doveru_print_statistics() {
  // Tested separately because verbosity() returns true for a positive log_level even in quiet
  // mode.
  if (quiet) return;
  if (!verbosity(0)) return;
  if (profiling.enabled && profiling.profile_level > 0) {
    print_section("profiling");
    profiling.print_profiles();
  }
  KSAT_LOG_AT(notice, "doveru_print_statistics", 317, "Number of variables = %d (size = %d)", static_cast<int>(vars),
          static_cast<int>(var_capacity));
  if (opt_flag(statistics_use)) {
    print_section("statistics");
    statistics.print_statistics(true);
    if (proof && proof_writer) doveru_print_proof_statistics(true);
    if (check_level > 1 && debug_mode) doveru_print_checker_statistics(true);
  }
}

bool ksat_solver::print_witness(zr::result_status s, int variable_count) {
  if (!witness) {
    KSAT_LOG_AT(error, "print_witness", 16, "Ksat witness data was not created [id = %d]", static_cast<int>(instance_id));
    return false;
  }
  zr::wit::witness_data& w = *witness;
  // Clears the result of an earlier call, so the method can be called repeatedly on the same
  // witness object.
  w.reset_data();
  zr::store::i_param_manager* pm = registry();
  // The three output switches come from the registry and not from option_copy; without a manager
  // they are all off.
  w.set_log_output(pm && pm->get_bool(witness_output));
  w.set_file_output(pm && pm->get_bool(witness_in_file));
  w.set_binary_format(pm && pm->get_bool(witness_binary_format));
  w.variable_count = static_cast<uint64_t>(variable_count < 0 ? 0 : variable_count);
  w.set_res_status(s);
  w.algorithm_name = "ksat";
  if (parser && parser->storage && !parser->storage->get_model_name().empty())
    w.input_file_name = parser->storage->get_model_name();
  w.literals.reserve(w.variable_count);
  for (int v = 1; v <= variable_count; v++) {
    int value = get_ksat_value(v);
    // A value of 0 means the variable is undecided. Unless a partial witness is wanted, it is
    // completed with the positive literal, so an open variable 7 is listed as 7.
    if (value == 0 && !start.partial_witness) value = v;
    w.add_witness_item(value);
  }
  // Tested only after the witness is filled, so its literals are available even when nothing is
  // printed. A false return can therefore simply mean that no output was requested.
  if (!w.get_log_output() && !w.get_file_output()) return false;
  if (variable_count == 0) return false;
  return w.print([](const char* text) { KSAT_LOG_AT(info, "operator()", 62, "%s", text); });
}

double ksat_solver::get_total_time() {
  // Refreshes the profiles first, so that time spent in a still running phase is included.
  if (profiling.enabled) profiling.update_profiles();
  return profiling.get(pm_total).time;
}

bool ksat_solver::stop_search_and_start_simplifier(kis_profile_module m) {
  return profiling.stop_search_and_start_simplifier(m, stable);
}

bool ksat_solver::stop_simplifier_and_resume_search(kis_profile_module m) {
  if (!profiling.enabled) return false;
  const double d = profiling.stop_simplifier_and_resume_search(m, stable);
  // Converts seconds to the whole microseconds kept in mode.time: 0.25 becomes 250000.
  mode.time += static_cast<uint64_t>(d * 1000000.0);
  return d > 0;
}

// Quiet mode suppresses the report in every case. A positive log_level lifts the verbose_only
// filter, otherwise such reports need a verbose_level of at least 2; without loaded options they
// are dropped.
void ksat_solver::doveru_report(bool verbose_only, char type, const char* name) {
  if (opts.present) {
    if (log_level > 0) {
      if (quiet) return;
    } else {
      if (quiet) return;
      if (verbose_only && verbose_level <= 1) return;
    }
  } else {
    if (quiet || verbose_only) return;
  }
  if (!debug_mode) return;
  (void)type;
  (void)name;
  print_all_reports();
}

void ksat_solver::print_all_reports() {
  // Checked here as well as in doveru_report, so a direct call also prints nothing outside debug
  // mode.
  if (!debug_mode) return;
  const double ram = static_cast<double>(zr::user_and_system_info().get_app_ram_size(true)) / 1048576.0;
  // The remaining share is active over the size of import: 50 active with 200 entries prints 25 %.
  // The test for an empty import avoids dividing by zero before any variable is known.
  ZR_LOGF(info, ksat, "print_all_reports",
          "stable = %s, time = %.2f seconds, memory = %.0f MB, level = %.0f, switched = %zd, reductions = %zd, "
          "restarts = %zd, rate = %.0f, conflicts = %zd, redundant = %zd, trail = %.0f %%, glue = %.0f, irredundant = "
          "%zd, variables = %d, remaining = %.0f %% [id = %d]",
          stable ? "true" : "false", get_total_time(), ram, get_average_value(level_avg),
          static_cast<size_t>(statistics.get(st::switched_modes)), static_cast<size_t>(statistics.get(st::reductions)),
          static_cast<size_t>(statistics.get(st::restarts)), get_average_value(decision_rate),
          static_cast<size_t>(statistics.get(st::conflicts)), static_cast<size_t>(statistics.get(st::clauses_redundant)),
          get_average_value(trail_avg), get_average_value(slow_glue),
          static_cast<size_t>(statistics.get(st::clauses_irredundant)), static_cast<int>(active),
          import.empty() ? 0.0 : 100.0 * active / import.size(), static_cast<int>(instance_id));
}

}  // namespace kis
