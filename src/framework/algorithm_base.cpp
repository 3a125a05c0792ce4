/*
 * Forwards the calls of a front end to the family object behind it and supplies the default life
 * cycle that families inherit. A run goes through init_memory, init, the input setters and
 * app_main, after which the getters read status, witness and model. The forwarders test for a
 * missing implementation first and then do nothing or return a neutral value. app_main also
 * compares the error count of the log before and after the family's run, and turns an answer into
 * an error when the count does not add up.
 */
#include "framework/algorithm_base.hpp"

#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "framework/i_application.hpp"
#include "runtime/i_log_manager.hpp"

namespace zr {

const char* algorithm_tag(algorithm_type type) {
  switch (type) {
    case algorithm_type::cdst: return "cdst";
    case algorithm_type::glcs: return "glcs";
    case algorithm_type::ksat: return "ksat";
    case algorithm_type::msat: return "msat";
    case algorithm_type::ulmo: return "ulmo";
    case algorithm_type::dizo: return "dizo";
    case algorithm_type::vavo: return "vavo";
    case algorithm_type::scip: return "scip";
  }
  return " ";
}

// The parser comes from the application behind the current root. With no root, no application, or
// an application that makes none, cnf_parser is null and the result is still true, so a family
// that needs the parser must test it.
bool algorithm_general::init_memory() {
  global_root* root = global_root::s_instance;
  i_application* app = root != nullptr ? root->application() : nullptr;
  cnf_parser = app != nullptr ? app->make_cnf_parser() : nullptr;
  return true;
}

bool algorithm_general::init() {
  initialised = true;
  return true;
}

int algorithm_general::app_main() {
  status = result_status::unknown;
  return 0;
}

void algorithm_general::destroy() { initialised = false; }

void algorithm_general::show_start_info() {
  ZR_LOG(info, core, "%s", std::string(80, '~'));
  ZR_LOG(notice, core, "   %s version : %s", name, get_lib_version());
}

void algorithm_general::show_finish_info() {
  const uint8_t s = static_cast<uint8_t>(status);
  ZR_LOG(notice, core, "%s result cod : %d (%s)", name, static_cast<int>(s), result_status_word(s));
}

algorithm_base::~algorithm_base() { destroy(); }

bool algorithm_base::init_memory() { return implementation ? implementation->init_memory() : false; }

// The start lines are logged before the family's own init, so they appear in the log even when
// that init fails.
bool algorithm_base::init() {
  if (!implementation) return false;
  implementation->show_start_info();
  return implementation->init();
}

namespace {
// Without a root or log manager the count is 0 both before and after a run, so the difference is 0
// and no answer is withdrawn for that reason.
uint64_t error_line_count() {
  global_root* root = global_root::s_instance;
  logs::i_log_manager* lm = root != nullptr ? root->log_manager() : nullptr;
  return lm != nullptr ? lm->get_error_line_count() : 0;
}

// Statuses outside this list, such as unknown or error, claim no result, so app_main leaves them
// as they are even when errors were logged.
bool is_answer(result_status s) {
  return s == result_status::sat || s == result_status::unsat || s == result_status::unsat_core ||
         s == result_status::unbounded || s == result_status::optimum;
}
}  // namespace

int algorithm_base::app_main() {
  if (!implementation) return -1;
  implementation->error_lines_apart = 0;
  // The count covers the whole log, so only its growth matters. With 5 lines before, 8 after and 3
  // counted apart, 8 - 3 equals 5 and the answer stands; with 2 apart, 6 differs from 5 and it is
  // withdrawn.
  const uint64_t errors_before = error_line_count();
  int result = implementation->app_main();
  // A run that logged an error (a misread input above all) gives no answer, whatever it found; the
  // errors of steps apart from the answer (a model file written on the side) do not count.
  if (error_line_count() - implementation->error_lines_apart != errors_before && is_answer(implementation->status)) {
    ZR_LOG(error, core, "%s logged errors during its run: its answer (%d) is withdrawn", implementation->name,
           static_cast<int>(implementation->status));
    // Overwritten only after the message above has printed the answer being withdrawn.
    implementation->status = result_status::error;
    implementation->witness_data.reset();
    implementation->lp_model.reset();
    result = static_cast<int>(result_status::error);
  }
  // Comes after the check, so the logged result is the final status and not a withdrawn one.
  implementation->show_finish_info();
  return result;
}

// The family cleans up while its object is still whole, then this reference is dropped. A second
// call, such as the one from the destructor, finds no implementation and does nothing.
void algorithm_base::destroy() {
  if (implementation) implementation->destroy();
  implementation.reset();
}

void algorithm_base::reset_results() {
  if (!implementation) return;
  implementation->status = result_status::unknown;
  implementation->witness_data.reset();
  implementation->lp_model.reset();
}

void algorithm_base::mark_failed() {
  if (!implementation) return;
  implementation->status = result_status::error;
  implementation->witness_data.reset();
}

// The fallback is static because a reference is returned. The reference to a real name lasts only
// as long as the implementation, so copy it before destroy.
const std::string& algorithm_base::get_algorithm_name() const {
  static const std::string no_name = "no_name";
  return implementation ? implementation->name : no_name;
}

// Without an implementation the value is dropped silently, as in the setters below.
void algorithm_base::set_cnf_file_name(const std::string& name) {
  if (implementation) implementation->cnf_file_name = name;
}
void algorithm_base::set_lp_file_name(const std::string& name) {
  if (implementation) implementation->lp_file_name = name;
}
void algorithm_base::set_cnf_storage(const std::shared_ptr<sat::cnf_storage>& storage) {
  if (implementation) implementation->cnf_storage = storage;
}
void algorithm_base::set_lp_storage(const std::shared_ptr<lp::lp_storage>& storage) {
  if (implementation) implementation->lp_storage = storage;
}
std::shared_ptr<wit::witness_data> algorithm_base::get_witness_data() const {
  return implementation ? implementation->witness_data : nullptr;
}
void algorithm_base::set_witness_data(const std::shared_ptr<wit::witness_data>& data) {
  if (implementation) implementation->witness_data = data;
}
std::shared_ptr<lp::lp_storage> algorithm_base::get_lp_storage() const {
  return implementation ? implementation->lp_storage : nullptr;
}
std::shared_ptr<lp::lp_model> algorithm_base::get_lp_model() const {
  return implementation ? implementation->lp_model : nullptr;
}
result_status algorithm_base::get_result_status() const {
  return implementation ? implementation->status : result_status::unknown;
}
// The fallback is an empty string and not null, so the result can go straight to a %s.
const char* algorithm_base::get_full_name() const { return implementation ? implementation->get_full_name() : ""; }
const char* algorithm_base::get_lib_version() const {
  return implementation ? implementation->get_lib_version() : "";
}
const char* algorithm_base::get_copyright() const { return implementation ? implementation->get_copyright() : ""; }

}  // namespace zr
