// Members of vavo_solver whose real bodies live in other source files as they are built: basis and
// solution setting, queries, files, ranging, callbacks, IIS and ill-conditioning. Each stub reports
// that the operation is not built yet. Delete an entry here when its real body lands.
#include "vavo/solver/vavo_main.hpp"

#include "vavo/io/HgIO.hpp"

namespace vavo {

namespace {
// Logs the method name at error level and returns Error, so an entry can do both in one return
// statement. It writes to no output parameter; an entry whose caller might read a result anyway
// has to set it before calling this.
HgStatus notBuilt(const HgOptions& options, const char* method) {
  hgLogUser(options.log_options, HgLogType::kError, "vavo_solver::%s is not built\n", method);
  return HgStatus::Error;
}
}  // namespace

// ---- Basis and solution setting.
HgStatus vavo_solver::setBasis(const HgBasis& basis, const std::string& origin) {
  // The check comes before anything is dropped, so a rejected basis leaves the current basis_ and
  // the simplex engine as they were.
  if (!isBasisConsistent(model_.lp_, basis)) {
    hgLogUser(options_.log_options, HgLogType::kError, "setBasis: invalid basis\n");
    return HgStatus::Error;
  }
  invalidateBasis();
  basis_ = basis;
  // Both flags are set after the copy and so override whatever the argument carried; acceptance
  // rests on the consistency check against the model, not on the flags passed in.
  basis_.valid = true;
  basis_.useful = true;
  // An empty origin, which is also the default, is recorded as "setBasis", so the debug name is
  // never blank.
  basis_.debug_origin_name = origin.empty() ? "setBasis" : origin;
  // Comes after the new basis is stored: the engine's data were built for the old one and must not
  // be carried into the next solve.
  newHgBasis();
  return returnFromHg(HgStatus::Ok);
}
// Without an argument there is nothing to check or store: the current basis is invalidated, the
// engine with it, and the call leaves through the same exit as the other overload.
HgStatus vavo_solver::setBasis() {
  invalidateBasis();
  newHgBasis();
  return returnFromHg(HgStatus::Ok);
}
// Touches only the engine. basis_ itself is left alone, so a caller can store its new basis first
// and call this afterwards.
void vavo_solver::newHgBasis() { simplex_engine_.invalidate(); }
HgStatus vavo_solver::readBasis(const std::string&) { return notBuilt(options_, "readBasis"); }
// Gives Ok without a log line and without touching basis_, so a caller carries on, but Ok here
// does not mean that a basis has been made; test basis_.valid for that.
HgStatus vavo_solver::basisForSolution() { return HgStatus::Ok; }
HgStatus vavo_solver::setSolution(const HgSolution&) { return notBuilt(options_, "setSolution"); }
HgStatus vavo_solver::setSolution(int, const int*, const double*) { return notBuilt(options_, "setSolution"); }
// The solution vectors are resized in every case: entries that fit are kept and added ones are
// zero. Going from 3 to 5 columns keeps 3 values and adds 2 zeros, so the result has the right
// length but need not solve the model.
void vavo_solver::forceHgSolutionBasisSize() {
  const HgLp& lp = model_.lp_;
  solution_.col_value.resize(lp.num_col_);
  solution_.row_value.resize(lp.num_row_);
  solution_.col_dual.resize(lp.num_col_);
  solution_.row_dual.resize(lp.num_row_);
  // A basis whose two sizes already match keeps its entries and its validity. If either is off,
  // both vectors are resized and the basis is invalidated, because cut or padded statuses no
  // longer describe a real basis.
  if (basis_.col_status.size() != static_cast<size_t>(lp.num_col_) ||
      basis_.row_status.size() != static_cast<size_t>(lp.num_row_)) {
    basis_.col_status.resize(lp.num_col_);
    basis_.row_status.resize(lp.num_row_);
    invalidateBasis();
  }
}
void vavo_solver::setNonbasicStatusInterface(const HgIndexCollection& index_collection, bool columns) {
  // Without a valid basis the status vectors may not match the model's dimensions, so they must
  // not be indexed below.
  if (!basis_.valid) return;
  const HgLp& lp = model_.lp_;
  int from_k, to_k;
  // Yields an inclusive range, hence k <= to_k in the loop; an upper end below the lower one gives
  // no passes.
  limits(index_collection, from_k, to_k);
  for (int k = from_k; k <= to_k; k++) {
    int ix = k;
    // For a set, k is a position in the list and not the column or row itself: with set_ {2, 5}, k
    // = 1 gives ix = 5. For an interval or a mask, k is already the index.
    if (index_collection.is_set_) ix = index_collection.set_[k];
    if (index_collection.is_mask_ && !index_collection.mask_[k]) continue;
    HgBasisStatus& status = columns ? basis_.col_status[ix] : basis_.row_status[ix];
    // A basic variable stays basic whatever its bounds are, and changing it here would upset the
    // match between basic variables and rows. Only nonbasic entries depend on which bounds exist.
    if (status == HgBasisStatus::kBasic) continue;
    const double lower = columns ? lp.col_lower_[ix] : lp.row_lower_[ix];
    const double upper = columns ? lp.col_upper_[ix] : lp.row_upper_[ix];
    // The old status goes in together with the current bounds, so the LP must already hold its new
    // bounds when this method is called.
    status = checkedVarHgNonbasicStatus(status, lower, upper);
  }
}
// The answer is false whatever the point or the argument, so it must not be read as proof that a
// bound is violated.
bool vavo_solver::feasibleWrtBounds(bool) const { return false; }

// ---- Model and tableau queries.
HgStatus vavo_solver::getObjectiveSense(ObjSense& sense) const {
  sense = model_.lp_.sense_;
  return HgStatus::Ok;
}
HgStatus vavo_solver::getObjectiveOffset(double& offset) const {
  offset = model_.lp_.offset_;
  return HgStatus::Ok;
}
int vavo_solver::non_zero_cost_count(bool only_integer) const { return model_.lp_.non_zero_cost_count(only_integer); }
// Neither the counts nor the arrays are written, here and in the other selection queries, so a
// caller has to check the status before using num_col or num_nz.
HgStatus vavo_solver::getCols(int, int, int&, double*, double*, double*, int&, int*, int*, double*) const {
  return notBuilt(options_, "getCols");
}
HgStatus vavo_solver::getCols(int, const int*, int&, double*, double*, double*, int&, int*, int*, double*) const {
  return notBuilt(options_, "getCols");
}
HgStatus vavo_solver::getCols(const int*, int&, double*, double*, double*, int&, int*, int*, double*) const {
  return notBuilt(options_, "getCols");
}
HgStatus vavo_solver::getRows(int, int, int&, double*, double*, int&, int*, int*, double*) const {
  return notBuilt(options_, "getRows");
}
HgStatus vavo_solver::getRows(int, const int*, int&, double*, double*, int&, int*, int*, double*) const {
  return notBuilt(options_, "getRows");
}
HgStatus vavo_solver::getRows(const int*, int&, double*, double*, int&, int*, int*, double*) const {
  return notBuilt(options_, "getRows");
}
HgStatus vavo_solver::getColName(int, std::string&) const { return notBuilt(options_, "getColName"); }
HgStatus vavo_solver::getRowName(int, std::string&) const { return notBuilt(options_, "getRowName"); }
HgStatus vavo_solver::getColOrRowName(const HgLp&, bool, int, std::string&) const {
  return notBuilt(options_, "getColOrRowName");
}
HgStatus vavo_solver::getColByName(const std::string&, int&) { return notBuilt(options_, "getColByName"); }
HgStatus vavo_solver::getRowByName(const std::string&, int&) { return notBuilt(options_, "getRowByName"); }
HgStatus vavo_solver::getColIntegrality(int, HgVarType&) const { return notBuilt(options_, "getColIntegrality"); }
HgStatus vavo_solver::getCoeff(int, int, double&) const { return notBuilt(options_, "getCoeff"); }
// Reports the gap last stored in info_ and computes nothing, so it is only as recent as that info.
double vavo_solver::getGap() const { return info_.mip_gap; }
HgStatus vavo_solver::getDualObjectiveValue(double& value) const {
  // Set before the failure is reported, so a caller that overlooks the status reads 0 rather than
  // an uninitialised number. The ray queries do the same with false.
  value = 0;
  return notBuilt(options_, "getDualObjectiveValue");
}
// Resets the five iteration counters and leaves the other fields of info_, such as the MIP gap, as
// they are.
void vavo_solver::zeroIterationCounts() {
  info_.simplex_iteration_count = 0;
  info_.ipm_iteration_count = 0;
  info_.crossover_iteration_count = 0;
  info_.pdlp_iteration_count = 0;
  info_.qp_iteration_count = 0;
}
HgStatus vavo_solver::getRangingInterface() { return notBuilt(options_, "getRangingInterface"); }
HgStatus vavo_solver::getRanging(HgRanging&) { return notBuilt(options_, "getRanging"); }
HgStatus vavo_solver::getObjectiveBoundScaling(int&, int&) { return notBuilt(options_, "getObjectiveBoundScaling"); }
HgStatus vavo_solver::getIllConditioning(HgIllConditioning&, bool, int, double) {
  return notBuilt(options_, "getIllConditioning");
}
HgStatus vavo_solver::feasibilityRelaxation(double, double, double, const double*, const double*, const double*) {
  return notBuilt(options_, "feasibilityRelaxation");
}
bool vavo_solver::hasInvert() const { return simplex_engine_.status_.has_invert; }
// Lends the engine's own storage. The pointer goes stale when that vector is reallocated, and for
// an empty vector it must not be dereferenced; ask hasInvert first.
const int* vavo_solver::getBasicVariablesArray() const { return simplex_engine_.basis_.basicIndex_.data(); }
HgStatus vavo_solver::getBasicVariables(int*) { return notBuilt(options_, "getBasicVariables"); }
HgStatus vavo_solver::getBasicVariablesInterface(int*) { return notBuilt(options_, "getBasicVariablesInterface"); }
HgStatus vavo_solver::basisSolveInterface(const std::vector<double>&, double*, int*, int*, bool) {
  return notBuilt(options_, "basisSolveInterface");
}
HgStatus vavo_solver::getBasisInverseRow(int, double*, int*, int*) { return notBuilt(options_, "getBasisInverseRow"); }
HgStatus vavo_solver::getBasisInverseRowSparse(int, HVector&) { return notBuilt(options_, "getBasisInverseRowSparse"); }
HgStatus vavo_solver::getBasisInverseCol(int, double*, int*, int*) { return notBuilt(options_, "getBasisInverseCol"); }
HgStatus vavo_solver::getBasisSolve(const double*, double*, int*, int*) { return notBuilt(options_, "getBasisSolve"); }
HgStatus vavo_solver::getBasisTransposeSolve(const double*, double*, int*, int*) {
  return notBuilt(options_, "getBasisTransposeSolve");
}
HgStatus vavo_solver::getReducedRow(int, double*, int*, int*, const double*) {
  return notBuilt(options_, "getReducedRow");
}
HgStatus vavo_solver::getReducedColumn(int, double*, int*, int*) { return notBuilt(options_, "getReducedColumn"); }
HgStatus vavo_solver::getDualRaySparse(bool& has, HVector&) {
  // The flag is cleared first, so a caller that tests only the flag takes the no-ray branch and
  // leaves the buffer alone.
  has = false;
  return notBuilt(options_, "getDualRaySparse");
}
HgStatus vavo_solver::getKappa(double&, bool, bool) const { return notBuilt(options_, "getKappa"); }
HgStatus vavo_solver::getDualRay(bool& has, double*) {
  has = false;
  return notBuilt(options_, "getDualRay");
}
HgStatus vavo_solver::getDualRayInterface(bool& has, double*) {
  has = false;
  return notBuilt(options_, "getDualRayInterface");
}
HgStatus vavo_solver::getPrimalRay(bool& has, double*) {
  has = false;
  return notBuilt(options_, "getPrimalRay");
}
HgStatus vavo_solver::getPrimalRayInterface(bool& has, double*) {
  has = false;
  return notBuilt(options_, "getPrimalRayInterface");
}
HgStatus vavo_solver::getDualUnboundednessDirection(bool& has, double*) {
  has = false;
  return notBuilt(options_, "getDualUnboundednessDirection");
}

// ---- Files.
HgStatus vavo_solver::openWriteFile(const std::string&, const std::string&, FILE*& file, HgFileType& type) const {
  // Both outputs get definite values before the error, so a caller that tests the handle finds
  // null and not a leftover pointer.
  file = nullptr;
  type = HgFileType::kOther;
  return notBuilt(options_, "openWriteFile");
}
HgStatus vavo_solver::writeOptions(const std::string&, bool) { return notBuilt(options_, "writeOptions"); }
HgStatus vavo_solver::writeInfo(const std::string&) const { return notBuilt(options_, "writeInfo"); }
HgStatus vavo_solver::writeBasis(const std::string&) { return notBuilt(options_, "writeBasis"); }
HgStatus vavo_solver::writeSolution(const std::string&, int) { return notBuilt(options_, "writeSolution"); }
// Passes the status through and does not touch the file, so closing it stays with the code that
// opened it.
HgStatus vavo_solver::returnFromWriteSolution(FILE*, HgStatus status) { return status; }
HgStatus vavo_solver::writeModel(const std::string&) { return notBuilt(options_, "writeModel"); }
HgStatus vavo_solver::writePresolvedModel(const std::string&) { return notBuilt(options_, "writePresolvedModel"); }
HgStatus vavo_solver::writeIisModel(const std::string&) { return notBuilt(options_, "writeIisModel"); }
HgStatus vavo_solver::writeLocalModel(HgModel&, const std::string&) { return notBuilt(options_, "writeLocalModel"); }
HgStatus vavo_solver::readModel(const std::string&) { return notBuilt(options_, "readModel"); }
HgStatus vavo_solver::readSolution(const std::string&, int) { return notBuilt(options_, "readSolution"); }
HgStatus vavo_solver::assessPrimalSolution(bool& valid, bool& integral, bool& feasible) const {
  // All three verdicts are false along with the Error status, so false here says nothing about the
  // solution itself.
  valid = integral = feasible = false;
  return notBuilt(options_, "assessPrimalSolution");
}

// ---- Callbacks.
void vavo_solver::initialiseCallback() { callback_ = HgCallback{}; }
HgStatus vavo_solver::setCallback(HgUserCallback, void*) { return notBuilt(options_, "setCallback"); }
HgStatus vavo_solver::setCallback(HgCCallbackType, void*) { return notBuilt(options_, "setCallback"); }
HgStatus vavo_solver::startCallback(int) { return notBuilt(options_, "startCallback"); }
HgStatus vavo_solver::startCallback(HgCallbackType) { return notBuilt(options_, "startCallback"); }
HgStatus vavo_solver::stopCallback(int) { return notBuilt(options_, "stopCallback"); }
HgStatus vavo_solver::stopCallback(HgCallbackType) { return notBuilt(options_, "stopCallback"); }
// Overwrites the entire callback record, not selected fields, so earlier settings in callback_ do
// not survive.
void vavo_solver::copy_callback_data(const HgCallback& callback) { callback_ = callback; }

// ---- IIS and ill-conditioning.
void HgIis::clear() { *this = HgIis(); }
HgStatus vavo_solver::getIis(HgIis&) { return notBuilt(options_, "getIis"); }
HgStatus vavo_solver::extractIis(int& num_col, int& num_row, int*, int*, int*, int*) {
  // Zero counts keep a caller from walking the index and bound arrays, which are not filled.
  num_col = num_row = 0;
  return notBuilt(options_, "extractIis");
}
HgStatus vavo_solver::getIisInterface() { return notBuilt(options_, "getIisInterface"); }
// Returns the status it was given, without logging or turning it into Error, so the outcome of the
// code before it is preserved. elasticityFilterReturn behaves the same way.
HgStatus vavo_solver::getIisInterfaceReturn(HgStatus status, const HgOptions&, const std::vector<bool>&) {
  return status;
}
HgStatus vavo_solver::elasticityFilter(double, double, double, const double*, const double*, const double*, bool) {
  return notBuilt(options_, "elasticityFilter");
}
HgStatus vavo_solver::elasticityFilterReturn(HgStatus status, const std::string&, HgModelStatus, int, int,
                                             const std::vector<double>&, const std::vector<double>&,
                                             const std::vector<double>&, const std::vector<HgVarType>&) {
  return status;
}
HgStatus vavo_solver::computeIllConditioning(HgIllConditioning&, bool, int, double) {
  return notBuilt(options_, "computeIllConditioning");
}
// Does nothing, so the LP and the list of basic variables stay as the caller passed them. With a
// void return there is no status to show this; the next method is the same.
void vavo_solver::formIllConditioningLp0(HgLp&, std::vector<int>&, bool) {}
void vavo_solver::formIllConditioningLp1(HgLp&, std::vector<int>&, bool, double) {}

// ---- Task executor: released by the executor's own code once it is built.
void vavo_solver::resetGlobalScheduler(bool) {}

}  // namespace vavo
