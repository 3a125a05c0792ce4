/*
 * Writes clauses that keep a weighted sum of literals within a bound, in two ways. The first
 * splits weights into buckets by binary digit, counts each bucket in unary and carries every
 * second output upward, so that one output per digit can test the bound. It can also repeat this
 * per literal, guarded by that literal's negation, for stronger propagation. The second fills a
 * table of partial sums row by row and can keep its last row, so that a later bound needs at most
 * one more clause.
 */
#include "pb/binary_merge.hpp"

#include <cmath>

#include "pb/adderencoding.hpp"
#include "pb/sorting_merging.hpp"

using PBL::Sorting::Impl_Dir;

namespace {
// Both in double precision, as the estimates and the single-bit test are defined: past 2^53 a
// weight or bound counts as its rounded value.
bool is_power_of_two(int64_t w) {
  const double l = std::log2(static_cast<double>(w));
  return std::floor(l) == l;
}
double ceil_log2(int64_t v) { return std::ceil(std::log2(static_cast<double>(v))); }
}  // namespace

void BinaryMerge::encode(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) {
  logUse("c encode with binary merge encoding");
  if (!config->use_gac_binary_merge) {
    binary_merge(c, formula, auxvars, 0);
    return;
  }
  std::vector<PBL::WeightedLit> R = c.getWeightedLiterals();
  bool M = false;
  for (size_t i = 0; i < R.size(); ++i) {
    PBL::WeightedLit xw = R[i];
    const int32_t x = xw.lit;
    const int64_t w = xw.weight;
    // With this option a single-bit weight gets no guarded copy; M records the skip so that the
    // unguarded merge after the loop covers it.
    if (config->binary_merge_no_support_for_single_bits && is_power_of_two(w)) {
      M = true;
      continue;
    }
    // Take x out; guard -x then says that x must be false once the rest exceeds leq - w. In 3a +
    // 2b + 2c <= 4, taking a leaves 2b + 2c <= 1, so b or c alone forces -a.
    R[i] = R.back();
    R.pop_back();
    const int64_t leq = c.getLeq() - w;
    auto pairwise = [&](const SimplePBConstraint& cp) {
      formula.addConditionals(cp.getConditionals());
      for (const auto& y : R) formula.add2(-x, -y.lit);
      formula.popConditionals(cp.getConditionals().size());
    };
    // x may be the only heaviest literal, so the maximum is recomputed. For a lighter x the
    // heaviest literal is still in R.
    if (w == c.getMaxWeight()) {
      int64_t W = 0;
      for (const auto& y : R) W = std::max(W, y.weight);
      SimplePBConstraint cp(c.getMaxSum() - w, W, PBTYPE::PB, R, PBL::Comparator::LEQ, leq);
      cp.addConditionals(c.getConditionals());
      if (cp.getLeq() <= 0) {
        pairwise(cp);
      } else if (!R.empty()) {
        binary_merge(cp, formula, auxvars, -x);
      }
    } else {
      SimplePBConstraint cp(c.getMaxSum() - w, c.getMaxWeight(), c.getType(), R, PBL::Comparator::LEQ, leq);
      cp.addConditionals(c.getConditionals());
      if (cp.getLeq() <= 0) pairwise(cp);
      binary_merge(cp, formula, auxvars, -x);
    }
    // Undo the swap, so that the next index meets the next original literal.
    if (i < R.size()) {
      R.push_back(R[i]);
      R[i] = xw;
    } else {
      R.push_back(xw);
    }
  }
  if (M && config->binary_merge_no_support_for_single_bits) binary_merge(c, formula, auxvars, 0);
}

void BinaryMerge::bound_clause(const SimplePBConstraint& c, ClauseDatabase& formula, int32_t g, int32_t lit) {
  formula.addConditionals(c.getConditionals());
  if (g != 0) {
    formula.add2(g, -lit);
  } else {
    formula.add1(-lit);
  }
  formula.popConditionals(c.getConditionals().size());
}

// Encodes sum <= leq or, with a nonzero g, that a larger sum forces g. Implications run from
// inputs to outputs only, which suffices for an upper bound but could not support a lower one.
void BinaryMerge::binary_merge(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars,
                               int32_t g) {
  int64_t W = 0;
  for (const auto& wl : c.getWeightedLiterals()) W = std::max(W, wl.weight);
  W = std::max(W, c.getMaxWeight());
  if (W < 1) {
    PBL::log_e("c [PBL] error: binary merge needs a weight of at least 1");
    return;
  }
  const int64_t L = c.getLeq() + 1;
  if (L <= 0) {
    // The sum cannot stay below a bound of 0 or less: only the guard literal can satisfy it.
    formula.addConditionals(c.getConditionals());
    if (g != 0) {
      formula.add1(g);
    } else {
      formula.addUnsat();
    }
    formula.popConditionals(c.getConditionals().size());
    return;
  }
  const bool watchdog = config->use_watch_dog_encoding_in_binary_merger;
  const int p = PBL::ld64(static_cast<uint64_t>(W)) - 1;
  const int64_t unit = int64_t{1} << p;
  // Round L up to a multiple of 2^p and add the gap T to the sum, so that the test needs no
  // comparison of lower digits. With p = 2 and L = 6, Lp is 8 and T is 2: sum >= 6 becomes sum + 2
  // >= 8.
  const int64_t m = (L + unit - 1) / unit;
  const int64_t Lp = unit * m;
  const int64_t T = Lp - L;
  trueLit = auxvars.getVariable();
  formula.add1(trueLit);
  std::vector<std::vector<int32_t>> buckets(static_cast<size_t>(p) + 1);
  for (int i = 0; i <= p; ++i) {
    if ((T >> i) & 1) buckets[i].push_back(trueLit);
    for (const auto& wl : c.getWeightedLiterals()) {
      if (!((wl.weight >> i) & 1)) continue;
      // Such a literal reaches L alone, so it forces g directly and stays out of the counters.
      if (g != 0 && wl.weight >= L) {
        formula.addConditionals(c.getConditionals());
        formula.add2(g, -wl.lit);
        formula.popConditionals(c.getConditionals().size());
      } else {
        buckets[i].push_back(wl.lit);
      }
    }
  }
  std::vector<int32_t> carries, count, merged;
  for (int i = 0; i <= p; ++i) {
    // The shift is exact because Lp is a multiple of 2^p and i <= p.
    const int64_t k = Lp >> i;  // units at position i that reach L'
    const auto& bucket = buckets[i];
    if (watchdog) {
      totalizer(bucket, count, formula, auxvars);
    } else {
      PBL::Sorting::sort(k, bucket, formula, auxvars, count, Impl_Dir::INPUT_TO_OUTPUT);
    }
    if (k <= static_cast<int64_t>(bucket.size())) bound_clause(c, formula, g, count[static_cast<size_t>(k - 1)]);
    if (i == 0 || carries.empty()) {
      merged = count;
    } else if (count.empty()) {
      merged = carries;
    } else {
      if (watchdog) {
        unary_adder(count, carries, merged, formula, auxvars);
      } else {
        PBL::Sorting::merge(k, count, carries, formula, auxvars, merged, Impl_Dir::INPUT_TO_OUTPUT);
      }
      int64_t sz = static_cast<int64_t>(merged.size());
      // Counts and carries can reach k together where neither does alone. The watchdog adder
      // returns all its outputs, possibly more than k.
      if (sz == k || (watchdog && sz >= k)) bound_clause(c, formula, g, merged[static_cast<size_t>(k - 1)]);
    }
    carries.clear();
    // Two units here make one at the next position. With five true inputs, merged[1] and merged[3]
    // are forced, giving two carries.
    for (size_t j = 1; j < merged.size(); j += 2) carries.push_back(merged[j]);
  }
}

void BinaryMerge::totalizer(const std::vector<int32_t>& x, std::vector<int32_t>& u_x, ClauseDatabase& formula,
                            AuxVarManager& auxvars) {
  u_x.clear();
  if (x.empty()) return;
  if (x.size() == 1) {
    u_x.push_back(x[0]);
    return;
  }
  size_t h = x.size() / 2;
  std::vector<int32_t> a(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(h));
  std::vector<int32_t> b(x.begin() + static_cast<std::ptrdiff_t>(h), x.end());
  std::vector<int32_t> ua, ub;
  totalizer(a, ua, formula, auxvars);
  totalizer(b, ub, formula, auxvars);
  unary_adder(ua, ub, u_x, formula, auxvars);
}

// w must be a different vector from u and v, because it is cleared before they are read.
void BinaryMerge::unary_adder(const std::vector<int32_t>& u, const std::vector<int32_t>& v, std::vector<int32_t>& w,
                              ClauseDatabase& formula, AuxVarManager& auxvars) {
  w.clear();
  if (u.empty()) {
    w = v;
    return;
  }
  if (v.empty()) {
    w = u;
    return;
  }
  for (size_t i = 0; i < u.size() + v.size(); ++i) w.push_back(auxvars.getVariable());
  // Index a means at least a + 1 true inputs, so u[a] and v[b] together prove a + b + 2. For
  // example, u[0] and v[1] force w[2], at least three.
  for (size_t a = 0; a < u.size(); ++a)
    for (size_t b = 0; b < v.size(); ++b) formula.add3(-u[a], -v[b], w[a + b + 1]);
  for (size_t i = 0; i < v.size(); ++i) formula.add2(-v[i], w[i]);
  for (size_t i = 0; i < u.size(); ++i) formula.add2(-u[i], w[i]);
}

int64_t BinaryMerge::encodingValue(const SimplePBConstraint& c) {
  // The merge enforces an upper bound only, so a two-sided constraint gets -1 instead of a cost.
  if (c.getComparator() == PBL::Comparator::BOTH) return -1;
  double n = c.getN();
  double lb = ceil_log2(c.getLeq());
  double lw = ceil_log2(c.getMaxWeight());
  int64_t v = static_cast<int64_t>(n * lb * lb * lw);
  return valueFunction(v, v);
}

// ---- sequential weight counter ----

void SWC_Encoder::encode(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) {
  logUse("c encode with SWC");
  encode_intern(c, formula, auxvars, false);
}

void SWC_Encoder::encode(const std::shared_ptr<IncSimplePBConstraint>& c, ClauseDatabase& formula,
                         AuxVarManager& auxvars) {
  logUse("c encode incremental with SWC");
  struct reset_flag {  // a sink that throws must not leave the flag set
    bool& flag;
    ~reset_flag() { flag = false; }
  } reset{incrementalMode};
  // The flag makes encode_intern save the last table row in outputLits, which then goes to the
  // constraint for later bound changes.
  incrementalMode = true;
  encode_intern(*c, formula, auxvars, true);
  incrementalMode = false;
  c->setIncrementalData(std::make_shared<SWCIncData>(outputLits));
  outputLits.clear();
}

int64_t SWC_Encoder::encodingValue(const SimplePBConstraint& c) {
  int64_t f = c.getComparator() == PBL::Comparator::BOTH ? 4 : 2;
  int64_t nk = static_cast<int64_t>(c.getN()) * c.getLeq();
  return valueFunction(f * nk, nk);
}

int64_t SWC_Encoder::encodingValue(const std::shared_ptr<IncSimplePBConstraint>& c) {
  int64_t nk = static_cast<int64_t>(c->getN()) * c->getLeq();
  return valueFunction(4 * nk, nk);
}

void SWC_Encoder::encode_intern(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars,
                                bool complete) {
  outputLits.clear();
  complete = complete || incrementalMode || c.getComparator() == PBL::Comparator::BOTH;
  const auto& wl = c.getWeightedLiterals();
  const int64_t n = static_cast<int64_t>(wl.size());
  const int64_t k = c.getLeq();
  if (n == 0 || k <= 0) return;
  // s[i][j] at (i - 1) * k + (j - 1); rows and columns count from 1.
  std::vector<int32_t> s(static_cast<size_t>(n * k));
  auto S = [&](int64_t i, int64_t j) -> int32_t { return s[static_cast<size_t>((i - 1) * k + (j - 1))]; };
  // S(i, j) stands for the first i literals summing to at least j; sums above k have no column.
  for (auto& v : s) v = auxvars.getVariable();
  auto x = [&](int64_t i) { return wl[static_cast<size_t>(i - 1)].lit; };
  auto w = [&](int64_t i) { return wl[static_cast<size_t>(i - 1)].weight; };
  for (int64_t i = 2; i <= n; ++i)
    for (int64_t j = 1; j <= k; ++j) formula.add2(-S(i - 1, j), S(i, j));
  for (int64_t i = 1; i <= n; ++i)
    for (int64_t j = 1; j <= w(i) && j <= k; ++j) formula.add2(-x(i), S(i, j));
  for (int64_t i = 2; i <= n; ++i)
    if (w(i) < k)
      for (int64_t j = 1; j <= k - w(i); ++j) formula.add3(-S(i - 1, j), -x(i), S(i, j + w(i)));
  // The reverse implications make a true S(i, j) prove its sum. Without them a lower bound could
  // be met by setting table variables freely.
  if (complete) {
    for (int64_t i = 2; i <= n; ++i)
      for (int64_t j = 1; j <= k; ++j) formula.add3(-S(i, j), x(i), S(i - 1, j));
    // For j <= w(i) the remainder j - w(i) is 0 or less, which any sum reaches, so no clause is
    // needed.
    for (int64_t i = 2; i <= n; ++i)
      for (int64_t j = w(i) + 1; j <= k; ++j) formula.add3(-S(i, j), S(i - 1, j), S(i - 1, j - w(i)));
    for (int64_t j = 1; j <= w(1) && j <= k; ++j) formula.add2(-S(1, j), x(1));
  }
  for (int64_t j = w(1) + 1; j <= k; ++j) formula.add1(-S(1, j));
  if (incrementalMode)
    for (int64_t j = 1; j <= k; ++j) outputLits.push_back(S(n, j));
  pushConditionals(c, formula);
  for (int64_t i = 2; i <= n; ++i) {
    // With k = 5 and w(i) = 3, j is 3: an earlier sum of at least 3 rules out x(i), since together
    // they would reach 6.
    int64_t j = k + 1 - w(i);
    if (j >= 1) formula.add2(-S(i - 1, j), -x(i));
  }
  if (c.getComparator() == PBL::Comparator::BOTH)
    for (int64_t j = 1; j <= c.getGeq() && j <= k; ++j) formula.add1(S(n, j));
  popConditionals(c, formula);
}

void SWC_Encoder::SWCIncData::encodeNewLeq(int64_t newLeq, ClauseDatabase& formula, AuxVarManager&,
                                           std::vector<int32_t> conditionals) {
  formula.addConditionals(conditionals);
  // outputLits[j] means a sum of at least j + 1, so a new limit of 3 negates outputLits[3]. A
  // limit at or above the encoded k adds nothing, so this bound can only tighten.
  if (newLeq >= 0 && newLeq < static_cast<int64_t>(outputLits.size()))
    formula.add1(-outputLits[static_cast<size_t>(newLeq)]);
  formula.popConditionals(conditionals.size());
}

void SWC_Encoder::SWCIncData::encodeNewGeq(int64_t newGeq, ClauseDatabase& formula, AuxVarManager&,
                                           std::vector<int32_t> conditionals) {
  formula.addConditionals(conditionals);
  if (newGeq > 0 && newGeq <= static_cast<int64_t>(outputLits.size()))
    formula.add1(outputLits[static_cast<size_t>(newGeq - 1)]);
  formula.popConditionals(conditionals.size());
}
