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

// Binds a model to the presolver, repeats the reductions until they stop paying off, and writes
// the smaller model back. The okSetInput variants size the state kept per row and column and load
// the matrix into slots; run then calls presolve, compacts and stores the matrix column by column.
// Inside presolve, cheap sweeps over changed rows and columns alternate with costlier rules, and a
// step that shrinks the problem enough sends control back to the sweeps. Deleted rows and columns
// are only flagged until shrinkProblem renumbers everything, so index lists may hold deleted
// entries in between. A result other than kOk ends presolve at once.
#define HPRESOLVE_CHECKED_CALL(call)   \
  do {                                 \
    const Result r_ = (call);          \
    if (r_ != Result::kOk) return r_;  \
  } while (0)

// Sets up the state for a model that the caller keeps alive, since only pointers to the model,
// options and timer are stored. Returns false when an allocation fails, in which case the object
// is only partly set up.
bool HPresolve::okSetInput(HgLp& model_, const HgOptions& options_, int presolveReductionLimit, HgTimer* timer_) {
  model = &model_;
  options = &options_;
  timer = timer_;
  const int numCol = model->num_col_, numRow = model->num_row_;
  if (!okAssign(colLowerSource, numCol, -1) || !okAssign(colUpperSource, numCol, -1) ||
      !okAssign(implColLower, numCol, -kHgInf) || !okAssign(implColUpper, numCol, kHgInf) ||
      !okAssign(colsBoundedByRow, numRow, std::set<int>()) ||
      !okAssign(rowDualsBoundedByCol, numCol, std::set<int>()) ||
      !okAssign(rowDualLower, numRow, -kHgInf) || !okAssign(rowDualUpper, numRow, kHgInf) ||
      !okAssign(implRowDualLower, numRow, -kHgInf) || !okAssign(implRowDualUpper, numRow, kHgInf) ||
      !okAssign(rowDualUpperSource, numRow, -1) || !okAssign(rowDualLowerSource, numRow, -1))
    return false;
  // Without a lower side a row's dual cannot be positive, and without an upper side it cannot be
  // negative. A free row gets both limits and so a dual of 0.
  for (int i = 0; i < numRow; ++i) {
    if (model->row_lower_[i] == -kHgInf) rowDualUpper[i] = 0.0;
    if (model->row_upper_[i] == kHgInf) rowDualLower[i] = 0.0;
  }
  if (isMip()) {
    primalFeastol = options->mip_feasibility_tolerance;
  } else {
    primalFeastol = options->primal_feasibility_tolerance;
    // Gives an LP one type per column, so that later code can read integrality_ by column index
    // without asking whether the model is a MIP.
    if (!okAssign(model->integrality_, numCol, HgVarType::kContinuous)) return false;
  }
  const HgSparseMatrix& a = model->a_matrix_;
  if (a.format_ == MatrixFormat::kRowwise) {
    if (!okFromCSR(a.value_, a.index_, a.start_)) return false;
  } else {
    if (!okFromCSC(a.value_, a.index_, a.start_)) return false;
  }
  // The changed flags start at 1 while the index lists start empty: initialRowAndColPresolve
  // visits each row and column itself and clears the flags of those that survive.
  if (!okAssign(changedRowFlag, numRow, uint8_t{1}) || !okAssign(rowDeleted, numRow, uint8_t{0}) ||
      !okAssign(sideLost, numRow, 0.0) ||
      !okReserve(changedRowIndices, numRow) || !okAssign(changedColFlag, numCol, uint8_t{1}) ||
      !okAssign(colDeleted, numCol, uint8_t{0}) || !okReserve(changedColIndices, numCol) ||
      !okAssign(dualFixingTried, numRow, uint8_t{0}))
    return false;
  try {
    liftingCandidates.reserve(numRow);
  } catch (const std::exception& e) {
    std::printf("HgMemoryAllocation::okReserve fails with %s\n", e.what());
    return false;
  }
  numDeletedRows = 0;
  numDeletedCols = 0;
  // Needs the matrix loaded and the implied bounds in place. A nonzero qualifies as a candidate
  // when its row is dual implied free and its column is implied free; the pair is stored as row,
  // then column.
  for (int i = 0; i < numRow; ++i) {
    if (!isDualImpliedFree(i)) continue;
    for (const auto& nz : getRowVector(i))
      if (isImpliedFree(nz.index())) substitutionCandidates.emplace_back(i, nz.index());
  }
  // A negative limit means no limit. It is stored as the largest size_t, and run compares against
  // that value to decide whether to report the number of reductions.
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

// Binds a plain model as a MIP without a HgMipSolver, so the steps in presolve that test mipsolver
// are skipped unless one was bound before. The probing counters start afresh, and a type vector of
// the wrong length is replaced by all-continuous.
bool HPresolve::okSetInputMip(HgLp& model_, const HgOptions& options_, int presolveReductionLimit,
                              HgTimer* timer_) {
  mipPresolve = true;
  if (!okAssign(numProbes, static_cast<size_t>(model_.num_col_), uint16_t{0})) return false;
  probingBudget = 1000;
  probingColsRemoved = 0;
  probingCount = 0;
  if (model_.integrality_.size() != static_cast<size_t>(model_.num_col_))
    model_.integrality_.assign(model_.num_col_, HgVarType::kContinuous);
  return okSetInput(model_, options_, presolveReductionLimit, timer_);
}

// Binds the model of a MIP solve. The first call copies it into presolvedModel and points the
// solver there, so the caller's model is not reduced; a later call recognises the restart by that
// pointer and goes on with the reduced model.
bool HPresolve::okSetInput(HgMipSolver& mipsolver_, int presolveReductionLimit) {
  mipsolver = &mipsolver_;
  // ownedMipLink owns the link; mipLink is a plain pointer to it that other rules test for null.
  ownedMipLink = makeMipSolverLink(mipsolver_);
  mipLink = ownedMipLink.get();
  HgMipSolverData& data = *mipsolver->mipData;
  probingColsRemoved = 0;
  probingCount = 0;
  probingBudget = 1000;
  if (!okAssign(numProbes, static_cast<size_t>(mipsolver->model->num_col_), uint16_t{0})) return false;
  if (mipsolver->model == &data.presolvedModel) {
    // A restart: the global domain's bounds are the model's bounds from now on.
    data.presolvedModel.col_lower_ = data.domain.colLower;
    data.presolvedModel.col_upper_ = data.domain.colUpper;
  } else {
    data.presolvedModel = *mipsolver->model;
    mipsolver->model = &data.presolvedModel;
  }
  HgLp& lp = data.presolvedModel;
  if (lp.integrality_.size() != static_cast<size_t>(lp.num_col_)) lp.integrality_.assign(lp.num_col_, HgVarType::kContinuous);
  // Integer columns take integral bounds before any rule or search sees them: the rules that step
  // a bound by one unit, and the search with presolve off, read the bounds as integral.
  const double feastol = mipsolver->options.mip_feasibility_tolerance;
  // Infinite bounds are left alone. A column with bounds 0.3 and 2.7 gets 1 and 2, while a bound
  // within feastol of an integer goes to that integer.
  for (int col = 0; col < lp.num_col_; ++col) {
    if (lp.integrality_[col] != HgVarType::kInteger && lp.integrality_[col] != HgVarType::kImplicitInteger) continue;
    if (lp.col_lower_[col] > -kHgInf) lp.col_lower_[col] = rules::ceilTol(lp.col_lower_[col], feastol);
    if (lp.col_upper_[col] < kHgInf) lp.col_upper_[col] = rules::floorTol(lp.col_upper_[col], feastol);
  }
  lp.a_matrix_.ensureColwise();
  solverName = mipsolver->solverName;
  return okSetInput(lp, mipsolver->options, presolveReductionLimit, &mipsolver->timer);
}

// ---------------------------------------------------------------------------
// Sweeps

Result HPresolve::initialRowAndColPresolve(HgPostsolveStack& postsolveStack) {
  // The first sweep covers all live rows and then all live columns, regardless of the changed
  // lists. Deleted ones keep their flag at 1.
  for (int row = 0; row < model->num_row_; ++row) {
    HPRESOLVE_CHECKED_CALL(checkTimeLimitEvery(row));
    if (rowDeleted[row]) continue;
    HPRESOLVE_CHECKED_CALL(rowPresolve(postsolveStack, row));
    if (!rowDeleted[row]) changedRowFlag[row] = 0;
  }
  for (int col = 0; col < model->num_col_; ++col) {
    HPRESOLVE_CHECKED_CALL(checkTimeLimitEvery(col));
    if (colDeleted[col]) continue;
    if (model->integrality_[col] != HgVarType::kContinuous) {
      // Both bounds are read before either call, so the second call still passes on the starting
      // value if the first one alters the model. Crossed bounds are handed over upper one first.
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
    if (!colDeleted[col]) changedColFlag[col] = 0;
  }
  return checkLimits(postsolveStack);
}

Result HPresolve::removeRowSingletons(HgPostsolveStack& postsolveStack) {
  // The size is read again on each turn and the list is accessed by index, so rows appended by
  // rowPresolve are handled in the same call and a reallocation does no harm. Rows that have
  // become empty are still presolved; only sizes above 1 are skipped.
  for (size_t k = 0; k < singletonRows.size(); ++k) {
    const int row = singletonRows[k];
    if (rowDeleted[row] || rowsize[row] > 1) continue;
    HPRESOLVE_CHECKED_CALL(rowPresolve(postsolveStack, row));
  }
  singletonRows.clear();
  return Result::kOk;
}

Result HPresolve::presolveChangedRows(HgPostsolveStack& postsolveStack) {
  std::vector<int> taken;
  taken.reserve(std::max(0, model->num_row_ - numDeletedRows));
  // The list is swapped out before the walk. Rows that change meanwhile go into the new, empty
  // list and wait for the next call, and the vector being walked stays untouched.
  taken.swap(changedRowIndices);
  for (int row : taken) {
    if (rowDeleted[row]) continue;
    HPRESOLVE_CHECKED_CALL(rowPresolve(postsolveStack, row));
    // A surviving row gets flag 0 and can be marked again; a deleted one keeps 1.
    changedRowFlag[row] = rowDeleted[row];
  }
  return Result::kOk;
}

Result HPresolve::presolveChangedCols(HgPostsolveStack& postsolveStack) {
  std::vector<int> taken;
  taken.reserve(std::max(0, model->num_col_ - numDeletedCols));
  // Works as in presolveChangedRows: columns marked during the walk land in the fresh list.
  taken.swap(changedColIndices);
  for (int col : taken) {
    if (colDeleted[col]) continue;
    HPRESOLVE_CHECKED_CALL(colPresolve(postsolveStack, col));
    changedColFlag[col] = colDeleted[col];
  }
  return Result::kOk;
}

Result HPresolve::removeDoubletonEquations(HgPostsolveStack& postsolveStack) {
  auto it = equations.begin();
  while (it != equations.end()) {
    const int row = it->second;
    // equations is ordered by row size and then by row index, so the first row with more than two
    // entries ends the search.
    if (rowsize[row] > 2) return Result::kOk;
    HPRESOLVE_CHECKED_CALL(rowPresolve(postsolveStack, row));
    // Deleting the row takes its entry out of equations and leaves the iterator unusable, so the
    // walk restarts at the smallest equation. A row that survives is stepped over, which keeps the
    // loop from trying it forever.
    if (rowDeleted[row])
      it = equations.begin();
    else
      ++it;
  }
  return Result::kOk;
}

Result HPresolve::presolveColSingletons(HgPostsolveStack& postsolveStack) {
  for (size_t k = 0; k < singletonColumns.size(); ++k) {
    const int col = singletonColumns[k];
    if (colDeleted[col]) continue;
    HPRESOLVE_CHECKED_CALL(colPresolve(postsolveStack, col));
  }
  // Unlike singletonRows, this list is not cleared. Live columns that still have at most one entry
  // stay and are tried again in the next call, since a change elsewhere may make them reducible.
  singletonColumns.erase(std::remove_if(singletonColumns.begin(), singletonColumns.end(),
                                        [&](int col) { return colDeleted[col] || colsize[col] > 1; }),
                         singletonColumns.end());
  return Result::kOk;
}

// Runs the cheap rules in rounds. The size is stored at the start of each round, so the loop
// condition measures that round alone and stops once it brings next to nothing.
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
  // The rules assume minimization, for example when dominatedColumns compares costs. The sign
  // change is made in the bound model itself and is not undone here.
  if (model->sense_ == ObjSense::kMaximize) {
    for (double& c : model->col_cost_) c = -c;
    model->offset_ = -model->offset_;
    model->sense_ = ObjSense::kMinimize;
  }
  const bool silent = silentLog();
  analysis.setup(model, options, numDeletedRows, numDeletedCols, silent);
  const HgLogOptions& log = options->log_options;

  auto logSize = [&]() {
    const int liveRows = model->num_row_ - numDeletedRows, liveCols = model->num_col_ - numDeletedCols;
    // Freed slots stay in slotValue until the matrix is rebuilt, so they are subtracted to get the
    // number of nonzeros.
    const int nnz = static_cast<int>(slotValue.size() - freeSlotStack.size());
    hgLogUser(log, HgLogType::kInfo, "     Presolving : %d rows, %d cols, %d nonzeros\n", liveRows, liveCols, nnz);
  };
  // Compacts once at least half of the columns or rows are deleted, for example 50 of 100. The
  // matrix then makes a round trip through column-wise storage, which drops the freed slots.
  auto compactIfDue = [&]() {
    if (shrinkProblemEnabled && (numDeletedCols >= model->num_col_ / 2 || numDeletedRows >= model->num_row_ / 2)) {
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
    if (mipsolver != nullptr) mipsolver->mipData->cliqueTable.setPresolveFlag(true);
    if (!silent) hgLogUser(log, HgLogType::kInfo, "Presolvng model : started. Solver <%s>\n", solverName.c_str());
    // A rule test replaces the whole pass loop below.
    if (options->presolve_rule_test != 0) {
      HPRESOLVE_CHECKED_CALL(presolveRuleTest(postsolveStack));
    } else {
      HPRESOLVE_CHECKED_CALL(initialRowAndColPresolve(postsolveStack));
      int lastPrinted = std::numeric_limits<int>::max();
      // Sparsify is left out for an LP whose basis must be postsolved. The removal of dependent
      // equations counts as done for a MIP and so runs only for an LP.
      bool trySparsify = isMip() || !options->lp_presolve_requires_basis_postsolve;
      bool dependentEquationsDone = isMip();
      int parallelCalls = 0;
      int cliquesBeforeDomCol = -1;
      bool tryProbing = mipsolver != nullptr;
      bool domColRepeated = false;
      auto numCliques = [&]() { return mipsolver != nullptr ? mipsolver->mipData->cliqueTable.numCliques() : 0; };
      // Each turn goes from cheap to costly rules. A step that shrinks the problem by more than
      // 0.05 restarts the turn, so the costly rules see a problem the cheap ones have already
      // reduced; reaching the end leaves the loop.
      for (;;) {
        const int liveSum = (model->num_row_ - numDeletedRows) + (model->num_col_ - numDeletedCols);
        // Sizes are printed again only after the live rows and columns together fall below 85% of
        // the last printed sum: after 1000 the next line comes below 850. The huge starting value
        // makes the first turn print.
        if (0.85 * lastPrinted > liveSum) {
          lastPrinted = liveSum;
          if (!silent) logSize();
        }
        HPRESOLVE_CHECKED_CALL(fastPresolveLoop(postsolveStack));
        storeCurrentProblemSize();
        if (mipsolver != nullptr) {
          int numSubstitutions = 0;
          HPRESOLVE_CHECKED_CALL(applyConflictGraphSubstitutions(postsolveStack, numSubstitutions));
        }
        if (analysis.allowed(kPresolveRuleAggregator)) HPRESOLVE_CHECKED_CALL(aggregator(postsolveStack));
        if (problemSizeReduction() > 0.05) continue;
        if (trySparsify && analysis.allowed(kPresolveRuleSparsify)) {
          const double before = static_cast<double>(slotValue.size() - freeSlotStack.size());
          HPRESOLVE_CHECKED_CALL(sparsify(postsolveStack));
          const double after = static_cast<double>(slotValue.size() - freeSlotStack.size());
          // Going from 1000 to 950 nonzeros gives 5. The test for zero avoids a division by zero
          // on an empty matrix.
          const double pct = before > 0 ? 100.0 * (1.0 - after / before) : 0.0;
          if (pct > 0) {
            hgLogDev(log, HgLogType::kInfo, "Sparsify removed %.1f%% of nonzeros\n", pct);
            HPRESOLVE_CHECKED_CALL(fastPresolveLoop(postsolveStack));
          }
          // Sparsify runs once; only a probing run arms it again.
          trySparsify = false;
        }
        // parallelCalls is checked before it is raised, so the detection runs at most five times.
        if (analysis.allowed(kPresolveRuleParallelRowsAndCols) && parallelCalls <= 4) {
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
        // The value -1 marks that dominance has not run yet. The clique count is stored before the
        // call, and the later repeat compares against it.
        if (isMip() && cliquesBeforeDomCol == -1) {
          // Without a MIP solver there is no clique table: the second dominance pass never runs.
          cliquesBeforeDomCol = numCliques();
          storeCurrentProblemSize();
          HPRESOLVE_CHECKED_CALL(dominatedColumns(postsolveStack));
          if (problemSizeReduction() > 0) HPRESOLVE_CHECKED_CALL(fastPresolveLoop(postsolveStack));
          if (problemSizeReduction() > 0.05) continue;
        }
        if (mipsolver != nullptr && analysis.allowed(kPresolveRuleEnumeration)) {
          storeCurrentProblemSize();
          HPRESOLVE_CHECKED_CALL(enumerateSolutions(postsolveStack));
          if (problemSizeReduction() > 0.05) continue;
        }
        if (tryProbing && analysis.allowed(kPresolveRuleProbing)) {
          for (int col = 0; col < model->num_col_; ++col) {
            if (colDeleted[col]) continue;
            HPRESOLVE_CHECKED_CALL(convertImpliedInteger(col, -1, false).second);
          }
          storeCurrentProblemSize();
          HPRESOLVE_CHECKED_CALL(runProbing(postsolveStack));
          // Another probing run needs budget left and either a clear gain from this run or a run
          // that stopped early. If it is granted, the loop starts over at once.
          tryProbing = probingBudget > probingCount && (problemSizeReduction() > 1.0 || probingEarlyStop);
          trySparsify = true;
          if (tryProbing || problemSizeReduction() > 0.05) continue;
          HPRESOLVE_CHECKED_CALL(fastPresolveLoop(postsolveStack));
        }
        if (!dependentEquationsDone) {
          compactIfDue();
          storeCurrentProblemSize();
          if (analysis.allowed(kPresolveRuleDependentEquations)) {
            HPRESOLVE_CHECKED_CALL(removeDependentEquations(postsolveStack));
            dependentEquationsDone = true;
          }
          if (problemSizeReduction() > 0.05) continue;
        }
        // Dominance is repeated only if the clique table has grown, because new cliques can
        // support more fixes. domColRepeated allows just one restart from here, so this step
        // cannot keep the loop going.
        if (mipsolver != nullptr && numCliques() > cliquesBeforeDomCol && !domColRepeated) {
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
  // Also reached with presolve switched off, so a MIP is scaled in either case.
  if (isMip()) HPRESOLVE_CHECKED_CALL(scaleMIP(postsolveStack));
  analysis.analysePresolveRuleLog(true);
  return Result::kOk;
}

// Turns the result of presolve into a model status and writes the model back. The two infeasible
// results return before compaction, leaving the model in its partly reduced form; any other
// result, an early stop included, goes through the full write-back.
HgModelStatus HPresolve::run(HgPostsolveStack& postsolveStack) {
  shrinkProblemEnabled = true;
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
  // Must come before the cuts are moved below: it installs a new cut pool and the new column
  // numbers, and cuts added earlier would be lost.
  shrinkProblem(postsolveStack);
  if (mipsolver != nullptr) {
    HgMipSolverData& data = *mipsolver->mipData;
    data.cliqueTable.setPresolveFlag(false);
    // The limit grows with the matrix: 500000 nonzeros allow 7000000 entries.
    data.cliqueTable.setMaxEntries(2000000 + 10 * static_cast<int64_t>(slotValue.size() - freeSlotStack.size()));
    // The pools are attached only if the domain has none of that kind, so that a pool already
    // attached is not added a second time.
    if (data.domain.cutPoolPropagators.empty()) data.domain.addCutpool(data.cutPool);
    if (data.domain.conflictPoolPropagators.empty()) data.domain.addConflictPool(data.conflictPool);
    if (data.restartCount != 0) {
      // Rows a restart appended from the LP's cuts go back to the cut pool.
      const int origRows = mipsolver->origModel->num_row_;
      int moved = 0;
      std::vector<int> inds;
      std::vector<double> vals;
      // Relies on the appended rows standing at the end. With 10 original rows and original
      // indices 3, 7, 10 and 12, the rows with 12 and 10 are moved and the walk stops at 7.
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
        // The cut counts as integral only if no column in it is continuous and the coefficients
        // are integral as well.
        integral = integral && rowCoefficientsIntegral(row, 1.0);
        data.cutPool.addCut(*mipsolver, inds.data(), vals.data(), static_cast<int>(inds.size()),
                            model->row_upper_[row], integral, true, false, false);
        markRowDeleted(row);
        std::vector<int> slots;
        // The positions are collected first, because unlinking changes the structure that a direct
        // walk over the row would follow.
        getRowPositions(row, slots);
        for (int pos : slots) unlink(pos);
        ++moved;
      }
      if (moved > 0) {
        // The moved rows form the tail, so cutting the arrays by that number removes exactly these
        // rows and leaves the numbers of the others unchanged.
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

  // Columns are left, so there is still something to solve and the model status stays open.
  // kReduced is reported as soon as one reduction is on the postsolve stack.
  if (model->num_col_ > 0) {
    presolveStatus = static_cast<int>(postsolveStack.reductionCount() > 0 ? HgPresolveStatus::kReduced
                                                                          : HgPresolveStatus::kNotReduced);
    if (!isMip() && options->use_implied_bounds_from_presolve) setRelaxedImpliedBounds();
    return HgModelStatus::kNotset;
  }
  if (mipsolver != nullptr) {
    HgMipSolverData& data = *mipsolver->mipData;
    // Without columns the objective is just the offset. Above the upper limit it cannot give an
    // acceptable solution, so the MIP ends as infeasible.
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
    // Rows without columns are judged below only if the reduction limit was used up; otherwise the
    // LP is handed back as not presolved.
    if (reductionLimit > postsolveStack.reductionCount()) {
      presolveStatus = static_cast<int>(HgPresolveStatus::kNotPresolved);
      return HgModelStatus::kNotset;
    }
  }
  // Stopped by the reduction limit with rows left over: the remaining rows have a zero activity,
  // so a violated one makes the model infeasible rather than solved.
  for (int i = 0; i < model->num_row_; ++i)
    if (model->row_lower_[i] > primalFeastol || model->row_upper_[i] < -primalFeastol) {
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
    if (colDeleted[j]) continue;
    newColIndex[j] = nc;
    // Entries only move to lower positions that have already been read, so no second copy is
    // needed. The test also avoids moving a name or a set onto itself.
    if (nc < j) {
      model->col_cost_[nc] = model->col_cost_[j];
      model->col_lower_[nc] = model->col_lower_[j];
      model->col_upper_[nc] = model->col_upper_[j];
      model->integrality_[nc] = model->integrality_[j];
      if (colNames) model->col_names_[nc] = std::move(model->col_names_[j]);
      implColLower[nc] = implColLower[j];
      implColUpper[nc] = implColUpper[j];
      // These are still old row numbers; they are translated once both maps exist.
      colLowerSource[nc] = colLowerSource[j];
      colUpperSource[nc] = colUpperSource[j];
      rowDualsBoundedByCol[nc] = std::move(rowDualsBoundedByCol[j]);
      colFirstSlot[nc] = colFirstSlot[j];
      colsize[nc] = colsize[j];
      changedColFlag[nc] = changedColFlag[j];
      if (!numProbes.empty()) numProbes[nc] = numProbes[j];
    }
    ++nc;
  }
  model->num_col_ = nc;
  model->col_cost_.resize(nc);
  model->col_lower_.resize(nc);
  model->col_upper_.resize(nc);
  model->integrality_.resize(nc);
  if (colNames) model->col_names_.resize(nc);
  implColLower.resize(nc);
  implColUpper.resize(nc);
  colLowerSource.resize(nc);
  colUpperSource.resize(nc);
  rowDualsBoundedByCol.resize(nc);
  colFirstSlot.resize(nc);
  colsize.resize(nc);
  changedColFlag.resize(nc);
  if (!numProbes.empty()) numProbes.resize(nc);
  colDeleted.assign(nc, 0);
  numDeletedCols = 0;

  const int oldNumRowCount = model->num_row_;
  std::vector<int> newRowIndex(oldNumRowCount, -1);
  int nr = 0;
  const bool rowNames = !model->row_names_.empty();
  for (int i = 0; i < oldNumRowCount; ++i) {
    if (rowDeleted[i]) continue;
    newRowIndex[i] = nr;
    if (nr < i) {
      model->row_lower_[nr] = model->row_lower_[i];
      model->row_upper_[nr] = model->row_upper_[i];
      if (rowNames) model->row_names_[nr] = std::move(model->row_names_[i]);
      rowDualLower[nr] = rowDualLower[i];
      rowDualUpper[nr] = rowDualUpper[i];
      implRowDualLower[nr] = implRowDualLower[i];
      implRowDualUpper[nr] = implRowDualUpper[i];
      rowDualLowerSource[nr] = rowDualLowerSource[i];
      rowDualUpperSource[nr] = rowDualUpperSource[i];
      colsBoundedByRow[nr] = std::move(colsBoundedByRow[i]);
      // Tree roots, like colFirstSlot, are slot positions. Slots do not move here, so these values
      // need no translation.
      rowTreeRoot[nr] = rowTreeRoot[i];
      rowsize[nr] = rowsize[i];
      rowsizeInteger[nr] = rowsizeInteger[i];
      rowsizeImplInt[nr] = rowsizeImplInt[i];
      changedRowFlag[nr] = changedRowFlag[i];
      dualFixingTried[nr] = dualFixingTried[i];
      sideLost[nr] = sideLost[i];
    }
    ++nr;
  }

  // An index of -1 means no source and is passed through, as it cannot be looked up. A source that
  // was deleted becomes -1 as well.
  auto mapIndex = [](const std::vector<int>& map, int idx) { return idx == -1 ? -1 : map[idx]; };
  for (int j = 0; j < nc; ++j) {
    colLowerSource[j] = mapIndex(newRowIndex, colLowerSource[j]);
    colUpperSource[j] = mapIndex(newRowIndex, colUpperSource[j]);
    // Keys of a set cannot be changed in place, so a new set is filled with the translated numbers
    // and deleted rows are dropped.
    std::set<int> rows;
    for (int i : rowDualsBoundedByCol[j])
      if (newRowIndex[i] != -1) rows.insert(newRowIndex[i]);
    rowDualsBoundedByCol[j].swap(rows);
  }
  for (int i = 0; i < nr; ++i) {
    rowDualLowerSource[i] = mapIndex(newColIndex, rowDualLowerSource[i]);
    rowDualUpperSource[i] = mapIndex(newColIndex, rowDualUpperSource[i]);
    std::set<int> cols;
    for (int j : colsBoundedByRow[i])
      if (newColIndex[j] != -1) cols.insert(newColIndex[j]);
    colsBoundedByRow[i].swap(cols);
  }

  model->num_row_ = nr;
  model->row_lower_.resize(nr);
  model->row_upper_.resize(nr);
  if (rowNames) model->row_names_.resize(nr);
  rowDualLower.resize(nr);
  rowDualUpper.resize(nr);
  implRowDualLower.resize(nr);
  implRowDualUpper.resize(nr);
  rowDualLowerSource.resize(nr);
  rowDualUpperSource.resize(nr);
  colsBoundedByRow.resize(nr);
  rowTreeRoot.resize(nr);
  rowsize.resize(nr);
  rowsizeInteger.resize(nr);
  rowsizeImplInt.resize(nr);
  changedRowFlag.resize(nr);
  dualFixingTried.resize(nr);
  sideLost.resize(nr);
  rowDeleted.assign(nr, 0);
  numDeletedRows = 0;

  postsolveStack.compressIndexMaps(newRowIndex, newColIndex);
  rowActivityBounds.shrink(newRowIndex, nr);
  colDualActivityBounds.shrink(newColIndex, nc);
  // The sums read the bound arrays through raw pointers; the arrays only shrank, so re-attach.
  rowActivityBounds.setBoundArrays(model->col_lower_.data(), model->col_upper_.data(), implColLower.data(),
                                   implColUpper.data(), colLowerSource.data(), colUpperSource.data());
  colDualActivityBounds.setBoundArrays(rowDualLower.data(), rowDualUpper.data(), implRowDualLower.data(),
                                  implRowDualUpper.data(), rowDualLowerSource.data(), rowDualUpperSource.data());

  const int numSlots = static_cast<int>(slotValue.size());
  for (int s = 0; s < numSlots; ++s) {
    // Free slots are skipped, as their indices need not be valid. A nonzero slot must belong to a
    // live row and column, or it would end up with index -1.
    if (slotValue[s] == 0.0) continue;
    slotCol[s] = newColIndex[slotCol[s]];
    slotRow[s] = newRowIndex[slotRow[s]];
  }

  // Translates the numbers in a work list, drops deleted entries and keeps the order. Every entry
  // must be a valid old index.
  auto remapList = [](std::vector<int>& list, const std::vector<int>& map) {
    for (int& x : list) x = map[x];
    list.erase(std::remove(list.begin(), list.end(), -1), list.end());
  };
  remapList(singletonColumns, newColIndex);
  remapList(changedColIndices, newColIndex);
  remapList(singletonRows, newRowIndex);
  remapList(changedRowIndices, newRowIndex);
  for (auto& p : substitutionCandidates) {
    // A candidate may already be marked with -1, which must not be used to index the map. The
    // erase below drops it along with pairs whose row or column is gone.
    if (p.first == -1) continue;
    p.first = newRowIndex[p.first];
    p.second = newColIndex[p.second];
  }
  substitutionCandidates.erase(
      std::remove_if(substitutionCandidates.begin(), substitutionCandidates.end(),
                     [](const std::pair<int, int>& p) { return p.first == -1 || p.second == -1; }),
      substitutionCandidates.end());

  // The entries contain row numbers, so the set is rebuilt and the iterators in eqiters are set
  // anew. A row that is no equation keeps equations.end().
  equations.clear();
  eqiters.assign(nr, equations.end());
  for (int i = 0; i < nr; ++i)
    if (model->row_lower_[i] == model->row_upper_[i]) eqiters[i] = equations.emplace(rowsize[i], i).first;

  // The MIP solve state's structures indexed by column or row follow the compaction.
  if (mipLink != nullptr) mipLink->rebuild(nc, newColIndex, newRowIndex);
  // Stored cuts are written in the old column numbering: the MIP starts a new, empty cut pool.
  if (mipsolver != nullptr)
    mipsolver->mipData->cutPool =
        HgCutPool(nc, mipsolver->options.mip_pool_age_limit, mipsolver->options.mip_pool_soft_limit);

  model->setMatrixDimensions();
  // The deletion counters were set to 0 above, so the ones kept by analysis have to restart with
  // them.
  analysis.resetNumDeleted();
}

// ---------------------------------------------------------------------------
// Developer rule test

Result HPresolve::presolveRuleTest(HgPostsolveStack& postsolveStack) {
  // Other test numbers return kOk without a reduction, so run then finishes with the model as it
  // was bound, apart from the sense change and the MIP scaling.
  if (options->presolve_rule_test != 18) return Result::kOk;
  return presolveRuleTestColStuffing(postsolveStack);
}

Result HPresolve::presolveRuleTestColStuffing(HgPostsolveStack& postsolveStack) {
  const HgLogOptions& log = options->log_options;
  hgLogUser(log, HgLogType::kInfo, "HPresolve::presolveRuleTestColStuffing\n");
  for (int col = 0; col < model->num_col_; ++col) {
    if (colDeleted[col]) continue;
    HPRESOLVE_CHECKED_CALL(singletonColStuffing(postsolveStack, col));
  }
  // The counts are the totals deleted since the last compaction, not a difference taken around the
  // loop.
  hgLogUser(log, HgLogType::kInfo,
            "HPresolve::presolveRuleTestColStuffing: Stuffing removed %d rows and %d columns\n", numDeletedRows,
            numDeletedCols);
  // A model without rows has nothing left for the row presolve to look at.
  if (model->num_row_ == 0) return Result::kOk;
  return rowPresolve(postsolveStack, 0);
}

}  // namespace presolve
}  // namespace vavo
