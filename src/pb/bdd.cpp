#include "pb/bdd.hpp"

#include <algorithm>

void BDD_Encoder::encode(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxVars) {
  logUse("c encode with BDD encoding");
  bddEncode(c, formula, auxVars, 1, 0);
}

int64_t BDD_Encoder::encodingValue(const SimplePBConstraint& c) { return encodingValueBelow(c, -1); }

int64_t BDD_Encoder::encodingValueBelow(const SimplePBConstraint& c, int64_t below) {
  // Counts the clauses the encoding would write, writing none; variable ids are numbered as a
  // throwaway manager starting at 1000000 would hand them out.
  CountingClauseDatabase counter(config);
  AuxVarManager aux(1000000);
  counting = true;
  countCap = below;
  countedVars = 1000000;
  int64_t clauses = 0;
  toBig = false;
  nodeCache.clear();
  uniqueNodes.clear();
  bound = c.getLeq() + 1;
  geq = c.getComparator() == PBL::Comparator::BOTH ? c.getGeq() : 0;
  literals = c.getWeightedLiterals();
  std::stable_sort(literals.begin(), literals.end(), PBL::WeightedLit::compVariable_des);
  trueLit = countedVars++;
  iterativeEncoding(c, counter, aux, 0, config->max_clauses_per_constraint, &clauses);
  counting = false;
  // The root node's clauses are counted after the loop's last check.
  if (below >= 0 && clauses + 2 >= below) toBig = true;
  countCap = -1;
  if (toBig) return -1;
  // The unit clauses fixing the constant and asserting the root.
  clauses += 2;
  return valueFunction(clauses, countedVars - 1000000);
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
    int64_t unused = 0;
    iterativeEncoding(c, formula, auxVars, unbounded, maxClauses, &unused);
  }
  nodeCache.clear();
  uniqueNodes.clear();
}

int32_t BDD_Encoder::decide(size_t depth, int64_t sum, int64_t rest) const {
  if (sum >= geq && sum + rest < bound) return trueLit;
  if (sum + rest < geq || sum >= bound) return -trueLit;
  const int32_t* v = nodeCache.find(cacheKey(literals[depth].lit, sum));
  return v ? *v : 0;
}

int32_t BDD_Encoder::makeNode(int32_t x, int64_t sum, int32_t hi, int32_t lo, bool both, ClauseDatabase& formula,
                              AuxVarManager& auxVars, int64_t& clauses) {
  return counting ? makeNodeT<false>(x, sum, hi, lo, both, formula, auxVars, clauses)
                  : makeNodeT<true>(x, sum, hi, lo, both, formula, auxVars, clauses);
}

template <bool Emit>
int32_t BDD_Encoder::makeNodeT(int32_t x, int64_t sum, int32_t hi, int32_t lo, bool both, ClauseDatabase& formula,
                               AuxVarManager& auxVars, int64_t& clauses) {
  // Nodes settled without a variable are memoised too: recomputing them gives the same literal
  // and no clause, but on long chains of such nodes the recomputation grows exponentially.
  if (hi == lo) {
    nodeCache.emplace(cacheKey(x, sum), hi);
    return hi;
  }
  if (config->use_real_robdds) {
    if (const int32_t* u = uniqueNodes.find(uniqueKey(x, hi, lo))) {
      const int32_t node = *u;
      nodeCache.emplace(cacheKey(x, sum), node);
      return node;
    }
  }
  const int32_t t = trueLit;
  int32_t node;
  if (hi == -t && lo == t) {
    node = -x;
  } else {
    int32_t v = Emit ? auxVars.getVariable() : countedVars++;
    if (!both) {
      if (lo != t) {
        if constexpr (Emit) formula.add2(lo, -v);
        ++clauses;
      }
      if (hi == -t) {
        if constexpr (Emit) formula.add2(-x, -v);
      } else {
        if constexpr (Emit) formula.add3(hi, -x, -v);
      }
      ++clauses;
    } else {
      if (hi != t) {
        if (hi == -t) {
          if constexpr (Emit) formula.add2(-v, -x);
        } else {
          if constexpr (Emit) formula.add3(-v, -x, hi);
        }
        ++clauses;
      }
      if (lo != t) {
        if (lo == -t) {
          if constexpr (Emit) formula.add2(-v, x);
        } else {
          if constexpr (Emit) formula.add3(-v, x, lo);
        }
        ++clauses;
      }
      if (hi != t && lo != t) {
        if (hi == -t) {
          if constexpr (Emit) formula.add2(-v, lo);
        } else if (lo == -t) {
          if constexpr (Emit) formula.add2(-v, hi);
        } else {
          if constexpr (Emit) formula.add3(-v, hi, lo);
        }
        ++clauses;
      }
    }
    node = v;
  }
  nodeCache.put(cacheKey(x, sum), node);
  if (config->use_real_robdds) uniqueNodes.put(uniqueKey(x, hi, lo), node);
  return node;
}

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
      if (int32_t d = decide(i, e.sum, e.rest)) {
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
        stack[i + 1] = build_data{e.rest - wl.weight, e.sum, 0, 0, 0};
        ++i;
        returning = false;
        continue;
      }
      e.loResult = stack[i + 1].result;
      e.result = makeNode(wl.lit, e.sum, e.hiResult, e.loResult, both, formula, auxVars, written);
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
