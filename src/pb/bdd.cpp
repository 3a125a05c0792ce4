#include "pb/bdd.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr int64_t no_lo = std::numeric_limits<int64_t>::min();
constexpr int64_t no_hi = std::numeric_limits<int64_t>::max();
// The estimate numbers its variables from here; constraint literals below it cannot collide.
constexpr int32_t count_base = 1000000;

int64_t shift_down(int64_t v, int64_t w) { return v == no_lo || v == no_hi ? v : v - w; }

bool same_terms(const std::vector<PBL::WeightedLit>& a, const std::vector<PBL::WeightedLit>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].lit != b[i].lit || a[i].weight != b[i].weight) return false;
  return true;
}

}  // namespace

// ---- spans of sums per depth ----

namespace {
// Number of entries of the ascending array a[0..n) that are at most s.
int32_t count_at_most(const int64_t* a, int32_t n, int64_t s) {
  if (n == 0 || a[0] > s) return 0;
  const int64_t* base = a;
  int32_t len = n;
  while (len > 1) {
    const int32_t half = len / 2;
    base = base[half] <= s ? base + half : base;
    len -= half;
  }
  return static_cast<int32_t>(base - a) + 1;
}
}  // namespace

int32_t BDD_Encoder::span_level::find(int64_t s, int64_t& lo, int64_t& hi, span_hint& where) const {
  const int32_t p = count_at_most(firsts.data(), static_cast<int32_t>(firsts.size()), s) - 1;
  if (p < 0) {
    where = span_hint{-1, -1};
    return 0;
  }
  const block& b = blocks[static_cast<size_t>(order[static_cast<size_t>(p)])];
  const int32_t j = count_at_most(b.lo, b.n, s) - 1;  // b.lo[0] <= s, so j >= 0
  if (b.hi[j] >= s) {
    lo = b.lo[j];
    hi = b.hi[j];
    return b.lit[j];
  }
  where = span_hint{p, j};
  return 0;
}

int32_t BDD_Encoder::span_level::newBlock() {
  if (allocated == blocks.size()) blocks.emplace_back();
  blocks[allocated].n = 0;
  return static_cast<int32_t>(allocated++);
}

void BDD_Encoder::span_level::insert(const span_hint& where, int64_t lo, int64_t hi, int32_t lit) {
  if (order.empty()) {
    const int32_t id = newBlock();
    block& b = blocks[static_cast<size_t>(id)];
    b.lo[0] = lo;
    b.hi[0] = hi;
    b.lit[0] = lit;
    b.n = 1;
    order.push_back(id);
    firsts.push_back(lo);
    return;
  }
  size_t p = where.block < 0 ? 0 : static_cast<size_t>(where.block);
  int32_t pos = where.block < 0 ? 0 : where.index + 1;
  {
    // Neighbours with the same function may overlap the new span; keep the spans disjoint.
    const block& b = blocks[static_cast<size_t>(order[p])];
    if (pos > 0 && b.hi[pos - 1] >= lo) lo = b.hi[pos - 1] + 1;
    int64_t next = hi;
    bool has_next = false;
    if (pos < b.n) {
      next = b.lo[pos];
      has_next = true;
    } else if (p + 1 < order.size()) {
      next = blocks[static_cast<size_t>(order[p + 1])].lo[0];
      has_next = true;
    }
    if (has_next && next <= hi) hi = next - 1;
  }
  if (blocks[static_cast<size_t>(order[p])].n == block_max) {
    const int32_t id = newBlock();  // may move the storage
    block& left = blocks[static_cast<size_t>(order[p])];
    block& right = blocks[static_cast<size_t>(id)];
    const int32_t half = block_max / 2;
    right.n = block_max - half;
    std::copy(left.lo + half, left.lo + block_max, right.lo);
    std::copy(left.hi + half, left.hi + block_max, right.hi);
    std::copy(left.lit + half, left.lit + block_max, right.lit);
    left.n = half;
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(p + 1), id);
    firsts.insert(firsts.begin() + static_cast<std::ptrdiff_t>(p + 1), right.lo[0]);
    if (pos > half) {
      pos -= half;
      ++p;
    }
  }
  block& b = blocks[static_cast<size_t>(order[p])];
  std::copy_backward(b.lo + pos, b.lo + b.n, b.lo + b.n + 1);
  std::copy_backward(b.hi + pos, b.hi + b.n, b.hi + b.n + 1);
  std::copy_backward(b.lit + pos, b.lit + b.n, b.lit + b.n + 1);
  b.lo[pos] = lo;
  b.hi[pos] = hi;
  b.lit[pos] = lit;
  ++b.n;
  if (pos == 0) firsts[p] = lo;
}

// ---- entry points ----

void BDD_Encoder::encode(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxVars) {
  logUse("c encode with BDD encoding");
  if (replay(c, formula, auxVars)) return;
  bddEncode(c, formula, auxVars, 1, 0);
}

int64_t BDD_Encoder::encodingValue(const SimplePBConstraint& c) { return encodingValueBelow(c, -1); }

int64_t BDD_Encoder::encodingValueBelow(const SimplePBConstraint& c, int64_t below) {
  // Counts the clauses the encoding would write, writing none; variable ids are numbered as a
  // throwaway manager starting at 1000000 would hand them out.
  CountingClauseDatabase counter(config);
  AuxVarManager aux(count_base);
  counting = true;
  countCap = below;
  countedVars = count_base;
  int64_t clauses = 0;
  toBig = false;
  nodeCache.clear();
  uniqueNodes.clear();
  bound = c.getLeq() + 1;
  geq = c.getComparator() == PBL::Comparator::BOTH ? c.getGeq() : 0;
  literals = c.getWeightedLiterals();
  std::stable_sort(literals.begin(), literals.end(), PBL::WeightedLit::compVariable_des);
  int32_t maxVar = 0;
  for (const auto& wl : literals) maxVar = std::max(maxVar, std::abs(wl.lit));
  // Counted ids at or above a constraint literal would alias it; only then the sum-by-sum search runs.
  const bool fresh = maxVar < count_base;
  useSpans = fresh && spansApply(c);
  recording = fresh;
  trace.clear();
  traceValid = false;
  trueLit = countedVars++;
  iterativeEncoding(c, counter, aux, 0, config->max_clauses_per_constraint, &clauses);
  counting = false;
  recording = false;
  useSpans = false;
  if (fresh && !toBig) {
    traceValid = true;
    traceRoot = stack[0].result;
    traceBoth = c.getComparator() == PBL::Comparator::BOTH;
    traceRobdd = config->use_real_robdds;
    traceInput = c.getWeightedLiterals();
    traceLeq = c.getLeq();
    traceGeq = geq;
    traceCmp = c.getComparator();
    traceClauses = clauses + 2;
  }
  // The root node's clauses are counted after the loop's last check.
  if (below >= 0 && clauses + 2 >= below) toBig = true;
  countCap = -1;
  if (toBig) return -1;
  // The unit clauses fixing the constant and asserting the root.
  clauses += 2;
  return valueFunction(clauses, countedVars - count_base);
}

bool BDD_Encoder::replay(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxVars) {
  if (!traceValid || traceRobdd != config->use_real_robdds || traceCmp != c.getComparator() ||
      traceLeq != c.getLeq())
    return false;
  const bool both = c.getComparator() == PBL::Comparator::BOTH;
  if ((both && traceGeq != c.getGeq()) || (!both && config->use_recursive_bdd_test)) return false;
  if (!same_terms(traceInput, c.getWeightedLiterals())) return false;
  toBig = false;
  replayIds.clear();
  replayIds.reserve(trace.size() + 1);
  formula.reserveClauses(static_cast<size_t>(traceClauses));
  const int32_t t = auxVars.getVariable();
  replayIds.push_back(t);
  formula.add1(t);
  auto map = [&](int32_t l) {
    const int32_t a = std::abs(l);
    if (a < count_base) return l;
    const int32_t r = replayIds[static_cast<size_t>(a - count_base)];
    return l < 0 ? -r : r;
  };
  for (const node_rec& n : trace) {
    const int32_t v = auxVars.getVariable();
    replayIds.push_back(v);
    emitNode(n.x, map(n.hi), map(n.lo), v, t, traceBoth, formula);
  }
  pushConditionals(c, formula);
  formula.add1(map(traceRoot));
  popConditionals(c, formula);
  return true;
}

void BDD_Encoder::bddEncode(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxVars,
                            int unbounded, int64_t maxClauses) {
  toBig = false;
  nodeCache.clear();
  uniqueNodes.clear();
  bound = c.getLeq() + 1;
  geq = c.getComparator() == PBL::Comparator::BOTH ? c.getGeq() : 0;
  literals = c.getWeightedLiterals();
  std::stable_sort(literals.begin(), literals.end(), PBL::WeightedLit::compVariable_des);
  trueLit = auxVars.getVariable();
  formula.add1(trueLit);
  if (config->use_recursive_bdd_test && unbounded && c.getComparator() == PBL::Comparator::LEQ) {
    recusiveEncoding(c, formula, auxVars);
  } else {
    int32_t maxVar = 0;
    for (const auto& wl : literals) maxVar = std::max(maxVar, std::abs(wl.lit));
    useSpans = std::abs(trueLit) > maxVar && spansApply(c);
    int64_t unused = 0;
    iterativeEncoding(c, formula, auxVars, unbounded, maxClauses, &unused);
    useSpans = false;
  }
  nodeCache.clear();
  uniqueNodes.clear();
}

bool BDD_Encoder::spansApply(const SimplePBConstraint&) const {
  // Without the unique table a sum revisited inside a known span would draw a fresh node; a
  // literal tested twice would share cache entries across depths. Both need the sum-by-sum search.
  if (!config->use_real_robdds) return false;
  std::vector<int32_t> seen;
  seen.reserve(literals.size());
  for (const auto& wl : literals) seen.push_back(wl.lit);
  std::sort(seen.begin(), seen.end());
  return std::adjacent_find(seen.begin(), seen.end()) == seen.end();
}

// ---- node rules ----

int32_t BDD_Encoder::decide(size_t depth, int64_t sum, int64_t rest) const {
  if (sum >= geq && sum + rest < bound) return trueLit;
  if (sum + rest < geq || sum >= bound) return -trueLit;
  const int32_t* v = nodeCache.find(cacheKey(literals[depth].lit, sum));
  return v ? *v : 0;
}

int32_t BDD_Encoder::decideSpan(size_t depth, int64_t sum, int64_t rest, frame_span& f) const {
  if (sum >= geq && sum + rest < bound) {
    f.lo = geq;
    f.hi = bound - 1 - rest;
    return trueLit;
  }
  if (sum + rest < geq) {
    f.lo = no_lo;
    f.hi = geq - rest - 1;
    return -trueLit;
  }
  if (sum >= bound) {
    f.lo = bound;
    f.hi = no_hi;
    return -trueLit;
  }
  return spans[depth].find(sum, f.lo, f.hi, f.where);
}

int32_t BDD_Encoder::makeNode(int32_t x, int64_t sum, int32_t hi, int32_t lo, bool both, ClauseDatabase& formula,
                              AuxVarManager& auxVars, int64_t& clauses) {
  return counting ? makeNodeT<false>(x, sum, hi, lo, both, formula, auxVars, clauses)
                  : makeNodeT<true>(x, sum, hi, lo, both, formula, auxVars, clauses);
}

void BDD_Encoder::emitNode(int32_t x, int32_t hi, int32_t lo, int32_t v, int32_t t, bool both,
                           ClauseDatabase& formula) {
  if (!both) {
    if (lo != t) formula.add2(lo, -v);
    if (hi == -t) {
      formula.add2(-x, -v);
    } else {
      formula.add3(hi, -x, -v);
    }
    return;
  }
  if (hi != t) {
    if (hi == -t) {
      formula.add2(-v, -x);
    } else {
      formula.add3(-v, -x, hi);
    }
  }
  if (lo != t) {
    if (lo == -t) {
      formula.add2(-v, x);
    } else {
      formula.add3(-v, x, lo);
    }
  }
  if (hi != t && lo != t) {
    if (hi == -t) {
      formula.add2(-v, lo);
    } else if (lo == -t) {
      formula.add2(-v, hi);
    } else {
      formula.add3(-v, hi, lo);
    }
  }
}

template <bool Emit>
int32_t BDD_Encoder::makeNodeT(int32_t x, int64_t sum, int32_t hi, int32_t lo, bool both, ClauseDatabase& formula,
                               AuxVarManager& auxVars, int64_t& clauses) {
  // Nodes settled without a variable are memoised too: recomputing them gives the same literal
  // and no clause, but on long chains of such nodes the recomputation grows exponentially.
  // (With spans the caller records the node's span instead.)
  if (hi == lo) {
    if (!useSpans) nodeCache.emplace(cacheKey(x, sum), hi);
    return hi;
  }
  // Under an upper bound alone the constant rules are exact, so every span is the whole set of
  // sums reaching its node: a sum outside all spans has a function no node has yet, and the
  // unique table could not hit. Two-sided bounds can hide a constant in a gap and still need it.
  int32_t* unique = nullptr;
  if (config->use_real_robdds && !(useSpans && !both)) {
    bool existed = false;
    unique = &uniqueNodes.claim(uniqueKey(x, hi, lo), existed);
    if (existed) {
      const int32_t node = *unique;
      if (!useSpans) nodeCache.emplace(cacheKey(x, sum), node);
      return node;
    }
  }
  const int32_t t = trueLit;
  int32_t node;
  if (hi == -t && lo == t) {
    node = -x;
  } else {
    const int32_t v = Emit ? auxVars.getVariable() : countedVars++;
    if constexpr (Emit) {
      emitNode(x, hi, lo, v, t, both, formula);
    } else if (recording) {
      trace.push_back(node_rec{x, hi, lo});
    }
    if (!both) {
      clauses += lo != t ? 2 : 1;
    } else {
      clauses += (hi != t ? 1 : 0) + (lo != t ? 1 : 0) + (hi != t && lo != t ? 1 : 0);
    }
    node = v;
  }
  if (!useSpans) nodeCache.put(cacheKey(x, sum), node);
  if (unique) *unique = node;
  return node;
}

// ---- engines ----

int32_t BDD_Encoder::buildBDD(size_t depth, int64_t sum, int64_t rest, ClauseDatabase& formula,
                              AuxVarManager& auxVars) {
  if (int32_t d = decide(depth, sum, rest)) return d;
  const auto& wl = literals[depth];
  int32_t hi = buildBDD(depth + 1, sum + wl.weight, rest - wl.weight, formula, auxVars);
  int32_t lo = buildBDD(depth + 1, sum, rest - wl.weight, formula, auxVars);
  int64_t unused = 0;
  return makeNode(wl.lit, sum, hi, lo, false, formula, auxVars, unused);
}

void BDD_Encoder::recusiveEncoding(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxVars) {
  int64_t maxSum = 0;
  for (const auto& wl : literals) maxSum += wl.weight;
  int32_t root = buildBDD(0, 0, maxSum, formula, auxVars);
  pushConditionals(c, formula);
  formula.add1(root);
  popConditionals(c, formula);
}

void BDD_Encoder::iterativeEncoding(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxVars,
                                    int unbounded, int64_t maxClauses, int64_t* written_out) {
  const bool both = c.getComparator() == PBL::Comparator::BOTH;
  stack.assign(literals.size() + 1, build_data{});
  if (useSpans) {
    if (spans.size() < literals.size()) spans.resize(literals.size());
    for (size_t d = 0; d < literals.size(); ++d) spans[d].clear();
    frameSpans.assign(literals.size() + 1, frame_span{0, 0, 0, 0, span_hint{-1, -1}});
  }
  int64_t maxSum = 0;
  for (const auto& wl : literals) maxSum += wl.weight;
  stack[0].rest = maxSum;
  stack[0].sum = 0;
  int64_t budget = maxClauses;
  int64_t written = 0;
  size_t i = 0;
  bool returning = false;
  for (;;) {
    if (!unbounded && budget - written < 0) {
      toBig = true;
      return;
    }
    // The final count is at least written + 2 (the two unit clauses): once that reaches the cap
    // this estimate cannot be the smallest.
    if (countCap >= 0 && written + 2 >= countCap) {
      toBig = true;
      return;
    }
    build_data& e = stack[i];
    bool done = false;
    if (!returning) {
      const int32_t d = useSpans ? decideSpan(i, e.sum, e.rest, frameSpans[i]) : decide(i, e.sum, e.rest);
      if (d) {
        e.result = d;
        done = true;
      } else {
        const auto& wl = literals[i];
        e.hiResult = e.loResult = 0;
        stack[i + 1] = build_data{e.rest - wl.weight, e.sum + wl.weight, 0, 0, 0};
        ++i;
        continue;
      }
    } else {
      const auto& wl = literals[i];
      if (e.hiResult == 0) {
        e.hiResult = stack[i + 1].result;
        if (useSpans) {
          frameSpans[i].hiLo = frameSpans[i + 1].lo;
          frameSpans[i].hiHi = frameSpans[i + 1].hi;
        }
        stack[i + 1] = build_data{e.rest - wl.weight, e.sum, 0, 0, 0};
        ++i;
        returning = false;
        continue;
      }
      e.loResult = stack[i + 1].result;
      e.result = makeNode(wl.lit, e.sum, e.hiResult, e.loResult, both, formula, auxVars, written);
      if (useSpans) {
        // Every sum whose true branch lands in the true child's span and whose false branch lands
        // in the false child's span reaches this same node.
        frame_span& f = frameSpans[i];
        f.lo = std::max(shift_down(f.hiLo, wl.weight), frameSpans[i + 1].lo);
        f.hi = std::min(shift_down(f.hiHi, wl.weight), frameSpans[i + 1].hi);
        spans[i].insert(f.where, f.lo, f.hi, e.result);
      }
      done = true;
    }
    if (done) {
      if (i == 0) break;
      --i;
      returning = true;
    }
  }
  *written_out = written;
  if (counting) return;
  pushConditionals(c, formula);
  formula.add1(stack[0].result);
  popConditionals(c, formula);
}
