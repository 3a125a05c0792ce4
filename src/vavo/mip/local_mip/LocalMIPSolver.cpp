/*
 * Turns an HgLp into two cross-linked lists, variables and records, that the search then reads
 * through pointers. load_model drives it all: it checks the sizes, creates the records, pushes the
 * terms column by column, writes right-hand sides and bounds, and flips the >= records. Only then
 * do the simplifying passes run, since they read the direction of a bound from the sign of a
 * coefficient. Record 0 is the objective throughout, so loops over constraints start at 1. A step
 * that fails leaves a half-built model behind, which the next load_model clears.
 */
#include "vavo/mip/local_mip/LocalMIPSolver.hpp"

#include <cmath>
#include <limits>

#include "core/ssb.hpp"
#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgLp.hpp"

namespace vavo {

namespace {

// Only infinities lie beyond this value, so a side counts as absent only when it is infinite; a
// finite 1e30 is still a real side.
constexpr double kMaxDouble = std::numeric_limits<double>::max();

// Chosen once per row when its records are created, then reused to place its terms and its
// right-hand sides.
enum class RowKind : uint8_t { Upper, Lower, Equal, Ranged };

// A kind not listed here takes the continuous branch of load_model. A semi-integer column is
// handled as a plain integer within its bounds.
bool is_integer_kind(HgVarType t) {
  return t == HgVarType::kInteger || t == HgVarType::kSemiInteger || t == HgVarType::kImplicitInteger;
}

// A model the loader can read: consistent sizes, a sane column-wise matrix, no value that is not
// a number, no infinite cost or coefficient. Empty text when it is.
const char* malformed(const HgLp& lp, const HgSparseMatrix& a) {
  const size_t n = static_cast<size_t>(lp.num_col_), m = static_cast<size_t>(lp.num_row_);
  if (lp.num_col_ < 0 || lp.num_row_ < 0) return "negative dimension";
  if (lp.col_cost_.size() != n || lp.col_lower_.size() != n || lp.col_upper_.size() != n)
    return "column vectors do not match the column count";
  if (lp.row_lower_.size() != m || lp.row_upper_.size() != m) return "row vectors do not match the row count";
  if (!lp.integrality_.empty() && lp.integrality_.size() != n) return "integrality does not match the column count";
  // The size test comes before start_[0] is read. With a first start of 0 and starts that never
  // fall, every column's range lies within 0..nz, so load_model can index entries unchecked.
  if (a.num_col_ != lp.num_col_ || a.start_.size() != n + 1 || a.start_[0] != 0) return "matrix starts";
  for (size_t j = 0; j < n; ++j)
    if (a.start_[j + 1] < a.start_[j]) return "matrix starts";
  const size_t nz = static_cast<size_t>(a.start_[n]);
  if (a.index_.size() < nz || a.value_.size() < nz) return "matrix entries";
  for (size_t k = 0; k < nz; ++k) {
    if (a.index_[k] < 0 || static_cast<size_t>(a.index_[k]) >= m) return "matrix row index";
    if (!std::isfinite(a.value_[k])) return "matrix value not finite";
  }
  for (size_t j = 0; j < n; ++j) {
    if (!std::isfinite(lp.col_cost_[j])) return "cost not finite";
    if (std::isnan(lp.col_lower_[j]) || std::isnan(lp.col_upper_[j])) return "column bound not a number";
  }
  for (size_t i = 0; i < m; ++i) {
    if (std::isnan(lp.row_lower_[i]) || std::isnan(lp.row_upper_[i])) return "row bound not a number";
    // With a lower side of +infinity and an upper side of -infinity refused, the l == u test in
    // load_model can only match finite sides.
    if (lp.row_lower_[i] > kMaxDouble || lp.row_upper_[i] < -kMaxDouble) return "row side of the wrong infinity";
  }
  return "";
}

}  // namespace

// The search gets the address of the settings member, not of the argument, so later changes to the
// caller's object do not reach it.
LocalMIPSolver::LocalMIPSolver(const common_settings& s)
    : settings(s), localMip(&modelConUtil, &modelVarUtil, &settings) {}

LocalMIPSolver::~LocalMIPSolver() = default;

// Empties the utilities in place, so the pointers held by localMip stay valid; settings are kept.
void LocalMIPSolver::clear() {
  modelConUtil.clear();
  modelVarUtil.clear();
  localMip.clear();
  fixedIdxs.clear();
  integralityMarker = false;
  deleteConNum = deleteVarNum = inferVarNum = 0;
}

bool LocalMIPSolver::load_model(const HgLp* lp) {
  // Record 0 is added right after validation, so a non-empty conSet also reveals an earlier load
  // that failed halfway. The old model is dropped even when the new one is then refused.
  if (!modelConUtil.conSet.empty()) clear();
  if (lp == nullptr) {
    inner_log_w("LM: no model to load");
    return false;
  }
  HgSparseMatrix colwise;
  const HgSparseMatrix* a = &lp->a_matrix_;
  if (!a->isColwise()) {
    // The conversion works on a copy because the caller's model is const.
    colwise = lp->a_matrix_;
    colwise.ensureColwise();
    a = &colwise;
  }
  const char* fault = malformed(*lp, *a);
  if (*fault != 0) {
    inner_log_w(zr::ssb("LM: model is malformed: %s", fault).c_str());
    return false;
  }
  const size_t numCol = static_cast<size_t>(lp->num_col_), numRow = static_cast<size_t>(lp->num_row_);
  auto rowName = [&](size_t i) { return i < lp->row_names_.size() ? lp->row_names_[i] : std::string(); };
  auto colName = [&](size_t j) { return j < lp->col_names_.size() ? lp->col_names_[j] : std::string(); };

  // Must be the first record: index 0 means the objective in every later step.
  modelConUtil.conSet.emplace_back(std::string(), 0);
  modelConUtil.MIN = lp->sense_ == ObjSense::kMinimize ? 1 : -1;

  // Rows by index: an equality or a ranged row makes two records at consecutive indices, the
  // second named after the row with "!".
  std::vector<size_t> rowCon(numRow);
  std::vector<RowKind> rowKind(numRow);
  for (size_t i = 0; i < numRow; ++i) {
    modelConUtil.objName = lp->objective_name_;
    const double l = lp->row_lower_[i], u = lp->row_upper_[i];
    const bool lowerInf = l < -kMaxDouble, upperInf = u > kMaxDouble;
    const std::string name = rowName(i);
    if (l == u) {
      rowKind[i] = RowKind::Equal;
      rowCon[i] = modelConUtil.AddCon(name);
      modelConUtil.AddCon(name + "!");
      // Set by index after both records exist, because an index stays valid however conSet grows.
      modelConUtil.conSet[rowCon[i]].isEqual = true;
      modelConUtil.conSet[rowCon[i] + 1].isEqual = true;
    } else if (lowerInf && upperInf) {
      inner_log_w(zr::ssb("LM: Unsupported comparison type (%c)", 'N').c_str());
      return false;
    } else if (lowerInf) {
      rowKind[i] = RowKind::Upper;
      rowCon[i] = modelConUtil.AddCon(name);
    } else if (upperInf) {
      rowKind[i] = RowKind::Lower;
      rowCon[i] = modelConUtil.AddCon(name);
      // Terms of a marked record are pushed with their original signs and negated together further
      // down. The second record of an equality is pushed already negated, so it is not marked.
      modelConUtil.conSet[rowCon[i]].isLarge = true;
    } else {
      // Both sides finite: the lower side as a negated record, the upper side after it.
      rowKind[i] = RowKind::Ranged;
      rowCon[i] = modelConUtil.AddCon(name);
      modelConUtil.AddCon(name + "!");
      modelConUtil.conSet[rowCon[i]].isLarge = true;
    }
  }

  modelVarUtil.colNames.resize(numCol);
  for (size_t j = 0; j < numCol; ++j) modelVarUtil.colNames[j] = colName(j);
  modelVarUtil.colCost = lp->col_cost_;
  modelVarUtil.colIdx2VarIdx.assign(numCol, kLmNone);
  modelVarUtil.idleColValue.assign(numCol, 0.0);

  // Costs go in before the matrix, so a variable with a cost has the objective as the first entry
  // of its conIdxSet.
  for (size_t j = 0; j < numCol; ++j)
    if (lp->col_cost_[j] != 0) PushCoeffVarIdx(0, lp->col_cost_[j], j, modelVarUtil.colNames[j]);
  for (size_t j = 0; j < numCol; ++j) {
    for (int k = a->start_[j]; k < a->start_[j + 1]; ++k) {
      const size_t i = static_cast<size_t>(a->index_[k]);
      const double v = a->value_[k];
      const size_t c = rowCon[i];
      PushCoeffVarIdx(c, v, j, modelVarUtil.colNames[j]);
      if (rowKind[i] == RowKind::Equal) PushCoeffVarIdx(c + 1, -v, j, modelVarUtil.colNames[j]);
      if (rowKind[i] == RowKind::Ranged) PushCoeffVarIdx(c + 1, v, j, modelVarUtil.colNames[j]);
    }
  }
  for (size_t i = 0; i < numRow; ++i) {
    const size_t c = rowCon[i];
    const double l = lp->row_lower_[i], u = lp->row_upper_[i];
    switch (rowKind[i]) {
      case RowKind::Upper: modelConUtil.conSet[c].rhs = u; break;
      case RowKind::Lower: modelConUtil.conSet[c].rhs = l; break;
      case RowKind::Equal:
        modelConUtil.conSet[c].rhs = u;
        modelConUtil.conSet[c + 1].rhs = -u;
        break;
      case RowKind::Ranged:
        modelConUtil.conSet[c].rhs = l;
        modelConUtil.conSet[c + 1].rhs = u;
        break;
    }
  }

  for (size_t j = 0; j < numCol; ++j) {
    const double l = lp->col_lower_[j], u = lp->col_upper_[j];
    const HgVarType kind = lp->integrality_.empty() ? HgVarType::kContinuous : lp->integrality_[j];
    const bool integer = is_integer_kind(kind);
    const size_t v = modelVarUtil.colIdx2VarIdx[j];
    if (v == kLmNone) {
      // Not in any record and no cost: the value of its bounds nearest to 0.
      const double lo = integer ? std::ceil(l) : l, up = integer ? std::floor(u) : u;
      // Integer bounds [2.3, 7] give 3, [-5, -2] gives -2 and [-1, 4] gives 0.
      const double x = lo > 0 ? lo : std::min(up, 0.0);
      modelVarUtil.idleColValue[j] = std::isfinite(x) ? x : 0.0;
      continue;
    }
    model_var& var = modelVarUtil.varSet[v];
    if (l == 0 && u == 1) {
      var.SetType(var_type::Binary);
      var.SetUpperBound(1);
      var.SetLowerBound(0);
    } else if (integer) {
      var.SetLowerBound(l);
      var.SetUpperBound(u);
      var.SetType(l == u ? var_type::Fixed : var_type::Integer);
    } else {
      // Continuous; a semi-continuous column keeps to its [l, u] part.
      var.SetType(var_type::Real);
      var.SetLowerBound(l);
      var.SetUpperBound(u);
    }
  }

  // Brings the marked records to <= form: x - 2y >= 3 becomes -x + 2y <= -3. A ranged row 2 <= x +
  // y <= 6 ends as -x - y <= -2 and x + y <= 6.
  for (size_t c = 1; c < modelConUtil.conSet.size(); ++c) {
    model_con& con = modelConUtil.conSet[c];
    if (!con.isLarge) continue;
    for (double& v : con.coeffSet) v = -v;
    con.rhs = -con.rhs;
  }
  // TightenBound loops up to conNum, and the removal of fixed variables adds to objBias, so these
  // are set before both.
  modelConUtil.conNum = modelConUtil.conSet.size();
  modelVarUtil.varNum = modelVarUtil.varSet.size();
  modelVarUtil.objBias = -modelConUtil.conSet[0].rhs;

  // The order matters: one-term records may fix variables, removing those may fix more, and only
  // then are bounds final enough to choose types. The objective index comes last because removal
  // moves terms and SetVarType writes the termNum it reads.
  if (!TightenBound() || !TightBoundGlobally()) {
    inner_log_w("LM: model is infeasible");
    return false;
  }
  if (!SetVarType()) return false;
  SetVarIdx2ObjIdx();
  return true;
}

// Adds one term and links it both ways: if it is term p of the record and entry k of the variable,
// then posInCon[k] == p and posInVar[p] == k. The first position is read before the record grows,
// the second after the variable has grown, hence the -1.
void LocalMIPSolver::PushCoeffVarIdx(size_t conIdx, double coeff, size_t col, const std::string& colName) {
  const size_t v = modelVarUtil.MakeColVar(col, colName, integralityMarker, settings.feasibility_tol);
  model_var& var = modelVarUtil.varSet[v];
  model_con& con = modelConUtil.conSet[conIdx];
  var.conIdxSet.push_back(conIdx);
  var.posInCon.push_back(con.varIdxSet.size());
  // Maximising 3x is stored as minimising -3x; GetObjValue multiplies by MIN again to undo it.
  if (conIdx == 0) coeff *= modelConUtil.MIN;
  con.coeffSet.push_back(coeff);
  con.varIdxSet.push_back(v);
  con.posInVar.push_back(var.conIdxSet.size() - 1);
}

void LocalMIPSolver::TightenBoundVar(const model_con& con) {
  const double a = con.coeffSet[0];
  model_var& x = modelVarUtil.varSet[con.varIdxSet[0]];
  const double b = (con.rhs + settings.feasibility_tol) / a;
  if (a > 0 && x.upperBound > b)
    x.SetUpperBound(b);
  else if (a < 0 && b > x.lowerBound)
    x.SetLowerBound(b);
}

bool LocalMIPSolver::TightenBound() {
  for (size_t c = 1; c < modelConUtil.conNum; ++c) {
    model_con& con = modelConUtil.conSet[c];
    if (con.coeffSet.size() == 1) {
      TightenBoundVar(con);
    } else if (con.coeffSet.empty()) {
      // Without terms the record reads 0 <= rhs, so it either holds for good or no assignment can
      // satisfy it.
      if (con.rhs + settings.feasibility_tol < 0 || std::isnan(con.rhs)) {
        inner_log_i(zr::ssb("LM: con.rhs %f", con.rhs).c_str());
        return false;
      }
      con.inferSAT = true;
      ++deleteConNum;
    }
  }
  return true;
}

// Works through a stack of fixed variables, taking each out of its records and stacking those that
// become fixed as a result. A removed variable keeps its own conIdxSet and posInCon, so these
// positions no longer describe live terms. Bounds that cross on the way are not reported here;
// SetVarType rejects them.
bool LocalMIPSolver::TightBoundGlobally() {
  for (model_var& var : modelVarUtil.varSet)
    if (var.IsFixed()) {
      var.SetType(var_type::Fixed);
      fixedIdxs.push_back(var.idx);
    }
  while (!fixedIdxs.empty()) {
    const size_t v = fixedIdxs.back();
    fixedIdxs.pop_back();
    ++deleteVarNum;
    const double value = modelVarUtil.varSet[v].lowerBound;
    for (size_t k = 0; k < modelVarUtil.varSet[v].conIdxSet.size(); ++k) {
      const model_var& var = modelVarUtil.varSet[v];
      const size_t c = var.conIdxSet[k];
      const size_t p = var.posInCon[k];
      model_con& con = modelConUtil.conSet[c];
      const double a = con.coeffSet[p];
      // The last term takes the freed place; its variable's back link follows it.
      const size_t last = con.coeffSet.size() - 1;
      // Removing term 1 of 4 moves term 3 into place 1 and changes that variable's posInCon entry
      // from 3 to 1.
      if (p != last) {
        con.coeffSet[p] = con.coeffSet[last];
        con.varIdxSet[p] = con.varIdxSet[last];
        con.posInVar[p] = con.posInVar[last];
        modelVarUtil.varSet[con.varIdxSet[p]].posInCon[con.posInVar[p]] = p;
      }
      con.coeffSet.pop_back();
      con.varIdxSet.pop_back();
      con.posInVar.pop_back();
      if (c == 0) {
        modelVarUtil.objBias += a * value;
        continue;
      }
      // With x fixed at 2, 3x + 2y <= 12 becomes 2y <= 6, so y gets the upper bound 3; if its
      // lower bound is 3 too, y is fixed next.
      con.rhs -= a * value;
      if (con.coeffSet.size() == 1) {
        TightenBoundVar(con);
        model_var& other = modelVarUtil.varSet[con.varIdxSet[0]];
        // Marking the type before stacking ensures that a variable is stacked and counted once,
        // even if several records fix it.
        if (other.type != var_type::Fixed && other.IsFixed()) {
          other.SetType(var_type::Fixed);
          fixedIdxs.push_back(other.idx);
          ++inferVarNum;
        }
      } else if (con.coeffSet.empty()) {
        // This check has its own slack instead of feasibility_tol: a remainder of -0.005 passes,
        // -0.02 ends the load.
        if (con.rhs + 0.01 < 0 || std::isnan(con.rhs)) {
          inner_log_i(zr::ssb("LM: con.rhs %f", con.rhs).c_str());
          return false;
        }
        con.inferSAT = true;
        ++deleteConNum;
      }
    }
  }
  return true;
}

bool LocalMIPSolver::SetVarType() {
  const double tol = settings.feasibility_tol;
  for (model_var& var : modelVarUtil.varSet) {
    var.termNum = var.conIdxSet.size();
    // Bounds crossed by less than the tolerance pass here and are then counted as fixed by the
    // next test.
    if (var.lowerBound >= var.upperBound + tol) {
      inner_log_w(zr::ssb("LM: %s LB: %f; UB: %f", var.name, var.lowerBound, var.upperBound).c_str());
      return false;
    }
    // Tested before IsBinary, which accepts a Binary type without looking at the bounds and would
    // claim a binary already fixed at 1.
    if (var.IsFixed()) {
      var.SetType(var_type::Fixed);
      ++modelVarUtil.fixedNum;
    } else if (var.IsBinary()) {
      var.SetType(var_type::Binary);
      ++modelVarUtil.binaryNum;
    } else if (var.type == var_type::Integer) {
      ++modelVarUtil.integerNum;
    } else {
      var.SetType(var_type::Real);
      ++modelVarUtil.realNum;
    }
  }
  for (model_con& con : modelConUtil.conSet) con.termNum = con.coeffSet.size();
  if (modelVarUtil.integerNum != 0 || modelVarUtil.realNum != 0) modelVarUtil.isBin = false;
  return true;
}

// Variables without a cost keep kLmNone, and so do fixed ones, whose objective terms have moved
// into objBias.
void LocalMIPSolver::SetVarIdx2ObjIdx() {
  modelVarUtil.varIdx2ObjIdx.assign(modelVarUtil.varNum, kLmNone);
  const model_con& obj = modelConUtil.conSet[0];
  for (size_t i = 0; i < obj.termNum; ++i) modelVarUtil.varIdx2ObjIdx[obj.varIdxSet[i]] = i;
}

void LocalMIPSolver::print_info() const {
  modelConUtil.print();
  modelVarUtil.print();
  localMip.print();
  // Empty after a completed load, since the removal pops until nothing is left; entries remain
  // only if it stopped early.
  inner_log_i("fixedIdxs:");
  for (size_t i = 0; i < fixedIdxs.size(); ++i) inner_log_i(zr::ssb("fixedIdxs[ %zu ] = %zu", i, fixedIdxs[i]).c_str());
  inner_log_i(zr::ssb("deleteConNum = %zu", deleteConNum).c_str());
  inner_log_i(zr::ssb("deleteVarNum = %zu", deleteVarNum).c_str());
  inner_log_i(zr::ssb("inferVarNum = %zu", inferVarNum).c_str());
  inner_log_i(zr::ssb("integralityMarker = %d", static_cast<int>(integralityMarker)).c_str());
}

}  // namespace vavo
