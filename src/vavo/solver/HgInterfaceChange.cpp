// Changing and deleting in the model of the solver object: costs, bounds and integrality by
// interval, set or mask, and the deletion of columns and rows with the basis kept to the rest.
#include <algorithm>
#include <string>
#include <vector>

#include "vavo/lp_data/HgLpEdit.hpp"
#include "vavo/solver/HgInterfaceUtil.hpp"
#include "vavo/solver/vavo_main.hpp"
#include "vavo/util/HgSort.hpp"

namespace vavo {

// ---------------------------------------------------------------------------------------------------
// Changing costs, bounds and integrality.

namespace {

// Edits the model held by the solver. The interval, set and mask forms of a call are turned into
// one HgIndexCollection, which a single interface method per kind of change then applies. Those
// methods for costs and bounds assess copies of the data, change the LP, invalidate results and
// notify the simplex engine last. Deletions shrink the LP first and then make the Hessian or scale
// factors, basis, engine and names follow, using the selection in its original form until the end.
// Public methods return errors directly and pass other outcomes through returnFromHg.
bool intervalOk(const HgLogOptions& lo, HgIndexCollection& selection, int from, int to, int dimension,
                const char* method) {
  if (create(selection, from, to, dimension) == 0) return true;
  hgLogUser(lo, HgLogType::kError, "Interval [%d, %d] supplied to vavo_solver::%s is out of range [0, %d)\n", from, to,
            method, dimension);
  return false;
}

// Set checks after sorting: only a repeated index can be out of order.
bool setOk(const HgLogOptions& lo, HgIndexCollection& selection, int count, const int* set, int dimension,
           const char* method, bool change_form) {
  // The size is tested before the set is handed to create, and the caller gets false with the
  // reason logged.
  if (count < 0) {
    hgLogUser(lo, HgLogType::kError, "Set supplied to vavo_solver::%s has illegal size of %d\n", method, count);
    return false;
  }
  const int code = create(selection, count, set, dimension);
  if (code == 0) return true;
  // The same code covers unordered and repeated entries. Callers that sorted the set pass
  // change_form as true and get the message on duplicates; the deletions pass the set as given and
  // get the one on order.
  if (code == 3) {
    hgLogUser(lo, HgLogType::kError,
              change_form ? "Set supplied to vavo_solver::%s contains duplicate entries\n"
                          : "Set supplied to vavo_solver::%s not ordered\n",
              method);
  } else if (code < 0) {
    // A negative code carries the position of the offending entry: -1 means entry 0 and -3 means
    // entry 2. Subtracting from -1 recovers it for the message.
    const int k = -1 - code;
    hgLogUser(lo, HgLogType::kError, "Set supplied to vavo_solver::%s has entry %d of %d out of range [0, %d)\n", method,
              k, set[k], dimension);
  }
  return false;
}

}  // namespace

HgStatus vavo_solver::changeColIntegrality(int col, HgVarType integrality) {
  // One column is a set of one, so its index gets the same range check as any other set.
  return changeColsIntegrality(1, &col, &integrality);
}

HgStatus vavo_solver::changeColsIntegrality(int from_col, int to_col, const HgVarType* integrality) {
  // The integrality changes clear only the presolve data, where the cost, bound and deletion
  // methods call clearDerivedModelProperties.
  clearPresolve();
  HgIndexCollection selection;
  // The range check comes before the data pointer is looked at; a null integrality array is caught
  // later in changeIntegralityInterface.
  if (!intervalOk(options_.log_options, selection, from_col, to_col, model_.lp_.num_col_, "changeColsIntegrality"))
    return HgStatus::Error;
  const HgStatus status = interpretCallStatus(options_.log_options, changeIntegralityInterface(selection, integrality),
                                              HgStatus::Ok, "changeIntegrality");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

HgStatus vavo_solver::changeColsIntegrality(int num_set_entries, const int* set, const HgVarType* integrality) {
  // An empty set returns before anything is cleared, so such a call leaves the solver's state
  // untouched.
  if (num_set_entries == 0) return HgStatus::Ok;
  clearPresolve();
  const HgLogOptions& lo = options_.log_options;
  // The size has to be known as nonnegative here, ahead of setOk, because the copies below use it
  // as a length.
  if (num_set_entries < 0) {
    hgLogUser(lo, HgLogType::kError, "Set supplied to vavo_solver::%s has illegal size of %d\n", "changeColsIntegrality",
              num_set_entries);
    return HgStatus::Error;
  }
  if (userNull(lo, set, "column set") || userNull(lo, integrality, "column integrality"))
    return HgStatus::Error;
  std::vector<int> sorted_set(set, set + num_set_entries);
  std::vector<HgVarType> sorted_integrality(num_set_entries);
  // The data travel with their indices: the set {5, 2} with types {a, b} becomes {2, 5} with {b,
  // a}. The caller's arrays stay as they were.
  sortSetData(num_set_entries, sorted_set, integrality, sorted_integrality.data());
  HgIndexCollection selection;
  if (!setOk(lo, selection, num_set_entries, sorted_set.data(), model_.lp_.num_col_, "changeColsIntegrality", true))
    return HgStatus::Error;
  const HgStatus status = interpretCallStatus(lo, changeIntegralityInterface(selection, sorted_integrality.data()),
                                              HgStatus::Ok, "changeIntegrality");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

HgStatus vavo_solver::changeColsIntegrality(const int* mask, const HgVarType* integrality) {
  clearPresolve();
  // The mask must be checked here because create reads it at once. It is expected to have one
  // entry per column, since no length is passed with it.
  if (userNull(options_.log_options, mask, "column mask")) return HgStatus::Error;
  HgIndexCollection selection;
  create(selection, mask, model_.lp_.num_col_);
  const HgStatus status = interpretCallStatus(options_.log_options, changeIntegralityInterface(selection, integrality),
                                              HgStatus::Ok, "changeIntegrality");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

HgStatus vavo_solver::changeColCost(int col, double cost) { return changeColsCost(1, &col, &cost); }

// Costs may be null at this point; changeCostsInterface tests them once it knows that something is
// selected.
HgStatus vavo_solver::changeColsCost(int from_col, int to_col, const double* cost) {
  clearDerivedModelProperties();
  HgIndexCollection selection;
  if (!intervalOk(options_.log_options, selection, from_col, to_col, model_.lp_.num_col_, "changeColsCost"))
    return HgStatus::Error;
  const HgStatus status =
      interpretCallStatus(options_.log_options, changeCostsInterface(selection, cost), HgStatus::Ok, "changeCosts");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

HgStatus vavo_solver::changeColsCost(int num_set_entries, const int* set, const double* cost) {
  if (num_set_entries == 0) return HgStatus::Ok;
  const HgLogOptions& lo = options_.log_options;
  // Checked before the derived properties are cleared, so a null cost array changes nothing.
  if (userNull(lo, cost, "column costs")) return HgStatus::Error;
  clearDerivedModelProperties();
  if (num_set_entries < 0) {
    hgLogUser(lo, HgLogType::kError, "Set supplied to vavo_solver::%s has illegal size of %d\n", "changeColsCost",
              num_set_entries);
    return HgStatus::Error;
  }
  if (userNull(lo, set, "column set")) return HgStatus::Error;
  std::vector<int> sorted_set(set, set + num_set_entries);
  std::vector<double> sorted_cost(num_set_entries);
  // The sort routine carries up to three data arrays along with the set. Only the third is used
  // for costs, and the others are passed as null on both the input and the output side.
  sortSetData(num_set_entries, sorted_set, cost, nullptr, nullptr, sorted_cost.data(), nullptr, nullptr);
  HgIndexCollection selection;
  if (!setOk(lo, selection, num_set_entries, sorted_set.data(), model_.lp_.num_col_, "changeColsCost", true))
    return HgStatus::Error;
  // The sorted costs go with the selection, not the caller's array, whose order may differ.
  const HgStatus status =
      interpretCallStatus(lo, changeCostsInterface(selection, sorted_cost.data()), HgStatus::Ok, "changeCosts");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

HgStatus vavo_solver::changeColsCost(const int* mask, const double* cost) {
  clearDerivedModelProperties();
  if (userNull(options_.log_options, mask, "column mask")) return HgStatus::Error;
  HgIndexCollection selection;
  create(selection, mask, model_.lp_.num_col_);
  const HgStatus status =
      interpretCallStatus(options_.log_options, changeCostsInterface(selection, cost), HgStatus::Ok, "changeCosts");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

HgStatus vavo_solver::changeColBounds(int col, double lower, double upper) {
  // Passes the addresses of its own parameters, which outlive the call, and so needs no arrays.
  return changeColsBounds(1, &col, &lower, &upper);
}

HgStatus vavo_solver::changeColsBounds(int from_col, int to_col, const double* lower, const double* upper) {
  clearDerivedModelProperties();
  HgIndexCollection selection;
  if (!intervalOk(options_.log_options, selection, from_col, to_col, model_.lp_.num_col_, "changeColsBounds"))
    return HgStatus::Error;
  // The nulls of both bound arrays are handled inside the interface method, together with the case
  // of an empty selection.
  const HgStatus status = interpretCallStatus(options_.log_options, changeColBoundsInterface(selection, lower, upper),
                                              HgStatus::Ok, "changeColBounds");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

// The set form of a bounds change, for columns or rows: the set is sorted with its bounds and checked
// before the change.
HgStatus vavo_solver::changeBoundsBySet(bool columns, int num_set_entries, const int* set, const double* lower,
                                        const double* upper) {
  if (num_set_entries == 0) return HgStatus::Ok;
  const HgLogOptions& lo = options_.log_options;
  const char* what = columns ? "column" : "row";
  const char* method = columns ? "changeColsBounds" : "changeRowsBounds";
  // The two tests are evaluated separately before the decision, so that a call with both arrays
  // null reports both.
  const bool lower_ok = !userNull(lo, lower, (std::string(what) + " lower bounds").c_str());
  const bool upper_ok = !userNull(lo, upper, (std::string(what) + " upper bounds").c_str());
  if (!lower_ok || !upper_ok) return HgStatus::Error;
  // From here on the derived properties are gone even if the size or the set turns out to be
  // refused.
  clearDerivedModelProperties();
  if (num_set_entries < 0) {
    hgLogUser(lo, HgLogType::kError, "Set supplied to vavo_solver::%s has illegal size of %d\n", method,
              num_set_entries);
    return HgStatus::Error;
  }
  if (userNull(lo, set, (std::string(what) + " set").c_str())) return HgStatus::Error;
  std::vector<int> sorted_set(set, set + num_set_entries);
  std::vector<double> sorted_lower(num_set_entries), sorted_upper(num_set_entries);
  // Both bound arrays are reordered in step with the set, so each pair stays with its index: {4,
  // 1} with lowers {0, 2} and uppers {9, 3} becomes {1, 4} with {2, 0} and {3, 9}.
  sortSetData(num_set_entries, sorted_set, lower, upper, nullptr, sorted_lower.data(), sorted_upper.data(), nullptr);
  HgIndexCollection selection;
  // The range limit must match the kind of entry, since an index valid for columns may lie beyond
  // the last row.
  const int dimension = columns ? model_.lp_.num_col_ : model_.lp_.num_row_;
  if (!setOk(lo, selection, num_set_entries, sorted_set.data(), dimension, method, true)) return HgStatus::Error;
  // Only the chosen method is evaluated, so one kind of bound changes per call. Its status is
  // interpreted afterwards under the matching name.
  const HgStatus change = columns ? changeColBoundsInterface(selection, sorted_lower.data(), sorted_upper.data())
                                  : changeRowBoundsInterface(selection, sorted_lower.data(), sorted_upper.data());
  const HgStatus status = interpretCallStatus(lo, change, HgStatus::Ok, columns ? "changeColBounds" : "changeRowBounds");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

HgStatus vavo_solver::changeColsBounds(int num_set_entries, const int* set, const double* lower,
                                       const double* upper) {
  return changeBoundsBySet(true, num_set_entries, set, lower, upper);
}

HgStatus vavo_solver::changeColsBounds(const int* mask, const double* lower, const double* upper) {
  clearDerivedModelProperties();
  if (userNull(options_.log_options, mask, "column mask")) return HgStatus::Error;
  HgIndexCollection selection;
  // The dimension given to create is the column count, so a mask sized by rows would not fit this
  // form.
  create(selection, mask, model_.lp_.num_col_);
  const HgStatus status = interpretCallStatus(options_.log_options, changeColBoundsInterface(selection, lower, upper),
                                              HgStatus::Ok, "changeColBounds");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

HgStatus vavo_solver::changeRowBounds(int row, double lower, double upper) {
  // Goes through the set form, which checks the row index against the current row count.
  return changeRowsBounds(1, &row, &lower, &upper);
}

HgStatus vavo_solver::changeRowsBounds(int from_row, int to_row, const double* lower, const double* upper) {
  clearDerivedModelProperties();
  HgIndexCollection selection;
  // Checked against num_row_; apart from that and the interface method called, the path is that of
  // the column form.
  if (!intervalOk(options_.log_options, selection, from_row, to_row, model_.lp_.num_row_, "changeRowsBounds"))
    return HgStatus::Error;
  const HgStatus status = interpretCallStatus(options_.log_options, changeRowBoundsInterface(selection, lower, upper),
                                              HgStatus::Ok, "changeRowBounds");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

HgStatus vavo_solver::changeRowsBounds(int num_set_entries, const int* set, const double* lower,
                                       const double* upper) {
  return changeBoundsBySet(false, num_set_entries, set, lower, upper);
}

HgStatus vavo_solver::changeRowsBounds(const int* mask, const double* lower, const double* upper) {
  clearDerivedModelProperties();
  if (userNull(options_.log_options, mask, "row mask")) return HgStatus::Error;
  HgIndexCollection selection;
  create(selection, mask, model_.lp_.num_row_);
  const HgStatus status = interpretCallStatus(options_.log_options, changeRowBoundsInterface(selection, lower, upper),
                                              HgStatus::Ok, "changeRowBounds");
  return status == HgStatus::Error ? status : returnFromHg(status);
}

HgStatus vavo_solver::changeIntegralityInterface(HgIndexCollection& selection, const HgVarType* integrality) {
  // The number of data values the selection calls for. Zero or less means there is nothing to
  // change, and the call succeeds without looking at the data pointer.
  const int size = dataSize(selection);
  if (size <= 0) return HgStatus::Ok;
  if (userNull(options_.log_options, integrality, "column integrality")) return HgStatus::Error;
  const std::vector<HgVarType> copy(integrality, integrality + size);
  const HgStatus status = changeLpIntegrality(model_.lp_, selection, copy, options_);
  // Runs whatever status the change returned, and unlike the cost and bound changes it neither
  // invalidates solution and info by name nor notifies the engine.
  invalidateModelStatus();
  return status;
}

HgStatus vavo_solver::changeCostsInterface(HgIndexCollection& selection, const double* cost) {
  const int size = dataSize(selection);
  if (size <= 0) return HgStatus::Ok;
  if (userNull(options_.log_options, cost, "column costs")) return HgStatus::Error;
  // A writable copy, because the assessment may adjust costs and the caller's array is const.
  std::vector<double> copy(cost, cost + size);
  bool has_infinite_cost = false;
  const HgStatus status =
      interpretCallStatus(options_.log_options,
                          assessCosts(options_, 0, selection, copy, has_infinite_cost, options_.infinite_cost),
                          HgStatus::Ok, "assessCosts");
  // An error leaves before changeLpCosts, so refused costs do not reach the LP even in part.
  if (status == HgStatus::Error) return status;
  HgLp& lp = model_.lp_;
  changeLpCosts(lp, selection, copy, options_.infinite_cost);
  // Can only switch the flag on. Replacing an infinite cost by a finite one does not switch it off
  // here, as other columns may still have one.
  if (has_infinite_cost) lp.has_infinite_cost_ = true;
  invalidateModelStatusSolutionAndInfo();
  // The engine is told last, when the LP already holds the new costs.
  reportToEngine(simplex_engine_, kLpActionNewCosts, options_, timer_, callback_);
  return HgStatus::Ok;
}

HgStatus vavo_solver::changeColBoundsInterface(HgIndexCollection& selection, const double* lower,
                                               const double* upper) {
  const int size = dataSize(selection);
  if (size <= 0) return HgStatus::Ok;
  const HgLogOptions& lo = options_.log_options;
  // Both pointers are tested before returning so that each missing array gets its own message.
  const bool lower_ok = !userNull(lo, lower, "column lower bounds");
  const bool upper_ok = !userNull(lo, upper, "column upper bounds");
  if (!lower_ok || !upper_ok) return HgStatus::Error;
  std::vector<double> lower_copy(lower, lower + size), upper_copy(upper, upper + size);
  const HgStatus status = interpretCallStatus(
      lo, assessBounds(options_, "col", 0, selection, lower_copy, upper_copy, options_.infinite_bound), HgStatus::Ok,
      "assessBounds");
  // The LP is changed only with bounds that passed the assessment, and after this point the method
  // has no failing exit.
  if (status == HgStatus::Error) return status;
  changeLpColBounds(model_.lp_, selection, lower_copy, upper_copy);
  // A nonbasic column rests at a bound, and the bound it rested at may have gone. The statuses are
  // set again from the LP, so this must follow the change of the bounds.
  if (basis_.valid) setNonbasicStatusInterface(selection, true);
  // The solution is spared only if there is no useful basis and it still fits the new bounds. If a
  // column at 4 gets the upper bound 3, for example, the solution is invalidated too.
  if (!basis_.useful && feasibleWrtBounds(true))
    invalidateModelStatusAndInfo();
  else
    invalidateModelStatusSolutionAndInfo();
  reportToEngine(simplex_engine_, kLpActionNewBounds, options_, timer_, callback_);
  return HgStatus::Ok;
}

HgStatus vavo_solver::changeRowBoundsInterface(HgIndexCollection& selection, const double* lower,
                                               const double* upper) {
  const int size = dataSize(selection);
  if (size <= 0) return HgStatus::Ok;
  const HgLogOptions& lo = options_.log_options;
  const bool lower_ok = !userNull(lo, lower, "row lower bounds");
  const bool upper_ok = !userNull(lo, upper, "row upper bounds");
  if (!lower_ok || !upper_ok) return HgStatus::Error;
  std::vector<double> lower_copy(lower, lower + size), upper_copy(upper, upper + size);
  const HgStatus status = interpretCallStatus(
      lo, assessBounds(options_, "row", 0, selection, lower_copy, upper_copy, options_.infinite_bound), HgStatus::Ok,
      "assessBounds");
  if (status == HgStatus::Error) return status;
  changeLpRowBounds(model_.lp_, selection, lower_copy, upper_copy);
  // The false argument selects rows. As for columns, the statuses are revised after the LP has the
  // new bounds, and only while the basis is valid.
  if (basis_.valid) setNonbasicStatusInterface(selection, false);
  // The feasibility test is made against the row bounds here; the rule for keeping the solution is
  // otherwise the one for columns.
  if (!basis_.useful && feasibleWrtBounds(false))
    invalidateModelStatusAndInfo();
  else
    invalidateModelStatusSolutionAndInfo();
  reportToEngine(simplex_engine_, kLpActionNewBounds, options_, timer_, callback_);
  return HgStatus::Ok;
}

// ---------------------------------------------------------------------------------------------------
// Deleting columns and rows.

HgStatus vavo_solver::deleteCols(int from_col, int to_col) {
  clearDerivedModelProperties();
  HgIndexCollection selection;
  if (!intervalOk(options_.log_options, selection, from_col, to_col, model_.lp_.num_col_, "deleteCols"))
    return HgStatus::Error;
  // Returns nothing because the selection has been checked by now; the deletion itself has no
  // failing exit.
  deleteColsInterface(selection);
  return returnFromHg(HgStatus::Ok);
}

HgStatus vavo_solver::deleteCols(int num_set_entries, const int* set) {
  if (num_set_entries == 0) return HgStatus::Ok;
  clearDerivedModelProperties();
  // A null set is reported here only for a positive size; a negative size goes on to setOk, which
  // refuses it before reading the set.
  if (num_set_entries > 0 && userNull(options_.log_options, set, "column set")) return HgStatus::Error;
  HgIndexCollection selection;
  // Unlike the change methods, this one does not sort the set, so the caller must give it in
  // increasing order: {1, 4} is accepted and {4, 1} refused.
  if (!setOk(options_.log_options, selection, num_set_entries, set, model_.lp_.num_col_, "deleteCols", false))
    return HgStatus::Error;
  deleteColsInterface(selection);
  return returnFromHg(HgStatus::Ok);
}

HgStatus vavo_solver::deleteCols(int* mask) {
  clearDerivedModelProperties();
  if (userNull(options_.log_options, mask, "column mask")) return HgStatus::Error;
  // Taken before the deletion, since the mask has one entry per original column and num_col_
  // shrinks.
  const int num_col = model_.lp_.num_col_;
  HgIndexCollection selection;
  create(selection, mask, num_col);
  deleteColsInterface(selection);
  // The caller's mask is also an output: it receives the new index of each kept column, or -1. If
  // nothing was deleted it gets back the selection's unchanged mask.
  std::copy(selection.mask_.begin(), selection.mask_.begin() + num_col, mask);
  return returnFromHg(HgStatus::Ok);
}

HgStatus vavo_solver::deleteRows(int from_row, int to_row) {
  clearDerivedModelProperties();
  HgIndexCollection selection;
  if (!intervalOk(options_.log_options, selection, from_row, to_row, model_.lp_.num_row_, "deleteRows"))
    return HgStatus::Error;
  deleteRowsInterface(selection);
  return returnFromHg(HgStatus::Ok);
}

HgStatus vavo_solver::deleteRows(int num_set_entries, const int* set) {
  if (num_set_entries == 0) return HgStatus::Ok;
  clearDerivedModelProperties();
  if (num_set_entries > 0 && userNull(options_.log_options, set, "row set")) return HgStatus::Error;
  HgIndexCollection selection;
  // The same order rule as for columns applies, and a repeated row counts as a breach of it.
  if (!setOk(options_.log_options, selection, num_set_entries, set, model_.lp_.num_row_, "deleteRows", false))
    return HgStatus::Error;
  deleteRowsInterface(selection);
  return returnFromHg(HgStatus::Ok);
}

HgStatus vavo_solver::deleteRows(int* mask) {
  clearDerivedModelProperties();
  if (userNull(options_.log_options, mask, "row mask")) return HgStatus::Error;
  const int num_row = model_.lp_.num_row_;
  HgIndexCollection selection;
  create(selection, mask, num_row);
  deleteRowsInterface(selection);
  // Copies back as many entries as there were rows before the deletion, which num_row holds.
  std::copy(selection.mask_.begin(), selection.mask_.begin() + num_row, mask);
  return returnFromHg(HgStatus::Ok);
}

namespace {
// A deletion mask becomes the new index of each kept entry and -1 for each deleted one.
void rewriteMask(HgIndexCollection& selection, int dimension) {
  // Interval and set selections have no mask to report through and are left alone.
  if (!selection.is_mask_) return;
  int kept = 0;
  // The counter advances only for kept entries: the mask {0, 1, 0, 1} becomes {0, -1, 1, -1}.
  for (int k = 0; k < dimension; k++) selection.mask_[k] = selection.mask_[k] ? -1 : kept++;
}
}  // namespace

void vavo_solver::deleteColsInterface(HgIndexCollection& selection) {
  HgLp& lp = model_.lp_;
  // The matrix is brought to column-wise form before the LP removes columns from it.
  lp.a_matrix_.ensureColwise();
  // The old count is needed after the LP has shrunk, to detect an empty deletion and to walk the
  // status vector and the mask.
  const int original_num_col = lp.num_col_;
  lp.deleteCols(selection);
  if (model_.hessian_.dim_) model_.hessian_.deleteCols(selection);
  // If no column went, the basis, results, names and mask remain as they are.
  if (lp.num_col_ == original_num_col) return;
  model_status_ = HgModelStatus::kNotset;
  if (basis_.useful) {
    bool basic_deleted = false, nonbasic_deleted = false;
    deleteBasisEntries(basis_.col_status, basic_deleted, nonbasic_deleted, selection, original_num_col);
    // A basis needs one basic variable per row. With 3 rows, losing a basic column leaves only 2,
    // so the basis is no longer valid; losing nonbasic columns does no harm. The useful flag is
    // not touched.
    if (basic_deleted) basis_.valid = false;
  }
  if (lp.scale_.has_scaling) {
    // The factors of the kept columns must follow their columns to the new positions before the
    // vector is cut to the new length.
    deleteScale(lp.scale_.col, selection);
    lp.scale_.col.resize(lp.num_col_);
    lp.scale_.num_col = lp.num_col_;
  }
  invalidateModelStatusSolutionAndInfo();
  simplex_engine_.deleteCols(selection);
  simplex_engine_.setPointers(&options_, &timer_, &callback_);
  // Must come after the engine's deletion. The rewritten mask holds nonzero numbers for kept
  // entries too, so anything reading it as a deletion mask afterwards would take kept columns for
  // deleted ones.
  rewriteMask(selection, original_num_col);
  // The hash maps names to indices, and those of the columns behind a deleted one have moved.
  lp.col_hash_.clear();
}

void vavo_solver::deleteRowsInterface(HgIndexCollection& selection) {
  HgLp& lp = model_.lp_;
  // The matrix is made column-wise for a row deletion as well, so the LP deletes from the same
  // form in both cases.
  lp.a_matrix_.ensureColwise();
  const int original_num_row = lp.num_row_;
  lp.deleteRows(selection);
  if (lp.num_row_ == original_num_row) return;
  model_status_ = HgModelStatus::kNotset;
  if (basis_.useful) {
    bool basic_deleted = false, nonbasic_deleted = false;
    deleteBasisEntries(basis_.row_status, basic_deleted, nonbasic_deleted, selection, original_num_row);
    // The opposite rule to columns. Deleting a row whose variable is basic removes one row and one
    // basic variable together. Deleting a nonbasic row from a basis of 3 leaves 3 basic variables
    // for 2 rows, so the basis becomes invalid.
    if (nonbasic_deleted) basis_.valid = false;
  }
  if (lp.scale_.has_scaling) {
    deleteScale(lp.scale_.row, selection);
    lp.scale_.row.resize(lp.num_row_);
    lp.scale_.num_row = lp.num_row_;
  }
  invalidateModelStatusSolutionAndInfo();
  // The engine gets the selection while its mask still marks deletions, before the rewrite two
  // steps on.
  simplex_engine_.deleteRows(selection);
  simplex_engine_.setPointers(&options_, &timer_, &callback_);
  rewriteMask(selection, original_num_row);
  // Row indices have shifted, so lookups by name may not use the old entries.
  lp.row_hash_.clear();
}

// Compacts the status vector to the kept entries and reports which kinds were deleted. The callers
// decide what that means for validity, as the rule differs between columns and rows.
void vavo_solver::deleteBasisEntries(std::vector<HgBasisStatus>& status, bool& basic_deleted, bool& nonbasic_deleted,
                                     const HgIndexCollection& selection, int entry_dim) {
  int from_k, to_k;
  limits(selection, from_k, to_k);
  // An empty range returns with the flags as the caller set them, which is false in both callers.
  if (from_k > to_k) return;
  basic_deleted = false;
  nonbasic_deleted = false;
  std::vector<int> new_index;
  const int kept = newIndicesAfterDelete(selection, new_index);
  // Stops at the shorter of the two lengths, so a status vector with fewer entries than the
  // dimension is not read past its end.
  for (int i = 0; i < entry_dim && i < static_cast<int>(status.size()); i++) {
    if (new_index[i] < 0) {
      if (status[i] == HgBasisStatus::kBasic)
        basic_deleted = true;
      else
        nonbasic_deleted = true;
    } else {
      // Writing in place works because kept entries only move down. Deleting entry 1 of {a, b, c}
      // copies c from 2 to 1, a place already dealt with, and the resize then drops the tail.
      status[new_index[i]] = status[i];
    }
  }
  status.resize(kept);
}

}  // namespace vavo
