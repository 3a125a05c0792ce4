/*
 * Drives a run in two phases: init() builds the solver list from the options, then app_main() gets
 * and checks the CNF, starts the instances, polls them and collects the outcome. The list
 * `solvers` is the state these steps share; its instance ids start at 1, so 0 can stand for no
 * winner. init_multi_instance() picks the number of instances and their settings, init_solvers()
 * creates them, and waiting_for_result() hands the winning id to abort_all_solvers_except_best().
 * The list is cleared only after wait_for_result() was called on its entries. The remaining
 * methods read options, build usage texts and parse the input.
 */
#include "sat/ksat/ksat_algorithm.hpp"

#include <chrono>
#include <cstdio>
#include <new>
#include <thread>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "framework/core_param.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "model/cnf_parser.hpp"
#include "model/cnf_storage.hpp"
#include "model/witness_data.hpp"
#include "runtime/i_file_system.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

namespace {

// Looked up anew on each call and null while no global root exists, so callers have to test the
// result.
zr::store::i_param_manager* params() {
  zr::global_root* root = zr::global_root::s_instance;
  return root ? root->param_manager() : nullptr;
}

// Without a parameter manager an option reads as false, whatever default its table row names.
bool get_bool(zr::store::param id) {
  zr::store::i_param_manager* pm = params();
  return pm != nullptr && pm->get_bool(id);
}

// Without a parameter manager the result is 0, which may lie below the option's minimum;
// ksat.instance, for one, starts at 1.
int get_int(zr::store::param id) {
  zr::store::i_param_manager* pm = params();
  return pm != nullptr ? pm->get_int(id) : 0;
}

// Takes microseconds and picks the largest unit whose threshold is exceeded. Minutes start only
// above 3: 150000000 gives "150.000 (sec)", 240000000 gives "4.000 (min)". The comparisons are
// strict, so exactly 1000 is still printed as "1000.000 (mks)".
std::string duration_text(uint64_t d) {
  const double ms = static_cast<double>(d) / 1000.0;
  const double sec = ms / 1000.0;
  const double min = sec / 60.0;
  if (min > 3) return zr::ssb("%.3f (%s)", min, "min").c_str();
  if (sec > 1) return zr::ssb("%.3f (%s)", sec, "sec").c_str();
  if (ms > 1) return zr::ssb("%.3f (%s)", ms, "ms").c_str();
  return zr::ssb("%.3f (%s)", static_cast<double>(d), "mks").c_str();
}

// Returned for refused input and failed runs; waiting_for_result() also uses it when no instance
// reached a decision.
constexpr int c_status_error = 101;

}  // namespace

// ------------------------------------------------------------------------------------------

ksat_algorithm::ksat_algorithm() {
  // The implementation is set before the options are registered, so get_impl() works even when
  // there is no parameter manager and registration is skipped.
  implementation = std::make_shared<ksat_algorithm_impl>();
  if (zr::store::i_param_manager* pm = params()) ksat_params::init_map(*pm);
}

bool ksat_algorithm::is_enable() { return get_bool(algorithm_enable); }

// ------------------------------------------------------------------------------------------

ksat_algorithm_impl::ksat_algorithm_impl() : zr::algorithm_general("KSAT") {}

// A solver thread must not outlive this object, so destruction goes through the same stop and wait
// as an explicit destroy().
ksat_algorithm_impl::~ksat_algorithm_impl() { destroy(); }

bool ksat_algorithm_impl::init_memory() { return zr::algorithm_general::init_memory(); }

// Changes count and sets only as far as it gets, and the return value tells only whether parameter
// sets were generated. With ksat.instance = 3 it returns false, yet count is 3; if the pcs data
// cannot be read, count keeps the caller's value. Callers therefore go by count and sets.
bool ksat_algorithm_impl::init_multi_instance(unsigned& count, parameter_sets& sets) {
  if (!get_bool(one_plus_one_use) || !cnf_parser) return false;
  KSAT_LOG_AT(notice, "init_multi_instance", 103, "Will use <1+1> method");
  zr::store::i_param_manager* pm = params();
  const std::string pcs = pm ? pm->get_string(zr::core_ids::input_pcs_file) : std::string();
  if (!cnf_parser->read_region_from_file(pcs)) return false;
  if (!cnf_parser->parse_pcs_data("ksat.")) return false;
  const int n = get_int(instance);
  if (n >= 2) count = static_cast<unsigned>(n);
  // Instances 1 to 3 have fixed modes, so only the rest need generated settings: 5 instances ask
  // for 2 sets.
  if (n >= 4 && generator.init(cnf_parser->region)) return generator.generate(sets, count - 3);
  return false;
}

// Gives the first three instances fixed modes and every later one a parameter set of its own.
// Fails only for a count of zero.
bool ksat_algorithm_impl::init_solvers(unsigned count, const parameter_sets& sets) {
  if (count == 0) {
    KSAT_LOG_AT(warning, "init_solvers", 150, "Number of concurrent instances of <%s> solver is zero!", name.c_str());
    return false;
  }
  KSAT_LOG_AT(notice, "init_solvers", 154, "Number of concurrent instances of <%s> solver = %d", name.c_str(),
          static_cast<int>(count));
  const bool one_plus_one = get_bool(one_plus_one_use);
  for (unsigned k = 1; k <= count; k++) {
    auto s = std::make_shared<ksat_solver>();
    // Ids must start at 1, because waiting_for_result() takes a winner of 0 as undecided.
    s->instance_id = k;
    s->instance_count = count;
    if (k == 1) {
      s->config_mode = one_plus_one ? configuration_mode::def : configuration_mode::none;
    } else if (k == 2) {
      s->config_mode = configuration_mode::sat;
    } else if (k == 3) {
      s->config_mode = configuration_mode::unsat;
    } else {
      // Instance k uses set k - 4; k is at least 4 here, so the unsigned subtraction cannot wrap.
      // If fewer sets came back than asked for, the list just ends early: count 6 with 2 sets
      // creates instances 1 to 5.
      if (k - 4 >= sets.size()) break;
      s->config_mode = configuration_mode::user;
      s->user_settings = sets[k - 4];
    }
    solvers.push_back(std::move(s));
  }
  return true;
}

bool ksat_algorithm_impl::init() {
  // every run starts with fresh instances: no earlier status or witness survives
  for (auto& s : solvers)
    if (s) s->wait_for_result();
  // Dropping the old solvers is allowed only after the waits above, since a thread may still be
  // using its solver until then.
  solvers.clear();
  instances_ran = false;
  unsigned count = 1;
  parameter_sets sets;
  // The result is not needed: if the multi-instance setup is off or fails early, count stays 1 and
  // a single instance is built.
  init_multi_instance(count, sets);
  if (!init_solvers(count, sets)) return false;
  if (!cnf_parser) return false;
  witness_data.reset();
  print_options();
  print_limits();
  initialised = true;
  return true;
}

// Stops each instance and waits for it before the list lets go of it. Calling it again finds an
// empty list and does nothing more.
void ksat_algorithm_impl::destroy() {
  for (auto& s : solvers)
    if (s) {
      // The request has to precede the wait, otherwise the wait would last until the instance ends
      // by itself.
      s->request_terminate();
      s->wait_for_result();
    }
  solvers.clear();
  initialised = false;
}

// ------------------------------------------------------------------------------------------

int ksat_algorithm_impl::check_input(const std::shared_ptr<zr::sat::cnf_storage>& storage, uint64_t& witness_vars) {
  // The literals form one flat list in which 0 closes a clause, so a non-zero last entry means an
  // unfinished clause. An empty list passes, with 0 as the largest variable used.
  const auto& lits = storage->get_input_lits();
  if (!lits.empty() && lits[lits.size() - 1] != 0) {
    KSAT_LOG_AT(error, "app_main", 240, "Failed to parse input CNF file <%s>. (%d)", cnf_file_name.c_str(), c_status_error);
    ZR_LOGF(error, ksat, "app_main", "The last clause of the input is not closed by 0.");
    return c_status_error;
  }
  uint64_t used = 0;
  for (int lit : lits) {
    // The magnitude of INT32_MIN, 2147483648, does not fit into an int, so this literal has no
    // valid negation and is refused.
    if (lit == INT32_MIN) {
      ZR_LOGF(error, ksat, "app_main", "Invalid literal <%d> in the input.", lit);
      return c_status_error;
    }
    // Widening before the negation keeps the arithmetic in range.
    const uint64_t v = static_cast<uint64_t>(lit < 0 ? -static_cast<int64_t>(lit) : lit);
    if (v > used) used = v;
  }
  if (used > c_max_external_var) {
    ZR_LOGF(error, ksat, "app_main", "Variable index %llu exceeds the supported maximum %u.",
            static_cast<unsigned long long>(used), c_max_external_var);
    return c_status_error;
  }
  const uint64_t declared = storage->get_variable_count();
  // The header may declare too few variables: 5 declared and 9 used give 9. A declaration that is
  // too high is kept up to the slack; beyond it the largest used index counts, so a wild header
  // value cannot inflate the witness.
  witness_vars = std::max(declared, used);
  if (declared > used + c_declared_var_slack) {
    ZR_LOGF(warning, ksat, "app_main", "Declared variable count %llu is far above the largest variable used (%llu).",
            static_cast<unsigned long long>(declared), static_cast<unsigned long long>(used));
    witness_vars = used;
  }
  return 0;
}

// Keeps the stored status and the returned code equal on each early exit of app_main().
int ksat_algorithm_impl::finish(int result) {
  status = static_cast<zr::result_status>(result);
  return result;
}

// Returns the same code it leaves in status. The order is fixed: input first, then the check, then
// the instances, because each solver receives the parser with its storage already filled.
int ksat_algorithm_impl::app_main() {
  status = zr::result_status::unknown;
  witness_data.reset();
  try {
    if (!cnf_parser) return finish(c_status_error);
    // 4. the input
    if (cnf_storage) {
      if (cnf_storage->is_empty()) {
        KSAT_LOG_AT(error, "app_main", 240, "Failed to parse input CNF file <%s>. (%d)", cnf_file_name.c_str(),
                    c_status_error);
        return finish(c_status_error);
      }
      // Input handed over in memory has no file, so the model name takes the place of the file
      // name in messages and in the parser.
      cnf_file_name = cnf_storage->get_model_name();
      cnf_parser->storage = cnf_storage;
    } else {
      // parse_input() is passed as a callback, so read_input() decides when it runs.
      const bool parsed = read_input([this] { return parse_input(); });
      if (!cnf_parser->storage) {
        KSAT_LOG_AT(error, "app_main", 234, "CNF storage is empty. (%d)", c_status_error);
        return finish(c_status_error);
      }
      if (!parsed) {
        KSAT_LOG_AT(error, "app_main", 240, "Failed to parse input CNF file <%s>. (%d)", cnf_file_name.c_str(),
                c_status_error);
        return finish(c_status_error);
      }
    }
    // This shared pointer keeps the clauses alive until the end of the run, whatever happens to
    // the parser's own pointer.
    std::shared_ptr<zr::sat::cnf_storage> storage = cnf_parser->storage;
    cnf_parser->cnf_file_name = cnf_file_name;
    uint64_t witness_vars = 0;
    // Zero means accepted; any other code ends the run before a thread is started.
    if (const int refused = check_input(storage, witness_vars)) return finish(refused);
    // 5. the instances (fresh ones when this front end ran before without a new init)
    if (instances_ran || solvers.empty()) {
      parameter_sets sets;
      unsigned count = 1;
      for (auto& s : solvers)
        if (s) s->wait_for_result();
      solvers.clear();
      init_multi_instance(count, sets);
      // The count is at least 1 here, since init_multi_instance() only ever replaces it by 2 or
      // more, so the zero case cannot occur.
      init_solvers(count, sets);
    }
    // Set before the first start, so a run that breaks off early also makes the next call build
    // new instances.
    instances_ran = true;
    for (auto& s : solvers) {
      if (!s) {
        KSAT_LOG_AT(error, "app_main", 248, "%s solver is null!", name.c_str());
        return finish(0);
      }
      s->set_cnf_parser(cnf_parser);
      // Works on a copy, so the suffix below is not added to start_params. With the path "p",
      // instance 1 writes "p" and instance 2 writes "p.2".
      start_param p = start_params;
      // no two instances write the same proof file
      if (!p.proof_path.empty() && s->instance_id > 1) p.proof_path += "." + std::to_string(s->instance_id);
      s->set_start_param(p);
      // The hook comes after the parameters are set and before the thread starts, so it sees the
      // final setup and can still change it.
      if (before_start) before_start(*s);
      s->application_start();
    }
    const int result = static_cast<int>(waiting_for_result());
    status = static_cast<zr::result_status>(result);
    KSAT_LOG_AT(info, "app_main", 258, "Number of variables = %d", static_cast<int>(storage->get_variable_count()));
    // every instance has ended: the clauses may go now
    storage->check_cleaning_clauses();
    return result;
  } catch (const std::bad_alloc&) {
    ZR_LOGF(error, ksat, "app_main", "Memory allocation failed during the KSAT run.");
    // Instances started before the failure may still be running; they are stopped and waited for
    // before the error is returned.
    destroy();
    witness_data.reset();
    return finish(c_status_error);
  }
}

// Polls until one instance decides or all have ended without a decision, then has the others
// stopped. The list order settles a tie: if two instances are done at the same look, the earlier
// one wins.
zr::result_status ksat_algorithm_impl::waiting_for_result() {
  int result = 0;
  unsigned winner = 0;
  // The first look comes after 100 ms, later ones every 5 ms: at one look per 100 ms an instance
  // stopped by its time limit was seen up to 0.1 s later, and the run ended past limit + 0.1 s.
  auto pause = std::chrono::milliseconds(100);
  for (;;) {
    // sleep_for resumes after a signal for the rest of the time
    std::this_thread::sleep_for(pause);
    pause = std::chrono::milliseconds(5);
    if (solvers.empty()) {
      result = c_status_error;
      break;
    }
    size_t ended = 0;
    for (auto& s : solvers) {
      if (!s) {
        // Null entries count as ended; otherwise ended could never reach the size of the list and
        // the loop would not stop.
        ++ended;
        continue;
      }
      const int st = static_cast<int>(s->get_status());
      // These codes count as a decision; 10 and 20 are the customary SAT solver codes for
      // satisfiable and unsatisfiable.
      if (st == 10 || st == 20 || st == 21) {
        result = st;
        winner = s->instance_id;
        KSAT_LOG_AT(info, "waiting_for_result", 294, "Solver (id = %d) finished first with result = %d",
                static_cast<int>(winner), result);
        break;
      }
      // an instance that stopped at a limit or never started keeps status 0: its end flag tells
      if (st == 101 || st == 102 || st == 103 || s->has_finished()) ++ended;
    }
    // Tested before the count of ended instances, so a decision still wins when all others hit
    // their limits.
    if (winner) break;
    // no decision from any instance, whatever ended them (time limits included)
    if (ended == solvers.size()) {
      result = c_status_error;
      break;
    }
  }
  abort_all_solvers_except_best(winner);
  return static_cast<zr::result_status>(result);
}

// With best_id 0 no entry matches, so every instance is stopped and no witness is taken.
void ksat_algorithm_impl::abort_all_solvers_except_best(unsigned best_id) {
  std::shared_ptr<zr::sat::cnf_storage> storage = cnf_parser ? cnf_parser->storage : nullptr;
  if (!storage) return;
  for (auto& s : solvers) {
    if (!s) continue;
    if (s->instance_id != best_id) {
      s->request_terminate();
      s->wait_for_result();
    } else {
      if (s->get_status() == zr::result_status::sat) {
        uint64_t witness_vars = 0;
        // Run again only to recompute witness_vars, which app_main() keeps as a local; the input
        // already passed this check there.
        check_input(storage, witness_vars);
        s->print_witness(zr::result_status::sat, static_cast<int>(witness_vars));
        witness_data = s->witness;
      }
      // The winner's thread still writes its closing lines and flushes the log through the
      // service root, which the manager resets once the run returns: wait for it too.
      s->wait_for_result();
    }
  }
  // A loop of its own, so that the statuses are logged after all instances have been waited for.
  for (auto& s : solvers) {
    if (!s) continue;
    KSAT_LOG_AT(info, "abort_all_solvers_except_best", 370, "Solver (id = %d)%s finished (after abort) with result = %d",
            static_cast<int>(s->instance_id), s->instance_id == best_id ? "{best}" : "",
            static_cast<int>(s->get_status()));
  }
}

// ------------------------------------------------------------------------------------------
// Usage and option texts.

void ksat_algorithm_impl::print_options() {
  const int level = get_int(profile_level);
  if (level < 1) KSAT_LOG_AT(notice, "print_options", 175, "Profiling system disabled.");
  else KSAT_LOG_AT(notice, "print_options", 171, "Profiling system enabled. Profile level = %d", level);
}

void ksat_algorithm_impl::print_limits() { (void)get_int(verbose_level); }

// Until this runs, both flags hold their default false: usage texts omit the proof parts, and
// parse_input() logs its duration.
void ksat_algorithm_impl::parse_options() {
  proof_support = get_bool(proof_use);
  quiet_flag = get_bool(quiet_mode_use);
}

std::string ksat_algorithm_impl::print_common_usage() {
  std::string s = "usage: doveru_bin [ <option> ... ] [ <dimacs> [ <proof> ] ]\n";
  s += "where '<option>' is one of the following common options:   -h      print this list of common command line "
       "options   --help  print complete list of command line options.\n";
  if (proof_support) s += print_force_usage();
  if (!quiet_flag) {
    s += "  -l      increase logging level (implies '-v' twice)\n";
    s += "  -n      do not print satisfying assignment\n";
    s += "  -q      suppress all messages\n";
    s += "  -s      print complete statistics\n";
    s += "  -v      increase verbose level\n";
  }
  s += print_common_dimacs_and_proof_usage();
  return s;
}

std::string ksat_algorithm_impl::print_common_dimacs_and_proof_usage() {
  std::string s = "Furthermore '<dimacs>' is the input file in DIMACS format. ";
  if (proof_support) s += "If '<proof>' is specified then a proof trace is written. ";
  return s;
}

std::string ksat_algorithm_impl::print_complete_dimacs_and_proof_usage() {
  std::string s = "Furthermore '<dimacs>' is the input file in DIMACS format. ";
  if (proof_support) {
    s += "If '<proof>' is specified then a proof trace is written to the given file. If the file name is '-' then the "
         "proof is written '<stdout>'. ";
    s += "In this case the ASCII version of the DRAT format is used.  For real files the binary proof format is used "
         "unless '--no-binary' is specified. ";
    s += "The solver was built without POSIX support. Thus compressed and unlocked reading and writing are not "
         "available. ";
    s += "This is usually enforced by the '-p' (pedantic) configuration. If you need compressed reading and writing "
         "then configure and build the solver without '-p'. This will also speed-up file I/O. ";
  } else {
    s += "The solver was built without proof support. If you need proofs use a configuration without '--no-proofs' nor "
         "'--ultimate'. ";
  }
  return s;
}

std::string ksat_algorithm_impl::print_force_usage() {
  return proof_support ? "  -f      force writing proofs (to existing CNF alike file) " : "";
}

// The %-8s pads each name to eight characters, which lines up the descriptions: "sat" gets five
// blanks, "default" one.
std::string ksat_algorithm_impl::doveru_configuration_usage() {
  std::string s;
  s += zr::ssb("  --%-8s %s\n", "basic", "basic CDCL solving ('--plain' but no restarts, minimize, reduce)").c_str();
  s += zr::ssb("  --%-8s %s\n", "default", "default configuration").c_str();
  s += zr::ssb("  --%-8s %s\n", "plain", "plain CDCL solving without advanced techniques").c_str();
  s += zr::ssb("  --%-8s %s ('--target=%d --restartint=%d')\n", "sat", "target satisfiable instances", 2, 50).c_str();
  s += zr::ssb("  --%-8s %s ('--stable=%d')\n", "unsat", "target unsatisfiable instances", 0).c_str();
  return s;
}

bool ksat_algorithm_impl::parsed_one_option_and_return_zero_exit_code(const std::string& arg) {
  if (arg == "-h") {
    (void)print_common_usage();
    return true;
  }
  if (arg == "--help") {
    // Without a parameter manager nothing is printed, but the option still counts as handled.
    if (zr::store::i_param_manager* pm = params()) pm->print_values(get_bool(zr::core_ids::show_parameters_help));
    return true;
  }
  return arg == "--version";
}

// Judges by read access and file ending, not by content. The comparison is case sensitive and
// looks at the very end, so "a.cnf" matches while "a.CNF" and "a.cnf.gz" do not.
bool ksat_algorithm_impl::most_likely_existing_cnf_file(const char* path) {
  if (!proof_support || !path) return false;
  zr::global_root* root = zr::global_root::s_instance;
  zr::fs::i_file_system* fs = root ? root->file_system() : nullptr;
  if (!fs || !fs->access_to_file_or_dir(path, zr::fs::access_mode::read)) return false;
  const std::string p(path);
  auto ends_with = [&p](const char* suffix) {
    const std::string s(suffix);
    // The length test must come first: for "cnf" against ".cnf" the subtraction 3 - 4 would wrap
    // around.
    return p.size() >= s.size() && p.compare(p.size() - s.size(), s.size(), s) == 0;
  };
  return ends_with(".dimacs") || ends_with(".cnf");
}

// ------------------------------------------------------------------------------------------
// Input.

bool ksat_algorithm_impl::parse_input() {
  if (!cnf_parser || cnf_file_name.empty()) {
    KSAT_LOG_AT(error, "parse_input", 632, "Input CNF file name is empty");
    return false;
  }
  cnf_parser->cnf_file_name = cnf_file_name;
  KSAT_LOG_AT(notice, "parse_input", 637, "------------------------------ [SECTION = parsing] ------------------------------");
  const uint64_t t0 = zr::get_system_time();
  // Data left from an earlier parse must not mix with the new input.
  cnf_parser->cnf_data.clear();
  bool ok;
  if (get_bool(univ_cnf_parser_use)) {
    ok = cnf_parser->parse_cnf_data();
  } else {
    ok = parse_dimacs();
  }
  if (!quiet_flag)
    KSAT_LOG_AT(info, "parse_input", 657, "Parsing is finished. Parsing duration = %s",
            duration_text(zr::get_system_time() - t0).c_str());
  if (ok) {
    cnf_parser->check_input_data_format(zr::sat::input_sat_format::cnf, name);
    // A file that parsed without error can still be rejected here, so success needs both steps.
    return cnf_parser->final_check();
  }
  KSAT_LOG_AT(error, "parse_input", 662, "Parsing DIMACS file failed: <%s>", cnf_file_name.c_str());
  return false;
}

}  // namespace kis
