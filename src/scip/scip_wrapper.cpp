/*
 * Drives one SCIP instance through function pointers bound at run time: it creates the instance,
 * fills it with a model, solves, reads results back and frees everything. init must succeed first;
 * then come parameters, a model from a file or from the framework's own model, solve, and the
 * getters. The calls share the instance, the bound functions and a record of status, bounds and
 * own time. Failures are logged and returned as values, not thrown by this code. The library's
 * loader has to stay open until the wrapper has destroyed its objects.
 */
#include "scip/scip_wrapper.hpp"

#include <chrono>
#include <cstring>
#include <limits>

#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "framework/library_loader.hpp"
#include "runtime/timer.hpp"
#include "scip/sc_zr_converter.hpp"

namespace scipa {

// The names init_function_names asks the library for. Binding goes by name, so the order need not
// follow the entry-point list, but every name bound there must be here. The array length is fixed
// by the count: too many names do not compile, while too few leave null pointers at the end.
const char* const c_scip_function_names[scip_entry_point_count] = {
    "SCIPmajorVersion", "SCIPminorVersion", "SCIPtechVersion", "SCIPcreate", "SCIPfree",
    "SCIPincludeDefaultPlugins", "SCIPsetEmphasis", "SCIPcreateProbBasic", "SCIPsetObjsense", "SCIPfreeTransform",
    "SCIPcreateVarBasic", "SCIPaddVar", "SCIPreleaseVar", "SCIPaddOrigObjoffset", "SCIPcreateConsBasicLinear",
    "SCIPaddCons", "SCIPreleaseCons", "SCIPreadProb", "SCIPsolve", "SCIPgetPrimalbound", "SCIPgetDualbound",
    "SCIPgetLPObjval", "SCIPgetBestSol", "SCIPcheckSolOrig", "SCIPgetSolOrigObj", "SCIPcreateFiniteSolCopy",
    "SCIPfreeSol", "SCIPgetSolVal", "SCIPgetGap", "SCIPgetNLPIterations", "SCIPgetNNodes", "SCIPsetParam",
    "SCIPsetBoolParam", "SCIPsetIntParam", "SCIPsetLongintParam", "SCIPsetRealParam", "SCIPsetCharParam",
    "SCIPsetStringParam", "SCIPgetParam", "SCIPgetBoolParam", "SCIPgetIntParam", "SCIPgetLongintParam",
    "SCIPgetRealParam", "SCIPgetCharParam", "SCIPgetStringParam", "SCIPwriteParams", "SCIPhashtableRetrieve",
    "SCIPmessagehdlrCreate", "SCIPmessageSetErrorPrinting", "SCIPsetMessagehdlr", "SCIPresetParams",
    "SCIPsetHeuristics", "SCIPsetPresolving", "SCIPgetProbName", "SCIPgetObjsense", "SCIPgetOrigObjoffset",
    "SCIPgetVars", "SCIPgetNVars", "SCIPgetConss", "SCIPgetNConss", "SCIPconshdlrGetName", "SCIPgetOrigVars",
    "SCIPgetNOrigVars", "SCIPgetOrigConss", "SCIPgetNOrigConss", "SCIPgetNVarsLinear", "SCIPgetVarsLinear",
    "SCIPgetValsLinear", "SCIPgetLhsLinear", "SCIPgetRhsLinear",
    // The accessors the bridge reads SCIP's records through, and the release of a message handler.
    "SCIPgetStatus", "SCIPinfinity", "SCIPvarGetName", "SCIPvarGetObj", "SCIPvarGetLbOriginal",
    "SCIPvarGetUbOriginal", "SCIPvarGetType", "SCIPvarGetProbindex", "SCIPvarGetIndex", "SCIPconsGetName", "SCIPconsGetHdlr",
    "SCIPmessagehdlrRelease"};

namespace {
constexpr double inf = std::numeric_limits<double>::infinity();

// Uses the steady clock, so the differences taken from it cannot be disturbed by a change of the
// system time.
int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
// The SCIP version the bridge is written against.
constexpr int link_major = 10, link_minor = 0, link_tech = 1, link_api = 156;
}  // namespace

// Takes each pointer from the loader's map, so init_function_names must have filled that map
// before. It always returns true; a missing entry point is caught by that earlier step, not here.
bool scip_function_owner::init_functions(zr::library_loader& loader) {
#define PLIVEX_SCIP_OWNER_BIND(name, ret, params, args) \
  name = reinterpret_cast<name##_fn>(loader.get_function_from_map(#name));
  PLIVEX_SCIP_ENTRY_POINTS(PLIVEX_SCIP_OWNER_BIND)
#undef PLIVEX_SCIP_OWNER_BIND
  return true;
}

scip_wrapper::scip_wrapper() { reset_record(); }

// The order matters: releasing SCIP's objects calls through the bound functions, so these may go
// only afterwards.
scip_wrapper::~scip_wrapper() {
  destroy_scip_objects();
  functions.reset();
}

// Sets the state of "nothing known": the bounds -inf and +inf enclose every objective value and
// the gap is infinite. The message time and count in own_time are cleared too.
void scip_wrapper::reset_record() {
  status = zr::result_status::unknown;
  primal_bound = inf;
  dual_bound = -inf;
  gap = inf;
  solving_time = 0.0;
  lp_iterations = 0;
  node_count = 0;
  own_time = own_time_record();
}

// Goes on after a missing name instead of stopping, so every name is tried before the result is
// given. One missing entry point is enough to make init fail, which is why later code calls the
// pointers without testing each one.
bool scip_wrapper::init_function_names(zr::library_loader& loader) {
  bool all = true;
  for (const char* name : c_scip_function_names)
    if (!loader.add_function_to_map(name)) all = false;
  if (!all) ZR_LOG(warning, scip, "Not all functions from SCIP dynamic library were found.");
  return all;
}

bool scip_wrapper::init_function_owner(zr::library_loader& loader) {
  functions = std::make_unique<scip_function_owner>();
  return functions->init_functions(loader);
}

const char* scip_wrapper::get_scip_wrap_version() const {
  return zr::ssb("SCIP wrapper link version   : %d.%d.%d(%d)", link_major, link_minor, link_tech, link_api).c_str();
}

const char* scip_wrapper::get_scip_dlib_version() const {
  // Tests the three pointers itself, so it can be called before init; it then returns a fixed text
  // instead of calling through null.
  if (!functions || !functions->SCIPmajorVersion || !functions->SCIPminorVersion || !functions->SCIPtechVersion)
    return "SCIP dynamic library version: (not bound)";
  return zr::ssb("SCIP dynamic library version: %d.%d.%d", functions->SCIPmajorVersion(),
                 functions->SCIPminorVersion(), functions->SCIPtechVersion())
      .c_str();
}

// Runs in a fixed order: look up the names, bind them, create the instance, include the plugins,
// reset the parameters, then install the log handler. The plugins come before the parameter calls
// because they bring most of SCIP's parameters with them.
bool scip_wrapper::init(zr::library_loader& loader) {
  if (!loader.is_open()) {
    ZR_LOG(error, scip, "SCIP dynamic library not initialized.");
    return false;
  }
  // The old instance is freed before the functions are bound again, so it is released through the
  // same pointers that created it.
  if (instance != nullptr) {
    ZR_LOG(warning, scip, "SCIP solver is already initialized. Previous SCIP solver and its data will be deleted.");
    destroy_scip_objects();
  }
  if (!init_function_names(loader)) {
    ZR_LOG(error, scip, "Error loading function names!");
    return false;
  }
  if (!init_function_owner(loader)) {
    ZR_LOG(error, scip, "Error creating SCIP function owner!");
    return false;
  }
  const scip_function_owner& f = *functions;
  SCIP* created = nullptr;
  int code = f.SCIPcreate(&created);
  if (code != scip_okay || created == nullptr) {
    ZR_LOG(warning, scip, "Error creating SCIP solver! (error code = %d)", code);
    instance = nullptr;
    return false;
  }
  instance = created;
  // Without the default plugins SCIP has no file readers, constraint handlers or heuristics, so an
  // instance that lacks them is useless and is destroyed at once.
  if ((code = f.SCIPincludeDefaultPlugins(instance)) != scip_okay) {
    ZR_LOG(warning, scip, "Error including default plugins of SCIP! (error code = %d)", code);
    destroy_scip_objects();
    return false;
  }
  if ((code = f.SCIPresetParams(instance)) != scip_okay) {
    ZR_LOG(warning, scip, "Unable to reset parameters to their default values (error code = %d)", code);
    return false;
  }
  // The last argument, 1, asks SCIP to be quiet about the parameters it changes.
  if ((code = f.SCIPsetHeuristics(instance, paramsetting_default, 1)) != scip_okay) {
    ZR_LOG(warning, scip, "Error setting heuristics (error code = %d)", code);
    return false;
  }
  if ((code = f.SCIPsetPresolving(instance, paramsetting_default, 1)) != scip_okay) {
    ZR_LOG(warning, scip, "Error setting presolve strategy (error code = %d)", code);
    return false;
  }
  message_line.clear();
  // The result is not checked: if the handler cannot be installed, a warning is logged and the
  // solver is still usable, just without its output in the framework's log.
  init_scip_log_handler();
  ZR_LOG(info, scip, "%s", get_scip_wrap_version());
  ZR_LOG(info, scip, "%s", get_scip_dlib_version());
  // Comes last, so that messages logged during the set-up do not count in the time record of the
  // run.
  reset_record();
  return true;
}

// Passes on the user's settings that are meant for SCIP itself. It stops at the first one SCIP
// refuses; those set before it stay in force.
bool scip_wrapper::set_scip_params() {
  if (!functions || instance == nullptr) {
    ZR_LOG(warning, scip, "Unable to set parameters in SCIP solver: SCIP solver is not initialized.");
    return false;
  }
  zr::global_root* root = zr::global_root::s_instance;
  // Without a framework root or parameter manager there is nothing to apply, which counts as
  // success.
  if (root == nullptr || root->param_manager() == nullptr) return true;
  // The map is ordered by name, so the settings reach SCIP in name order.
  for (const auto& [config_name, value] : root->param_manager()->get_last_config_params()) {
    // Only names starting with "scip_" are SCIP's own; the rest of the configuration is skipped.
    // For example, "scip_limits/time" loses its first five characters and reaches SCIP as
    // "limits/time". The family's own parameters start with "scip." and therefore do not match.
    if (config_name.size() <= 4 || config_name.compare(0, 5, "scip_") != 0) continue;
    const std::string name = config_name.substr(5);
    // SCIPsetParam takes the value as text and converts it to the parameter's own type, so the
    // configuration needs no type information here.
    const int code = functions->SCIPsetParam(instance, name.c_str(), value.c_str());
    if (code != scip_okay) {
      ZR_LOG(warning, scip, "Unable to set parameter <%s> in SCIP solver! (error code = %d)", name, code);
      return false;
    }
  }
  return true;
}

bool scip_wrapper::load_model_from_file(const std::string& file_name) {
  if (!functions || instance == nullptr) {
    ZR_LOG(error, scip, "Unable to load model from file to SCIP: SCIP solver is not initialized.");
    return false;
  }
  if (file_name.empty()) {
    ZR_LOG(error, scip, "Unable to load model to SCIP: file name is empty.");
    return false;
  }
  // The null extension lets SCIP choose its reader from the file name's own ending.
  const int code = functions->SCIPreadProb(instance, file_name.c_str(), nullptr);
  if (code != scip_okay) {
    ZR_LOG(error, scip, "Unable to load model from file <%s>! (error code = %d)", file_name, code);
    return false;
  }
  const int var_count = functions->SCIPgetNVars(instance);
  const int cons_count = functions->SCIPgetNConss(instance);
  // A model without constraints is refused just as one without variables, even if its variables
  // and bounds alone would make a valid problem.
  if (var_count <= 0 || cons_count <= 0) {
    ZR_LOG(error, scip, "SCIP model after loading is empty (vars = %d, constraints = %d).", var_count, cons_count);
    return false;
  }
  // SCIP reads a quadratic objective into an extra column and a non-linear row, which come back
  // to the user as a column of theirs and a free row. The framework's reader refuses a quadratic
  // objective, as the model goes to SCIP without it: one file gets one answer by both readers.
  const int orig_count = functions->SCIPgetNOrigConss(instance);
  // The array belongs to SCIP and the constraints in it are only looked at, so nothing is released
  // here.
  SCIP_CONS** conss_read = functions->SCIPgetOrigConss(instance);
  for (int j = 0; j < orig_count; ++j) {
    SCIP_CONSHDLR* handler = functions->SCIPconsGetHdlr(conss_read[j]);
    const char* handler_name = handler != nullptr ? functions->SCIPconshdlrGetName(handler) : nullptr;
    // A constraint whose handler or name cannot be read is passed over; one row of the "nonlinear"
    // handler is enough to refuse the whole file.
    if (handler_name == nullptr || std::strcmp(handler_name, "nonlinear") != 0) continue;
    const char* name = functions->SCIPconsGetName(conss_read[j]);
    ZR_LOG(error, scip,
           "Model file <%s> has a quadratic objective or row (SCIP constraint <%s> with handler <%s>), which the "
           "SCIP family does not solve: the model is not loaded.",
           file_name, name != nullptr ? name : "", handler_name);
    return false;
  }
  return true;
}

// Resolves the storage's cells and hands them to the other overload. A model without a storage
// goes on with an empty cell list. The time is added before the second call, which measures
// itself, so no part is counted twice.
bool scip_wrapper::load_model(const zr::lp::lp_model& model) {
  const int64_t start = now_ns();
  std::vector<zr::lp::lp_storage::cell_type> cells;
  if (model.get_storage()) cells = zr::lp::resolved_cells(*model.get_storage());
  own_time.model_in_ns += now_ns() - start;
  return load_model(model, cells);
}

// For callers that already have the resolved cells. The converter creates SCIP's variables and
// constraints through this wrapper, and the time is recorded whether or not it succeeds.
bool scip_wrapper::load_model(const zr::lp::lp_model& model, const std::vector<zr::lp::lp_storage::cell_type>& cells) {
  const int64_t start = now_ns();
  sc_zr_converter converter;
  const bool ok = converter.read_sc_model_from_lp_model(model, cells, *this);
  own_time.model_in_ns += now_ns() - start;
  return ok;
}

// Translates SCIP's status numbers, which are fixed by its major version;
// scip_status_numbers_known tells whether a given library uses the numbering decoded here. A
// number outside the listed ranges becomes unknown, so an unfamiliar status never passes for a
// solved model.
zr::result_status scip_wrapper::scip_status_to_result_status(int s) {
  using zr::result_status;
  if (s == 1) return result_status::optimum;
  if (s == 2) return result_status::unsat;
  // An unbounded problem is never reported infeasible; "infeasible or unbounded" decides neither
  // (SCIP gives it for min -z subject to x + y = 1, which is unbounded).
  if (s == 3) return result_status::unbounded;
  if (s == 4) return result_status::unknown;
  if (s >= 5 && s <= 9) return result_status::unknown;
  if (s == 10 || s == 11) return result_status::error;
  if (s >= 12 && s <= 19) return result_status::unknown;
  // The time limit is the run's timeout; SCIP's other limits (nodes, total and stall nodes, memory,
  // gap, primal and dual bound, solutions, best solutions, restarts) end it with an error, the
  // incumbent SCIP found kept with it.
  if (s == 23) return result_status::timeout;
  if (s >= 20 && s <= 30) return result_status::error;
  return result_status::unknown;
}

// Ask this before trusting scip_status_to_result_status: in another major version the same number
// may mean something else.
bool scip_status_numbers_known(int major_version) { return major_version == decoded_scip_major_version; }

// Solves the loaded model and fills the record. If the wrapper is not ready or SCIPsolve fails, it
// returns unknown and leaves the record's previous values untouched, so callers should go by the
// returned status.
zr::result_status scip_wrapper::solve() {
  if (!functions || instance == nullptr) {
    ZR_LOG(warning, scip, "Unable to solve SCIP model: SCIP solver is not initialized.");
    return zr::result_status::unknown;
  }
  const scip_function_owner& f = *functions;
  zr::events::timer watch;
  watch.start();
  // The watch covers this call alone. SCIP's message callbacks run inside it, so their time is
  // part of the duration as well as of own_time.
  const int code = f.SCIPsolve(instance);
  watch.stop();
  const uint64_t elapsed = watch.elapsed();
  if (code != scip_okay) {
    ZR_LOG(warning, scip, "Unable to solve SCIP model! (error code = %d) Solution duration = %s", code,
           zr::events::timer::get_flex(elapsed));
    return zr::result_status::unknown;
  }
  const int scip_status = SCIPgetStatus1(*this);
  ZR_LOG(info, scip, "     SCIP model : successfully solved in %s. Solve status = %d",
         zr::events::timer::get_flex(elapsed), scip_status);
  status = scip_status_to_result_status(scip_status);
  primal_bound = f.SCIPgetPrimalbound(instance);
  dual_bound = f.SCIPgetDualbound(instance);
  gap = f.SCIPgetGap(instance);
  lp_iterations = f.SCIPgetNLPIterations(instance);
  node_count = f.SCIPgetNNodes(instance);
  // Infinity stands for "no solution found" in the log line below, as a run can end without an
  // incumbent.
  double objective = inf;
  if (SCIP_SOL* best = f.SCIPgetBestSol(instance)) {
    objective = f.SCIPgetSolOrigObj(instance, best);
    // Set only when there is a solution. An elapsed value of 2500000 is stored as 2.5.
    solving_time = static_cast<double>(elapsed) / 1e6;
  }
  const uint8_t s = static_cast<uint8_t>(status);
  // The gap is kept as a fraction and turned into percent only for this line: 0.05 is printed as 5
  // %.
  ZR_LOG(info, scip,
         " SCIP solut res : %s (%d) {SCIP_Status = %d}: primal_bound = %f; dual_bound = %f; primal_obj_value = %f; "
         "gap = %f %%; solving_time = %s",
         zr::result_status_word(s), static_cast<int>(s), scip_status, primal_bound, dual_bound, objective, 100 * gap,
         zr::events::timer::get_flex(elapsed));
  return status;
}

// Drops the transformed problem and the search data of a solve but keeps the original problem, so
// that it can be changed or solved again. An uninitialized wrapper gives false without a log line.
bool scip_wrapper::free_transform() {
  if (!functions || instance == nullptr) return false;
  const int code = functions->SCIPfreeTransform(instance);
  if (code == scip_okay) return true;
  ZR_LOG(warning, scip, "Unable to free transform! (error code = %d)", code);
  return false;
}

// Converts on first use and keeps the result: once main_model is filled, later calls return it
// without looking at SCIP. If a conversion fails and leaves it empty, the next call tries again.
// The reference points into this wrapper and lives no longer than it.
const zr::lp::lp_model& scip_wrapper::get_main_lp_model() {
  if (!main_model.is_empty()) return main_model;
  const int64_t start = now_ns();
  sc_zr_converter converter;
  if (!converter.convert_to_lp_model(*this, main_model))
    ZR_LOG(warning, scip, "Unable to get main LP model from SCIP wrapper");
  own_time.back_ns += now_ns() - start;
  return main_model;
}

// Unlike get_main_lp_model, this converts afresh on each call and keeps no copy. The time is added
// to back_ns on failure too.
bool scip_wrapper::get_solution(zr::lp::lp_solution& solution) {
  const int64_t start = now_ns();
  sc_zr_converter converter;
  const bool ok = converter.convert_to_lp_solution(*this, solution);
  own_time.back_ns += now_ns() - start;
  return ok;
}

// Frees in the order SCIP requires: variables and constraints first, as releasing them needs the
// live instance, then the instance. A failed step is logged and makes the result false but does
// not stop the rest. Calling it again is harmless, since a null instance returns true at once.
bool scip_wrapper::destroy_scip_objects() {
  if (instance == nullptr) return true;
  // Needs no null test: an instance is created only after the functions are bound, and the
  // destructor resets them after this call.
  const scip_function_owner& f = *functions;
  bool ok = true;
  // Taken by reference because SCIPreleaseVar gets the pointer's address and clears it. Only the
  // wrapper's own reference goes; SCIP may hold others until it is freed.
  for (SCIP_VAR*& v : vars) {
    if (v == nullptr) continue;
    const int code = f.SCIPreleaseVar(instance, &v);
    if (code != scip_okay) {
      ZR_LOG(warning, scip, "Error freeing SCIP variable! (error code = %d)", code);
      ok = false;
    }
  }
  vars.clear();
  for (SCIP_CONS*& c : conss) {
    if (c == nullptr) continue;
    const int code = f.SCIPreleaseCons(instance, &c);
    if (code != scip_okay) {
      ZR_LOG(warning, scip, "Error freeing SCIP constraint! (error code = %d)", code);
      ok = false;
    }
  }
  conss.clear();
  // The handler is still registered at this point, so anything SCIP prints while it shuts down
  // finds its wrapper.
  const int code = f.SCIPfree(&instance);
  if (code != scip_okay) {
    ZR_LOG(warning, scip, "Error freeing SCIP solver! (error code = %d)", code);
    ok = false;
  }
  // Cleared even if SCIPfree failed, so that a later call cannot try to free the same instance
  // again.
  instance = nullptr;
  message_line.clear();
  // The instance held the last reference to the handler: its address may be reused from now on.
  if (message_handler != nullptr) forget_message_handler(message_handler);
  message_handler = nullptr;
  return ok;
}

// ---- parameter operations ----

namespace {
// Takes the caller's name so that the warning is logged under the parameter operation that was
// asked for, not under this helper.
bool not_ready(const scip_wrapper& w, const char* operation) {
  if (w.functions && w.instance != nullptr) return false;
  ZR_LOGF(warning, scip, operation, "Unable to access parameters: SCIP solver is not initialized.");
  return true;
}
}  // namespace

// The general form: SCIP parses the text according to the parameter's type. The typed setters
// below hand over a value as it is, and SCIP refuses it if the parameter is of another type, is
// unknown, or the value is out of range.
bool scip_wrapper::set_param(const std::string& name, const std::string& value) {
  if (not_ready(*this, __func__)) return false;
  const int code = functions->SCIPsetParam(instance, name.c_str(), value.c_str());
  if (code == scip_okay) return true;
  ZR_LOG(warning, scip, "Unable to set parameter <%s> for SCIP solver! (error code = %d)", name, code);
  return false;
}

bool scip_wrapper::set_bool_param(const std::string& name, bool value) {
  if (not_ready(*this, __func__)) return false;
  // SCIP_Bool is an unsigned int, so the value is passed as exactly 1 or 0.
  const int code = functions->SCIPsetBoolParam(instance, name.c_str(), value ? 1u : 0u);
  if (code == scip_okay) return true;
  ZR_LOG(warning, scip, "Unable to set bool parameter for SCIP solver! (error code = %d)", code);
  return false;
}

bool scip_wrapper::set_int_param(const std::string& name, int32_t value) {
  if (not_ready(*this, __func__)) return false;
  const int code = functions->SCIPsetIntParam(instance, name.c_str(), value);
  if (code == scip_okay) return true;
  ZR_LOG(warning, scip, "Unable to set integer parameter for SCIP solver! (error code = %d)", code);
  return false;
}

bool scip_wrapper::set_longint_param(const std::string& name, int64_t value) {
  if (not_ready(*this, __func__)) return false;
  const int code = functions->SCIPsetLongintParam(instance, name.c_str(), value);
  if (code == scip_okay) return true;
  ZR_LOG(warning, scip, "Unable to set long integer parameter for SCIP solver! (error code = %d)", code);
  return false;
}

bool scip_wrapper::set_real_param(const std::string& name, double value) {
  if (not_ready(*this, __func__)) return false;
  const int code = functions->SCIPsetRealParam(instance, name.c_str(), value);
  if (code == scip_okay) return true;
  ZR_LOG(warning, scip, "Unable to set double parameter for SCIP solver! (error code = %d)", code);
  return false;
}

bool scip_wrapper::set_char_param(const std::string& name, char value) {
  if (not_ready(*this, __func__)) return false;
  const int code = functions->SCIPsetCharParam(instance, name.c_str(), value);
  if (code == scip_okay) return true;
  ZR_LOG(warning, scip, "Unable to set char parameter for SCIP solver! (error code = %d)", code);
  return false;
}

bool scip_wrapper::set_string_param(const std::string& name, const std::string& value) {
  if (not_ready(*this, __func__)) return false;
  // The text is handed over as a C string, so a value with an embedded zero character would end
  // there.
  const int code = functions->SCIPsetStringParam(instance, name.c_str(), value.c_str());
  if (code == scip_okay) return true;
  ZR_LOG(warning, scip, "Unable to set string parameter for SCIP solver! (error code = %d)", code);
  return false;
}

// Reads into a SCIP_Bool first because its size differs from that of bool. If SCIP is not ready,
// value keeps what the caller had in it.
bool scip_wrapper::get_bool_param(const std::string& name, bool& value) {
  if (not_ready(*this, __func__)) return false;
  SCIP_Bool got = 0;
  const int code = functions->SCIPgetBoolParam(instance, name.c_str(), &got);
  value = got != 0;
  if (code == scip_okay) return true;
  ZR_LOG(warning, scip, "Unable to get bool parameter of SCIP solver! (error code = %d)", code);
  return false;
}

// The result is zeroed before anything can fail, and SCIP writes to a local variable, so after a
// failure the caller finds 0 and not a half-written value. The long integer, real and char getters
// work the same way.
bool scip_wrapper::get_int_param(const std::string& name, int32_t& value) {
  value = 0;
  if (not_ready(*this, __func__)) return false;
  int got = 0;
  const int code = functions->SCIPgetIntParam(instance, name.c_str(), &got);
  if (code == scip_okay) {
    value = got;
    return true;
  }
  ZR_LOG(warning, scip, "Unable to get integer parameter of SCIP solver! (error code = %d)", code);
  return false;
}

bool scip_wrapper::get_longint_param(const std::string& name, int64_t& value) {
  value = 0;
  if (not_ready(*this, __func__)) return false;
  SCIP_Longint got = 0;
  const int code = functions->SCIPgetLongintParam(instance, name.c_str(), &got);
  if (code == scip_okay) {
    value = got;
    return true;
  }
  ZR_LOG(warning, scip, "Unable to get long integer parameter of SCIP solver! (error code = %d)", code);
  return false;
}

bool scip_wrapper::get_real_param(const std::string& name, double& value) {
  value = 0.0;
  if (not_ready(*this, __func__)) return false;
  double got = 0.0;
  const int code = functions->SCIPgetRealParam(instance, name.c_str(), &got);
  if (code == scip_okay) {
    value = got;
    return true;
  }
  ZR_LOG(warning, scip, "Unable to get double parameter of SCIP solver! (error code = %d)", code);
  return false;
}

bool scip_wrapper::get_char_param(const std::string& name, char& value) {
  value = 0;
  if (not_ready(*this, __func__)) return false;
  char got = 0;
  const int code = functions->SCIPgetCharParam(instance, name.c_str(), &got);
  if (code == scip_okay) {
    value = got;
    return true;
  }
  ZR_LOG(warning, scip, "Unable to get char parameter of SCIP solver! (error code = %d)", code);
  return false;
}

// SCIP returns a pointer to its own string. It is copied at once and must not be freed here, as
// SCIP may replace it when the parameter is next set.
bool scip_wrapper::get_string_param(const std::string& name, std::string& value) {
  value.clear();
  if (not_ready(*this, __func__)) return false;
  char* got = nullptr;
  const int code = functions->SCIPgetStringParam(instance, name.c_str(), &got);
  if (code == scip_okay) {
    // Assigning a null pointer to a std::string is undefined, so a null result leaves the value
    // empty and still counts as success.
    if (got != nullptr) value = got;
    return true;
  }
  ZR_LOG(warning, scip, "Unable to get string parameter of SCIP solver! (error code = %d)", code);
  return false;
}

// Looks the parameter up without reading its value, whatever its type. A missing name is logged as
// a warning, so probing for optional parameters leaves traces in the log; an uninitialized solver
// gives false silently.
bool scip_wrapper::exist_param(const std::string& name) {
  if (!functions || instance == nullptr) return false;
  if (functions->SCIPgetParam(instance, name.c_str()) != nullptr) return true;
  ZR_LOG(warning, scip, "Unable to get parameter <%s> of SCIP solver!", name);
  return false;
}

}  // namespace scipa
