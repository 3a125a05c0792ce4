// The clique table's searches: neighbourhood queries (split over the task executor's workers on
// large tables), clique partitions, the weighted maximal-clique search with clique separation, and
// clique merging with subsumption.
#include <algorithm>
#include <cmath>
#include <memory>

#include "vavo/mip/HgCliqueTable.hpp"
#include "vavo/mip/HgCutPool.hpp"
#include "vavo/mip/HgDomain.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"

namespace vavo {

using CliqueVar = HgCliqueTable::CliqueVar;

namespace {

constexpr int kNoRow = HgCliqueTable::kNoRow;

// A literal (column, value) is true when the column takes that value, so it is false once both
// bounds sit at the opposite one: (c, 1) is false with bounds 0 and 0, (c, 0) with bounds 1 and 1.
// An unfixed column gives no for both of its literals.
bool isFalse(const HgDomain& d, CliqueVar v) {
  const double x = 1.0 - v.value;
  return d.colLower[v.column] == x && d.colUpper[v.column] == x;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Neighbourhood queries

void HgCliqueTable::queryRange(CliqueVar v, const CliqueVar* q, int from, int to, std::vector<int>& out,
                               int64_t& pairTests) const {
  // The results are positions within q, not columns or literals, and they count from the start of
  // q even when from > 0. That lets separate subranges be appended to one list without adjustment.
  for (int i = from; i < to; ++i) {
    // A column is no neighbour of itself, in either value, and the skip costs no pair test.
    if (q[i].column == v.column) continue;
    if (findCommonCliqueId(pairTests, v, q[i]) != -1) out.push_back(i);
  }
}

// Fills neighbourhoodInds with the ascending positions in q of the literals that share a clique
// with v. Callers rely on the ascending order: they swap or copy entries in place while walking
// the list, and step through it alongside q. Any new search path here must keep that order.
void HgCliqueTable::queryNeighbourhood(std::vector<int>& neighbourhoodInds, int64_t& queryCounter, CliqueVar v,
                                       const CliqueVar* q, int N) const {
  neighbourhoodInds.clear();
  if (literalCliqueCount[v.literalIndex()] == 0) return;
  // Entries of two-literal cliques are taken out of the size measure, two for each indexed pair.
  // The worker check matters because queryParallel picks its result slot by the calling worker's
  // id.
  if (liveEntryCount - 2 * static_cast<int64_t>(pairCliqueIndex.size()) >= parallelEntryThreshold &&
      HgTaskExecutor::getThisWorkerDeque() != nullptr) {
    queryParallel(neighbourhoodInds, queryCounter, v, q, N);
    return;
  }
  // Few neighbours against many candidates: mark v's neighbours once and look the candidates up,
  // with the same answers and the same count of pair tests as testing every pair.
  // A removed column's literal may keep stale pair keys that its own pair set no longer reaches;
  // its queries test every pair.
  const int vl = v.literalIndex();
  if (literalCliqueCount[vl] < N && !colRemoved[v.column]) {
    // Upper bound on the marks to be written: one for each two-literal clique and size - 1 for
    // each larger one. With three pairs and one clique of five literals reach is 3 + 4 = 7, so
    // marking is used from N = 8 upwards. Once the sum has reached N the decision is settled and
    // further summing is pointless.
    int64_t reach = static_cast<int64_t>(literalPairSet[vl].size());
    literalCliqueTree[vl].for_each([&](int c) {
      reach += cliqueSlots[c].size() - 1;
      return reach >= N;
    });
    if (reach < N) {
      markNeighbours(v, 1);
      for (int i = 0; i < N; ++i) {
        if (q[i].column == v.column) continue;
        // Counted by hand because no pair test runs here. The counter feeds the separation budget,
        // so both paths have to charge the same amount.
        ++queryCounter;
        if (neighbourMarks[q[i].literalIndex()]) neighbourhoodInds.push_back(i);
      }
      // neighbourMarks is scratch shared by successive queries and has to be back at zero before
      // returning, or the next query would report neighbours of this v.
      markNeighbours(v, 0);
      return;
    }
  }
  queryRange(v, q, 0, N, neighbourhoodInds, queryCounter);
}

// Sets (or clears) the mark of every literal that findCommonCliqueId would pair with v: through a
// two-literal clique when the pair index holds the pair, through a larger one that the other
// literal's own index holds.
void HgCliqueTable::markNeighbours(CliqueVar v, uint8_t mark) const {
  if (neighbourMarks.size() < literalCliqueCount.size()) neighbourMarks.resize(literalCliqueCount.size(), 0);
  const int vl = v.literalIndex();
  // When clearing, the conditions on the pair index and on removed columns are dropped. The
  // clearing pass thus visits a superset of the literals that were marked, and no mark can be left
  // behind.
  literalPairSet[vl].for_each([&](int c) {
    const CliqueVar* e = cliqueEntries(c);
    // A two-literal clique stores its literals in either order, so the partner is whichever entry
    // is not v.
    const CliqueVar w = e[0] == v ? e[1] : e[0];
    if (w.column == v.column) return;
    if (mark && (literalPairSet[w.literalIndex()].empty() || pairCliqueIndex.find(sortedEdge(v, w)) == nullptr))
      return;
    neighbourMarks[w.literalIndex()] = mark;
  });
  literalCliqueTree[vl].for_each([&](int c) {
    const Clique& q = cliqueSlots[c];
    for (int p = q.entryBegin; p < q.entryEnd; ++p) {
      const CliqueVar w = entryPool[p];
      // Entries of columns in the table are always in their literal's index; a removed column's
      // stale entry is not, unless added again.
      if (w.column == v.column || (mark && colRemoved[w.column] && !literalCliqueTree[w.literalIndex()].contains(c)))
        continue;
      neighbourMarks[w.literalIndex()] = mark;
    }
  });
}

// Splits q over the workers, lets each one collect into its own slot, then joins the slots on the
// calling thread. No locking is needed, since a slot is written only by the worker whose id
// selects it.
void HgCliqueTable::queryParallel(std::vector<int>& neighbourhoodInds, int64_t& queryCounter, CliqueVar v,
                                  const CliqueVar* q, int N) const {
  const int numWorkers = std::max(1, HgTaskExecutor::getNumWorkers());
  std::unique_ptr<NeighbourhoodQuerySlot[]> slots(new NeighbourhoodQuerySlot[numWorkers]);
  auto work = [&](int a, int b) {
    NeighbourhoodQuerySlot& slot = slots[HgTaskExecutor::getThisWorkerDeque()->getOwnerId()];
    // One worker may run several chunks of the same query. The first sets the slot up, later ones
    // append to it. The reserve covers the case where a single worker ends up with the whole
    // range.
    if (!slot.inUse) {
      slot.inUse = 1;
      slot.pairTests = 0;
      slot.positions.clear();
      slot.positions.reserve(N);
    }
    queryRange(v, q, a, b, slot.positions, slot.pairTests);
  };
  // Ten is also the grain size of the loop, so a smaller range would not be split anyway.
  if (N <= 10)
    work(0, N);
  else
    linhg::parallel::for_each(0, N, work, 10);
  for (int w = 0; w < numWorkers; ++w) {
    if (!slots[w].inUse) continue;
    neighbourhoodInds.insert(neighbourhoodInds.end(), slots[w].positions.begin(), slots[w].positions.end());
    queryCounter += slots[w].pairTests;
  }
  // Which worker takes which chunk varies from run to run. Sorting restores the ascending order
  // callers need and makes the result independent of the scheduling.
  std::sort(neighbourhoodInds.begin(), neighbourhoodInds.end());
}

// Moves the neighbours of v to the front of q, keeps the others behind them, and returns how many
// there are. The returned positions refer to the order of q before the call.
int HgCliqueTable::partitionNeighbourhood(std::vector<int>& neighbourhoodInds, int64_t& queryCounter, CliqueVar v,
                                          CliqueVar* q, int N) const {
  queryNeighbourhood(neighbourhoodInds, queryCounter, v, q, N);
  const int k = static_cast<int>(neighbourhoodInds.size());
  // Swapping in place works because the positions ascend: step j writes to j and
  // neighbourhoodInds[j], both below every position still to come. With q = a b c d and positions
  // 1, 3 the order becomes b a c d, then b d c a, and k is 2.
  for (int j = 0; j < k; ++j) std::swap(q[j], q[neighbourhoodInds[j]]);
  return k;
}

// Unlike partitionNeighbourhood this overwrites the non-neighbours. The neighbours keep their
// relative order, and what lies from k onwards is leftover, so the caller has to cut its list to
// k.
int HgCliqueTable::shrinkToNeighbourhood(std::vector<int>& neighbourhoodInds, int64_t& queryCounter, CliqueVar v,
                                         CliqueVar* q, int N) {
  queryNeighbourhood(neighbourhoodInds, queryCounter, v, q, N);
  const int k = static_cast<int>(neighbourhoodInds.size());
  // The source position is at least j, so no neighbour is overwritten before it has been copied.
  for (int j = 0; j < k; ++j) q[j] = q[neighbourhoodInds[j]];
  return k;
}

// ---------------------------------------------------------------------------------------------------
// Clique partitions

void HgCliqueTable::cliquePartition(std::vector<CliqueVar>& clqVars, std::vector<int>& partitionStarts) {
  const int N = static_cast<int>(clqVars.size());
  rng.shuffle(clqVars.data(), N);
  partitionStarts.clear();
  partitionStarts.push_back(0);
  std::vector<int> inds;
  // The literals from i to rangeEnd are those adjacent to every literal chosen so far for the
  // current part. Each chosen literal narrows the range to its own neighbours; when the range is
  // empty the part is complete and the range opens up to N again.
  int rangeEnd = N;
  for (int i = 0; i < N;) {
    const CliqueVar v = clqVars[i];
    ++i;
    queryNeighbourhood(inds, queryCount, v, clqVars.data() + i, rangeEnd - i);
    const int k = static_cast<int>(inds.size());
    for (int j = 0; j < k; ++j) std::swap(clqVars[i + j], clqVars[i + inds[j]]);
    rangeEnd = i + k;
    // For a, b, c with only a and b adjacent: a leaves the range holding b, b leaves it empty at i
    // = 2, so 2 is recorded and c starts a new part. The starts are 0, 2, 3. The test i < N keeps
    // N from being recorded twice.
    if (i < N && i == rangeEnd) {
      partitionStarts.push_back(i);
      rangeEnd = N;
    }
  }
  partitionStarts.push_back(N);
}

// Same greedy scheme, but the literal with the largest objective contribution opens a part and the
// remaining literals are put back in that order before the next part starts. If the stop check
// fires, the result falls back to one part per literal.
void HgCliqueTable::cliquePartition(const std::vector<double>& objective, std::vector<CliqueVar>& clqVars,
                                    std::vector<int>& partitionStarts) {
  const int N = static_cast<int>(clqVars.size());
  // Single literals form a valid partition whatever order clqVars is in, so this can be used
  // halfway through the loop too. It overwrites the starts recorded until then.
  auto trivial = [&]() {
    partitionStarts.resize(N + 1);
    for (int i = 0; i <= N; ++i) partitionStarts[i] = i;
  };
  if (stopCheck && stopCheck()) {
    trivial();
    return;
  }
  // Setting the literal true moves its column to 1 or 0. With objective 3 the literal (c, 1) has
  // key 3 and (c, 0) has key -3.
  auto key = [&](CliqueVar v) { return v.value ? objective[v.column] : -objective[v.column]; };
  auto heavierFirst = [&](CliqueVar a, CliqueVar b) { return key(a) > key(b); };
  // Shuffling before the sort varies the order among literals with equal keys.
  rng.shuffle(clqVars.data(), N);
  std::sort(clqVars.begin(), clqVars.end(), heavierFirst);
  partitionStarts.clear();
  partitionStarts.push_back(0);
  std::vector<int> inds;
  // Positions the swaps wrote since the last re-sort: only they can be out of key order, so the
  // re-sort sorts them alone and merges them back into the rest.
  std::vector<int> touched;
  std::vector<uint8_t> isTouched(N, 0);
  std::vector<CliqueVar> moved, merged;
  // Both ends are inclusive. The positions not touched are still in key order among themselves, so
  // one merge with the sorted moved literals restores the whole stretch; on equal keys the
  // untouched literal goes first.
  auto resort = [&](int from, int to) {
    moved.clear();
    // A position can be touched several times. The flag makes sure its literal is taken once, as a
    // second copy would push another literal out of the list.
    for (int p : touched)
      if (p >= from && p <= to && !isTouched[p]) isTouched[p] = 1, moved.push_back(clqVars[p]);
    std::sort(moved.begin(), moved.end(), heavierFirst);
    merged.clear();
    size_t m = 0;
    for (int p = from; p <= to; ++p) {
      if (isTouched[p]) continue;
      while (m < moved.size() && heavierFirst(moved[m], clqVars[p])) merged.push_back(moved[m++]);
      merged.push_back(clqVars[p]);
    }
    while (m < moved.size()) merged.push_back(moved[m++]);
    for (int p : touched) isTouched[p] = 0;
    std::copy(merged.begin(), merged.end(), clqVars.begin() + from);
    touched.clear();
  };
  // lastDisplaced is the highest position a swap has written since the current part began.
  // Everything beyond it is still in key order and needs no work.
  int rangeEnd = N, lastDisplaced = 0;
  for (int i = 0; i < N;) {
    // The stop check is polled when i is a multiple of 256, not at each literal.
    if (i % 256 == 0 && stopCheck && stopCheck()) {
      trivial();
      return;
    }
    if (i == rangeEnd) {
      partitionStarts.push_back(i);
      // The swaps displaced literals up to lastDisplaced: restore the key order there.
      if (i <= lastDisplaced) resort(i, lastDisplaced);
      // Needed when resort did not run: the noted positions then belong to the finished part.
      touched.clear();
      rangeEnd = N;
      lastDisplaced = 0;
    }
    const CliqueVar v = clqVars[i];
    ++i;
    queryNeighbourhood(inds, queryCount, v, clqVars.data() + i, rangeEnd - i);
    const int k = static_cast<int>(inds.size());
    for (int j = 0; j < k; ++j) {
      std::swap(clqVars[i + j], clqVars[i + inds[j]]);
      touched.push_back(i + j);
      touched.push_back(i + inds[j]);
    }
    rangeEnd = i + k;
    // The positions ascend, so the last one is the farthest that was swapped.
    if (k > 0) lastDisplaced = std::max(lastDisplaced, i + inds[k - 1]);
  }
  partitionStarts.push_back(N);
}

// ---------------------------------------------------------------------------------------------------
// Maximal cliques and clique separation

void HgCliqueTable::bronKerboschRecurse(BronKerboschData& data, int Plen, const CliqueVar* X, int Xlen) const {
  auto weight = [&](CliqueVar v) { return v.weight(data.values); };
  // The best weight this subtree can reach is the current weight plus that of all candidates. It
  // is cut if that falls short of the threshold by more than the tolerance.
  double bound = data.currentWeight;
  for (int i = 0; i < Plen; ++i) bound += weight(data.candidates[i]);
  if (data.weightThreshold - data.tolerance > bound) return;
  if (Plen == 0 && Xlen == 0) {
    // A clearly heavier clique discards those found so far and raises the threshold; one within
    // tolerance joins them. With the threshold at 1.0, a clique of weight 1.2 clears the list, a
    // second of 1.2 is added, and one of 1.1 is pruned. The discarded cliques are deducted from
    // cliqueLimit, so they still use up the limit.
    if (data.currentWeight - data.tolerance > data.weightThreshold) {
      data.cliqueLimit -= static_cast<int>(data.found.size());
      data.found.clear();
      data.weightThreshold = data.currentWeight;
    }
    data.found.push_back(data.current);
    return;
  }
  ++data.callCount;
  if (data.stop()) return;

  // Only candidates not adjacent to the pivot need a branch: a clique made solely of the pivot's
  // neighbours could still be extended by the pivot. The heaviest literal is taken, from X first,
  // and the scan ends early at a weight within tolerance of 1.
  CliqueVar pivot(0, 0);
  double best = -1.0;
  const double good = 1.0 - data.tolerance;
  for (int i = 0; i < Xlen; ++i) {
    const double w = weight(X[i]);
    if (w > best) {
      pivot = X[i];
      best = w;
      if (best >= good) break;
    }
  }
  if (best < good && Plen > 0) {
    for (int i = 0; i < Plen; ++i) {
      const double w = weight(data.candidates[i]);
      if (w > best) {
        pivot = data.candidates[i];
        best = w;
        if (best >= good) break;
      }
    }
  }

  queryNeighbourhood(data.scratch, data.pairTestCount, pivot, data.candidates.data(), Plen);
  // The recursion reuses data.scratch and reorders data.candidates, so the branching literals are
  // copied out first. A pivot taken from the candidates is in this list itself, as a query does
  // not return its own column.
  std::vector<CliqueVar> branch;
  branch.reserve(Plen - data.scratch.size());
  for (int i = 0, k = 0; i < Plen; ++i) {
    if (k < static_cast<int>(data.scratch.size()) && data.scratch[k] == i) {
      ++k;
      continue;
    }
    branch.push_back(data.candidates[i]);
  }
  if (branch.empty()) return;
  // Heavy literals first, so that the threshold rises early and prunes more. The literal index
  // breaks ties, which makes the order independent of how the candidates were permuted.
  std::sort(branch.begin(), branch.end(), [&](CliqueVar a, CliqueVar b) {
    const double wa = weight(a), wb = weight(b);
    if (wa != wb) return wa > wb;
    return a.literalIndex() > b.literalIndex();
  });

  // A private copy, because the loop permutes X and adds finished literals to it while the caller
  // still uses its own array.
  std::vector<CliqueVar> localX(X, X + Xlen);
  for (const CliqueVar v : branch) {
    // The neighbours of v become the child's candidates. The child permutes only this prefix, so
    // the rest of P survives the call.
    const int newPlen = partitionNeighbourhood(data.scratch, data.pairTestCount, v, data.candidates.data(), Plen);
    const int newXlen = partitionNeighbourhood(data.scratch, data.pairTestCount, v, localX.data(),
                                               static_cast<int>(localX.size()));
    data.current.push_back(v);
    data.currentWeight += weight(v);
    bronKerboschRecurse(data, newPlen, localX.data(), newXlen);
    // On a stop, current and currentWeight are left as they are, since every level above returns
    // the same way.
    if (data.stop()) return;
    data.current.pop_back();
    data.currentWeight -= weight(v);
    // The remaining branches no longer use v, so its weight leaves the bound, which may already
    // rule them out.
    bound -= weight(v);
    if (data.weightThreshold > bound) return;
    // v is not its own neighbour: it lies behind the neighbours, where the recursion left it.
    int at = newPlen;
    while (data.candidates[at] != v) ++at;
    // Puts v behind the shortened candidate range and then into X, so later branches neither pick
    // it again nor report a clique that v would extend.
    std::swap(data.candidates[at], data.candidates[Plen - 1]);
    --Plen;
    localX.push_back(v);
  }
}

std::vector<std::vector<CliqueVar>> HgCliqueTable::computeMaximalCliques(const std::vector<CliqueVar>& vars,
                                                                         double tolerance) {
  if (vars.empty()) return {};
  int maxCol = 0;
  for (const CliqueVar v : vars) maxCol = std::max(maxCol, static_cast<int>(v.column));
  // Builds a point at which the given literals are true. If a column is listed with both values,
  // the later one decides.
  std::vector<double> values(maxCol + 1, 0.0);
  for (const CliqueVar v : vars) values[v.column] = v.value;
  BronKerboschData data(values);
  data.tolerance = tolerance;
  // Substituted or removed columns and literals that are in no clique do not take part, so they
  // are missing from the returned cliques.
  for (const CliqueVar v : vars)
    if (colSubstitutionRef[v.column] == 0 && !colRemoved[v.column] && literalCliqueCount[v.literalIndex()] != 0)
      data.candidates.push_back(v);
  bronKerboschRecurse(data, static_cast<int>(data.candidates.size()), nullptr, 0);
  return std::move(data.found);
}

// Searches for cliques of large weight at the point sol. Only literals with weight above feastol
// enter the search; the others add practically nothing to the violation and are used afterwards to
// enlarge the cliques found.
std::vector<std::vector<CliqueVar>> HgCliqueTable::findViolatedCliques(const std::vector<int>& columns,
                                                                       const std::vector<double>& sol, double feastol,
                                                                       int64_t pairTestBudget) {
  BronKerboschData data(sol);
  data.tolerance = feastol;
  // The budget is compared with the running total of pair tests, not with those of this call. With
  // a budget of 1,000,000 and 400,000 already spent, 600,000 remain; once the total exceeds the
  // budget nothing is searched.
  if (pairTestBudget < queryCount) return {};
  data.pairTestLimit = pairTestBudget - queryCount;
  for (int c : columns) {
    if (colSubstitutionRef[c] != 0 || colRemoved[c]) continue;
    for (int value = 0; value <= 1; ++value) {
      const CliqueVar v(c, value);
      if (literalCliqueCount[v.literalIndex()] == 0) continue;
      (v.weight(sol) > feastol ? data.candidates : data.zeroWeight).push_back(v);
    }
  }
  bronKerboschRecurse(data, static_cast<int>(data.candidates.size()), nullptr, 0);
  for (std::vector<CliqueVar>& clique : data.found) {
    // Extend by zero-weight literals adjacent to the whole clique, chosen greedily.
    int ext = static_cast<int>(data.zeroWeight.size());
    // The first ext entries are adjacent to the clique literals handled so far; each further
    // literal narrows that prefix. zeroWeight is only permuted, so the next clique starts from the
    // full set again.
    for (const CliqueVar v : clique) {
      if (ext == 0) break;
      ext = partitionNeighbourhood(data.scratch, data.pairTestCount, v, data.zeroWeight.data(), ext);
    }
    if (ext > 0) {
      rng.shuffle(data.zeroWeight.data(), ext);
      // Literal i is kept, and the entries behind it are cut to its neighbours, so the prefix left
      // at the end is pairwise adjacent.
      for (int i = 0; i < ext; ++i)
        ext = i + 1 +
              partitionNeighbourhood(data.scratch, data.pairTestCount, data.zeroWeight[i], data.zeroWeight.data() + i + 1,
                                     ext - i - 1);
      clique.insert(clique.end(), data.zeroWeight.begin(), data.zeroWeight.begin() + ext);
    }
  }
  queryCount += data.pairTestCount;
  return std::move(data.found);
}

void HgCliqueTable::separateCliques(const HgMipSolver& mipsolver, const std::vector<double>& sol, HgCutPool& cutpool,
                                    double feastol) {
  HgMipSolverData& mipdata = *mipsolver.mipData;
  // Grows with the matrix and the LP work done: 50,000 nonzeros and 2,000 iterations give
  // 1,000,000 + 5,000,000 + 2,000,000 = 8,000,000 pair tests. As both queryCount and lpIterations
  // accumulate, continued LP work keeps making room for separation.
  const int64_t budget = 1000000 + 100 * static_cast<int64_t>(mipsolver.model->a_matrix_.numNz()) +
                         1000 * mipdata.lpIterations;
  std::vector<std::vector<CliqueVar>> cliques = findViolatedCliques(mipdata.integralCols, sol, feastol, budget);
  std::vector<int> inds;
  std::vector<double> vals;
  for (const std::vector<CliqueVar>& clique : cliques) {
    inds.clear();
    vals.clear();
    // At most one literal may be true. A literal of value 0 stands for 1 - x, so it contributes -x
    // and its constant moves to the right. For x, not y, not z this gives x - y - z <= -1.
    double rhs = 1.0;
    for (const CliqueVar v : clique) {
      inds.push_back(static_cast<int>(v.column));
      vals.push_back(v.value ? 1.0 : -1.0);
      if (!v.value) rhs -= 1.0;
    }
    rhs = std::floor(rhs + 0.5);
    cutpool.addCut(mipsolver, inds.data(), vals.data(), static_cast<int>(inds.size()), rhs, true, false, false,
                   false);
  }
  if (cliqueSlots.size() <= 2) return;
  // Runs after the cuts are added because subsumption edits the clique. It is stored in the table
  // only if it replaced at least one existing clique; a redundant one comes back empty.
  for (std::vector<CliqueVar>& clique : cliques) {
    const int removed = runCliqueSubsumption(mipdata.domain, clique);
    if (!clique.empty() && removed != 0) doAddClique(clique.data(), static_cast<int>(clique.size()), false, -1);
  }
}

// ---------------------------------------------------------------------------------------------------
// Merging and subsumption

void HgCliqueTable::collectCliques(const std::vector<CliqueVar>& clique) {
  if (cliqueHitCount.size() < cliqueSlots.size()) cliqueHitCount.resize(cliqueSlots.size(), 0);
  auto hit = [&](int c) {
    if (cliqueHitCount[c] == 0) hitCliqueIds.push_back(c);
    ++cliqueHitCount[c];
  };
  for (const CliqueVar l : clique) {
    literalCliqueTree[l.literalIndex()].for_each([&](int c) { hit(c); });
    literalPairSet[l.literalIndex()].for_each([&](int c) { hit(c); });
  }
}

// Compares the clique with each stored clique that shares a literal with it, by the number of
// shared literals. It may report the clique as redundant, hand dominated cliques to
// removeDominated, and push literals implied false onto zeroLiteralStack.
void HgCliqueTable::cliqueSubsumption(const std::vector<CliqueVar>& clique, bool& redundant, int& subsumingRow,
                                      const std::function<void(int)>& removeDominated) {
  collectCliques(clique);
  redundant = false;
  subsumingRow = kNoRow;
  for (const int c : hitCliqueIds) {
    const int h = cliqueHitCount[c];
    // Reset before any skip, so that the next collectCliques starts from zero.
    cliqueHitCount[c] = 0;
    const Clique& q = cliqueSlots[c];
    if (q.entryBegin == -1) continue;
    // All literals of the clique lie in c, so c already implies it. Two equal cliques end up here
    // too, which keeps the stored one. A source row is passed on if a containing clique has one.
    if (h == static_cast<int>(clique.size())) {
      redundant = true;
      if (q.sourceRow != -1 && q.sourceRow != kNoRow) subsumingRow = q.sourceRow;
    } else if (h == q.size() - q.zeroFixedCount) {
      if (!q.isEquation) {
        removeDominated(c);
      } else {
        // Exactly one literal of c is true: the literals of the clique outside c are false.
        const bool pair = q.size() == 2;
        for (const CliqueVar d : clique) {
          const bool held = pair ? literalPairSet[d.literalIndex()].contains(c) : literalCliqueTree[d.literalIndex()].contains(c);
          if (!held) zeroLiteralStack.push_back(d);
        }
      }
    }
  }
  hitCliqueIds.clear();
}

// Drops literals of removed columns, removes the stored cliques that the clique dominates, and
// returns their number. An empty clique on return means there is nothing to add. With two or fewer
// literals left no search is made and 0 is returned.
int HgCliqueTable::runCliqueSubsumption(const HgDomain& domain, std::vector<CliqueVar>& clique) {
  clique.erase(std::remove_if(clique.begin(), clique.end(), [&](CliqueVar v) { return colRemoved[v.column] != 0; }),
               clique.end());
  if (clique.size() <= 2) return 0;
  int removed = 0;
  bool redundant = false;
  int subsumingRow = kNoRow;
  cliqueSubsumption(clique, redundant, subsumingRow, [&](int c) {
    ++removed;
    // Has to precede removeClique, which then sees a clique without a source row.
    cliqueSlots[c].sourceRow = kNoRow;
    removeClique(c);
  });
  if (redundant) clique.clear();
  if (!zeroLiteralStack.empty())
    clique.erase(std::remove_if(clique.begin(), clique.end(), [&](CliqueVar v) { return domain.isFixed(v.column); }),
                 clique.end());
  return removed;
}

// Enlarges the clique by literals adjacent to all of its members. The first s entries stay the
// original ones and candidates are appended behind them, first filtered against the originals,
// then against each other.
void HgCliqueTable::runCliqueMerging(HgDomain& domain, std::vector<CliqueVar>& clique, bool isEquation) {
  literalMarks.resize(2 * static_cast<size_t>(numCols()));
  if (clique.empty()) return;
  const int s = static_cast<int>(clique.size());
  // Whatever extends the clique must be adjacent to each member, so the neighbours of one member
  // suffice as candidates. The unfixed literal in the fewest cliques keeps that list short.
  int pivot = -1;
  for (int i = 0; i < s; ++i) {
    if (domain.isFixed(clique[i].column)) continue;
    if (pivot == -1 || literalCliqueCount[clique[i].literalIndex()] < literalCliqueCount[clique[pivot].literalIndex()])
      pivot = i;
  }
  // With every column fixed the clique is emptied, which tells the caller to add nothing.
  if (pivot == -1) {
    clique.clear();
    return;
  }
  const CliqueVar pivotLit = clique[pivot];
  for (const CliqueVar v : clique) literalMarks[v.literalIndex()] = 1;
  auto collect = [&](int c) {
    for (int p = cliqueSlots[c].entryBegin; p < cliqueSlots[c].entryEnd; ++p) {
      const CliqueVar e = entryPool[p];
      if (literalMarks[e.literalIndex()] || domain.isFixed(e.column)) continue;
      literalMarks[e.literalIndex()] = 1;
      clique.push_back(e);
    }
  };
  literalCliqueTree[pivotLit.literalIndex()].for_each([&](int c) { collect(c); });
  literalPairSet[pivotLit.literalIndex()].for_each([&](int c) { collect(c); });
  // clique now holds the originals and the collected literals, so this clears every mark set
  // above.
  for (const CliqueVar v : clique) literalMarks[v.literalIndex()] = 0;

  std::vector<int> inds;
  // The pivot is skipped because the candidates were taken from its own cliques.
  for (int i = 0; i < s && static_cast<int>(clique.size()) > s; ++i) {
    if (clique[i] == pivotLit) continue;
    const int k = shrinkToNeighbourhood(inds, queryCount, clique[i], clique.data() + s,
                                        static_cast<int>(clique.size()) - s);
    clique.resize(s + k);
  }
  if (static_cast<int>(clique.size()) > s) {
    rng.shuffle(clique.data() + s, static_cast<int>(clique.size()) - s);
    // Being adjacent to the originals does not make the extensions adjacent to each other. Each
    // kept literal filters those behind it; the shuffle varies which ones win.
    for (int j = s; j < static_cast<int>(clique.size()); ++j) {
      const int k = shrinkToNeighbourhood(inds, queryCount, clique[j], clique.data() + j + 1,
                                          static_cast<int>(clique.size()) - j - 1);
      clique.resize(j + 1 + k);
    }
  }
  // One of the original literals must be true, and each extension conflicts with all of them, so
  // the extensions are false. If x + y = 1 and z conflicts with both x and y, z can be fixed to 0.
  if (isEquation) {
    for (int i = s; i < static_cast<int>(clique.size()); ++i)
      vertexInfeasible(domain, static_cast<int>(clique[i].column), static_cast<int>(clique[i].value));
  } else {
    runCliqueSubsumption(domain, clique);
    if (!clique.empty())
      clique.erase(std::remove_if(clique.begin(), clique.end(), [&](CliqueVar v) { return isFalse(domain, v); }),
                   clique.end());
  }
  processInfeasibleVertices(domain);
}

// Merges the stored cliques in two passes: first the equations and those that come from a row,
// then those with source row -1. Row cliques record their new literals in cliqueRowExtensions, or
// the row in removedCliqueOrigins when another row's clique covers them.
void HgCliqueTable::runCliqueMerging(HgDomain& domain) {
  literalMarks.resize(2 * static_cast<size_t>(numCols()));
  // Taken before anything is added, so slots appended during the passes are not visited.
  const int n = static_cast<int>(cliqueSlots.size());
  // Merging can lengthen cliques a lot. The first pass ends once the live entries reach their
  // initial number plus the matrix nonzeros: 10,000 entries and 40,000 nonzeros allow 50,000.
  const int64_t limit =
      static_cast<int64_t>(liveEntryCount) + domain.mipsolver->model->a_matrix_.numNz();
  bool secondPass = false;
  std::vector<CliqueVar> extension, merged;
  std::vector<int> inds;
  for (int c = 0; c < n; ++c) {
    const Clique& q = cliqueSlots[c];
    if (q.entryBegin == -1 || (!q.isEquation && q.sourceRow == kNoRow) || q.size() == 0) continue;
    if (q.sourceRow == -1) {
      secondPass = true;
      continue;
    }
    int pivotPos = q.entryBegin;
    for (int p = q.entryBegin + 1; p < q.entryEnd; ++p)
      if (literalCliqueCount[entryPool[p].literalIndex()] < literalCliqueCount[entryPool[pivotPos].literalIndex()])
        pivotPos = p;
    const CliqueVar pivotLit = entryPool[pivotPos];
    for (int p = q.entryBegin; p < q.entryEnd; ++p) literalMarks[entryPool[p].literalIndex()] = 1;
    extension.clear();
    auto collect = [&](int d) {
      for (int p = cliqueSlots[d].entryBegin; p < cliqueSlots[d].entryEnd; ++p) {
        const CliqueVar e = entryPool[p];
        if (literalMarks[e.literalIndex()] || domain.isFixed(e.column)) continue;
        literalMarks[e.literalIndex()] = 1;
        extension.push_back(e);
      }
    };
    literalCliqueTree[pivotLit.literalIndex()].for_each([&](int d) { collect(d); });
    literalPairSet[pivotLit.literalIndex()].for_each([&](int d) { collect(d); });
    // Unlike in the other overload, members and extensions are in separate lists, so the marks
    // take two loops to clear.
    for (int p = q.entryBegin; p < q.entryEnd; ++p) literalMarks[entryPool[p].literalIndex()] = 0;
    for (const CliqueVar e : extension) literalMarks[e.literalIndex()] = 0;

    for (int p = q.entryBegin; p < q.entryEnd && !extension.empty(); ++p) {
      if (entryPool[p] == pivotLit) continue;
      const int k = shrinkToNeighbourhood(inds, queryCount, entryPool[p], extension.data(),
                                          static_cast<int>(extension.size()));
      extension.resize(k);
    }
    if (!extension.empty()) {
      rng.shuffle(extension.data(), static_cast<int>(extension.size()));
      for (int j = 0; j < static_cast<int>(extension.size()); ++j) {
        const int k = shrinkToNeighbourhood(inds, queryCount, extension[j], extension.data() + j + 1,
                                            static_cast<int>(extension.size()) - j - 1);
        extension.resize(j + 1 + k);
      }
    }
    if (q.isEquation) {
      for (const CliqueVar e : extension)
        vertexInfeasible(domain, static_cast<int>(e.column), static_cast<int>(e.value));
    } else {
      // The row and the literals are copied before removeClique gives up the slot. The clique has
      // to be gone before the subsumption check, or without any extension it would find itself and
      // count as redundant.
      const int row = q.sourceRow;
      cliqueSlots[c].sourceRow = kNoRow;
      merged = extension;
      for (int p = q.entryBegin; p < q.entryEnd; ++p)
        if (!colRemoved[entryPool[p].column]) merged.push_back(entryPool[p]);
      removeClique(c);
      bool redundant = false;
      int subsumingRow = kNoRow;
      cliqueSubsumption(merged, redundant, subsumingRow, [&](int d) { removeClique(d); });
      // If the covering clique has no source row, the row stays and takes the extension. If it has
      // one, this row is implied by that other row and is listed as removed.
      if (redundant) {
        if (subsumingRow == kNoRow) {
          for (const CliqueVar e : extension) cliqueRowExtensions.emplace_back(row, e);
        } else {
          removedCliqueOrigins.push_back(row);
        }
      } else {
        // Recorded before the false literals are dropped, so the row extension contains the full
        // set.
        for (const CliqueVar e : extension) cliqueRowExtensions.emplace_back(row, e);
        merged.erase(std::remove_if(merged.begin(), merged.end(), [&](CliqueVar v) { return isFalse(domain, v); }),
                     merged.end());
        if (merged.size() > 1) doAddClique(merged.data(), static_cast<int>(merged.size()), false, row);
      }
    }
    // Done for each clique, so that the next one is merged with the fixings found here already
    // applied.
    processInfeasibleVertices(domain);
    if (liveEntryCount >= limit) break;
  }
  if (!secondPass) return;
  std::vector<CliqueVar> list;
  for (int c = 0; c < n; ++c) {
    const Clique& q = cliqueSlots[c];
    if (q.entryBegin == -1 || q.sourceRow != -1) continue;
    // Copied first, as removeClique gives up the entries. Removing the clique before merging also
    // keeps it from being found as a container of itself.
    list.assign(entryPool.begin() + q.entryBegin, entryPool.begin() + q.entryEnd);
    removeClique(c);
    runCliqueMerging(domain, list, false);
    // Stored with kNoRow, which makes the first pass of a later call skip it: it is neither an
    // equation nor tied to a row.
    if (list.size() > 1) doAddClique(list.data(), static_cast<int>(list.size()), false, kNoRow);
  }
}

}  // namespace vavo
