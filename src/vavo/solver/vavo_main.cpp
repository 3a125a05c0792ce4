// The solver object: construction, the clear family, and its options, info and status texts.
#include <string>

#include "vavo/io/LoadOptions.hpp"
#include "vavo/solver/vavo_main.hpp"

namespace vavo {

namespace {

// Marks the solution quality as unknown rather than perfect: a count of -1 and an infinite
// violation cannot be mistaken for a feasible point with zeros. The valid flag of info is left as
// it is.
void invalidateInfoSolutionRecords(HgInfo& info) {
  info.primal_solution_status = kSolutionStatusNone;
  info.dual_solution_status = kSolutionStatusNone;
  info.num_primal_infeasibilities = -1;
  info.max_primal_infeasibility = kHgInf;
  info.sum_primal_infeasibilities = kHgInf;
  info.num_dual_infeasibilities = -1;
  info.max_dual_infeasibility = kHgInf;
  info.sum_dual_infeasibilities = kHgInf;
}

}  // namespace

void HgLinearObjective::clear() {
  weight = 0;
  offset = 0;
  coefficients.clear();
  abs_tol = 0;
  rel_tol = 0;
  priority = 0;
}

// ---------------------------------------------------------------------------------------------------
// Construction and the clear family.

vavo_solver::vavo_solver() {
  initialiseCallback();
  options_.setLogOptions();
  info_.invalidate();
  presolve_log_.clear();
  // The engine receives the addresses of this object's own members, not copies of them.
  simplex_engine_.setPointers(&options_, &timer_, &callback_);
}

vavo_solver::~vavo_solver() = default;

// The status, the reduced model, the presolve object and its info describe one presolve run, so
// they are dropped together; a status left behind would refer to a reduced model that is gone.
void vavo_solver::clearPresolve() {
  model_presolve_status_ = HgPresolveStatus::kNotPresolved;
  presolved_model_.clear();
  presolve_.clear();
  presolve_info_ = HgPresolveInfo();
}

void vavo_solver::clearStandardFormLp() {
  standard_form_valid_ = false;
  standard_form_offset_ = 0;
  standard_form_cost_.clear();
  standard_form_rhs_.clear();
  standard_form_matrix_.clear();
}

// Drops what was computed from the model: presolve results, the standard form and the rays. The
// rays live in the simplex engine but are cleared one by one here, so this does not need
// invalidateEkk and the rest of the engine is not reset.
void vavo_solver::clearDerivedModelProperties() {
  clearPresolve();
  clearStandardFormLp();
  simplex_engine_.dual_ray_record_.clear();
  simplex_engine_.primal_ray_record_.clear();
}

void vavo_solver::invalidateModelStatus() { model_status_ = HgModelStatus::kNotset; }
// Only the flag is lowered; the ranging data stay in place, so readers have to test valid first.
void vavo_solver::invalidateRanging() { ranging_.valid = false; }
void vavo_solver::invalidateInfo() { info_.invalidate(); }

// The solution and the info records that measure it change together, so info never reports
// infeasibilities of a discarded solution.
void vavo_solver::invalidateSolution() {
  invalidateInfoSolutionRecords(info_);
  solution_.invalidate();
}

// The validity is held in info as well as in the basis itself, and both must agree.
void vavo_solver::invalidateBasis() {
  info_.basis_validity = 0;
  basis_.invalidate();
}

void vavo_solver::invalidateEkk() { simplex_engine_.invalidate(); }
void vavo_solver::clearIis() { iis_.clear(); }

// Leaves the solution, the basis and the simplex engine in place; callers that must drop the
// solution too use the next method.
void vavo_solver::invalidateModelStatusAndInfo() {
  invalidateModelStatus();
  invalidateRanging();
  invalidateInfo();
  clearIis();
}

void vavo_solver::invalidateModelStatusSolutionAndInfo() {
  invalidateModelStatusAndInfo();
  invalidateSolution();
}

// Differs from invalidateModelStatusAndInfo only in keeping the IIS.
void vavo_solver::invalidateSolverDualData() {
  invalidateModelStatus();
  invalidateRanging();
  invalidateInfo();
}

// The widest invalidation. The info is reset as a whole before the solution and basis steps, which
// then write their own "unknown" values into its records; in the reverse order the general reset
// would have the last word on them.
void vavo_solver::invalidateSolverData() {
  invalidateModelStatus();
  invalidateRanging();
  invalidateInfo();
  invalidateSolution();
  invalidateBasis();
  invalidateEkk();
  clearIis();
}

// The narrower form of clearSolver: the rays, presolve data, status, ranging and info go, while
// the solution values, the basis and the IIS are kept.
HgStatus vavo_solver::clearSolverDualData() {
  clearDerivedModelProperties();
  invalidateSolverDualData();
  return returnFromHg(HgStatus::Ok);
}

// The model, the extra linear objectives and the options are not touched here.
HgStatus vavo_solver::clearSolver() {
  clearDerivedModelProperties();
  invalidateSolverData();
  return returnFromHg(HgStatus::Ok);
}

// Everything the solver has computed refers to the old model, so emptying the model has to end in
// clearSolver.
HgStatus vavo_solver::clearModel() {
  model_.clear();
  multi_linear_objective_.clear();
  return clearSolver();
}

// Adds the options to what clearModel resets. The returned status is that of clearModel.
HgStatus vavo_solver::clear() {
  resetLocalOptions(options_.records);
  optionChangeAction();
  return clearModel();
}

// For a status that comes without a solution or basis. Setting valid last makes the info count as
// available although its solution records were just set to unknown, so a reader can meet a count
// of -1 or an infinite violation here.
void vavo_solver::setHgModelStatusAndClearSolutionAndBasis(HgModelStatus model_status) {
  model_status_ = model_status;
  invalidateSolution();
  invalidateBasis();
  info_.valid = true;
}

// ---------------------------------------------------------------------------------------------------
// Options, info and status texts.

namespace {
// Folds every kind of option failure into Error; the getters below never return Warning.
HgStatus optionStatus(OptionStatus status) { return status == OptionStatus::kOk ? HgStatus::Ok : HgStatus::Error; }
}  // namespace

// The overload called fixes the value's type. The follow-up action runs only once the value has
// been accepted, and its status becomes the result; the int, double and string forms keep the same
// order.
HgStatus vavo_solver::setOptionValue(const std::string& option, bool value) {
  if (setLocalOptionValue(options_.log_options, option, options_.records, value) != OptionStatus::kOk)
    return HgStatus::Error;
  return optionChangeAction();
}

HgStatus vavo_solver::setOptionValue(const std::string& option, int value) {
  if (setLocalOptionValue(options_.log_options, option, options_.records, value) != OptionStatus::kOk)
    return HgStatus::Error;
  return optionChangeAction();
}

HgStatus vavo_solver::setOptionValue(const std::string& option, double value) {
  if (setLocalOptionValue(options_.log_options, option, options_.records, value) != OptionStatus::kOk)
    return HgStatus::Error;
  return optionChangeAction();
}

HgStatus vavo_solver::setOptionValue(const std::string& option, const std::string& value) {
  // The call below is also given options_.log_options itself next to the records, so messages go
  // through a copy that stays the same even if the call changes the logging settings.
  HgLogOptions report_log_options = options_.log_options;
  if (setLocalOptionValue(report_log_options, option, options_.log_options, options_.records, value) !=
      OptionStatus::kOk)
    return HgStatus::Error;
  return optionChangeAction();
}

// Without this overload a string literal would pick the bool one, since a pointer converts to bool
// by a standard conversion, which C++ ranks ahead of building a std::string.
HgStatus vavo_solver::setOptionValue(const std::string& option, const char* value) {
  // Must come before the conversion below, because constructing a std::string from a null pointer
  // is undefined.
  if (value == nullptr) {
    hgLogUser(options_.log_options, HgLogType::kError, "setOptionValue: value for option \"%s\" is NULL\n",
              option.c_str());
    return HgStatus::Error;
  }
  return setOptionValue(option, std::string(value));
}

HgStatus vavo_solver::passOptions(const HgOptions& options) {
  if (passLocalOptions(options_.log_options, options, options_) != OptionStatus::kOk) return HgStatus::Error;
  return optionChangeAction();
}

HgStatus vavo_solver::resetOptions() {
  resetLocalOptions(options_.records);
  return optionChangeAction();
}

HgStatus vavo_solver::readOptions(const std::string& filename) {
  // An empty name changes no option and gives Warning, which callers can tell from the Error of a
  // failed load.
  if (filename.empty()) {
    hgLogUser(options_.log_options, HgLogType::kWarning, "Empty file name so not reading options\n");
    return HgStatus::Warning;
  }
  // Loading writes into options_, which contains the logging settings, so reporting uses a copy
  // taken beforehand.
  HgLogOptions report_log_options = options_.log_options;
  // Lines before a failing one keep their values, as an options file is read line by line.
  if (loadOptionsFromFile(report_log_options, options_, filename) != HgStatus::Ok) return HgStatus::Error;
  return optionChangeAction();
}

HgStatus vavo_solver::setLogOptionsFromGlobal() {
  options_.setLogOptions();
  return HgStatus::Ok;
}

HgStatus vavo_solver::getOptionName(int index, std::string* name) const {
  // Valid indices run from 0 to the record count minus one, so a caller can list all names by
  // counting up until Error. A null name is allowed and just tests the index.
  if (index < 0 || index >= static_cast<int>(options_.records.size())) return HgStatus::Error;
  if (name) *name = options_.records[index]->name;
  return HgStatus::Ok;
}

HgStatus vavo_solver::getOptionType(const std::string& option, HgOptionType* type) const {
  return optionStatus(getLocalOptionType(options_.log_options, option, options_.records, type));
}

HgStatus vavo_solver::getBoolOptionValues(const std::string& option, bool* current_value, bool* default_value) const {
  return optionStatus(getLocalOptionValues(options_.log_options, option, options_.records, current_value, default_value));
}

HgStatus vavo_solver::getIntOptionValues(const std::string& option, int* current_value, int* min_value,
                                         int* max_value, int* default_value) const {
  return optionStatus(getLocalOptionValues(options_.log_options, option, options_.records, current_value, min_value,
                                           max_value, default_value));
}

HgStatus vavo_solver::getDoubleOptionValues(const std::string& option, double* current_value, double* min_value,
                                            double* max_value, double* default_value) const {
  return optionStatus(getLocalOptionValues(options_.log_options, option, options_.records, current_value, min_value,
                                           max_value, default_value));
}

HgStatus vavo_solver::getStringOptionValues(const std::string& option, std::string* current_value,
                                            std::string* default_value) const {
  return optionStatus(getLocalOptionValues(options_.log_options, option, options_.records, current_value, default_value));
}

namespace {
// Keeps unavailable values (Warning) apart from all other failures (Error), so a caller can tell
// the two cases apart.
HgStatus infoStatus(InfoStatus status) {
  if (status == InfoStatus::kOk) return HgStatus::Ok;
  if (status == InfoStatus::kNotAvailable) return HgStatus::Warning;
  return HgStatus::Error;
}
}  // namespace

// The value is a non-const reference, so the caller's variable must have exactly the type of one
// overload; no conversion takes place. The valid flag goes along with the records, as they exist
// even when they hold no result.
HgStatus vavo_solver::getInfoValue(const std::string& info, int& value) const {
  return infoStatus(getLocalInfoValue(options_.log_options, info, info_.valid, info_.records, value));
}

HgStatus vavo_solver::getInfoValue(const std::string& info, int64_t& value) const {
  return infoStatus(getLocalInfoValue(options_.log_options, info, info_.valid, info_.records, value));
}

HgStatus vavo_solver::getInfoValue(const std::string& info, double& value) const {
  return infoStatus(getLocalInfoValue(options_.log_options, info, info_.valid, info_.records, value));
}

// The type of a record does not depend on a solve, so the valid flag is not passed and Warning
// cannot occur.
HgStatus vavo_solver::getInfoType(const std::string& info, HgInfoType& type) const {
  return getLocalInfoType(options_.log_options, info, info_.records, type) == InfoStatus::kOk ? HgStatus::Ok
                                                                                             : HgStatus::Error;
}

HgStatus vavo_solver::openLogFile(const std::string& log_file) {
  hgOpenLogFile(options_.log_options, options_.records, log_file);
  return HgStatus::Ok;
}

HgStatus vavo_solver::closeLogFile() { return HgStatus::Ok; }

std::string vavo_solver::presolveStatusToString(HgPresolveStatus presolve_status) const {
  // There is no default case, so compilers that check switches over enums can point out a new
  // status without a text. The return after the switch serves values outside the listed ones.
  switch (presolve_status) {
    case HgPresolveStatus::kNotPresolved: return "Not presolved";
    case HgPresolveStatus::kNotReduced: return "Not reduced";
    case HgPresolveStatus::kInfeasible: return "Infeasible";
    case HgPresolveStatus::kUnboundedOrInfeasible: return "Unbounded or infeasible";
    case HgPresolveStatus::kReduced: return "Reduced";
    case HgPresolveStatus::kReducedToEmpty: return "Reduced to empty";
    case HgPresolveStatus::kTimeout: return "Timeout";
    case HgPresolveStatus::kOutOfMemory: return "Memory allocation error";
  }
  return "Unrecognised presolve status";
}

std::string vavo_solver::modelStatusToString(HgModelStatus model_status) const {
  return utilModelStatusToString(model_status);
}

// Takes a plain int, the form in which the primal and dual solution statuses are kept in the info
// records.
std::string vavo_solver::solutionStatusToString(int solution_status) const {
  return utilSolutionStatusToString(solution_status);
}

std::string vavo_solver::basisStatusToString(HgBasisStatus basis_status) const {
  return utilBasisStatusToString(basis_status);
}

std::string vavo_solver::basisValidityToString(int basis_validity) const {
  return utilBasisValidityToString(basis_validity);
}

std::string vavo_solver::presolveRuleTypeToString(int presolve_rule) const {
  return utilPresolveRuleTypeToString(presolve_rule);
}

}  // namespace vavo
