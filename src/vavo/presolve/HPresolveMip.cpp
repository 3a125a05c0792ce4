// MIP-only steps of HPresolve, over the MIP solver's global domain, clique table and implication
// store: probing (preparation, candidate order, budgets and the transfer of its results), lifting
// of rows with what probing learned, the substitutions the conflict graph and probing prove, and
// solution enumeration of rows over few binaries; with the link through which the other presolve
// steps reach those structures.
#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <numeric>
#include <tuple>

#include "vavo/io/HgIO.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/HgRandom.hpp"
#include "vavo/presolve/HPresolve.hpp"

namespace vavo {
namespace presolve {

using Result = HPresolve::Result;
using CliqueVar = HgCliqueTable::CliqueVar;

// Passes on any result other than kOk. It returns straight from the enclosing function, so
// functions that stop a timer through their finish lambda test the result by hand instead.
#define HPRESOLVE_CHECKED_CALL(call)  \
  do {                                \
    const Result r_ = (call);         \
    if (r_ != Result::kOk) return r_; \
  } while (0)

namespace {

// The presolve's view of the MIP solver's implications and clique table.
class MipSolverLink : public HgPresolveMipLink {
 public:
  explicit MipSolverLink(HgMipSolver& mip) : mip_(&mip) {}
  void addVLB(int col, int binary, double coef, double constant, double colBound, bool integral) override {
    mip_->mipData->implications.addVLB(col, binary, coef, constant, colBound, integral);
  }
  void addVUB(int col, int binary, double coef, double constant, double colBound, bool integral) override {
    mip_->mipData->implications.addVUB(col, binary, coef, constant, colBound, integral);
  }
  void columnTransformed(int col, double scale, double constant) override {
    mip_->mipData->implications.columnTransformed(col, scale, constant);
  }
  bool hasClique(int col, int value) const override {
    const HgCliqueTable& table = mip_->mipData->cliqueTable;
    // A column numbered beyond the table has no cliques; the size test must come first, since it
    // guards the array access.
    return col < table.numCols() && table.literalCliqueCount[CliqueVar(col, value).literalIndex()] != 0;
  }
  bool haveCommonClique(int col1, int value1, int col2, int value2) const override {
    HgCliqueTable& table = mip_->mipData->cliqueTable;
    if (col1 >= table.numCols() || col2 >= table.numCols()) return false;
    return table.findCommonCliqueId(table.queryCount, CliqueVar(col1, value1), CliqueVar(col2, value2)) != -1;
  }
  // After a compaction the solve state's column-indexed structures are rebuilt for the new model.
  void rebuild(int numCol, const std::vector<int>& newColIndex, const std::vector<int>& newRowIndex) override {
    HgMipSolverData& data = *mip_->mipData;
    const HgOptions& options = mip_->options;
    // The order matters: the new domain has to exist before the clique table is rebuilt, because
    // the table works on it.
    data.objectiveFunction = HgObjectiveFunction(*mip_);
    data.domain = HgDomain(*mip_);
    data.cliqueTable.rebuild(numCol, data.postsolveStack, data.domain, newColIndex, newRowIndex);
    data.implications.rebuild(numCol, newColIndex, newRowIndex);
    data.cutPool = HgCutPool(numCol, options.mip_pool_age_limit, options.mip_pool_soft_limit);
    // Conflicts name columns of the old numbering: a new, empty pool. No domain watches the old one
    // any more (the global domain that did was replaced above).
    data.conflictPool.~HgConflictPool();
    // Destroys and constructs the pool in place, so its address stays the same for whoever holds
    // one.
    new (&data.conflictPool) HgConflictPool(5 * options.mip_pool_age_limit, options.mip_pool_soft_limit);
  }

 private:
  HgMipSolver* mip_;
};

// The tie-break draws of probing and enumeration: the MIP generator seeded from random_seed.
struct TieBreak {
  mip::HgRandom rng;
  explicit TieBreak(int seed) : rng(static_cast<uint32_t>(seed)) {}
  // The shift leaves 31 bits of a 64-bit hash, so the draw is a nonnegative int. The sequence
  // depends on the seed and on the number of earlier draws, which makes the order of the calling
  // loop part of the result.
  int draw() {
    rng.advance();
    return static_cast<int>(rng.pairHash(0) >> 33);
  }
};

// Uses the bounds of the domain and not those of the model, so a column fixed by propagation no
// longer counts. Any type other than continuous qualifies.
bool isBinaryIn(const HgLp& model, const HgDomain& d, int col) {
  return model.integrality_[col] != HgVarType::kContinuous && d.colLower[col] == 0.0 && d.colUpper[col] == 1.0;
}

}  // namespace

std::unique_ptr<HgPresolveMipLink> makeMipSolverLink(HgMipSolver& mip) { return std::make_unique<MipSolverLink>(mip); }

// ---------------------------------------------------------------------------------------------------
// Probing

std::pair<int64_t, int> HPresolve::computeProbingScore(int col) const {
  // The product favours columns that imply something at both values: it is 0 when one side implies
  // nothing. With 20 and 30 implications and two earlier probes the pair is (600 / 3, 50) = (200,
  // 50). Dividing by the number of probes lets other columns have their turn.
  const HgCliqueTable& table = mipsolver->mipData->cliqueTable;
  const int64_t p = table.getNumImplications(col, true), q = table.getNumImplications(col, false);
  const int64_t score = std::min<int64_t>(p * q, 5000) / (static_cast<int64_t>(numProbes[col]) + 1);
  return {score, static_cast<int>(std::min<int64_t>(p + q, 100))};
}

// Brings model, working matrix and global domain into agreement before probing or enumeration.
// firstCall reports whether this call extracted the cliques, which finaliseProbing needs to know.
Result HPresolve::prepareProbing(HgPostsolveStack& postsolveStack, bool& firstCall) {
  HgMipSolverData& data = *mipsolver->mipData;
  shrinkProblem(postsolveStack);
  // toCSC uses up the column sizes, so the working matrix is loaded again from the arrays it has
  // just written.
  toCSC(model->a_matrix_.value_, model->a_matrix_.index_, model->a_matrix_.start_);
  model->a_matrix_.format_ = MatrixFormat::kColwise;
  model->setMatrixDimensions();
  okFromCSC(model->a_matrix_.value_, model->a_matrix_.index_, model->a_matrix_.start_);
  const int64_t nnz = static_cast<int64_t>(slotValue.size() - freeSlotStack.size());
  data.cliqueTable.setMaxEntries(10 * nnz + 2000000);
  // Implied bounds become model bounds so that the domain can use them. Infinite and very large
  // ones fail the magnitude test and stay out. Changing a bound may end the presolve, hence the
  // checked calls.
  const double boundLimit = primalFeastol / 1e-14;
  for (int col = 0; col < model->num_col_; ++col) {
    if (colDeleted[col]) continue;
    if (std::fabs(implColLower[col]) <= boundLimit && implColLower[col] > model->col_lower_[col])
      HPRESOLVE_CHECKED_CALL(changeColLower(col, implColLower[col]));
    if (std::fabs(implColUpper[col]) <= boundLimit && implColUpper[col] < model->col_upper_[col])
      HPRESOLVE_CHECKED_CALL(changeColUpper(col, implColUpper[col]));
  }
  data.setupDomainPropagation();
  HgDomain& domain = data.domain;
  firstCall = !data.cliqueExtractionDone;
  domain.propagate();
  if (domain.infeasible) return Result::kPrimalInfeasible;
  if (firstCall) {
    // Set before the extraction, so that later calls skip it.
    data.cliqueExtractionDone = true;
    data.cliqueTable.extractCliques(*mipsolver, true);
    if (domain.infeasible) return Result::kPrimalInfeasible;
    // The limit includes the objective offset, whereas the extraction is given the limit without
    // it. With limit 50 and offset 20 it sees 30. The old value is put back before the feasibility
    // test can return.
    if (data.upperLimit < kHgInf) {
      const double saved = data.upperLimit;
      data.upperLimit -= model->offset_;
      data.cliqueTable.extractObjCliques(*mipsolver);
      data.upperLimit = saved;
      if (domain.infeasible) return Result::kPrimalInfeasible;
    }
    domain.propagate();
    if (domain.infeasible) return Result::kPrimalInfeasible;
  }
  data.cliqueTable.cleanupFixed(domain);
  return domain.infeasible ? Result::kPrimalInfeasible : Result::kOk;
}

// Probes binaries in order of score until one of several budgets runs out, then hands the findings
// to finaliseProbing. Fixings and cliques gathered before a budget stop are still transferred; a
// time limit or an infeasible domain returns at once.
Result HPresolve::runProbing(HgPostsolveStack& postsolveStack) {
  HgMipSolverData& data = *mipsolver->mipData;
  HgImplications& implications = data.implications;
  HgCliqueTable& table = data.cliqueTable;
  const HgLogOptions& log = options->log_options;
  bool hookInstalled = false;
  mipsolver->analysis.mipTimerStart(13);
  // Every return stops the clock and leaves no lifting hook behind.
  auto finish = [&](Result r) {
    if (hookInstalled) implications.redundantRowHook = nullptr;
    mipsolver->analysis.mipTimerStop(13);
    return r;
  };
  const int probesAtStart = probingCount;
  probingEarlyStop = false;
  bool firstCall = false;
  Result r = prepareProbing(postsolveStack, firstCall);
  if (r != Result::kOk) return finish(r);
  HgDomain& domain = data.domain;
  if (table.isFull()) return finish(checkLimits(postsolveStack));

  TieBreak tieBreak(options->random_seed);
  std::vector<std::tuple<int64_t, int, int, int>> candidates;
  for (int col = 0; col < model->num_col_; ++col) {
    if (!isBinaryIn(*model, domain, col)) continue;
    const auto score = computeProbingScore(col);
    // Scores are negated so that an ascending sort puts the best first. Equal scores are ordered
    // by the random draw and, should the draws agree as well, by column.
    candidates.emplace_back(-score.first, -score.second, tieBreak.draw(), col);
  }
  if (candidates.empty()) return finish(checkLimits(postsolveStack));
  std::sort(candidates.begin(), candidates.end());

  // changedSeen marks how far the list of changed columns has been examined, so that later passes
  // count newly fixed columns without starting over. Fixings that were there before the first
  // probe are counted here and form the baseline.
  size_t changedSeen = domain.boundChangedCols.size();
  for (int c : domain.boundChangedCols)
    if (domain.isFixed(c)) ++probingColsRemoved;
  const int fixedAtStart = probingColsRemoved;
  const int cliquesAtStart = table.numCliques();
  const int64_t implicationsAtStart = implications.getNumImplications();
  int numDel = static_cast<int>(implications.probeSubstitutions.size() + table.getSubstitutions().size());
  int numFail = 0;
  const int64_t nnz = static_cast<int64_t>(slotValue.size() - freeSlotStack.size());
  // The allowance is expressed as a value of the clique table's query counter. With 5000 nonzeros
  // it is 100000 further queries in the main MIP and 50000 in a sub-MIP, where the floor is
  // absent.
  int64_t splayBudget = table.queryCount + std::max<int64_t>(10 * nnz, mipsolver->submip ? 0 : 100000);
  const int liftingCap = std::max(100000, 10 * model->num_row_);
  int liftingCount = 0;
  if (options->mip_lifting_for_probing != -1) {
    int active = 0, continuous = 0;
    for (int col = 0; col < model->num_col_; ++col) {
      if (colDeleted[col]) continue;
      ++active;
      if (model->integrality_[col] == HgVarType::kContinuous) ++continuous;
    }
    // Lifting information is collected when at least two percent of the remaining columns are
    // continuous: 20 of 1000 are enough, 19 are not.
    if (active == 0 || 100 * continuous >= 2 * active) {
      implications.redundantRowHook = [this, &liftingCount](int row, int col, int value, double redundancy) {
        liftingCandidates[row].insert(std::make_pair(col, value), redundancy);
        ++liftingCount;
      };
      hookInstalled = true;
    }
  }

  const bool silent = data.restartCount > 0;
  const double startTime = timer != nullptr ? timer->read(0) : 0.0;
  double lastReport = startTime;
  int reportedAt = -1, candidateIndex = -1, reached = -1;
  const int numCandidates = static_cast<int>(candidates.size());
  for (const auto& cand : candidates) {
    if (checkTimeLimit() == Result::kStopped) return finish(Result::kStopped);
    ++candidateIndex;
    const int col = std::get<3>(cand);
    // Earlier probes may have fixed or substituted this candidate since the list was built, so it
    // is tested again.
    if (table.substitutionFor(col) != nullptr || !isBinaryIn(*model, domain, col)) continue;
    ++reached;
    const double now = timer != nullptr ? timer->read(0) : 0.0;
    if (now > options->time_limit) {
      hgLogUser(log, HgLogType::kInfo,
                "Time limit reached in probing: consider not using probing by setting option presolve_rule_off to "
                "2^%-d = %d\n",
                15, 32768);
      return finish(Result::kStopped);
    }
    if (!silent && !options->timeless_log && now > lastReport + 5.0 && reached > reportedAt) {
      const double rate = std::max((now - lastReport) / (reached - reportedAt), (now - startTime) / reached);
      const std::string rateText = " (rate " + hgTimeToString(rate * 1000) + "/ms";
      const std::string finishText =
          " => expected probing finish time " + hgTimeSecondToString((numCandidates - reached) * rate + now) + ")";
      hgLogUser(log, HgLogType::kInfo, "   Considered %d / %d binaries; %d probed %s%s", candidateIndex,
                numCandidates, reached, rateText.c_str(), finishText.c_str());
      lastReport = now;
      reportedAt = reached;
    }
    // Stops once enough columns are known to disappear, so that the rest of the presolve can use
    // them first. For 40000 rows and columns the limit is 2000 during the first 2500 probes and
    // 1000 afterwards; for 10000 it is 1000 and then 500.
    const int total = model->num_col_ + model->num_row_;
    const int probesThisCall = probingCount - probesAtStart;
    const int limit = probesThisCall < 2500 ? std::max(1000, total / 20) : std::min(1000, total / 20);
    probingEarlyStop = limit < numDel;
    if (probingEarlyStop) break;
    if (table.isFull()) break;
    // Bounds the growth since the start of this call, for cliques and implications separately.
    const int64_t cap = std::max<int64_t>(1000000, 2 * nnz);
    if (table.numCliques() - cliquesAtStart > cap || implications.getNumImplications() - implicationsAtStart > cap)
      break;
    if (table.queryCount > splayBudget) break;
    // This budget and the probe count are kept across calls, so a later call continues with
    // whatever is left.
    if (probingBudget < probingCount) break;

    int numChanges = 0;
    const int cliquesBefore = table.numCliques();
    // A candidate for which nothing was run leaves the counters and budgets alone.
    if (!implications.runProbing(col, numChanges)) continue;
    probingBudget += numChanges;
    // The table may have shrunk during the probe, so a negative difference counts as no new
    // cliques.
    const int newCliques = std::max(0, table.numCliques() - cliquesBefore);
    for (; changedSeen < domain.boundChangedCols.size(); ++changedSeen)
      if (domain.isFixed(domain.boundChangedCols[changedSeen])) ++probingColsRemoved;
    const int newNumDel = (probingColsRemoved - fixedAtStart) +
                          static_cast<int>(implications.probeSubstitutions.size() + table.getSubstitutions().size());
    // Success buys more queries and resets the failure count. Outside a sub-MIP new cliques alone
    // count as success too; inside one, only newly removable columns do.
    if (newNumDel > numDel) {
      probingBudget += numDel;
      if (!mipsolver->submip) splayBudget += 100 * (newNumDel + fixedAtStart) + 1000 * static_cast<int64_t>(newCliques);
      numDel = newNumDel;
      numFail = 0;
    } else if (!mipsolver->submip && newCliques > 0) {
      splayBudget += 1000 * static_cast<int64_t>(newCliques);
      numFail = 0;
    } else {
      // The penalty grows with the run of failures: during the first 2500 probes, five in a row
      // cost 0 + 100 + 200 + 300 + 400 = 1000 queries. The first failure after a success is free.
      splayBudget -= static_cast<int64_t>(probesThisCall < 2500 ? 100 : 250) * numFail;
      ++numFail;
    }
    ++probingCount;
    ++numProbes[col];
    // Enough candidates are stored, so the hook is taken out while probing goes on.
    if (hookInstalled && liftingCount >= liftingCap) {
      implications.redundantRowHook = nullptr;
      hookInstalled = false;
    }
    if (domain.infeasible) return finish(Result::kPrimalInfeasible);
  }

  int numFixed = 0, numTightened = 0, numSubstituted = 0, numLifted = 0;
  r = finaliseProbing(postsolveStack, firstCall, numFixed, numTightened, numSubstituted, numLifted);
  if (r != Result::kOk) return finish(r);
  probingColsRemoved += numSubstituted;
  hgLogDev(log, HgLogType::kInfo, "%d probing evaluations: %d deleted rows, %d deleted columns, %d lifted nonzeros\n",
           probingCount - probesAtStart, numDeletedRows, numDeletedCols, numLifted);
  // Lifting runs when the transfer above neither deleted nor lifted anything. Otherwise the
  // candidates are discarded, since they were collected for the matrix before those changes.
  if (options->mip_lifting_for_probing != -1) {
    if (numDeletedRows == 0 && numDeletedCols == 0 && numLifted == 0) {
      r = liftingForProbing(postsolveStack);
      if (r != Result::kOk) return finish(r);
    }
    liftingCandidates.clear();
  }
  return finish(checkLimits(postsolveStack));
}

// Carries the findings from domain and clique table over to the model: merged cliques first, then
// bounds and fixings, and substitutions last, so that columns fixed on the way are already marked
// deleted and get skipped.
Result HPresolve::finaliseProbing(HgPostsolveStack& postsolveStack, bool cliquesExtracted, int& numFixed,
                                  int& numTightened, int& numSubstitutions, int& numLiftedNonzeros) {
  HgMipSolverData& data = *mipsolver->mipData;
  HgDomain& domain = data.domain;
  HgCliqueTable& table = data.cliqueTable;
  table.cleanupFixed(domain);
  if (!cliquesExtracted) table.extractCliques(*mipsolver, false);
  table.runCliqueMerging(domain);

  // Rows whose clique the table reports as removed are deleted from the matrix. An origin may be
  // negative or refer to a row that is already gone, hence the guards.
  for (int row : table.removedCliqueOrigins) {
    if (row < 0 || row >= model->num_row_ || rowDeleted[row]) continue;
    markRowDeleted(row);
    storeRow(row);
    for (int pos : storedRowSlots) unlink(pos);
  }
  table.removedCliqueOrigins.clear();

  // Starts from the full number of extensions and takes one off for each that cannot be applied.
  numLiftedNonzeros += static_cast<int>(table.cliqueRowExtensions.size());
  for (const auto& [row, literal] : table.cliqueRowExtensions) {
    if (row < 0 || row >= model->num_row_ || rowDeleted[row] || colDeleted[literal.column]) {
      --numLiftedNonzeros;
      continue;
    }
    // A literal with value 0 stands for 1 - x, so its constant moves to the sides. Extending x1 +
    // x2 <= 1 by 1 - x3 gives x1 + x2 - x3 <= 0.
    if (literal.value) {
      addToMatrix(row, static_cast<int>(literal.column), 1.0);
    } else {
      addToSides(row, -1.0, 0.0);
      addToMatrix(row, static_cast<int>(literal.column), -1.0);
    }
  }
  table.cliqueRowExtensions.clear();

  for (int col = 0; col < model->num_col_; ++col) {
    if (colDeleted[col]) continue;
    // All four bounds are read before any change, because the counting below compares the domain
    // with the model as it was. Changing a bound may also delete the column, which the second
    // colDeleted test catches.
    const double dl = domain.colLower[col], du = domain.colUpper[col];
    const double l = model->col_lower_[col], u = model->col_upper_[col];
    if (l < dl) HPRESOLVE_CHECKED_CALL(changeColLower(col, dl));
    if (u > du) HPRESOLVE_CHECKED_CALL(changeColUpper(col, du));
    if (colDeleted[col]) continue;
    if (dl != du) {
      if (dl > l) ++numTightened;
      if (du < u) ++numTightened;
    } else {
      ++numFixed;
      const bool logging = analysis.rule_logging_active_;
      if (logging) analysis.startPresolveRuleLog(kPresolveRuleFixedCol);
      const HgMatrixSlice<HgTripletPositionSlice> noEntries(slotCol.data(), slotValue.data(), nullptr, 0);
      // The fixing goes onto the postsolve stack before the column is removed. It is recorded with
      // a zero cost and an empty list of entries.
      postsolveStack.recordFixedCol(col, model->col_lower_[col], 0.0, HgBasisStatus::kNonbasic, noEntries);
      removeFixedCol(col, model->col_lower_[col]);
      analysis.rule_logging_active_ = logging;
      if (logging) analysis.stopPresolveRuleLog(kPresolveRuleFixedCol);
    }
    HPRESOLVE_CHECKED_CALL(checkLimits(postsolveStack));
  }
  HPRESOLVE_CHECKED_CALL(applyConflictGraphSubstitutions(postsolveStack, numSubstitutions));
  return checkLimits(postsolveStack);
}

// Applies substitutions from both sources, first those found by probing and then those of the
// clique table. A column used up by one of them is marked deleted, so later substitutions that
// mention it are skipped.
Result HPresolve::applyConflictGraphSubstitutions(HgPostsolveStack& postsolveStack, int& numReductions) {
  HgMipSolverData& data = *mipsolver->mipData;
  HgImplications& implications = data.implications;
  HgCliqueTable& table = data.cliqueTable;
  auto apply = [&](int substCol, int keptCol, double scale, double offset) {
    ++numReductions;
    // Recorded as the equation substCol - scale * keptCol = offset. No matrix row stands behind
    // it, hence row -1 and the empty slice. The record reads the bounds of substCol and comes
    // before the column is marked and replaced.
    postsolveStack.recordDoubletonEquation(-1, keptCol, substCol, -scale, 1.0, offset, model->col_lower_[substCol],
                                           model->col_upper_[substCol], 0.0, false, false, RowType::kEquality,
                                           HgMatrixSlice<HgTripletPositionSlice>(slotCol.data(), slotValue.data(),
                                                                                 nullptr, 0));
    markColDeleted(substCol);
    substitute(substCol, keptCol, offset, scale);
    return checkLimits(postsolveStack);
  };
  for (const HgSubstitution& s : implications.probeSubstitutions) {
    if (s.replacedColumn >= model->num_col_ || s.keptColumn >= model->num_col_) continue;
    if (colDeleted[s.replacedColumn] || colDeleted[s.keptColumn]) continue;
    HPRESOLVE_CHECKED_CALL(apply(s.replacedColumn, s.keptColumn, s.factor, s.shift));
  }
  implications.probeSubstitutions.clear();
  std::vector<HgCliqueTable::Substitution> substitutions;
  // The list is taken out of the table and each column's reference is cleared before anything is
  // applied, so the table keeps no index into a list that is now empty.
  substitutions.swap(table.substitutionList);
  // The emptied list leaves no column pointing into it.
  for (const HgCliqueTable::Substitution& s : substitutions) table.colSubstitutionRef[s.substitutedCol] = 0;
  for (const HgCliqueTable::Substitution& s : substitutions) {
    const int col = s.substitutedCol, kept = static_cast<int>(s.equalLiteral.column);
    if (col >= model->num_col_ || kept >= model->num_col_ || colDeleted[col] || colDeleted[kept]) continue;
    // Equality with a literal of value 0 means col = 1 - kept, hence scale -1 and offset 1. For
    // value 1 the two columns are simply equal.
    const double scale = s.equalLiteral.value ? 1.0 : -1.0, offset = s.equalLiteral.value ? 0.0 : 1.0;
    HPRESOLVE_CHECKED_CALL(apply(col, kept, scale, offset));
  }
  return Result::kOk;
}

// ---------------------------------------------------------------------------------------------------
// Lifting for probing

Result HPresolve::liftingForProbing(HgPostsolveStack& postsolveStack) {
  // Works in two passes: choose for each row the literal or clique with the highest score, then
  // apply the choices in order of merit until the budget for new nonzeros is used up.
  HgMipSolverData& data = *mipsolver->mipData;
  const HgDomain& domain = data.domain;
  // A positive option value permits entries in new places. Otherwise literals whose column is
  // absent from the row are ignored.
  const bool allowNewNonzeros = mipsolver->options.mip_lifting_for_probing > 0;
  const int liveCols = model->num_col_ - numDeletedCols;
  auto tooLong = [&](int row) { return rowsize[row] > 1000 || (liveCols >= 20020 && rowsize[row] > liveCols / 20); };
  struct RowLifting {
    int newNonzeros;
    double score;
    std::vector<std::pair<CliqueVar, double>> literals;
    int row;
  };
  std::vector<RowLifting> liftings;
  double maxScore = 0.0;
  int removedRows = 0;
  std::vector<int> rows;
  // The rows are sorted because the iteration order of the candidate container should not
  // influence the result.
  rows.reserve(liftingCandidates.size());
  for (const auto& entry : liftingCandidates) rows.push_back(entry.first);
  std::sort(rows.begin(), rows.end());
  auto literalKey = [](CliqueVar v) { return std::make_pair(static_cast<int>(v.column), static_cast<int>(v.value)); };
  for (int row : rows) {
    if (row >= model->num_row_ || rowDeleted[row]) continue;
    const HgHashTree<std::pair<int, int>, double>& tree = liftingCandidates[row];
    // A row reported under both probes of a column is not removed: its redundancy under a probe may
    // rest on bounds the row itself propagated (x <= M y is "redundant" once y = 0 forced x to 0).
    // Lifting by either literal stays valid, since the propagated domain holds every point.
    std::map<std::pair<int, int>, std::pair<double, int>> literalMap;
    const bool longRow = tooLong(row);
    tree.for_each([&](const std::pair<int, int>& key, double amount) {
      if (longRow) return;
      const int col = key.first;
      if (col >= model->num_col_ || colDeleted[col] || domain.isFixed(col)) return;
      const int pos = findNonzero(row, col);
      if (pos != -1 || allowNewNonzeros) literalMap[key] = {amount, pos};
    });
    // Also the way out for a row whose candidates were cleared because one of its coefficients
    // changed.
    if (literalMap.empty()) continue;
    auto change = [&](const std::pair<double, int>& v) {
      return v.second == -1 ? std::fabs(v.first) : std::fabs(v.first - slotValue[v.second]);
    };
    std::vector<CliqueVar> chosen;
    // Starts below zero, so that the first literal is accepted even when its score is 0. On equal
    // scores the earlier literal stays.
    double score = -1.0;
    for (const auto& [key, v] : literalMap) {
      const double c = change(v);
      if (c > score) {
        score = c;
        chosen.assign(1, CliqueVar(key.first, key.second));
      }
    }
    if (literalMap.size() >= 2) {
      std::vector<CliqueVar> vars;
      for (const auto& entry : literalMap) vars.emplace_back(entry.first.first, entry.first.second);
      // Several literals may be lifted together when at most one of them can be true, since their
      // amounts then cannot add up at any feasible point. A clique guarantees this; it replaces
      // the single best literal only if its total score is higher.
      for (const std::vector<CliqueVar>& clique : data.cliqueTable.computeMaximalCliques(vars, primalFeastol)) {
        HgCDouble sum(0.0);
        for (const CliqueVar v : clique) sum += change(literalMap[literalKey(v)]);
        if (static_cast<double>(sum) > score) {
          score = static_cast<double>(sum);
          chosen = clique;
        }
      }
    }
    RowLifting lifting{0, score, {}, row};
    for (const CliqueVar v : chosen) {
      const std::pair<double, int>& entry = literalMap[literalKey(v)];
      lifting.literals.emplace_back(v, entry.first);
      if (entry.second == -1) ++lifting.newNonzeros;
    }
    maxScore = std::max(maxScore, score);
    liftings.push_back(std::move(lifting));
  }
  // Half of the key is the share of literals that need no new nonzero, the other half the score
  // relative to the best. Four literals with one new entry and half the top score give 0.375 +
  // 0.25 = 0.625. Each lifting has at least one literal, so n is not zero.
  auto key = [&](const RowLifting& l) {
    const double n = static_cast<double>(l.literals.size());
    return 0.5 * (n - l.newNonzeros) / n + (maxScore > 0 ? 0.5 * l.score / maxScore : 0.0);
  };
  std::sort(liftings.begin(), liftings.end(), [&](const RowLifting& a, const RowLifting& b) {
    const double ka = key(a), kb = key(b);
    if (ka != kb) return ka > kb;
    return a.row < b.row;
  });
  const int64_t liveNonzeros = static_cast<int64_t>(slotValue.size() - freeSlotStack.size());
  // One percent of the live nonzeros, but at least ten for each lifting.
  const int64_t budget = std::max<int64_t>(liveNonzeros / 100, 10 * static_cast<int64_t>(liftings.size()));
  int64_t added = 0;
  int modifiedRows = 0, newNonzeros = 0, changedNonzeros = 0;
  for (const RowLifting& l : liftings) {
    // Stops at the first lifting that does not fit, even if a later one needed fewer new entries.
    if (added + l.newNonzeros > budget) break;
    added += l.newNonzeros;
    HgCDouble boundShift(0.0);
    for (const auto& [v, amount] : l.literals) {
      addToMatrix(l.row, static_cast<int>(v.column), amount);
      // For a literal with value 0 the amount goes both to the coefficient and to the sides, which
      // amounts to adding amount * (x - 1): nothing changes at x = 1. An amount of -4 adds -4x on
      // the left and -4 to the sides, the same as adding 4(1 - x).
      if (!v.value) boundShift += amount;
    }
    const double shift = static_cast<double>(boundShift);
    if (shift != 0.0) {
      // The sum is held in extended precision. Its rounded value moves the sides, and what the
      // rounding dropped is passed along.
      addToSides(l.row, shift, static_cast<double>(boundShift - shift));
      markChangedRow(l.row);
    }
    ++modifiedRows;
    newNonzeros += l.newNonzeros;
    changedNonzeros += static_cast<int>(l.literals.size()) - l.newNonzeros;
  }
  hgLogDev(options->log_options, HgLogType::kInfo,
           "Lifting for probing removed %d and modified %d row(s), added %d new and modified %d existing "
           "nonzero(s)\n",
           removedRows, modifiedRows, newNonzeros, changedNonzeros);
  return Result::kOk;
}

// ---------------------------------------------------------------------------------------------------
// Solution enumeration

Result HPresolve::enumerateSolutions(HgPostsolveStack& postsolveStack) {
  // Tries all 0/1 assignments of short binary rows and keeps what the feasible ones have in
  // common: bounds, cliques, and pairs of equal or opposite columns. These go into domain and
  // clique table, and finaliseProbing transfers them to the model.
  HgMipSolverData& data = *mipsolver->mipData;
  mipsolver->analysis.mipTimerStart(14);
  auto finish = [&](Result r) {
    mipsolver->analysis.mipTimerStop(14);
    return r;
  };
  bool firstCall = false;
  Result r = prepareProbing(postsolveStack, firstCall);
  if (r != Result::kOk) return finish(r);
  HgDomain& domain = data.domain;
  HgCliqueTable& table = data.cliqueTable;
  // Eight binaries give at most 256 assignments, which is the width of the solution table below.
  constexpr int kMaxSet = 8;

  // A row's unfixed columns, sorted: false when one is not binary or there are more than eight.
  auto collectSet = [&](int row, std::vector<int>& set) {
    set.clear();
    for (int k = data.rowStart[row]; k < data.rowStart[row + 1]; ++k) {
      const int c = data.rowIndex[k];
      if (domain.colLower[c] == domain.colUpper[c]) continue;
      // The ninth unfixed column makes the row unsuitable, as does one that is not binary.
      if (!isBinaryIn(*model, domain, c) || static_cast<int>(set.size()) == kMaxSet) return false;
      set.push_back(c);
    }
    if (set.empty()) return false;
    std::sort(set.begin(), set.end());
    return true;
  };
  // Hashes each column to one of 32 bits. Two sets without a common bit share no column, so the
  // exact comparison can be skipped; a common bit proves nothing.
  auto signature = [](const std::vector<int>& set) {
    uint32_t mask = 0;
    for (int c : set)
      mask |= uint32_t{1} << (((static_cast<uint64_t>(static_cast<uint32_t>(c)) + HgHashHelpers::c[2]) *
                               HgHashHelpers::c[3]) >> 59);
    return mask;
  };

  // The averages are negated so that an ascending sort puts the most promising rows first.
  // setStart points into sets, where the row's column set is stored behind its size.
  struct Entry {
    double negAvg1, negAvg2;
    int tie, row;
    uint32_t sig;
    int setStart;  // the row's column set, kept for the overlap filter (the domain does not change)
    bool operator<(const Entry& o) const {
      return std::tie(negAvg1, negAvg2, tie, row, sig) < std::tie(o.negAvg1, o.negAvg2, o.tie, o.row, o.sig);
    }
  };
  TieBreak tieBreak(options->random_seed);
  std::vector<Entry> list;
  std::vector<int> set, sets;
  for (int row = 0; row < model->num_row_; ++row) {
    if (domain.isRedundantRow(row) || data.rowStart[row] == data.rowStart[row + 1]) continue;
    if (!collectSet(row, set)) continue;
    int64_t sum1 = 0, sum2 = 0;
    for (int c : set) {
      const int64_t p = table.getNumImplications(c, true), q = table.getNumImplications(c, false);
      sum1 += std::min<int64_t>(p * q, 5000) / (static_cast<int64_t>(numProbes[c]) + 1);
      sum2 += std::min<int64_t>(p + q, 100);
    }
    const double n = static_cast<double>(set.size());
    list.push_back(Entry{-static_cast<double>(sum1) / n, -static_cast<double>(sum2) / n, tieBreak.draw(), row,
                         signature(set), static_cast<int>(sets.size())});
    // The layout is the size followed by the sorted columns: the set {3, 7} is stored as 2, 3, 7.
    sets.push_back(static_cast<int>(set.size()));
    sets.insert(sets.end(), set.begin(), set.end());
  }
  std::sort(list.begin(), list.end());

  // Drops rows that overlap too much with a better one, as they would mostly repeat its
  // enumeration. A dropped row is marked by row -1 and erased after the loop, so positions stay
  // stable meanwhile.
  if (list.size() >= 2) {
    int considered = 0;
    for (size_t p = 0; p + 1 < list.size(); ++p) {
      if (list[p].row == -1) continue;
      if (++considered > 399) break;
      const int* pset = &sets[list[p].setStart + 1];
      const int psize = sets[list[p].setStart];
      int unmarked = 0;
      for (size_t q = p + 1; q < list.size(); ++q) {
        if (list[q].row == -1) continue;
        ++unmarked;
        if ((list[p].sig & list[q].sig) == 0) continue;
        const int* qset = &sets[list[q].setStart + 1];
        const int qsize = sets[list[q].setStart];
        int common = 0;
        // Both sets are sorted, so one merge pass counts the common columns.
        for (int a = 0, b = 0; a < psize && b < qsize;) {
          if (pset[a] < qset[b])
            ++a;
          else if (qset[b] < pset[a])
            ++b;
          else
            ++common, ++a, ++b;
        }
        // Measured against the smaller set, in whole percent. Two common columns out of four give
        // 50 and the row stays; two out of three give 66 and it goes.
        if (100 * common / std::min(psize, qsize) > 50) {
          list[q].row = -1;
          --unmarked;
        }
      }
      // With at most one later row left there is no further pair to compare.
      if (unmarked <= 1) break;
    }
    list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return e.row == -1; }), list.end());
    if (list.size() > 400) list.resize(400);
  }

  const int numCol = model->num_col_;
  // Copies of the global bounds as they stand before a row is enumerated. They serve to recognise
  // columns whose range over the assignments is no tighter than before.
  std::vector<double> savedLower = domain.colLower, savedUpper = domain.colUpper;
  std::vector<double> minVal(numCol, kHgInf), maxVal(numCol, -kHgInf);
  std::vector<uint8_t> isTracked(numCol, 0);
  std::vector<int> tracked;
  int solution[kMaxSet][256];
  struct Branch {
    // stackLength is the stack size before the branching change and therefore the index of that
    // change. changedLength allows the list of changed columns to be cut back to the same moment.
    size_t stackLength, changedLength;
  };
  Branch branches[kMaxSet];
  int noProgress = 0;
  // Moves the last tracked column into the gap, so the caller must look at position i again
  // instead of advancing.
  auto untrack = [&](size_t i) {
    const int c = tracked[i];
    minVal[c] = kHgInf;
    maxVal[c] = -kHgInf;
    isTracked[c] = 0;
    tracked[i] = tracked.back();
    tracked.pop_back();
  };
  for (const Entry& entry : list) {
    const int row = entry.row;
    // Rows enumerated earlier may have fixed columns of this one, so redundancy and the column set
    // are determined afresh.
    if (domain.isRedundantRow(row) || !collectSet(row, set)) continue;
    const int n = static_cast<int>(set.size());
    int assignments = 0, minOnes = n, maxOnes = 0, depth = -1;
    // Merges the propagated bounds of one feasible assignment into the running hull. A column with
    // range [0, 10] that ends at [0, 3] and [2, 5] gets the hull [0, 5], which is a valid global
    // tightening once all assignments have been seen.
    auto record = [&]() {
      if (assignments == 0) {
        for (int c : domain.boundChangedCols) {
          if (!isTracked[c]) {
            isTracked[c] = 1;
            tracked.push_back(c);
          }
          minVal[c] = std::min(minVal[c], domain.colLower[c]);
          maxVal[c] = std::max(maxVal[c], domain.colUpper[c]);
        }
      } else {
        // After the first assignment the tracked list can only shrink. A column unchanged at this
        // leaf keeps its full range here, and one whose hull has reached the old bounds cannot
        // gain anything, so both are dropped.
        for (size_t i = 0; i < tracked.size();) {
          const int c = tracked[i];
          if (!domain.boundChangedMark[c]) {
            untrack(i);
            continue;
          }
          minVal[c] = std::min(minVal[c], domain.colLower[c]);
          maxVal[c] = std::max(maxVal[c], domain.colUpper[c]);
          if (minVal[c] <= savedLower[c] && maxVal[c] >= savedUpper[c]) {
            untrack(i);
            continue;
          }
          ++i;
        }
      }
      int ones = 0;
      for (int k = 0; k < n; ++k) {
        // At a leaf all columns of the set are fixed, so the lower bound is the value.
        solution[k][assignments] = domain.colLower[set[k]] != 0.0 ? 1 : 0;
        ones += solution[k][assignments];
      }
      minOnes = std::min(minOnes, ones);
      maxOnes = std::max(maxOnes, ones);
      ++assignments;
    };
    // Depth-first over the set's 0/1 assignments, 0 first; propagation only at the leaves.
    for (;;) {
      bool descend = false;
      if (!domain.infeasible) {
        int next = -1;
        for (int c : set)
          if (domain.colLower[c] != domain.colUpper[c]) {
            next = c;
            break;
          }
        if (next != -1) {
          ++depth;
          // Taken before the bound change, so that the recorded length is the index of that
          // change.
          branches[depth] = Branch{domain.getDomainChangeStack().size(), domain.boundChangedCols.size()};
          domain.changeBound(HgBoundType::kUpper, next, 0.0, HgDomain::Reason::branching());
          descend = true;
        } else {
          domain.propagate();
          if (!domain.infeasible) record();
        }
      }
      if (descend) continue;
      bool resumed = false;
      while (depth >= 0) {
        // Copied before the backtrack, which removes the change from the stack.
        const HgDomainChange branch = domain.getDomainChangeStack()[branches[depth].stackLength];
        domain.backtrack();
        domain.clearChangedCols(branches[depth].changedLength);
        // An upper-bound change means that the 0 branch has just been finished, so the 1 branch
        // follows at the same depth, for which the recorded lengths still hold. A lower-bound
        // change means that both values are done, and the search goes one level up.
        if (branch.boundType == HgBoundType::kUpper) {
          domain.changeBound(HgBoundType::kLower, branch.column, 1.0, HgDomain::Reason::branching());
          resumed = true;
          break;
        }
        --depth;
      }
      if (!resumed) break;
    }
    // No assignment of the row's binaries survived propagation, and together they cover all cases,
    // so the model has no solution.
    if (assignments == 0) return finish(Result::kPrimalInfeasible);

    const size_t changedBefore = domain.boundChangedCols.size();
    const int cliquesBefore = table.numCliques();
    const size_t substitutionsBefore = table.getSubstitutions().size();
    // At most one column at 1 makes the columns a clique; at most one at 0 makes their complements
    // one. For three columns with solutions 110 and 101, minOnes is 2 = n - 1. If the number of
    // ones is the same in all solutions, exactly one literal holds and the clique is an equation.
    if (maxOnes == 1 || minOnes == n - 1) {
      std::vector<CliqueVar> clique;
      for (int c : set) clique.emplace_back(c, maxOnes == 1 ? 1 : 0);
      table.addClique(*mipsolver, clique.data(), n, minOnes == maxOnes, HgCliqueTable::kNoRow);
      if (domain.infeasible) return finish(Result::kPrimalInfeasible);
    }
    // The hull over all feasible assignments becomes the global range. The scratch entries are
    // reset right away, so that the next row starts with an empty hull.
    for (size_t i = 0; i < tracked.size(); ++i) {
      const int c = tracked[i];
      if (minVal[c] > domain.colLower[c]) {
        domain.changeBound(HgBoundType::kLower, c, minVal[c], HgDomain::Reason::unspecified());
        if (domain.infeasible) return finish(Result::kPrimalInfeasible);
      }
      if (maxVal[c] < domain.colUpper[c]) {
        domain.changeBound(HgBoundType::kUpper, c, maxVal[c], HgDomain::Reason::unspecified());
        if (domain.infeasible) return finish(Result::kPrimalInfeasible);
      }
      minVal[c] = kHgInf;
      maxVal[c] = -kHgInf;
      isTracked[c] = 0;
    }
    tracked.clear();
    // Compares two columns over all recorded assignments; one position decides whether they can
    // still be equal or opposite, and the scan ends when neither is possible.
    for (int a = 0; a < n; ++a) {
      for (int b = a + 1; b < n; ++b) {
        bool same = true, opposite = true;
        for (int s = 0; s < assignments && (same || opposite); ++s) {
          if (solution[a][s] == solution[b][s])
            opposite = false;
          else
            same = false;
        }
        if (!same && !opposite) continue;
        // An equation over two literals: exactly one of 1 - a and b holds when the columns are
        // equal, which means a = b. For opposite columns it is exactly one of 1 - a and 1 - b, so
        // a + b = 1.
        CliqueVar pair[2] = {CliqueVar(set[a], 0), CliqueVar(set[b], same ? 1 : 0)};
        table.addClique(*mipsolver, pair, 2, true, HgCliqueTable::kNoRow);
        if (domain.infeasible) return finish(Result::kPrimalInfeasible);
      }
    }
    const bool progress = domain.boundChangedCols.size() != changedBefore || table.numCliques() != cliquesBefore ||
                          table.getSubstitutions().size() != substitutionsBefore;
    // The tightened bounds are the starting point for the next row, so the saved copies follow.
    // Copying the changed columns is enough. The list is cleared only after this loop has used it.
    for (int c : domain.boundChangedCols) {
      savedLower[c] = domain.colLower[c];
      savedUpper[c] = domain.colUpper[c];
    }
    domain.clearChangedCols();
    if (progress) {
      // Seven rows in a row without a new bound, clique or substitution end the enumeration. What
      // was found until then is still transferred below.
      noProgress = 0;
    } else if (++noProgress > 6) {
      break;
    }
  }

  int numFixed = 0, numTightened = 0, numSubstituted = 0, numLifted = 0;
  r = finaliseProbing(postsolveStack, firstCall, numFixed, numTightened, numSubstituted, numLifted);
  if (r != Result::kOk) return finish(r);
  if (numFixed > 0 || numTightened > 0 || numSubstituted > 0)
    hgLogDev(options->log_options, HgLogType::kInfo,
             "Enumeration presolve fixed %d columns, tightened %d bounds and performed %d substitutions\n", numFixed,
             numTightened, numSubstituted);
  return finish(checkLimits(postsolveStack));
}

}  // namespace presolve
}  // namespace vavo
