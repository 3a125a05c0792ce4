#include "pb/bdd.hpp"

#include <algorithm>

void BDD_Encoder::encode(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxVars) {
  logUse("c encode with BDD encoding");
  bddEncode(c, formula, auxVars, 1, 0);
}

int64_t BDD_Encoder::encodingValue(const SimplePBConstraint& c) {
  CountingClauseDatabase counter(config);
  AuxVarManager aux(1000000);
  bddEncode(c, counter, aux, 0, config->max_clauses_per_constraint);
  if (toBig) return -1;
  return valueFunction(static_cast<int64_t>(counter.getNumberOfClauses()), aux.getBiggestReturnedAuxVar() - 999999);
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
    iterativeEncoding(c, formula, auxVars, unbounded, maxClauses);
  }
  nodeCache.clear();
  uniqueNodes.clear();
}

int32_t BDD_Encoder::decide(size_t depth, int64_t sum, int64_t rest) const {
  if (sum >= geq && sum + rest < bound) return trueLit;
  if (sum + rest < geq || sum >= bound) return -trueLit;
  auto it = nodeCache.find(cacheKey(literals[depth].lit, sum));
  return it == nodeCache.end() ? 0 : it->second;
}

int32_t BDD_Encoder::makeNode(int32_t x, int64_t sum, int32_t hi, int32_t lo, bool both, ClauseDatabase& formula,
                              AuxVarManager& auxVars, int64_t& clauses) {
  // Nodes settled without a variable are memoised too: recomputing them gives the same literal
  // and no clause, but on long chains of such nodes the recomputation grows exponentially.
  if (hi == lo) {
    nodeCache.emplace(cacheKey(x, sum), hi);
    return hi;
  }
  if (config->use_real_robdds) {
    auto it = uniqueNodes.find(uniqueKey(x, hi, lo));
    if (it != uniqueNodes.end()) {
      nodeCache.emplace(cacheKey(x, sum), it->second);
      return it->second;
    }
  }
  const int32_t t = trueLit;
  int32_t node;
  if (hi == -t && lo == t) {
    node = -x;
  } else {
    int32_t v = auxVars.getVariable();
    if (!both) {
      if (lo != t) {
        formula.add2(lo, -v);
        ++clauses;
      }
      if (hi == -t) {
        formula.add2(-x, -v);
      } else {
        formula.add3(hi, -x, -v);
      }
      ++clauses;
    } else {
      if (hi != t) {
        if (hi == -t) {
          formula.add2(-v, -x);
        } else {
          formula.add3(-v, -x, hi);
        }
        ++clauses;
      }
      if (lo != t) {
        if (lo == -t) {
          formula.add2(-v, x);
        } else {
          formula.add3(-v, x, lo);
        }
        ++clauses;
      }
      if (hi != t && lo != t) {
        if (hi == -t) {
          formula.add2(-v, lo);
        } else if (lo == -t) {
          formula.add2(-v, hi);
        } else {
          formula.add3(-v, hi, lo);
        }
        ++clauses;
      }
    }
    node = v;
  }
  nodeCache[cacheKey(x, sum)] = node;
  if (config->use_real_robdds) uniqueNodes[uniqueKey(x, hi, lo)] = node;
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
                                    int unbounded, int64_t maxClauses) {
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
  pushConditionals(c, formula);
  formula.add1(stack[0].result);
  popConditionals(c, formula);
}
