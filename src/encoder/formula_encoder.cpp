/*
 * Collects the variables and constraints of a model and turns them into weighted CNF in seven
 * numbered stages run by generate_cnf(). Each added constraint becomes one compiler, whose
 * position in the list is its id and its place in the output. Stages 1 to 4 parse, check and
 * compile the texts, stage 5 gives each constraint its range of auxiliary variables, stage 6
 * produces the rows and stage 7 copies them into the storage. Stages 5 and 7 keep running totals
 * or fill shared data, so they stay on the caller's thread; the others go through run_stage().
 * init_encoder() has to come first, as it creates the dictionary.
 */
#include "encoder/formula_encoder.hpp"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <thread>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "encoder/encoder_param.hpp"
#include "encoder/util.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "runtime/i_file.hpp"
#include "runtime/i_file_system.hpp"
#include "runtime/user_and_system_info.hpp"
#include "runtime/i_log_manager.hpp"
#include "runtime/i_thread_manager.hpp"

namespace zr::enc {

namespace {

// Without a framework root or parameter manager the answer is false, so the encoder can ask at any
// time. Either the parameter or a debug build is enough to turn it on.
bool debug_mode() {
  global_root* root = global_root::s_instance;
  if (root == nullptr || root->param_manager() == nullptr) return false;
  return root->param_manager()->get_bool(pid::debug_mode_use) || root->param_manager()->is_debug_build();
}

// Null means that no pool is available, which run_stage() answers by working on the caller's
// thread.
threads::i_qthread_pool* framework_pool() {
  global_root* root = global_root::s_instance;
  if (root == nullptr || root->thread_manager() == nullptr) return nullptr;
  return root->thread_manager()->pool();
}

}  // namespace

bool formula_encoder_impl::init_params() {
  global_root* root = global_root::s_instance;
  if (root == nullptr || root->param_manager() == nullptr) return false;
  store::i_param_manager* pm = root->param_manager();
  const std::string log_file = root->log_manager() ? root->log_manager()->get_log_file_name() : std::string();
  const bool hard = pm->get_bool(pid::hard_constr_to_file), soft = pm->get_bool(pid::soft_constr_to_file);
  show_expression = pm->get_bool(pid::show_expression);
  clear_compiles = pm->get_bool(pid::clear_compiles_after_generat);
  auto_threads = pm->get_bool(pid::multithreading_auto);
  parse_threads = pm->get_uint(pid::generate_ast_threads);
  check_threads = pm->get_uint(pid::checking_ast_threads);
  forall_threads = pm->get_uint(pid::generate_forall_threads);
  template_threads = pm->get_uint(pid::generate_template_threads);
  constraint_threads = pm->get_uint(pid::generate_constraint_threads);
  // The names of the constraint files are derived from the log file's name, so asking for either
  // file without a log name fails the initialization. The return comes before compiler_params is
  // filled, which leaves those parameters as they were.
  if (hard || soft) {
    if (log_file.empty()) {
      ZR_LOGF(warning, encd, "init_params", "%s",
              "Log file name is empty! Unable to create file name for hard or soft constraints.");
      return false;
    }
    if (hard) hard_file_name = log_file + "_hard_constr.txt";
    if (soft) soft_file_name = log_file + "_soft_constr.txt";
  }
  compiler_params.fill_from_param_mng();
  return true;
}

bool formula_encoder_impl::init_encoder(const std::string& name) {
  model_name = name;
  dictionary = std::make_shared<var_dictionary>();
  std::string error;
  // The dictionary is created and gets this entry before the parameters are read, so it comes
  // ahead of any variable of the model, and the dictionary exists even when this method returns
  // false.
  dictionary->add("dummy_var", {1}, error);
  if (!init_params()) {
    ZR_LOGF(warning, encd, "init_encoder", "%s", "formula encoder failed to initialize.");
    return false;
  }
  // The store of an earlier run is dropped first, so metrics stays null unless the configured
  // level is above 0. Callers therefore test the pointer before each use. The root and its
  // parameter manager need no test here because init_params() has just succeeded with them.
  metrics.reset();
  global_root* root = global_root::s_instance;
  if (metrics_level_of(root->param_manager()->get_string(pid::metrics_log_level)) > 0) metrics = std::make_shared<metrics_store>();
  return true;
}

void formula_encoder_impl::create_variables(const std::string& name, const zr_vector<int>& dims) {
  if (dictionary) {
    std::string error;
    const std::vector<int> list(dims.begin(), dims.end());
    const std::string cut = cut_name(name);
    // An empty name, no dimension or a dimension 0 declare nothing before the name is compared.
    const bool shaped = !cut.empty() && !list.empty() && std::find(list.begin(), list.end(), 0) == list.end();
    // The lookup uses the cut name because two different spellings can lead to the same cut name.
    // A duplicate only logs a warning: the first declaration stands and its dimensions are not
    // changed.
    if (shaped && dictionary->find(cut) != nullptr) {
      ZR_LOGF(warning, encd, "add_new_variable", "Variable name <%s> already exists! No new variable will be added.",
              cut.c_str());
    } else if (dictionary->add(name, list, error)) {
      if (metrics && metrics->get_level() > 0) metrics->create_variable_metric(name, list);
    } else if (!error.empty()) {
      // More items than a run can number: refused, and said so.
      ZR_LOGF(error, encd, "add_new_variable", "%s", error.c_str());
    }
  }
  if (debug_mode()) {
    std::string list;
    for (size_t k = 0; k < dims.size(); ++k) list += (k ? ", " : "") + std::to_string(dims[k]);
    ZR_LOGF(info, encd, "create_variables", "    add new var : %s[%s]", name.c_str(), list.c_str());
  }
}

void formula_encoder_impl::append_hard_constraint_str_to_file(const std::string& expression, const std::string& foralls) {
  util::append_text_to_file(hard_file_name, expression + "\n" + foralls + "\n");
}

void formula_encoder_impl::append_soft_constraint_str_to_file(const std::string& expression, const std::string& foralls,
                                                              uint64_t weight, bool minimize) {
  // Two values are written as words: 2^63 - 1 as "hard_weight" and 2^64 - 1 as "weight_max". The
  // rest goes through a signed cast, so a weight stored as 2^64 - 5 is printed as -5.
  std::string w = weight == 9223372036854775807ULL    ? "hard_weight"
                  : weight == 18446744073709551615ULL ? "weight_max"
                                                      : std::to_string(static_cast<int64_t>(weight));
  util::append_text_to_file(soft_file_name, expression + "\n" + foralls + "\n" + w + "\n" +
                                                (minimize ? "min = true" : "min = false") + "\n");
}

void formula_encoder_impl::add_to_file_constraint(const std::string& file_name, const std::string& first,
                                                  const std::string& second) {
  util::append_text_to_file(file_name, first + "\n" + second + "\n");
}

// Shared path of the hard, soft and target constraints. The texts are only stored here; parsing
// waits for stage 1, so an error in an expression shows up in generate_cnf() and not in this call.
std::shared_ptr<compiler> formula_encoder_impl::add_base_constraint(type_expr kind, const std::string& expression,
                                                                     const std::string& foralls) {
  if (show_expression) {
    ZR_LOGF(notice, encd, "add_base_constraint", "expression: %s", expression.c_str());
    ZR_LOGF(notice, encd, "add_base_constraint", "   foralls: %s", foralls.c_str());
  }
  auto c = std::make_shared<compiler>(kind);
  c->set_metrics_store(metrics);
  c->save_var_dict(dictionary);
  // The list's size before the push is the new compiler's id, so the id equals its index. The
  // first constraint gets 0, and error messages refer to constraints by this number.
  c->init(compilers.size(), compiler_params);
  c->set_expr_info({expression, foralls});
  // The metric is created only at a level above 0; otherwise the compiler has no metric and the
  // stages skip their time keeping for it.
  if (metrics && metrics->get_level() > 0) c->set_constraint_metric_id(metrics->create_constraint_metric(expression, foralls));
  compilers.push_back(c);
  return c;
}

void formula_encoder_impl::add_constraint(const std::string& expression, const std::string& foralls) {
  add_base_constraint(type_expr::hard, expression, foralls);
}

void formula_encoder_impl::add_target(const std::string& expression) {
  // A target has no loops of its own, so it is given an empty foralls text and can take the same
  // path as the other constraints.
  add_base_constraint(type_expr::target, expression, "Foralls: {}");
}

void formula_encoder_impl::add_soft_constraint(const std::string& expression, const std::string& foralls,
                                               uint64_t weight, bool minimize) {
  auto c = add_base_constraint(type_expr::soft, expression, foralls);
  // Weight and direction are set after the compiler is already in the list, which is fine because
  // no stage reads them before generate_cnf() runs.
  c->set_weight(weight);
  c->set_minimize(minimize);
  weighted_mode = true;
}

// Drops the constraints and what was computed from them, while the dictionary with its declared
// variables stays. The storage object is emptied in place, so others holding the same pointer see
// it empty too.
void formula_encoder_impl::reset() {
  if (result) result->reset_data();
  compilers.clear();
  another_witness.clear();
  offsets.clear();
}

template <class F>
uint64_t formula_encoder_impl::run_stage(uint32_t threads, const char* prefix, size_t count, const F& work) {
  threads::i_qthread_pool* pool = framework_pool();
  // A thread count of 1 or a missing pool means a plain loop in item order. The returned 0 then
  // appears in the log as the number of completed tasks. A count of 0 is not treated as 1 but
  // handed on to the pool.
  if (threads == 1 || pool == nullptr) {
    for (size_t i = 0; i < count; ++i) work(i, false);
    return 0;
  }
  // One task per item, named by the stage's prefix and the item's position. Results are
  // stored by item, so the order of completion never shows in the output. The figure returned
  // is the pool's completed-task count after the wait.
  pool->init(threads, "");
  for (size_t i = 0; i < count; ++i)
    pool->add_task(std::string(prefix) + std::to_string(i), [&work, i] { work(i, true); });
  pool->start();
  // The tasks hold a reference to work, which belongs to the caller, so this method must not
  // return before all of them are finished.
  pool->wait_all();
  return pool->get_completed_task_count();
}

namespace {
// Runs one compiler operation. On the caller's thread an exception ends the stages (generate_cnf
// reports it); on a worker the pool reports it and its stage goes on, and the constraint fails.
template <class F>
void guarded(bool on_worker, compiler& c, const F& op) {
  // The flag comes from run_stage(). The direct path needs no handler, since the exception reaches
  // generate_cnf() by itself and ends the remaining stages.
  if (!on_worker) {
    op();
    return;
  }
  try {
    op();
  } catch (const std::exception& e) {
    c.add_error(std::string("exception: ") + e.what());
    throw;
  } catch (...) {
    c.add_error("unknown exception");
    throw;
  }
}
}  // namespace

void formula_encoder_impl::stage_front() {
  // Stages 1 to 4, each complete for every constraint before the next one starts.
  const int n = static_cast<int>(compilers.size());
  using field = uint64_t constraint_metric::*;
  // Runs one operation over all constraints and returns the pool's task count with the elapsed
  // time. The timer is a pointer to a member of the metric, so each stage can add to its own
  // field; null turns the per-constraint timing off.
  auto pass = [&](int stage, uint32_t threads, const char* prefix, field timer, const auto& op) {
    stage_number = stage;
    const uint64_t start = get_system_time();
    const uint64_t done = run_stage(threads, prefix, compilers.size(), [&](size_t i, bool on_worker) {
      compiler& c = *compilers[i];
      const uint64_t t0 = get_system_time();
      guarded(on_worker, c, [&] { op(c, i); });
      if (constraint_metric* m = c.get_metric().get(); m && timer) m->*timer += get_system_time() - t0;
    });
    return std::make_pair(done, get_system_time() - start);
  };
  const auto [done1, time1] = pass(1, parse_threads, "parse_py_constraint_thread_", &constraint_metric::time_generated_ast,
                                   [](compiler& c, size_t) { c.parse_python_constraint(); });
  // A text read with syntax errors holds no formula that was written.
  int parsed = 0;
  // Counted after the whole stage has finished, on the caller's thread, so no counter is shared
  // between workers. A constraint that recorded an error does not count, even if its formulas are
  // there.
  for (const auto& c : compilers) parsed += c->check_formulas() && !c->failed() ? 1 : 0;
  ZR_LOGF(info, encd, "parse_all_python_constraint",
          "[%d]         AST generation completed (items = %d): parsing of all python constraints completed [%s]. "
          "{threads = %d (%zd)} Duration = %s",
          1, parsed, parsed == n ? "ok" : "fail", parse_threads, static_cast<size_t>(done1), elapsed_text(time1).c_str());
  // Workers write their own element at the same time. With char each element is a separate memory
  // location; std::vector<bool> packs several into one word, and these writes would then race.
  std::vector<char> checked(compilers.size(), 0);
  const auto [done2, time2] = pass(2, check_threads, "check_py_constrain_thread_", nullptr,  // the check times itself
                                   [&](compiler& c, size_t i) { checked[i] = c.check_ast() ? 1 : 0; });
  const int passed = static_cast<int>(std::count(checked.begin(), checked.end(), 1));
  ZR_LOGF(info, encd, "check_all_python_constraint",
          "[%d]       AST verification completed (items = %d): [%s]. {threads = %d (%zd)} Duration = %s", 2, passed,
          passed == n ? "ok" : "fail", check_threads, static_cast<size_t>(done2), elapsed_text(time2).c_str());
  const auto [done3, time3] = pass(3, forall_threads, "compile_foralls_thread_", &constraint_metric::time_generated_foralls,
                                   [](compiler& c, size_t) { c.generate_foralls(); });
  int non_empty = 0;
  for (const auto& c : compilers) non_empty += c->get_foralls().empty() ? 0 : 1;
  ZR_LOGF(info, encd, "compile_foralls",
          "[%d]     Foralls generation completed (items = %zd). Non-empty foralls = %d. {threads = %d (%zd)} Duration = %s",
          3, compilers.size(), non_empty, forall_threads, static_cast<size_t>(done3), elapsed_text(time3).c_str());
  const auto [done, time4] =
      pass(4, template_threads, "compile_templates_thread_", &constraint_metric::time_generated_templates,
           [](compiler& c, size_t) {
             c.compile();
             // The mission is freed as soon as the template exists, to keep memory low.
             // Constraints compiled per combination keep theirs, because compile_block() below
             // still has to run.
             if (!c.per_combination()) c.release_mission();
           });
  // Constraints whose structure depends on a Foralls index: per combination, in blocks.
  const uint64_t start = get_system_time();
  struct item {
    size_t constraint;
    uint64_t first, count;
  };
  std::vector<item> items;
  for (size_t i = 0; i < compilers.size(); ++i) {
    const compiler& c = *compilers[i];
    if (!c.per_combination() || c.failed()) continue;
    // Splits the combinations into blocks that workers can share. If c_block_combinations were
    // 100, 250 instances would give blocks starting at 0, 100 and 200 with 100, 100 and 50
    // combinations; std::min() cuts the last one.
    for (uint64_t f = 0; f < c.instance_count(); f += c_block_combinations)
      items.push_back({i, f, std::min(c_block_combinations, c.instance_count() - f)});
  }
  std::vector<generated_block> blocks(items.size());
  std::vector<uint64_t> block_time(items.size(), 0);
  const uint64_t done_blocks = run_stage(template_threads, "compile_templates_thread_", items.size(), [&](size_t k, bool) {
    const uint64_t t0 = get_system_time();
    // The destructor stores the duration, so it is recorded also when compile_block() throws. Each
    // task writes only its own slot of block_time.
    struct stamp {
      uint64_t& slot;
      uint64_t t0;
      ~stamp() { slot = get_system_time() - t0; }
    } timer{block_time[k], t0};
    try {
      blocks[k] = compilers[items[k].constraint]->compile_block(items[k].first, items[k].count);
    } catch (const std::exception& e) {
      // The error is kept in the block and not rethrown, so the other blocks still compile and the
      // constraint receives the message through set_blocks().
      blocks[k].error = std::string("exception: ") + e.what();
    }
  });
  // The items were created constraint by constraint, so those of one constraint are adjacent and
  // in rising order of their first combination. This loop depends on that to hand each compiler
  // its blocks in sequence. The block times are added here, on one thread, because several workers
  // may have served the same constraint.
  for (size_t k = 0; k < items.size();) {
    const size_t c = items[k].constraint;
    std::vector<generated_block> own;
    for (; k < items.size() && items[k].constraint == c; ++k) {
      if (compilers[c]->get_metric()) compilers[c]->get_metric()->time_generated_templates += block_time[k];
      own.push_back(std::move(blocks[k]));
    }
    compilers[c]->set_blocks(std::move(own));
  }
  for (const auto& c : compilers) c->release_mission();
  // In glibc this returns free heap memory to the system. It has to follow the release of the
  // missions, or there would be little to give back.
  malloc_trim(0);  // the parse trees and missions are gone
  ZR_LOGF(info, encd, "compile_templates", "[%d]   Templates generation completed (items = %zd). {threads = %d (%zd)} Duration = %s",
          4, compilers.size(), template_threads, static_cast<size_t>(std::max(done, done_blocks)),
          elapsed_text(time4 + get_system_time() - start).c_str());
}

void formula_encoder_impl::stage_offsets() {
  if (compilers.empty()) return;
  stage_number = 5;
  const uint64_t start = get_system_time();
  const uint64_t business = dictionary->business_var_count();
  uint64_t sum = 0;
  const size_t n = compilers.size();
  int logged = 0;
  for (size_t i = 0; i < n; ++i) {
    // Step i - 1 gave this constraint its start: its share of the steps, when it is a new percent.
    if (i >= 1) {
      // There is no division by zero, as i >= 1 implies n >= 2. With five constraints the steps
      // give 0, 25, 50 and 75, and the 0 is not logged because it is not above the last logged
      // value.
      const int percent = static_cast<int>(static_cast<float>(i - 1) / static_cast<float>(n - 1) * 100.0f);
      if (percent > logged) {
        ZR_LOGF(info, encd, "generate_offsets", "%d %%", percent);
        logged = percent;
      }
    }
    const std::shared_ptr<compiler>& c = compilers[i];
    const uint64_t t0 = get_system_time();
    struct stamp {
      compiler& c;
      uint64_t t0;
      ~stamp() {
        if (c.get_metric()) c.get_metric()->time_generated_offsets += get_system_time() - t0;
      }
    } timer{*c, t0};
    // The start of a constraint is the sum of the auxiliaries of those before it. With counts 10,
    // 4 and 7 the starts are 0, 10 and 14, so the ranges do not overlap. This running sum is why
    // the stage is sequential, and why it must follow stage 4, which settles the counts, and
    // precede stage 6.
    offsets.push_back(sum);
    c->set_offset_bx(sum);
    // A failed constraint counts too: stage 7 keeps its rows, whose auxiliaries must not be the
    // next constraint's. Auxiliary numbers are 64-bit here; the storage takes 32-bit literals.
    if (business + sum + c->offset() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      c->add_error("the auxiliary variables exceed the 32-bit literal range");
      continue;
    }
    sum += c->offset();
    if (c->per_combination()) c->place_blocks();
  }
  ZR_LOGF(info, encd, "generate_offsets", "[%d]     Offsets generation completed (items = %zd). Duration = %s", 5,
          compilers.size(), elapsed_text(get_system_time() - start).c_str());
}

void formula_encoder_impl::stage_constraints() {
  if (compilers.empty()) return;
  stage_number = 6;
  const uint64_t start = get_system_time();
  const uint64_t done = run_stage(constraint_threads, "gen_constraint_thread_", compilers.size(), [&](size_t i, bool on_worker) {
    compiler& c = *compilers[i];
    guarded(on_worker, c, [&] { c.generate_all_constraints(); });
    // The template is needed only to generate this constraint's rows, so each worker frees it at
    // once and the templates do not pile up until the stage ends.
    c.release_template();
  });
  malloc_trim(0);  // the templates are gone
  ZR_LOGF(info, encd, "generate_constraints", "[%d] Constraints generation completed (items = %d). {threads = %d (%zd)} Duration = %s",
          6, static_cast<int>(compilers.size()), constraint_threads, static_cast<size_t>(done),
          elapsed_text(get_system_time() - start).c_str());
}

void formula_encoder_impl::stage_build() {
  stage_number = 7;
  if (debug_mode()) {
    dictionary->mapping->build_inverse_map();
    if (!dictionary->mapping->check_inverse_map())
      ZR_LOGF(warning, encd, "build_cnf_storage", "%s", "Invalid inverse map in var dictionary");
  }
  const uint64_t start = get_system_time();
  // A new storage is built for each run and not refilled in place, so a holder of the previous
  // result keeps its data unchanged.
  auto fresh = std::make_shared<sat::wcnf_storage>();
  fresh->set_model_name(model_name);
  uint64_t lits = 0;
  for (const auto& c : compilers) lits += c->output_literals();
  // The literals are counted beforehand so that the storage can reserve room for them in one step.
  fresh->reserve_lits(lits);
  result = fresh;
  sat::wcnf_storage& storage = *result;
  const uint64_t business = dictionary->business_var_count();
  // Every compiler's rows, a failed one's included: the run's result already says it failed.
  for (const auto& c : compilers) {
    for (generated_block& b : c->get_result_vec()) {
      // Blocks compiled per combination still hold their iteration metrics.
      if (c->get_metric())
        for (const auto& m : b.metrics) c->get_metric()->append_iteration_metric(m);
      // The names of the auxiliaries enter the mapping here, on one thread, because the dictionary
      // is shared by all constraints.
      for (const auto& [name, number] : b.aux_names) dictionary->mapping->add_var(name, static_cast<uint64_t>(number));
      // Each hard row sorted by variable; an empty row is skipped.
      for (size_t start = 0, k = 0; k < b.hard.size(); ++k) {
        if (b.hard[k] != 0) continue;
        if (k > start) {
          std::sort(b.hard.begin() + static_cast<std::ptrdiff_t>(start), b.hard.begin() + static_cast<std::ptrdiff_t>(k),
                    [](int32_t a, int32_t c) { return std::abs(a) < std::abs(c); });
          for (size_t j = start; j <= k; ++j) storage.add_int(b.hard[j]);
        }
        start = k + 1;
      }
      // Each soft entry becomes a clause of one literal. The weight is stored as a double, which
      // represents integers exactly only up to 2^53.
      for (auto [l, w] : b.soft) {
        sat::soft_clause sc;
        sc.weight = static_cast<double>(w);
        sc.lits.push_back(l);
        storage.insert_soft_clause(sc);
      }
    }
  }
  // Each literal of the given witness becomes a hard unit clause, which fixes that variable. Zeros
  // and numbers outside the declared variables are ignored. The cast to 64 bits comes before
  // std::abs() because the smallest int has no positive counterpart in 32 bits.
  for (int l : another_witness)
    if (l != 0 && static_cast<uint64_t>(std::abs(static_cast<int64_t>(l))) < business) {
      storage.add_int(l);
      storage.add_int(0);
    }
  // Every declared item counts, also one that no clause names: the solver's witness then holds a
  // value for each name of the mapping, and the witness interpreter can give them all.
  const uint64_t declared = business > 0 ? business - 1 : 0;
  storage.set_variable_count(std::max<uint64_t>(storage.get_received_variable_max_value(), declared));
  storage.set_clause_count(storage.get_received_clause_count());
  ZR_LOGF(info, encd, "build_cnf_storage", "[%d] CNF storage generation completed (items = %zd): max vars = %zd. Duration = %s",
          7, compilers.size(), static_cast<size_t>(storage.get_variable_count()),
          elapsed_text(get_system_time() - start).c_str());
}

bool formula_encoder_impl::generate_cnf() {
  // A null dictionary means init_encoder() has not run, and the stages below use the dictionary
  // without testing it.
  if (!dictionary) return false;
  ZR_LOGF(info, encd, "generate_cnf", "%s",
          "--------------------------------------------------------------------------- [formula encoder starts]");
  ZR_LOGF(notice, encd, "generate_cnf", "%s", "formula encoder : CNF generation is starting.");
  if (auto_threads) {
    const uint32_t c = user_and_system_info().get_cpu_cores() / 2;
    const uint64_t n = compilers.size(), h = n / 2;
    uint64_t p = h;
    // Rounds half the number of constraints up to a power of two: 100 constraints give h = 50 and
    // p = 64, so p / 2 asks for 32 threads. With three or fewer, p / 2 is 0 and half the cores
    // decide.
    if (n > 3) {
      p = 1;
      while (p < h) p <<= 1;
    }
    // Bounded by the most threads a thread parameter takes: 10^5 constraints would ask for
    // 32768 workers, more than the system creates (the stage would then fail).
    const uint32_t t = static_cast<uint32_t>(std::min<uint64_t>(std::max<uint64_t>(c, p / 2), c_max_auto_threads));
    // The automatic value only raises a configured count and does not lower it. Constraint
    // generation is raised to half of it at most, and the checking and foralls stages keep their
    // configured counts.
    parse_threads = std::max(parse_threads, t);
    template_threads = std::max(template_threads, t);
    constraint_threads = std::max(constraint_threads, t / 2);
  }
  const uint64_t start = get_system_time();
  dictionary->mapping->build_inverse_map();
  failed_count = 0;
  failures.clear();
  bool completed = false;
  // One handler covers all stages: the first exception on this thread skips the rest, and
  // completed stays false. Errors recorded in single compilers do not end the run; they are
  // collected afterwards.
  try {
    stage_front();
    stage_offsets();
    stage_constraints();
    stage_build();
    completed = true;
  } catch (const std::exception& e) {
    ZR_LOGF(error, encd, "generate_cnf", "Exception: %s", e.what());
    failures.push_back(e.what());
  } catch (...) {
    ZR_LOGF(error, encd, "generate_cnf", "Unknown exception: %d", 0);
  }
  for (const auto& c : compilers) {
    if (!c->failed()) continue;
    ++failed_count;
    for (const auto& e : c->get_errors()) {
      ZR_LOGF(error, encd, "generate_cnf", "Constraint [%zd] failed: %s | %s", static_cast<size_t>(c->get_id()), e.c_str(),
              c->get_expr_info().expression.c_str());
      // Only the first 1000 messages are kept, which bounds the memory for a model with many
      // failures. The log and failed_count still cover the rest.
      if (failures.size() < 1000) failures.push_back("constraint " + std::to_string(c->get_id()) + ": " + e);
    }
  }
  // A run that broke off without a failed constraint is counted as one failure, so the count
  // agrees with the false result.
  if (!completed && failed_count == 0) failed_count = 1;
  if (metrics && metrics->get_level() > 0) {
    metrics->update_constraint_metrics();
    metrics->calc_clauses(result);
  }
  // Must come after the errors and metrics have been read, because both are taken from the
  // compilers or refer to what they produced.
  if (clear_compiles) compilers.clear();
  ZR_LOGF(notice, encd, "generate_cnf", "formula encoder : CNF generation completed. Duration = %s",
          elapsed_text(get_system_time() - start).c_str());
  if (failed_count > 0)
    ZR_LOGF(error, encd, "generate_cnf", "formula encoder : %zd constraint(s) failed", static_cast<size_t>(failed_count));
  ZR_LOGF(info, encd, "generate_cnf", "%s",
          "------------------------------------------------------------------------- [formula encoder finished]");
  return completed && failed_count == 0;
}

bool formula_encoder_impl::check_another_witness() {
  const uint64_t business = get_business_var_count();
  if (witness.size() != another_witness.size()) {
    ZR_LOGF(warning, encd, "check_another_witness", "%s", "Count witness cpp != python");
    return false;
  }
  // Variable numbers start at 1, so business - 1 values are needed: a count of 101 requires at
  // least 100 entries. Testing for 0 first keeps the subtraction from wrapping around.
  if (business == 0 || business - 1 > witness.size()) {
    ZR_LOGF(warning, encd, "check_another_witness", "Number of business var cpp (%zd) > witness cpp size (%zd)",
            static_cast<size_t>(business), witness.size());
    return false;
  }
  // Position i holds the value of variable i + 1. Only the declared variables are compared;
  // auxiliaries may differ between two witnesses without being a mismatch.
  for (uint64_t i = 0; i + 1 < business; ++i)
    if (witness[i] != another_witness[i]) {
      ZR_LOGF(warning, encd, "check_another_witness", "%s", "Witness python != witness cpp");
      return false;
    }
  return true;
}

bool formula_encoder_impl::run_print(const std::string& file_name) {
  if (file_name.empty()) {
    ZR_LOGF(warning, encd, "run_print", "%s", "run print: Eval (python) file name is empty.");
    return false;
  }
  global_root* root = global_root::s_instance;
  // A missing root or file system gives a null file and ends in the same warning as a file that
  // cannot be opened or is empty.
  std::shared_ptr<fs::i_file> file = root && root->file_system() ? root->file_system()->open_read_file(file_name) : nullptr;
  if (!file || file->get_file_size() == 0) {
    ZR_LOGF(warning, encd, "run_print", "Unable to open and read eval(python) file: <%s>", file_name.c_str());
    return false;
  }
  std::string text(file->get_file_size(), '\0');
  // A short read is refused, because parsing a truncated text could report errors that the file
  // itself does not have.
  if (file->read_buf(text.data(), text.size()) < text.size() || text.empty()) {
    ZR_LOGF(warning, encd, "run_print", "Unable to read all data from eval(python) file: <%s>", file_name.c_str());
    return false;
  }
  // Only parses the text, with the parameters read by init_params(). No compiler is added to the
  // list, so the constraints collected so far are not affected.
  return compiler::parse_text_only(text, compiler_params);
}

}  // namespace zr::enc
