// The presolve driver: binding to a model, the sweeps over changed rows and columns, the pass
// loop over the reductions, compaction, and the final write-back.
#include <algorithm>
#include <cmath>

#include "vavo/io/HgIO.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/presolve/HPresolve.hpp"
#include "vavo/presolve/HPresolveRulesUtil.hpp"

namespace vavo {
namespace presolve {

using Result = HPresolve::Result;

#define HPRESOLVE_CHECKED_CALL(call)   \
  do {                                 \
    const Result r_ = (call);          \
    if (r_ != Result::kOk) return r_;  \
  } while (0)

bool HPresolve::okSetInput(HgLp& model_, const HgOptions& options_, int presolveReductionLimit, HgTimer* timer_) {
  model = &model_;
  options = &options_;
  timer = timer_;
  const int numCol = model->num_col_, numRow = model->num_row_;
  if (!okAssign(derivedColMinRow, numCol, -1) || !okAssign(derivedColMaxRow, numCol, -1) ||
      !okAssign(derivedColMin, numCol, -kHgInf) || !okAssign(derivedColMax, numCol, kHgInf) ||
      !okAssign(colsDerivedFromRow, numRow, std::set<int>()) ||
      !okAssign(rowsDerivedFromCol, numCol, std::set<int>()) ||
      !okAssign(rowDualMin, numRow, -kHgInf) || !okAssign(rowDualMax, numRow, kHgInf) ||
      !okAssign(derivedRowDualMin, numRow, -kHgInf) || !okAssign(derivedRowDualMax, numRow, kHgInf) ||
      !okAssign(derivedRowDualMaxCol, numRow, -1) || !okAssign(derivedRowDualMinCol, numRow, -1))
    return false;
  for (int i = 0; i < numRow; ++i) {
    if (model->row_lower_[i] == -kHgInf) rowDualMax[i] = 0.0;
    if (model->row_upper_[i] == kHgInf) rowDualMin[i] = 0.0;
  }
  if (isMip()) {
    primalFeasTol = options->mip_feasibility_tolerance;
  } else {
    primalFeasTol = options->primal_feasibility_tolerance;
    if (!okAssign(model->integrality_, numCol, HgVarType::kContinuous)) return false;
  }
  const HgSparseMatrix& a = model->a_matrix_;
  if (a.format_ == MatrixFormat::kRowwise) {
    if (!okFromCSR(a.value_, a.index_, a.start_)) return false;
  } else {
    if (!okFromCSC(a.value_, a.index_, a.start_)) return false;
  }
  if (!okAssign(rowChangedFlag, numRow, uint8_t{1}) || !okAssign(rowRemoved, numRow, uint8_t{0}) ||
      !okReserve(changedRows, numRow) || !okAssign(colChangedFlag, numCol, uint8_t{1}) ||
      !okAssign(colRemoved, numCol, uint8_t{0}) || !okReserve(changedCols, numCol) ||
      !okAssign(rowExamined, numRow, uint8_t{0}))
    return false;
  try {
    liftingCandidates.reserve(numRow);
  } catch (const std::exception& e) {
    std::printf("HgMemoryAllocation::okReserve fails with %s\n", e.what());
    return false;
  }
  removedRowCount = 0;
  removedColCount = 0;
  for (int i = 0; i < numRow; ++i) {
    if (!isDualImpliedFree(i)) continue;
    for (const auto& nz : getRowVector(i))
      if (isImpliedFree(nz.index())) substitutionCandidates.emplace_back(i, nz.index());
  }
  if (presolveReductionLimit < 0) {
    reductionLimit = std::numeric_limits<size_t>::max();
  } else {
    reductionLimit = static_cast<size_t>(presolveReductionLimit);
    if (options->presolve != kHgFalseString)
      hgLogDev(options->log_options, HgLogType::kInfo, "HPresolve::okSetInput reductionLimit = %d\n",
               presolveReductionLimit);
  }
  return true;
}

bool HPresolve::okSetInputMip(HgLp& model_, const HgOptions& options_, int presolveReductionLimit,
                              HgTimer* timer_) {
  mipPresolve = true;
  if (!okAssign(probeCount, static_cast<size_t>(model_.num_col_), uint16_t{0})) return false;
  probingBudget = 1000;
  probingRemovedCols = 0;
  probesDone = 0;
  if (model_.integrality_.size() != static_cast<size_t>(model_.num_col_))
    model_.integrality_.assign(model_.num_col_, HgVarType::kContinuous);
  return okSetInput(model_, options_, presolveReductionLimit, timer_);
}

bool HPresolve::okSetInput(HgMipSolver& mipsolver_, int presolveReductionLimit) {
  mipSolver = &mipsolver_;
  ownedMipLink = makeMipSolverLink(mipsolver_);
  mipLink = ownedMipLink.get();
  HgMipSolverData& data = *mipSolver->mipData;
  probingRemovedCols = 0;
  probesDone = 0;
  probingBudget = 1000;
  if (!okAssign(probeCount, static_cast<size_t>(mipSolver->model->num_col_), uint16_t{0})) return false;
  if (mipSolver->model == &data.presolvedModel) {
    // A restart: the global domain's bounds are the model's bounds from now on.
    data.presolvedModel.col_lower_ = data.domain.colLower;
    data.presolvedModel.col_upper_ = data.domain.colUpper;
  } else {
    data.presolvedModel = *mipSolver->model;
    mipSolver->model = &data.presolvedModel;
  }
  HgLp& lp = data.presolvedModel;
  if (lp.integrality_.size() != static_cast<size_t>(lp.num_col_)) lp.integrality_.assign(lp.num_col_, HgVarType::kContinuous);
  // Integer columns take integral bounds before any rule or search sees them: the rules that step
  // a bound by one unit, and the search with presolve off, read the bounds as integral.
  const double feastol = mipSolver->options.mip_feasibility_tolerance;
  for (int col = 0; col < lp.num_col_; ++col) {
    if (lp.integrality_[col] != HgVarType::kInteger && lp.integrality_[col] != HgVarType::kImplicitInteger) continue;
    if (lp.col_lower_[col] > -kHgInf) lp.col_lower_[col] = rules::ceilTol(lp.col_lower_[col], feastol);
    if (lp.col_upper_[col] < kHgInf) lp.col_upper_[col] = rules::floorTol(lp.col_upper_[col], feastol);
  }
  lp.a_matrix_.ensureColwise();
  callerName = mipSolver->solverName;
  return okSetInput(lp, mipSolver->options, presolveReductionLimit, &mipSolver->timer);
}

// ---------------------------------------------------------------------------
// Sweeps

Result HPresolve::initialRowAndColPresolve(HgPostsolveStack& postsolveStack) {
  for (int row = 0; row < model->num_row_; ++row) {
    if (rowRemoved[row]) continue;
    HPRESOLVE_CHECKED_CALL(rowPresolve(postsolveStack, row));
    if (!rowRemoved[row]) rowChangedFlag[row] = 0;
  }
  for (int col = 0; col < model->num_col_; ++col) {
    if (colRemoved[col]) continue;
    if (model->integrality_[col] != HgVarType::kContinuous) {
      const double l = model->col_lower_[col], u = model->col_upper_[col];
      if (l > u) {
        HPRESOLVE_CHECKED_CALL(changeColUpper(col, u));
        HPRESOLVE_CHECKED_CALL(changeColLower(col, l));
      } else {
        HPRESOLVE_CHECKED_CALL(changeColLower(col, l));
        HPRESOLVE_CHECKED_CALL(changeColUpper(col, u));
      }
    }
    HPRESOLVE_CHECKED_CALL(colPresolve(postsolveStack, col));
    if (!colRemoved[col]) colChangedFlag[col] = 0;
  }
  return checkLimits(postsolveStack);
}

Result HPresolve::removeRowSingletons(HgPostsolveStack& postsolveStack) {
  for (size_t k = 0; k < singletonRowList.size(); ++k) {
    const int row = singletonRowList[k];
    if (rowRemoved[row] || rowSize[row] > 1) continue;
    HPRESOLVE_CHECKED_CALL(rowPresolve(postsolveStack, row));
  }
  singletonRowList.clear();
  return Result::kOk;
}

Result HPresolve::presolveChangedRows(HgPostsolveStack& postsolveStack) {
  std::vector<int> taken;
  taken.reserve(std::max(0, model->num_row_ - removedRowCount));
  taken.swap(changedRows);
  for (int row : taken) {
    if (rowRemoved[row]) continue;
    HPRESOLVE_CHECKED_CALL(rowPresolve(postsolveStack, row));
    rowChangedFlag[row] = rowRemoved[row];
  }
  return Result::kOk;
}

Result HPresolve::presolveChangedCols(HgPostsolveStack& postsolveStack) {
  std::vector<int> taken;
  taken.reserve(std::max(0, model->num_col_ - removedColCount));
  taken.swap(changedCols);
  for (int col : taken) {
    if (colRemoved[col]) continue;
    HPRESOLVE_CHECKED_CALL(colPresolve(postsolveStack, col));
    colChangedFlag[col] = colRemoved[col];
  }
  return Result::kOk;
}

Result HPresolve::removeDoubletonEquations(HgPostsolveStack& postsolveStack) {
  auto it = equationSet.begin();
  while (it != equationSet.end()) {
    const int row = it->second;
    if (rowSize[row] > 2) return Result::kOk;
    HPRESOLVE_CHECKED_CALL(rowPresolve(postsolveStack, row));
    if (rowRemoved[row])
      it = equationSet.begin();
    else
      ++it;
  }
  return Result::kOk;
}

Result HPresolve::presolveColSingletons(HgPostsolveStack& postsolveStack) {
  for (size_t k = 0; k < singletonColList.size(); ++k) {
    const int col = singletonColList[k];
    if (colRemoved[col]) continue;
    HPRESOLVE_CHECKED_CALL(colPresolve(postsolveStack, col));
  }
  singletonColList.erase(std::remove_if(singletonColList.begin(), singletonColList.end(),
                                        [&](int col) { return colRemoved[col] || colSize[col] > 1; }),
                         singletonColList.end());
  return Result::kOk;
}

Result HPresolve::fastPresolveLoop(HgPostsolveStack& postsolveStack) {
  do {
    storeCurrentProblemSize();
    HPRESOLVE_CHECKED_CALL(removeRowSingletons(postsolveStack));
    HPRESOLVE_CHECKED_CALL(presolveChangedRows(postsolveStack));
    HPRESOLVE_CHECKED_CALL(removeDoubletonEquations(postsolveStack));
    HPRESOLVE_CHECKED_CALL(presolveColSingletons(postsolveStack));
    HPRESOLVE_CHECKED_CALL(presolveChangedCols(postsolveStack));
  } while (problemSizeReduction() > 0.01);
  return Result::kOk;
}

// ---------------------------------------------------------------------------
// Pass loop and run

Result HPresolve::presolve(HgPostsolveStack& postsolveStack) {
  if (model->sense_ == ObjSense::kMaximize) {
    for (double& c : model->col_cost_) c = -c;
    model->offset_ = -model->offset_;
    model->sense_ = ObjSense::kMinimize;
  }
  const bool silent = silentLog();
  ruleAnalysis.setup(model, options, removedRowCount, removedColCount, silent);
  const HgLogOptions& log = options->log_options;

  auto logSize = [&]() {
    const int liveRows = model->num_row_ - removedRowCount, liveCols = model->num_col_ - removedColCount;
    const int nnz = static_cast<int>(slotValue.size() - freeSlots.size());
    hgLogUser(log, HgLogType::kInfo, "     Presolving : %d rows, %d cols, %d nonzeros\n", liveRows, liveCols, nnz);
  };
  auto compactIfDue = [&]() {
    if (shrinkAllowed && (removedColCount >= model->num_col_ / 2 || removedRowCount >= model->num_row_ / 2)) {
      shrinkProblem(postsolveStack);
      toCSC(model->a_matrix_.value_, model->a_matrix_.index_, model->a_matrix_.start_);
      model->a_matrix_.format_ = MatrixFormat::kColwise;
      model->setMatrixDimensions();
      okFromCSC(model->a_matrix_.value_, model->a_matrix_.index_, model->a_matrix_.start_);
    }
  };

  if (options->presolve == kHgFalseString) {
    hgLogUser(log, HgLogType::kInfo, "Presolve is switched off\n");
  } else {
    if (mipSolver != nullptr) mipSolver->mipData->cliqueTable.setPresolveFlag(true);
    if (!silent) hgLogUser(log, HgLogType::kInfo, "Presolvng model : started. Solver <%s>\n", callerName.c_str());
    if (options->presolve_rule_test != 0) {
      HPRESOLVE_CHECKED_CALL(presolveRuleTest(postsolveStack));
    } else {
      HPRESOLVE_CHECKED_CALL(initialRowAndColPresolve(postsolveStack));
      int lastPrinted = std::numeric_limits<int>::max();
      bool trySparsify = isMip() || !options->lp_presolve_requires_basis_postsolve;
      bool dependentEquationsDone = isMip();
      int parallelCalls = 0;
      int cliquesBeforeDomCol = -1;
      bool tryProbing = mipSolver != nullptr;
      bool domColRepeated = false;
      auto numCliques = [&]() { return mipSolver != nullptr ? mipSolver->mipData->cliqueTable.numCliques() : 0; };
      for (;;) {
        const int liveSum = (model->num_row_ - removedRowCount) + (model->num_col_ - removedColCount);
        if (0.85 * lastPrinted > liveSum) {
          lastPrinted = liveSum;
          if (!silent) logSize();
        }
        HPRESOLVE_CHECKED_CALL(fastPresolveLoop(postsolveStack));
        storeCurrentProblemSize();
        if (mipSolver != nullptr) {
          int numSubstitutions = 0;
          HPRESOLVE_CHECKED_CALL(applyConflictGraphSubstitutions(postsolveStack, numSubstitutions));
        }
        if (ruleAnalysis.allowed(kPresolveRuleAggregator)) HPRESOLVE_CHECKED_CALL(aggregator(postsolveStack));
        if (problemSizeReduction() > 0.05) continue;
        if (trySparsify && ruleAnalysis.allowed(kPresolveRuleSparsify)) {
          const double before = static_cast<double>(slotValue.size() - freeSlots.size());
          HPRESOLVE_CHECKED_CALL(sparsify(postsolveStack));
          const double after = static_cast<double>(slotValue.size() - freeSlots.size());
          const double pct = before > 0 ? 100.0 * (1.0 - after / before) : 0.0;
          if (pct > 0) {
            hgLogDev(log, HgLogType::kInfo, "Sparsify removed %.1f%% of nonzeros\n", pct);
            HPRESOLVE_CHECKED_CALL(fastPresolveLoop(postsolveStack));
          }
          trySparsify = false;
        }
        if (ruleAnalysis.allowed(kPresolveRuleParallelRowsAndCols) && parallelCalls <= 4) {
          compactIfDue();
          storeCurrentProblemSize();
          HPRESOLVE_CHECKED_CALL(detectParallelRowsAndCols(postsolveStack));
          ++parallelCalls;
          if (problemSizeReduction() > 0.05) continue;
        }
        HPRESOLVE_CHECKED_CALL(fastPresolveLoop(postsolveStack));
        if (isMip()) {
          int numStrengthened = -1;
          HPRESOLVE_CHECKED_CALL(strengthenInequalities(postsolveStack, numStrengthened));
          if (numStrengthened > 0) hgLogDev(log, HgLogType::kInfo, "Strengthened %d coefficients\n", numStrengthened);
        }
        HPRESOLVE_CHECKED_CALL(fastPresolveLoop(postsolveStack));
        if (isMip() && cliquesBeforeDomCol == -1) {
          // Without a MIP solver there is no clique table: the second dominance pass never runs.
          cliquesBeforeDomCol = numCliques();
          storeCurrentProblemSize();
          HPRESOLVE_CHECKED_CALL(dominatedColumns(postsolveStack));
          if (problemSizeReduction() > 0) HPRESOLVE_CHECKED_CALL(fastPresolveLoop(postsolveStack));
          if (problemSizeReduction() > 0.05) continue;
        }
        if (mipSolver != nullptr && ruleAnalysis.allowed(kPresolveRuleEnumeration)) {
          storeCurrentProblemSize();
          HPRESOLVE_CHECKED_CALL(enumerateSolutions(postsolveStack));
          if (problemSizeReduction() > 0.05) continue;
        }
        if (tryProbing && ruleAnalysis.allowed(kPresolveRuleProbing)) {
          for (int col = 0; col < model->num_col_; ++col) {
            if (colRemoved[col]) continue;
            HPRESOLVE_CHECKED_CALL(convertImpliedInteger(col, -1, false).second);
          }
          storeCurrentProblemSize();
          HPRESOLVE_CHECKED_CALL(runProbing(postsolveStack));
          tryProbing = probingBudget > probesDone && (problemSizeReduction() > 1.0 || probingAbortedEarly);
          trySparsify = true;
          if (tryProbing || problemSizeReduction() > 0.05) continue;
          HPRESOLVE_CHECKED_CALL(fastPresolveLoop(postsolveStack));
        }
        if (!dependentEquationsDone) {
          compactIfDue();
          storeCurrentProblemSize();
          if (ruleAnalysis.allowed(kPresolveRuleDependentEquations)) {
            HPRESOLVE_CHECKED_CALL(removeDependentEquations(postsolveStack));
            dependentEquationsDone = true;
          }
          if (problemSizeReduction() > 0.05) continue;
        }
        if (mipSolver != nullptr && numCliques() > cliquesBeforeDomCol && !domColRepeated) {
          storeCurrentProblemSize();
          HPRESOLVE_CHECKED_CALL(dominatedColumns(postsolveStack));
          if (problemSizeReduction() > 0) HPRESOLVE_CHECKED_CALL(fastPresolveLoop(postsolveStack));
          if (problemSizeReduction() > 0.05) {
            domColRepeated = true;
            continue;
          }
        }
        break;
      }
      if (options->presolve_remove_slacks) HPRESOLVE_CHECKED_CALL(removeSlacks(postsolveStack));
      if (!silent) logSize();
    }
  }
  if (isMip()) HPRESOLVE_CHECKED_CALL(scaleMIP(postsolveStack));
  ruleAnalysis.analysePresolveRuleLog(true);
  return Result::kOk;
}

HgModelStatus HPresolve::run(HgPostsolveStack& postsolveStack) {
  shrinkAllowed = true;
  presolveStatus = 8;
  const Result r = presolve(postsolveStack);
  auto report = [&]() {
    if (options->presolve != kHgFalseString && reductionLimit != std::numeric_limits<size_t>::max())
      hgLogUser(options->log_options, HgLogType::kInfo, "Presolve performed %ld of %ld permitted reductions\n",
                static_cast<long>(postsolveStack.reductionCount()), static_cast<long>(reductionLimit));
  };
  if (r == Result::kPrimalInfeasible) {
    presolveStatus = static_cast<int>(HgPresolveStatus::kInfeasible);
    report();
    return HgModelStatus::kInfeasible;
  }
  if (r == Result::kDualInfeasible) {
    presolveStatus = static_cast<int>(HgPresolveStatus::kUnboundedOrInfeasible);
    report();
    return HgModelStatus::kUnboundedOrInfeasible;
  }
  report();
  shrinkProblem(postsolveStack);
  if (mipSolver != nullptr) {
    HgMipSolverData& data = *mipSolver->mipData;
    data.cliqueTable.setPresolveFlag(false);
    data.cliqueTable.setMaxEntries(2000000 + 10 * static_cast<int64_t>(slotValue.size() - freeSlots.size()));
    if (data.domain.cutPoolPropagators.empty()) data.domain.addCutpool(data.cutPool);
    if (data.domain.conflictPoolPropagators.empty()) data.domain.addConflictPool(data.conflictPool);
    if (data.restartCount != 0) {
      // Rows a restart appended from the LP's cuts go back to the cut pool.
      const int origRows = mipSolver->origModel->num_row_;
      int moved = 0;
      std::vector<int> inds;
      std::vector<double> vals;
      for (int row = model->num_row_ - 1; row >= 0; --row) {
        if (postsolveStack.getOrigRowIndex(row) < origRows) break;
        inds.clear();
        vals.clear();
        bool integral = true;
        for (const auto& nz : getRowVector(row)) {
          inds.push_back(nz.index());
          vals.push_back(nz.value());
          if (model->integrality_[nz.index()] == HgVarType::kContinuous) integral = false;
        }
        integral = integral && rowCoefficientsIntegral(row, 1.0);
        data.cutPool.addCut(*mipSolver, inds.data(), vals.data(), static_cast<int>(inds.size()),
                            model->row_upper_[row], integral, true, false, false);
        markRowDeleted(row);
        std::vector<int> slots;
        getRowPositions(row, slots);
        for (int pos : slots) unlink(pos);
        ++moved;
      }
      if (moved > 0) {
        model->num_row_ -= moved;
        model->row_lower_.resize(model->num_row_);
        model->row_upper_.resize(model->num_row_);
        if (!model->row_names_.empty()) model->row_names_.resize(model->num_row_);
        postsolveStack.originalRowIndex.resize(model->num_row_);
      }
    }
  }
  toCSC(model->a_matrix_.value_, model->a_matrix_.index_, model->a_matrix_.start_);
  model->a_matrix_.format_ = MatrixFormat::kColwise;
  model->setMatrixDimensions();

  if (model->num_col_ > 0) {
    presolveStatus = static_cast<int>(postsolveStack.reductionCount() > 0 ? HgPresolveStatus::kReduced
                                                                          : HgPresolveStatus::kNotReduced);
    if (!isMip() && options->use_implied_bounds_from_presolve) setRelaxedImpliedBounds();
    return HgModelStatus::kNotset;
  }
  if (mipSolver != nullptr) {
    HgMipSolverData& data = *mipSolver->mipData;
    if (model->offset_ > data.upperLimit) {
      presolveStatus = static_cast<int>(HgPresolveStatus::kInfeasible);
      return HgModelStatus::kInfeasible;
    }
    data.lowerBound = 0;
  } else {
    if (model->num_row_ == 0) {
      presolveStatus = static_cast<int>(HgPresolveStatus::kReducedToEmpty);
      return HgModelStatus::kOptimal;
    }
    if (reductionLimit > postsolveStack.reductionCount()) {
      presolveStatus = static_cast<int>(HgPresolveStatus::kNotPresolved);
      return HgModelStatus::kNotset;
    }
  }
  // Stopped by the reduction limit with rows left over: the remaining rows have a zero activity,
  // so a violated one makes the model infeasible rather than solved.
  for (int i = 0; i < model->num_row_; ++i)
    if (model->row_lower_[i] > primalFeasTol || model->row_upper_[i] < -primalFeasTol) {
      presolveStatus = static_cast<int>(HgPresolveStatus::kInfeasible);
      return HgModelStatus::kInfeasible;
    }
  presolveStatus = static_cast<int>(HgPresolveStatus::kReducedToEmpty);
  return HgModelStatus::kOptimal;
}

// ---------------------------------------------------------------------------
// Compaction

void HPresolve::shrinkProblem(HgPostsolveStack& postsolveStack) {
  const int oldNumColCount = model->num_col_;
  std::vector<int> newColIndex(oldNumColCount, -1);
  int nc = 0;
  const bool colNames = !model->col_names_.empty();
  for (int j = 0; j < oldNumColCount; ++j) {
    if (colRemoved[j]) continue;
    newColIndex[j] = nc;
    if (nc < j) {
      model->col_cost_[nc] = model->col_cost_[j];
      model->col_lower_[nc] = model->col_lower_[j];
      model->col_upper_[nc] = model->col_upper_[j];
      model->integrality_[nc] = model->integrality_[j];
      if (colNames) model->col_names_[nc] = std::move(model->col_names_[j]);
      derivedColMin[nc] = derivedColMin[j];
      derivedColMax[nc] = derivedColMax[j];
      derivedColMinRow[nc] = derivedColMinRow[j];
      derivedColMaxRow[nc] = derivedColMaxRow[j];
      rowsDerivedFromCol[nc] = std::move(rowsDerivedFromCol[j]);
      colHead[nc] = colHead[j];
      colSize[nc] = colSize[j];
      colChangedFlag[nc] = colChangedFlag[j];
      if (!probeCount.empty()) probeCount[nc] = probeCount[j];
    }
    ++nc;
  }
  model->num_col_ = nc;
  model->col_cost_.resize(nc);
  model->col_lower_.resize(nc);
  model->col_upper_.resize(nc);
  model->integrality_.resize(nc);
  if (colNames) model->col_names_.resize(nc);
  derivedColMin.resize(nc);
  derivedColMax.resize(nc);
  derivedColMinRow.resize(nc);
  derivedColMaxRow.resize(nc);
  rowsDerivedFromCol.resize(nc);
  colHead.resize(nc);
  colSize.resize(nc);
  colChangedFlag.resize(nc);
  if (!probeCount.empty()) probeCount.resize(nc);
  colRemoved.assign(nc, 0);
  removedColCount = 0;

  const int oldNumRowCount = model->num_row_;
  std::vector<int> newRowIndex(oldNumRowCount, -1);
  int nr = 0;
  const bool rowNames = !model->row_names_.empty();
  for (int i = 0; i < oldNumRowCount; ++i) {
    if (rowRemoved[i]) continue;
    newRowIndex[i] = nr;
    if (nr < i) {
      model->row_lower_[nr] = model->row_lower_[i];
      model->row_upper_[nr] = model->row_upper_[i];
      if (rowNames) model->row_names_[nr] = std::move(model->row_names_[i]);
      rowDualMin[nr] = rowDualMin[i];
      rowDualMax[nr] = rowDualMax[i];
      derivedRowDualMin[nr] = derivedRowDualMin[i];
      derivedRowDualMax[nr] = derivedRowDualMax[i];
      derivedRowDualMinCol[nr] = derivedRowDualMinCol[i];
      derivedRowDualMaxCol[nr] = derivedRowDualMaxCol[i];
      colsDerivedFromRow[nr] = std::move(colsDerivedFromRow[i]);
      rowRoot[nr] = rowRoot[i];
      rowSize[nr] = rowSize[i];
      rowIntegerCount[nr] = rowIntegerCount[i];
      rowImpliedIntCount[nr] = rowImpliedIntCount[i];
      rowChangedFlag[nr] = rowChangedFlag[i];
      rowExamined[nr] = rowExamined[i];
    }
    ++nr;
  }

  auto mapIndex = [](const std::vector<int>& map, int idx) { return idx == -1 ? -1 : map[idx]; };
  for (int j = 0; j < nc; ++j) {
    derivedColMinRow[j] = mapIndex(newRowIndex, derivedColMinRow[j]);
    derivedColMaxRow[j] = mapIndex(newRowIndex, derivedColMaxRow[j]);
    std::set<int> rows;
    for (int i : rowsDerivedFromCol[j])
      if (newRowIndex[i] != -1) rows.insert(newRowIndex[i]);
    rowsDerivedFromCol[j].swap(rows);
  }
  for (int i = 0; i < nr; ++i) {
    derivedRowDualMinCol[i] = mapIndex(newColIndex, derivedRowDualMinCol[i]);
    derivedRowDualMaxCol[i] = mapIndex(newColIndex, derivedRowDualMaxCol[i]);
    std::set<int> cols;
    for (int j : colsDerivedFromRow[i])
      if (newColIndex[j] != -1) cols.insert(newColIndex[j]);
    colsDerivedFromRow[i].swap(cols);
  }

  model->num_row_ = nr;
  model->row_lower_.resize(nr);
  model->row_upper_.resize(nr);
  if (rowNames) model->row_names_.resize(nr);
  rowDualMin.resize(nr);
  rowDualMax.resize(nr);
  derivedRowDualMin.resize(nr);
  derivedRowDualMax.resize(nr);
  derivedRowDualMinCol.resize(nr);
  derivedRowDualMaxCol.resize(nr);
  colsDerivedFromRow.resize(nr);
  rowRoot.resize(nr);
  rowSize.resize(nr);
  rowIntegerCount.resize(nr);
  rowImpliedIntCount.resize(nr);
  rowChangedFlag.resize(nr);
  rowExamined.resize(nr);
  rowRemoved.assign(nr, 0);
  removedRowCount = 0;

  postsolveStack.compressIndexMaps(newRowIndex, newColIndex);
  rowActivityBounds.shrink(newRowIndex, nr);
  colDualSumBounds.shrink(newColIndex, nc);
  // The sums read the bound arrays through raw pointers; the arrays only shrank, so re-attach.
  rowActivityBounds.setBoundArrays(model->col_lower_.data(), model->col_upper_.data(), derivedColMin.data(),
                                   derivedColMax.data(), derivedColMinRow.data(), derivedColMaxRow.data());
  colDualSumBounds.setBoundArrays(rowDualMin.data(), rowDualMax.data(), derivedRowDualMin.data(),
                                  derivedRowDualMax.data(), derivedRowDualMinCol.data(), derivedRowDualMaxCol.data());

  const int numSlots = static_cast<int>(slotValue.size());
  for (int s = 0; s < numSlots; ++s) {
    if (slotValue[s] == 0.0) continue;
    slotCol[s] = newColIndex[slotCol[s]];
    slotRow[s] = newRowIndex[slotRow[s]];
  }

  auto remapList = [](std::vector<int>& list, const std::vector<int>& map) {
    for (int& x : list) x = map[x];
    list.erase(std::remove(list.begin(), list.end(), -1), list.end());
  };
  remapList(singletonColList, newColIndex);
  remapList(changedCols, newColIndex);
  remapList(singletonRowList, newRowIndex);
  remapList(changedRows, newRowIndex);
  for (auto& p : substitutionCandidates) {
    if (p.first == -1) continue;
    p.first = newRowIndex[p.first];
    p.second = newColIndex[p.second];
  }
  substitutionCandidates.erase(
      std::remove_if(substitutionCandidates.begin(), substitutionCandidates.end(),
                     [](const std::pair<int, int>& p) { return p.first == -1 || p.second == -1; }),
      substitutionCandidates.end());

  equationSet.clear();
  equationHandles.assign(nr, equationSet.end());
  for (int i = 0; i < nr; ++i)
    if (model->row_lower_[i] == model->row_upper_[i]) equationHandles[i] = equationSet.emplace(rowSize[i], i).first;

  // The MIP solve state's structures indexed by column or row follow the compaction.
  if (mipLink != nullptr) mipLink->rebuild(nc, newColIndex, newRowIndex);
  // Stored cuts are written in the old column numbering: the MIP starts a new, empty cut pool.
  if (mipSolver != nullptr)
    mipSolver->mipData->cutPool =
        HgCutPool(nc, mipSolver->options.mip_pool_age_limit, mipSolver->options.mip_pool_soft_limit);

  model->setMatrixDimensions();
  ruleAnalysis.resetNumDeleted();
}

// ---------------------------------------------------------------------------
// Developer rule test

Result HPresolve::presolveRuleTest(HgPostsolveStack& postsolveStack) {
  if (options->presolve_rule_test != 18) return Result::kOk;
  return presolveRuleTestColStuffing(postsolveStack);
}

Result HPresolve::presolveRuleTestColStuffing(HgPostsolveStack& postsolveStack) {
  const HgLogOptions& log = options->log_options;
  hgLogUser(log, HgLogType::kInfo, "HPresolve::presolveRuleTestColStuffing\n");
  for (int col = 0; col < model->num_col_; ++col) {
    if (colRemoved[col]) continue;
    HPRESOLVE_CHECKED_CALL(singletonColStuffing(postsolveStack, col));
  }
  hgLogUser(log, HgLogType::kInfo,
            "HPresolve::presolveRuleTestColStuffing: Stuffing removed %d rows and %d columns\n", removedRowCount,
            removedColCount);
  // A model without rows has nothing left for the row presolve to look at.
  if (model->num_row_ == 0 || rowRemoved[0]) return Result::kOk;
  return rowPresolve(postsolveStack, 0);
}

}  // namespace presolve
}  // namespace vavo
