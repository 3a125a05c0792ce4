// Parallel columns: a column that is a multiple of another, objective included, is merged into it.
#include <cmath>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/parallel_invoke.h>

#include "core/log.hpp"
#include "core/math/pdqsort.hpp"
#include "presolve/dizo_param.hpp"
#include "presolve/methods/parallel_hash.hpp"
#include "presolve/methods/presolve_methods.hpp"

namespace ppl {

ParallelColDetection::ParallelColDetection() : PresolveMethod("parallelcols") {
  setup(TimingClass::TIMING_MEDIUM, ColumnScope::ANY_COLUMNS, PrimalReasoning);
}

// Only ever switches the method off, when the dual reduction mode is below 2 or the problem is
// pseudo-Boolean. It never sets enabled back to true, and the result is false in both cases.
bool ParallelColDetection::initialize(const Problem& problem) {
  if (dizo_param::get_int(dizo_param::dual_reduct_mode) < 2 ||
      problem.problemFlags.test(ProblemFlag::PseudoBooleanProblem))
    enabled = false;
  return false;
}

void ParallelColDetection::computeSupportId(const ConstraintMatrix& matrix, unsigned int* ids) {
  support_ids(matrix.columnStorage, ids);
}

// The objective coefficient goes in as the extra entry, because a merge needs it to be
// proportional too. Each index writes only its own slot of hashes, so the ranges need no lock.
void ParallelColDetection::computeColHashes(const ConstraintMatrix& matrix, const std::vector<double>& objective,
                                            unsigned int* hashes) {
  const int n = matrix.getNCols();
  if (n == 0) return;
  oneapi::tbb::parallel_for(oneapi::tbb::blocked_range<int>(0, n, 1),
                            [&](const oneapi::tbb::blocked_range<int>& r) {
                              for (int j = r.begin(); j != r.end(); ++j) {
                                const SparseVectorView v = matrix.getColumnCoefficients(j);
                                hashes[j] = line_hash(v.values, v.length, true, objective[j]);
                              }
                            });
}

namespace {

// Compares entries by position, which means something only for columns with the same index list;
// execute ensures that by grouping on support ids. The members are references, so the object must
// not outlive the arguments it was built from.
struct ColumnTests {
  const Num& num;
  const ConstraintMatrix& matrix;
  const std::vector<double>& objective;
  const VariableDomains& domains;

  // v is parallel to u with ratio lambda = a_v1 / a_u1, objective included.
  bool parallel(int u, int v, double lambda) const {
    const SparseVectorView cu = matrix.getColumnCoefficients(u);
    const SparseVectorView cv = matrix.getColumnCoefficients(v);
    if (cu.length != cv.length) return false;
    // The negated <= also rejects a NaN difference. Objectives 6 and 3 with lambda 0.5 differ by 0
    // and pass.
    if (!(std::fabs(objective[v] - objective[u] * lambda) <= num.epsilon)) return false;
    // Entry 0 is skipped because lambda is the quotient of the two first entries.
    for (int k = 1; k < cu.length; ++k)
      if (!(std::fabs(cv.values[k] - cu.values[k] * lambda) <= num.epsilon)) return false;
    return true;
  }
  double ratio(int u, int v) const {
    return matrix.getColumnCoefficients(v).values[0] / matrix.getColumnCoefficients(u).values[0];
  }
  bool finiteDomain(int j) const { return !domains.columnFlags[j].test(ColFlag::LowerBoundInfinite, ColFlag::UpperBoundInfinite); }
  bool integral(int j) const { return domains.columnFlags[j].test(ColFlag::IntegralColumn); }
  bool integralRatio(double mu) const {
    // Rounds to the nearest integer: 2 stays 2, while 1.5 becomes 2 and fails by 0.5. From
    // kIntegralMagnitude on, floor is left out.
    const double r = std::fabs(mu + 0.5) >= kIntegralMagnitude ? mu + 0.5 : std::floor(mu + 0.5);
    return std::fabs(mu - r) <= num.epsilon;
  }
  // The sum x_e + mu x_r reaches every integer in its range only if e spans at least |mu| - 1.
  // With mu = 3, e in [0, 2] leaves no gap, but e in [0, 1] never gives 2.
  bool wide(int e, double mu) const {
    return (domains.upperBounds[e] - domains.lowerBounds[e]) - (std::fabs(mu) - 1) >= -num.epsilon;
  }
};

void merge(Reductions& reductions, int removed, int kept) {
  TransactionGuard tg(reductions);
  reductions.lockCol(removed);
  reductions.lockCol(kept);
  reductions.reductions.emplace_back(static_cast<double>(kept), MERGE_PARALLEL, removed);
}

}  // namespace

// Relies on the order set by columnBefore: continuous columns first, then integral ones, each part
// by growing objective or first coefficient. The first and last column therefore tell whether the
// run is all continuous, all integral or mixed.
void ParallelColDetection::findParallelCols(const Num& num, const int* run, int length, const ConstraintMatrix& matrix,
                                            const std::vector<double>& objective, const VariableDomains& domains,
                                            bool pseudoBoolean, Reductions& reductions) {
  const ColumnTests t{num, matrix, objective, domains};
  const int P = run[0];
  // Columns with fewer than two entries hash to their length alone, so a shared hash says nothing
  // about their costs; empty ones would also have no first entry for ratio.
  if (matrix.getColumnCoefficients(P).length < 2) return;
  const int last = run[length - 1];
  if (!t.integral(last)) {
    for (int q = 1; q < length; ++q) {
      const int j = run[q];
      if (t.parallel(P, j, t.ratio(P, j))) merge(reductions, j, P);
    }
    return;
  }
  // Tries each finite column as the kept one against those after it. The later column has the
  // larger scale, so mu = a_r / a_e can be integral, as 4 / 2 = 2 is, where the reverse is not.
  auto integralMerges = [&](int from, bool stopEarly) {
    int first = -1;
    for (int i = from; i < length; ++i) {
      const int e = run[i];
      if (!t.finiteDomain(e)) continue;
      if (first < 0) first = i;
      // If every finite partner merged into the first finite column, nothing is left to pair. A
      // single failed pair clears stopEarly and the search goes on.
      if (stopEarly && i == first + 1) return;
      for (int q = i + 1; q < length; ++q) {
        const int r = run[q];
        if (!t.finiteDomain(r)) continue;
        const double mu = t.ratio(e, r);
        if (t.integralRatio(mu) && t.parallel(e, r, mu) && t.wide(e, mu)) merge(reductions, r, e);
        else stopEarly = false;
      }
    }
  };
  if (t.integral(P)) {
    integralMerges(0, !pseudoBoolean);
    return;
  }
  // The last column is integral and P is not, so pos ends between 1 and length - 1 and C exists.
  int pos = 0;
  while (pos < length && !t.integral(run[pos])) ++pos;
  const int C = run[pos];
  std::vector<int> partners;
  for (int q = 1; q < pos; ++q)
    if (t.parallel(P, run[q], t.ratio(P, run[q]))) partners.push_back(run[q]);
  const double rho = t.ratio(C, P);
  // P must cover a full unit step of C, or the merged column would have holes. With rho = 0.5 a
  // width of 2 gives 1 and passes; a width of 1 gives 0.5 and fails.
  const bool domainOk =
      !t.finiteDomain(P) || std::fabs((domains.upperBounds[P] - domains.lowerBounds[P]) * rho) - 1 >= -num.epsilon;
  if (domainOk && t.parallel(C, P, rho)) {
    // The chain is one transaction: the partners go into P before P itself goes into C. The bounds
    // of P are locked because the width test depended on them.
    TransactionGuard tg(reductions);
    reductions.lockCol(P);
    for (int j : partners) reductions.lockCol(j);
    reductions.lockCol(C);
    reductions.lockColBounds(P);
    for (int j : partners) reductions.reductions.emplace_back(static_cast<double>(P), MERGE_PARALLEL, j);
    reductions.reductions.emplace_back(static_cast<double>(C), MERGE_PARALLEL, P);
  } else {
    for (int j : partners) merge(reductions, j, P);
  }
  integralMerges(pos, false);
}

bool ParallelColDetection::columnBefore(int a, int b, const ConstraintMatrix& cm, const std::vector<double>& obj,
                                        const VariableDomains& d, const unsigned int* support,
                                        const unsigned int* hashes, const std::vector<int>& rank) {
  auto inactive = [&](int j) { return d.columnFlags[j].test_mask(kInactive) || cm.columnSizes[j] < 0; };
  const bool ia = inactive(a);
  const bool ib = inactive(b);
  // Inactive columns go to the front, ordered by index, and execute steps over them one at a time.
  if (ia || ib) return ia && ib ? a < b : ia;
  if (support[a] != support[b]) return support[a] < support[b];
  if (hashes[a] != hashes[b]) return hashes[a] < hashes[b];
  const bool inta = d.columnFlags[a].test(ColFlag::IntegralColumn);
  const bool intb = d.columnFlags[b].test(ColFlag::IntegralColumn);
  if (inta != intb) return !inta;
  const double ca = std::fabs(obj[a]);
  const double cb = std::fabs(obj[b]);
  // Parallel columns have proportional costs, so the smaller cost marks the smaller scale and
  // comes first as the column to keep.
  if (ca != cb) return ca < cb;
  if (obj[a] == 0 && obj[b] == 0) {
    const SparseVectorView va = cm.getColumnCoefficients(a);
    const SparseVectorView vb = cm.getColumnCoefficients(b);
    // First coefficients of equal magnitude go by rank whatever their signs: leaving +1 and -1 unordered
    // while two +1 go by rank is no strict weak order (+1, -1, +1), which the sort needs.
    if (va.length > 0 && vb.length > 0 && std::fabs(va.values[0]) != std::fabs(vb.values[0]))
      return std::fabs(va.values[0]) < std::fabs(vb.values[0]);
  }
  return rank[a] < rank[b];
}

PresolveStatus ParallelColDetection::execute(const Problem& problem, const ProblemUpdate& update, const Num& num,
                                             Reductions& reductions, const Timer&, int&) {
  skip_rounds += ncalls;
  const ConstraintMatrix& cm = problem.constraintMatrix;
  const int n = cm.getNCols();
  if (n == 0) return PresolveStatus::UNCHANGED;
  const std::vector<double>& obj = problem.objective.coefficients;
  const VariableDomains& d = problem.variableDomains;
  std::vector<unsigned int> support(static_cast<size_t>(n));
  std::vector<unsigned int> hashes(static_cast<size_t>(n));
  std::vector<int> order(static_cast<size_t>(n));
  // The three tasks fill separate vectors, and all of them are finished before the sort reads
  // them.
  oneapi::tbb::parallel_invoke(
      [&]() {
        for (int j = 0; j < n; ++j) order[j] = j;
      },
      [&]() { computeColHashes(cm, obj, hashes.data()); }, [&]() { computeSupportId(cm, support.data()); });
  const std::vector<int>& rank = update.randomColPerm;
  // Must agree with the test in columnBefore, or inactive columns could end up inside a run.
  auto inactive = [&](int j) { return d.columnFlags[j].test_mask(kInactive) || cm.columnSizes[j] < 0; };
  zr::math::pdqsort(order.begin(), order.end(), [&](int a, int b) {
    return columnBefore(a, b, cm, obj, d, support.data(), hashes.data(), rank);
  });
  const bool pb = problem.problemFlags.test(ProblemFlag::PseudoBooleanProblem);
  // Walks over stretches of equal support and hash. For keys A, A, A, B it passes on three
  // columns, then stops at the single B.
  for (int i = 0; i + 1 < n;) {
    int j = i + 1;
    if (!inactive(order[i])) {
      while (j < n && !inactive(order[j]) && support[order[j]] == support[order[i]] &&
             hashes[order[j]] == hashes[order[i]])
        ++j;
      if (j - i >= 2) findParallelCols(num, &order[i], j - i, cm, obj, d, pb, reductions);
    }
    i = j;
  }
  return reductions.size() > 0 ? PresolveStatus::REDUCED : PresolveStatus::UNCHANGED;
}

PresolveStatus ParallelColDetection::execute_symmetries(const Problem& problem, const ProblemUpdate& update,
                                                        const Num& num, Reductions& reductions, const Timer& timer) {
  if (!dizo_param::get_bool(dizo_param::parall_cols_symmetry_mode)) return PresolveStatus::UNCHANGED;
  // Runs only while the ordinary method is switched off; otherwise it warns and changes nothing.
  // The local cause is discarded.
  if (!enabled) {
    int cause = -1;
    return execute(problem, update, num, reductions, timer, cause);
  }
  ZR_LOG(warning, dizo, "For Symmetries parallel columns need to be disabled!");
  return PresolveStatus::UNCHANGED;
}

}  // namespace ppl
