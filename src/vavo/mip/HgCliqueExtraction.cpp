// Clique extraction: set-packing rows become cliques; other rows, cuts, dual proofs and the
// objective cutoff are brought into a form sum a_k z_k <= s with z_k >= 0, whose pairs of binary
// entries heavier together than the slack conflict. The same constraints give variable bounds
// between a binary and a non-binary column, and a cut also tightens integer bounds.
#include <algorithm>
#include <cmath>

#include "vavo/mip/HgCliqueTable.hpp"
#include "vavo/mip/HgDomain.hpp"
#include "vavo/mip/HgImplications.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/util/HgHash.hpp"

namespace vavo {

using CliqueVar = HgCliqueTable::CliqueVar;

namespace {

// Passed to addClique as the row of a clique that is derived from a constraint instead of being a
// set-packing row itself.
constexpr int kNoRow = HgCliqueTable::kNoRow;

bool isIntegerCol(const HgLp& model, int col) {
  return !model.integrality_.empty() && model.integrality_[col] != HgVarType::kContinuous;
}

// Judged by the current domain, not the model's own bounds: an integer column tightened to [0, 1]
// counts as binary, and a binary fixed at 0 or 1 no longer does. The answer can thus change after
// a bound change.
bool isBinaryCol(const HgLp& model, const HgDomain& d, int col) {
  return isIntegerCol(model, col) && d.colLower[col] == 0.0 && d.colUpper[col] == 1.0;
}

// Splits [begin, end) of order in place, passing positions first; returns how many passed.
template <typename Pred>
int twoEndedExchange(std::vector<int>& order, int begin, int end, Pred passes) {
  // f moves up over positions that pass and e down over those that fail; each swap puts one of
  // both kinds in place. The order within the parts is not kept: from 0 1 2 3 4 with 1 and 3
  // passing, the result is 3 1 2 0 4 and the return value 2.
  int f = begin, e = end;
  for (;;) {
    while (f != e && passes(order[f])) ++f;
    if (f == e) break;
    --e;
    while (f != e && !passes(order[e])) --e;
    if (f == e) break;
    std::swap(order[f], order[e]);
    ++f;
  }
  return f - begin;
}

// Slack arithmetic of one conflict scan: plain doubles for rows, double-double for cuts and the
// objective (rounded where compared).
struct ScanSlack {
  // useExact selects which of the two slacks is read, so a caller must fill the matching one. The
  // comparison value is rounded to double only after the double-double sum is done.
  double plain = 0.0;
  HgCDouble exact = HgCDouble(0.0);
  bool useExact = false;
  double plus(double t) const { return useExact ? static_cast<double>(exact + t) : plain + t; }
  double threshold(double w, double t) const {
    return useExact ? static_cast<double>((exact - w) + t) : (plain - w) + t;
  }
};

// Positions sorted by weight (heaviest first): every prefix of those heavier than the slack less
// the weight of a later position, together with it, is a clique. limit < 0: no entry limit.
template <typename Weight, typename Literal>
void conflictScan(HgCliqueTable& table, const HgMipSolver& mipsolver, const std::vector<int>& order, int m,
                  Weight weight, Literal literal, const ScanSlack& slack, double t, int limit,
                  std::vector<CliqueVar>& literals) {
  // Expects m of at least 2 and the first m positions sorted, since the binary search relies on
  // falling weights.
  const HgDomain& domain = mipsolver.mipData->domain;
  // If even the two heaviest entries fit together within the slack, no pair conflicts.
  if (slack.plus(t) >= weight(order[0]) + weight(order[1])) return;
  // Goes from the lightest position up. With weights 5, 4, 3, 2 and slack 6 (tolerance ignored),
  // the weight 2 conflicts with 5 alone and gives a clique of two; the weight 3 conflicts with 5
  // and 4, which gives the clique 5, 4, 3.
  for (int i = m - 1; i >= 1; --i) {
    if (limit >= 0 && table.liveEntryCount >= limit) return;
    // A weight above this value exceeds the slack when added to that of position i. Prefix members
    // also conflict among themselves, because each is at least as heavy as position i.
    const double thr = slack.threshold(weight(order[i]), t);
    // The first position whose weight is at most thr: every earlier one conflicts with position i.
    int lo = 0, hi = i;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (weight(order[mid]) > thr)
        lo = mid + 1;
      else
        hi = mid;
    }
    const int k = lo;
    if (k == 0) continue;
    literals.clear();
    for (int p = 0; p < k; ++p) literals.push_back(literal(order[p]));
    literals.push_back(literal(order[i]));
    table.addClique(mipsolver, literals.data(), k + 1, false, kNoRow);
    // Adding a clique may reveal infeasibility in the domain, after which further cliques are
    // pointless.
    if (domain.infeasible) return;
    if (limit >= 0 && table.liveEntryCount >= limit) return;
    // Position i conflicts with the whole prefix before it, so the clique just added covers the
    // remaining, heavier positions and further steps would yield subsets of it.
    if (k == i) return;
  }
}

}  // namespace

// Takes set-packing rows as they are and, with transformRows, sends both sides of the other rows
// through convertSide to the general extraction. The scratch vectors are shared over the rows to
// spare allocations.
void HgCliqueTable::extractCliques(HgMipSolver& mipsolver, bool transformRows) {
  HgMipSolverData& data = *mipsolver.mipData;
  const HgLp& model = *mipsolver.model;
  HgDomain& domain = data.domain;
  const double eps = data.smallValueTolerance;
  const int origRows = mipsolver.origModel->num_row_;
  std::vector<int> columns, order;
  std::vector<double> coefficients;
  std::vector<int8_t> orientation;
  std::vector<CliqueVar> literals;
  // The row after substitution: column -> summed coefficient.
  HgHashTable<int, double> rowAccumulator(128);
  double rowOffset = 0.0;

  // Turns one side of the accumulated row into a sum of nonnegative terms; d is 1 for the upper
  // side and -1 for the lower, which flips it into an upper one. A negative term is complemented
  // against its upper bound, others are shifted by their lower bound: for binaries, 3x - 2y <= 2
  // becomes 3x + 2(1 - y) <= 4.
  auto convertSide = [&](double b, double d) {
    // An infinite side restricts nothing. For the lower side, -1 times minus infinity also gives
    // kHgInf.
    if (d * b == kHgInf) return;
    double r = (b - rowOffset) * d;
    columns.clear();
    coefficients.clear();
    orientation.clear();
    if (rowAccumulator.empty()) return;
    int binaryCount = 0;
    bool abandoned = false;
    rowAccumulator.for_each([&](int c, double a) {
      // A return leaves just the callback, so the flag makes the remaining entries pass through
      // without effect.
      if (abandoned) return;
      const double o = a * d;
      if (std::fabs(o) < eps) return;
      const double lb = domain.colLower[c], ub = domain.colUpper[c];
      if (isBinaryCol(model, domain, c)) {
        ++binaryCount;
        if (o < 0) {
          columns.push_back(c), coefficients.push_back(-o), orientation.push_back(-1);
          r -= o * ub;
        } else {
          columns.push_back(c), coefficients.push_back(o), orientation.push_back(1);
          r -= o * lb;
        }
      } else if (o < 0) {
        // Without a finite bound at this end the term can fall without limit, so the row leaves no
        // usable slack.
        if (ub == kHgInf) {
          abandoned = true;
          return;
        }
        columns.push_back(c), coefficients.push_back(-o), orientation.push_back(-1);
        r -= o * ub;
      } else {
        if (lb == -kHgInf) {
          abandoned = true;
          return;
        }
        columns.push_back(c), coefficients.push_back(o), orientation.push_back(1);
        r -= o * lb;
      }
    });
    if (abandoned || binaryCount == 0) return;
    extractCliques(mipsolver, columns, coefficients, orientation, r, binaryCount, order, literals,
                   data.feasibilityTolerance);
  };

  for (int i = 0; i < model.num_row_; ++i) {
    // Ends the loop, rather than skipping the row, at the first one whose original index is not
    // among the original model's rows.
    if (data.postsolveStack.getOrigRowIndex(i) >= origRows) break;
    if (model.row_upper_[i] == 1.0) {
      literals.clear();
      bool packing = true;
      for (int k = data.rowStart[i]; k < data.rowStart[i + 1] && packing; ++k) {
        const int c = data.rowIndex[k];
        // A column fixed at 0 adds nothing and does not spoil the packing form; one that can still
        // go negative does.
        if (domain.colUpper[c] == 0.0) {
          if (domain.colLower[c] != 0.0) packing = false;
          continue;
        }
        if (!isBinaryCol(model, domain, c) || data.rowValue[k] != 1.0)
          packing = false;
        else
          literals.emplace_back(c, 1);
      }
      if (packing) {
        // A lower side of 1 as well means that exactly one literal is true, which the flag passes
        // on. The row index goes along so that the clique stays tied to its row.
        addClique(mipsolver, literals.data(), static_cast<int>(literals.size()), model.row_lower_[i] == 1.0, i);
        if (domain.infeasible) return;
        continue;
      }
    }
    // Checked after the packing test, so set-packing rows are still taken once the entry limit is
    // reached.
    if (!transformRows || liveEntryCount >= entryLimit) continue;
    rowOffset = 0.0;
    for (int k = data.rowStart[i]; k < data.rowStart[i + 1]; ++k) {
      int c = data.rowIndex[k];
      double a = data.rowValue[k];
      // Follows the chain of replaced columns to one that has no substitution; references are
      // stored plus one, with 0 for none. A literal of value 0 means x = 1 - y, so 2x turns into
      // an offset of 2 and the term -2y.
      while (colSubstitutionRef[c] != 0) {
        const Substitution& s = substitutionList[colSubstitutionRef[c] - 1];
        c = static_cast<int>(s.equalLiteral.column);
        if (s.equalLiteral.value == 0) {
          rowOffset += a;
          a = -a;
        }
      }
      // Several columns may lead to the same one, so coefficients are summed. Those that cancel to
      // nearly zero are dropped in convertSide.
      rowAccumulator[c] += a;
    }
    convertSide(model.row_upper_[i], 1.0);
    convertSide(model.row_lower_[i], -1.0);
    // Cleared only after both sides are done, since both read it, and before the next row adds to
    // it.
    rowAccumulator.clear();
  }
}

// Expects positive coefficients on terms that are at least 0, with rhs as the slack left at their
// minimum. Orientation 1 stands for x - lb and -1 for ub - x. Derives variable bounds from pairs
// of a binary and a non-binary term, then cliques among the binaries. columns and coefficients are
// not reordered; order holds positions into them.
void HgCliqueTable::extractCliques(const HgMipSolver& mipsolver, std::vector<int>& columns,
                                   std::vector<double>& coefficients, std::vector<int8_t>& orientation, double rhs,
                                   int /*binaryCount*/, std::vector<int>& order, std::vector<CliqueVar>& literals,
                                   double tolerance) {
  HgMipSolverData& data = *mipsolver.mipData;
  const HgLp& model = *mipsolver.model;
  const HgDomain& domain = data.domain;
  HgImplications& implications = data.implications;
  const int n = static_cast<int>(columns.size());
  order.resize(n);
  for (int p = 0; p < n; ++p) order[p] = p;
  const int m = twoEndedExchange(order, 0, n, [&](int p) { return isBinaryCol(model, domain, columns[p]); });
  if (m < n) {
    if (m == 0) return;
    for (int i = 0; i < m; ++i) {
      if (implications.varBoundCount >= implications.varBoundLimit) break;
      const int p = order[i];
      const int x = columns[p];
      // The slack left for the other terms once the binary term p is at 1. For 3x + 2y <= 6 with y
      // in [0, 3] this is 3, so y is at most 1.5 when x is 1, recorded as y <= 3 - 1.5x.
      const HgCDouble R = HgCDouble(rhs) - coefficients[p];
      for (int j = m; j < n; ++j) {
        const int q = order[j];
        const int y = columns[q];
        const double lb = domain.colLower[y], ub = domain.colUpper[y];
        // A fixed column has nothing to gain, and an infinite range would give an infinite
        // coefficient.
        if (lb == ub || std::isinf(lb) || std::isinf(ub)) continue;
        const HgCDouble D = HgCDouble(ub) - lb;
        HgCDouble v = R / coefficients[q];
        if (isIntegerCol(model, y)) v = HgCDouble(std::floor(static_cast<double>(v) + data.feasibilityTolerance));
        // Recorded only if the limit cuts into the range D by more than the tolerance.
        if (!(static_cast<double>(D - tolerance) > static_cast<double>(v))) continue;
        // With orientation 1 the limit applies at x = 1, otherwise at x = 0. In both cases the
        // coefficient and constant give back the plain bound of y at the other value of x.
        if (orientation[p] > 0) {
          if (orientation[q] > 0)
            implications.addVUB(y, x, static_cast<double>(v - D), static_cast<double>(D + lb));
          else
            implications.addVLB(y, x, static_cast<double>(D - v), static_cast<double>(HgCDouble(ub) - D));
        } else {
          if (orientation[q] > 0)
            implications.addVUB(y, x, static_cast<double>(D - v), static_cast<double>(v + lb));
          else
            implications.addVLB(y, x, static_cast<double>(v - D), static_cast<double>(HgCDouble(ub) - v));
        }
      }
    }
  }
  if (m <= 1) return;
  // Ties are broken by position, which makes the order, and so the cliques found, the same from
  // run to run.
  std::sort(order.begin(), order.begin() + m, [&](int a, int b) {
    if (coefficients[a] != coefficients[b]) return coefficients[a] > coefficients[b];
    return a > b;
  });
  ScanSlack slack;
  slack.plain = rhs;
  conflictScan(
      *this, mipsolver, order, m, [&](int p) { return coefficients[p]; },
      [&](int p) { return CliqueVar(columns[p], orientation[p] > 0 ? 1 : 0); }, slack, tolerance, -1, literals);
}

// Works on the cut in its own signs instead of transforming it: absolute coefficients serve as
// weights, and a negative one puts the literal at value 0. First tightens integer bounds, then
// derives variable bounds, then cliques.
void HgCliqueTable::extractCliquesFromCut(const HgMipSolver& mipsolver, const int* inds, const double* vals, int len,
                                          double rhs) {
  if (liveEntryCount >= entryLimit || len == 0) return;
  HgMipSolverData& data = *mipsolver.mipData;
  const HgLp& model = *mipsolver.model;
  HgDomain& domain = data.domain;
  HgImplications& implications = data.implications;
  const double t = domain.feastol();
  // Zero coefficients say nothing and are left out throughout.
  HgCDouble minAct(0.0);
  int binaryCount = 0;
  for (int k = 0; k < len; ++k) {
    const int c = inds[k];
    const double a = vals[k];
    if (a == 0.0) continue;
    const double lb = domain.colLower[c], ub = domain.colUpper[c];
    if (isBinaryCol(model, domain, c)) {
      ++binaryCount;
      minAct += a > 0 ? a * lb : a * ub;
    } else if (a > 0) {
      if (lb == -kHgInf) return;
      minAct += a * lb;
    } else {
      if (ub == kHgInf) return;
      minAct += a * ub;
    }
  }
  // If the minimum activity already exceeds rhs, the slack is clamped to 0 so that no negative
  // slack enters the steps below.
  if (static_cast<double>(HgCDouble(rhs) - minAct) < 0) minAct = HgCDouble(rhs);
  const HgCDouble S = HgCDouble(rhs) - minAct;

  // Tightens the upper bound for a positive coefficient and the lower one for a negative. Those
  // are the ends that minAct does not use, so these changes do not themselves alter S.
  for (int k = 0; k < len; ++k) {
    const int c = inds[k];
    const double a = vals[k];
    if (a == 0.0 || !isIntegerCol(model, c)) continue;
    const double v = static_cast<double>(S / a);
    if (a > 0) {
      // For 3y <= 7 with y >= 0, v is 2.33 and the new bound 2. The tolerance keeps a quotient
      // just below an integer from losing a whole unit.
      const double nb = std::floor((v + domain.colLower[c]) + t);
      domain.changeBound(HgBoundType::kUpper, c, nb, HgDomain::Reason::unspecified());
    } else {
      const double nb = std::ceil((v + domain.colUpper[c]) - t);
      domain.changeBound(HgBoundType::kLower, c, nb, HgDomain::Reason::unspecified());
    }
    if (domain.infeasible) return;
  }
  if (binaryCount <= 1) return;

  std::vector<int> order(len);
  for (int p = 0; p < len; ++p) order[p] = p;
  // Tests for binary columns anew, since the tightening above may have fixed some or shrunk others
  // to [0, 1]. m can therefore differ from binaryCount and is checked again below.
  const int m = twoEndedExchange(order, 0, len, [&](int p) { return vals[p] != 0.0 && isBinaryCol(model, domain, inds[p]); });
  // The non-binary part, zero coefficients moved behind it.
  const int nonZeroEnd = m + twoEndedExchange(order, m, len, [&](int p) { return vals[p] != 0.0; });
  if (m < nonZeroEnd) {
    if (m == 0) return;
    for (int i = 0; i < m; ++i) {
      const int p = order[i];
      const int x = inds[p];
      const HgCDouble R = S - std::fabs(vals[p]);
      for (int j = m; j < nonZeroEnd; ++j) {
        const int q = order[j];
        const int y = inds[q];
        const double aq = vals[q];
        const double lb = domain.colLower[y], ub = domain.colUpper[y];
        if (lb == ub) continue;
        if (aq > 0) {
          if (lb == -kHgInf) continue;
          // The largest y allowed when the binary p takes the value that uses up its weight, with
          // the remaining terms at their minimum.
          double beta = static_cast<double>(R + aq * lb) / aq;
          if (isIntegerCol(model, y)) beta = std::floor(beta + t);
          if (!(ub - t > beta)) continue;
          // A bound with an infinite coefficient (infinite ub) would say nothing: not recorded.
          if (ub == kHgInf) continue;
          if (vals[p] >= 0)
            implications.addVUB(y, x, beta - ub, ub);
          else
            implications.addVUB(y, x, ub - beta, beta);
        } else {
          if (ub == kHgInf) continue;
          // Dividing by the negative coefficient turns the limit into a lower bound, hence the
          // rounding up for integer columns.
          double beta = static_cast<double>(R + aq * ub) / aq;
          if (isIntegerCol(model, y)) beta = std::ceil(beta - t);
          if (!(beta > lb + t)) continue;
          if (lb == -kHgInf) continue;
          if (vals[p] >= 0)
            implications.addVLB(y, x, beta - lb, lb);
          else
            implications.addVLB(y, x, lb - beta, beta);
        }
      }
    }
  }
  if (m <= 1) return;
  std::sort(order.begin(), order.begin() + m, [&](int a, int b) {
    const double wa = std::fabs(vals[a]), wb = std::fabs(vals[b]);
    if (wa != wb) return wa > wb;
    return a > b;
  });
  const int64_t cap = static_cast<int64_t>(data.cliqueEntriesAfterPresolve) + 100000 +
                      4 * static_cast<int64_t>(model.a_matrix_.numNz());
  // Lets one cut add roughly ten entries per binary before the scan stops, and fewer near the
  // overall cap: 50 binaries at 1000 live entries stop at 1500. Once the cap is passed, the scan
  // ends at its first check. The 64-bit sum avoids overflow before the minimum is taken.
  const int limit = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(liveEntryCount) + 10 * m, cap));
  ScanSlack slack;
  slack.exact = S;
  slack.useExact = true;
  std::vector<CliqueVar> literals;
  conflictScan(
      *this, mipsolver, order, m, [&](int p) { return std::fabs(vals[p]); },
      [&](int p) { return CliqueVar(inds[p], vals[p] < 0 ? 0 : 1); }, slack, t, limit, literals);
}

// Uses the objective cutoff as the constraint, so the cliques hold for solutions that meet the
// cutoff, not for every feasible point.
void HgCliqueTable::extractObjCliques(HgMipSolver& mipsolver) {
  HgMipSolverData& data = *mipsolver.mipData;
  HgDomain& domain = data.domain;
  const int b = data.objectiveFunction.binaryCostCount;
  if (b <= 1) return;
  // Not const: the propagator refreshes its constraint buffer when asked for the constraint.
  HgDomain::ObjectivePropagation& objProp = domain.objectivePropagation;
  // Without a cutoff constraint and a finite objective minimum there is no finite slack to compare
  // with.
  if (!objProp.isActive() || objProp.infiniteContributions != 0 || objProp.getObjectiveLower() == -kHgInf) return;
  const double* vals = nullptr;
  const int* inds = nullptr;
  int len = 0;
  double rhs = 0.0;
  objProp.getPropagationConstraint(static_cast<int>(domain.getDomainChangeStack().size()), vals, inds, len, rhs, -1);
  if (len < b) return;
  // Covers just the first b positions, which are taken as the binaries with a cost; the entries
  // behind them count in the slack alone.
  std::vector<int> order(b);
  for (int k = 0; k < b; ++k) order[k] = k;
  const int m = twoEndedExchange(order, 0, b, [&](int k) {
    return vals[k] != 0.0 && domain.colLower[inds[k]] != domain.colUpper[inds[k]];
  });
  if (m <= 1) return;
  std::sort(order.begin(), order.begin() + m, [&](int x, int y) {
    const double wx = std::fabs(vals[x]), wy = std::fabs(vals[y]);
    if (wx != wy) return wx > wy;
    return x > y;
  });
  int ninf = 0;
  HgCDouble minAct(0.0);
  // The minimum runs over all len entries, not just the sorted binaries, because the other columns
  // use up part of the cutoff as well.
  domain.computeMinActivity(0, len, inds, vals, ninf, minAct);
  ScanSlack slack;
  slack.exact = HgCDouble(rhs) - minAct;
  slack.useExact = true;
  std::vector<CliqueVar> literals;
  conflictScan(
      *this, mipsolver, order, m, [&](int p) { return std::fabs(vals[p]); },
      [&](int p) { return CliqueVar(inds[p], vals[p] < 0 ? 0 : 1); }, slack, data.feasibilityTolerance, -1,
      literals);
}

}  // namespace vavo
