/*
 * Runs the configured algorithms on one input and picks the result that counts. init creates the
 * algorithms and applies the parameters, run starts the application and calls run_all_solvers, and
 * that method runs the algorithms in turn, compares their statuses and can pass the winner's
 * witness or LP solution to the witness interpreter. The algorithms, the formula encoders and the
 * interpreter belong to one session: stop releases them, and init begins anew after a stop.
 * Parameters live in the root's manager, from which later steps read them back.
 */
#include "factory/algorithm_manager.hpp"

#include <algorithm>

#include "core/log.hpp"
#include "core/string_utils.hpp"
#include "encoder/encoder_param.hpp"
#include "encoder/formula_encoder.hpp"
#include "framework/core_param.hpp"
#include "framework/i_param_manager.hpp"
#include "framework/json_box.hpp"
#include "model/cnf_parser.hpp"
#include "model/lp_model.hpp"
#include "model/lp_solution.hpp"
#include "model/lp_storage.hpp"
#include "model/witness_data.hpp"
#include "model/witness_interpreter.hpp"
#include "runtime/i_thread_manager.hpp"

namespace zr {

algorithm_manager::algorithm_manager() { set_app_name("korvel"); }

// stop() already empties the three members, so the clears after it find nothing left to release.
algorithm_manager::~algorithm_manager() {
  root_scope scope(root);
  stop();
  formula_encoders.clear();
  witness_interpreter.reset();
  algorithms.clear();
}

// A repeated call on an initialized manager returns true and ignores its parameters. After a
// failure `initialized` stays false, so the next call goes through the steps again.
bool algorithm_manager::init(const std::map<std::string, std::string>& params) {
  // A manager stopped before starts anew: nothing of the earlier session is kept.
  renew_after_stop();
  root_scope scope(root);
  if (initialized) return true;
  if (!main_init()) {
    ZR_LOG(error, fctr, "Unable to main init!");
    return false;
  }
  // Depends on the name set in the constructor: an application that has changed it does not get
  // the Python module mode.
  if (root != nullptr && app_name == "korvel") root->param_manager()->set_bool(core_ids::py_module_mode, true);
  if (!create_algorithms()) {
    ZR_LOG(error, fctr, "Unable to create algorithms!");
    return false;
  }
  if (algorithms.empty()) {
    ZR_LOG(error, fctr, "No algorithm has been created!");
    return false;
  }
  enc::encoder_param::init_map(*root->param_manager());
  // A failure to apply the parameters is only recorded in params_applied; init still succeeds.
  params_applied = init_from_parameters(params);
  initialized = true;
  return true;
}

bool algorithm_manager::init_arg(int argc, const char* const* argv) {
  root_scope scope(root);
  std::map<std::string, std::string> params;
  stru::parse_cmd_args(argc, argv, params);
  return init(params);
}

bool algorithm_manager::set_params(const std::map<std::string, std::string>& params) {
  root_scope scope(root);
  if (root == nullptr) return false;
  fill_params(params);
  std::vector<std::string> names;
  // Only the names are passed on, because input_file_parameters_set reads the values from the
  // parameter manager; fill_params must therefore come first.
  for (const auto& [name, value] : params) names.push_back(name);
  input_file_parameters_set(names);
  return true;
}

bool algorithm_manager::set_params_from_json(const std::string& text) {
  root_scope scope(root);
  if (root == nullptr) return false;
  const bool any = change_configuration(text);
  std::vector<std::string> keys;
  if (any) {
    // Read again only for the names it set: a text that set nothing has had its error line already.
    json_box box(text);
    if (box.is_valid()) box.get_key_list(keys);
  }
  // With an empty list this does nothing, so a text that set no parameter leaves the input files
  // as they are.
  input_file_parameters_set(keys);
  return any;
}

// Needs a root; both callers test for one first.
void algorithm_manager::input_file_parameters_set(const std::vector<std::string>& names) {
  store::i_param_manager* pm = root->param_manager();
  for (const auto& name : names) {
    if (name != "input_cnf_file" && name != "input_lp_file") continue;
    // The path held so far is dropped before input_file_named gets the new value, so the two never
    // mix. Naming one kind of input leaves the other kind's path alone.
    const bool cnf = name == "input_cnf_file";
    (cnf ? cnf_file : lp_file).clear();
    input_file_named(cnf, pm->get_string(cnf ? core_ids::input_cnf_file : core_ids::input_lp_file));
  }
}

bool algorithm_manager::save_config_file(const std::string& name, bool with_descriptions) {
  root_scope scope(root);
  if (root == nullptr) return false;
  return root->param_manager()->save_config_file(name, with_descriptions, std::set<store::param>(), true);
}

// run_all_solvers reads this flag after the algorithms have finished, so it decides about the
// hand-over and not about the solving. Without a root the call has no effect.
void algorithm_manager::use_witness_interpreter(bool on) {
  root_scope scope(root);
  if (root != nullptr) root->param_manager()->set_bool(core_ids::witness_interpreter_use, on);
}

int algorithm_manager::run() {
  root_scope scope(root);
  // A start that fails gives -5, which no run can return, since run_all_solvers yields an unsigned
  // byte from 0 to 255.
  if (!start()) return -5;
  return static_cast<int>(run_all_solvers());
}

namespace {
// After an unsatisfiable run GLCS and MSAT hand out a witness record that holds that status and no
// assignment. CDST and KSAT are left out: CDST's record stays the solver's, status unknown and no
// values, and KSAT hands out none; the result status alone tells their answer.
void settle_unsat_witness(algorithm_base& front, algorithm_type type) {
  const result_status status = front.get_result_status();
  if (status != result_status::unsat && status != result_status::unsat_core) return;
  std::shared_ptr<wit::witness_data> data = front.get_witness_data();
  // An algorithm that left no record gets a new one here, so that its answer can be read from the
  // witness data too.
  if (!data) {
    data = std::make_shared<wit::witness_data>();
    data->algorithm_name = algorithm_tag(type);
    front.set_witness_data(data);
  }
  data->set_res_status(status);
  // Values left from the search cannot be a model of an unsatisfiable formula.
  data->literals.clear();
}
}  // namespace

// Returns the lowest non-zero status of all algorithms, or 0 when none has one. The algorithms run
// one after another on the calling thread's loop, and one that throws is marked failed while the
// rest still run.
uint8_t algorithm_manager::run_all_solvers() {
  // Statuses and results of an earlier run never take part in this run's winner.
  for (auto& [type, front] : algorithms)
    if (front) front->reset_results();
  control_thread_run();
  for (auto& [type, front] : algorithms) {
    if (!front) continue;
    try {
      run_algorithm_solvers(*front);
      // The numeric order of algorithm_type matters here and in the choice at the end: values up
      // to msat take the SAT path, larger ones the LP path. A new type has to be placed
      // accordingly.
      if (type != algorithm_type::cdst && type != algorithm_type::ksat &&
          static_cast<int>(type) <= static_cast<int>(algorithm_type::msat))
        settle_unsat_witness(*front, type);
    } catch (const std::exception& e) {
      front->mark_failed();
      ZR_LOGF(error, fctr, "run_all_solvers", "Algorithm <%s> failed with an exception: %s", algorithm_tag(type),
              e.what());
    } catch (...) {
      front->mark_failed();
      ZR_LOGF(error, fctr, "run_all_solvers", "Algorithm <%s> failed with an unknown exception", algorithm_tag(type));
    }
  }
  // The control thread started above is waited for after stop_running and before the statuses are
  // compared. Exceptions from the algorithms are caught in the loop, so they do not skip this
  // step.
  stop_running();
  if (root != nullptr) root->thread_manager()->waiting_thread_end(control_thread_name, true);

  uint8_t best_status = 0;
  algorithm_type best_type = algorithm_type::cdst;
  for (const auto& [type, front] : algorithms) {
    if (!front) continue;
    const uint8_t s = static_cast<uint8_t>(front->get_result_status());
    // Statuses 0, 3 and 2 give 2. The comparison is strict, so of two algorithms with the same
    // status the one earlier in the container wins.
    if (s != 0 && (best_status == 0 || s < best_status)) {
      best_status = s;
      best_type = type;
    }
  }
  // From here on the returned status is fixed: the results of the two apply methods are dropped,
  // so a failed hand-over shows only in the log.
  if (root == nullptr || !root->param_manager()->get_bool(core_ids::witness_interpreter_use)) return best_status;
  if (static_cast<int>(best_type) <= static_cast<int>(algorithm_type::msat))
    apply_sat_witness_data(static_cast<result_status>(best_status), best_type);
  else
    apply_lp_solution_data(static_cast<result_status>(best_status), best_type);
  return best_status;
}

// Hands the witness of the given algorithm to the interpreter. Without an interpreter, with no or
// empty data, or with an unknown status it logs the reason and returns false; other statuses,
// unsatisfiable ones included, go through.
bool algorithm_manager::apply_sat_witness_data(result_status status, algorithm_type type) {
  if (!witness_interpreter) {
    ZR_LOG(warning, fctr, "Witness interpreter not specified (apply SAT).");
    return false;
  }
  auto it = algorithms.find(type);
  std::shared_ptr<wit::witness_data> data = it != algorithms.end() && it->second ? it->second->get_witness_data() : nullptr;
  if (!data || data->is_empty()) {
    ZR_LOG(warning, fctr, "Witness data of algorithm <%s>(%d) is empty.", algorithm_tag(type), static_cast<int>(type));
    return false;
  }
  if (status == result_status::unknown) {
    ZR_LOG(error, fctr, "Result code SAT solver is unknown (%d).", static_cast<int>(status));
    return false;
  }
  const bool ok = witness_interpreter->apply_sat_witness(data);
  ZR_LOG(info, fctr,
         "Global witness interpreter uses SAT witness data (vars = %d; result = %d) from <%s>(%d) algorithm (%s).",
         static_cast<int>(data->get_variable_count()), static_cast<int>(status), algorithm_tag(type),
         static_cast<int>(type), ok ? "OK" : "fail");
  return ok;
}

// The counterpart of apply_sat_witness_data for LP. The storage is the manager's input storage,
// not the one get_lp_storage gives for the algorithm, while the solution comes from the
// algorithm's own model.
bool algorithm_manager::apply_lp_solution_data(result_status status, algorithm_type type) {
  if (!witness_interpreter) {
    ZR_LOG(warning, fctr, "Witness interpreter not specified (apply LP).");
    return false;
  }
  std::shared_ptr<lp::lp_storage> storage = get_input_lp_storage();
  if (!storage || storage->is_empty()) {
    ZR_LOG(warning, fctr, "Input LP storage is empty.");
    return false;
  }
  std::shared_ptr<lp::lp_solution> solution = get_lp_solution(type);
  if (!solution || !solution->is_valid()) {
    ZR_LOG(warning, fctr, "LP solution of algorithm <%s>(%d) is empty or invalid.", algorithm_tag(type),
           static_cast<int>(type));
    return false;
  }
  if (status == result_status::unknown) {
    ZR_LOG(error, fctr, "Result code from LP solver is unknown (%d).", static_cast<int>(status));
    return false;
  }
  const bool ok = witness_interpreter->apply_lp_solution(storage, solution);
  ZR_LOG(info, fctr,
         "Global witness interpreter uses LP solution data (vars = %zd; obj_value = %f; result = %d) from algorithm "
         "<%s>(%d) ---> %s",
         static_cast<long>(solution->get_x_size()), solution->get_objective_value(),
         static_cast<int>(status), algorithm_tag(type), static_cast<int>(type), ok ? "OK" : "Fail");
  return ok;
}

// Null stands for three cases alike: an algorithm that is not in the map, an empty entry and an
// algorithm without witness data.
std::shared_ptr<wit::witness_data> algorithm_manager::get_witness_data(algorithm_type type) const {
  auto it = algorithms.find(type);
  return it != algorithms.end() && it->second ? it->second->get_witness_data() : nullptr;
}

std::shared_ptr<lp::lp_storage> algorithm_manager::get_lp_storage(algorithm_type type) const {
  auto it = algorithms.find(type);
  return it != algorithms.end() && it->second ? it->second->get_lp_storage() : nullptr;
}

// Builds a new lp_solution object from the model on each call, so two calls never return the same
// pointer. Without an algorithm or a model the result is null.
std::shared_ptr<lp::lp_solution> algorithm_manager::get_lp_solution(algorithm_type type) const {
  auto it = algorithms.find(type);
  if (it == algorithms.end() || !it->second) return nullptr;
  std::shared_ptr<lp::lp_model> model = it->second->get_lp_model();
  if (!model) return nullptr;
  return std::make_shared<lp::lp_solution>(model->get_solution());
}

std::shared_ptr<enc::formula_encoder> algorithm_manager::create_formula_encoder(const std::string& name) {
  root_scope scope(root);
  auto encoder = std::make_shared<enc::formula_encoder>();
  // The encoder is registered only once it is initialized, so a failure leaves an earlier encoder
  // of that name in place.
  if (!encoder->init_encoder(name)) {
    ZR_LOG(error, fctr, "Unable to initialize formula encoder <%s>!", name);
    return nullptr;
  }
  // A second encoder of the same name replaces the first in the map; callers still holding the
  // first keep it alive through their shared pointer.
  formula_encoders[name] = encoder;
  return encoder;
}

std::shared_ptr<enc::formula_encoder> algorithm_manager::get_formula_encoder(const std::string& name) const {
  auto it = formula_encoders.find(name);
  return it != formula_encoders.end() ? it->second : nullptr;
}

bool algorithm_manager::send_common_message(const std::string& text) const {
  root_scope scope(root);
  return send_message_to_queue(get_common_ims_queue_name(), text);
}

std::shared_ptr<sat::cnf_parser> algorithm_manager::make_cnf_parser() const { return std::make_shared<sat::cnf_parser>(); }

bool algorithm_manager::start() { return application::start(); }

// The fronts are destroyed and the session's objects released before application::stop ends the
// base. A second call, as from the destructor after an explicit stop, finds the containers empty
// and only repeats the base's stop.
void algorithm_manager::stop() {
  root_scope scope(root);
  for (auto& [type, front] : algorithms)
    if (front) front->destroy();
  algorithms.clear();
  witness_interpreter.reset();
  formula_encoders.clear();
  application::stop();
}

// Here and in the two methods below the caller's text is an argument of "%s", so percent signs in
// it are printed as they stand.
void algorithm_manager::log(const std::string& text) { ZR_LOGF(info, pyth, "log", "%s", text); }

void algorithm_manager::logl(const std::string& text, logs::level_type level) { ZR_LOGL(level, pyth, "logl", "%s", text); }

void algorithm_manager::log_py_encoder(const std::string& text, logs::level_type level) {
  ZR_LOGL(level, penc, "log_py_encoder", "%s", text);
}

}  // namespace zr
