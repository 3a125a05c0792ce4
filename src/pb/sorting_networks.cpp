/*
 * Turns a bound on a weighted sum into one formula tree. findBase chooses a mixed-radix base that
 * keeps the sorters small, buildConstraint splits the weights into digits of that base and sorts
 * each digit's inputs, passing carries upwards, and lexComp compares the sorted digits with the
 * bound. The base search keeps its pools, memo and best result in members that the next search
 * overwrites, so one object must not serve two threads at once.
 */
#include "pb/sorting_networks.hpp"

#include <algorithm>
#include <limits>

SortingNetworks::SortingNetworks(const std::shared_ptr<PBConfigClass>& config)
    : Encoder(config), primes{2, 3, 5, 7, 11, 13, 17} {}

void SortingNetworks::encode(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) {
  logUse("c encode with sorting networks");
  pushConditionals(c, formula);
  Formula f = buildConstraint(c);
  formula.addFormula(f, auxvars);
  popConditionals(c, formula);
}

int64_t SortingNetworks::encodingValue(const SimplePBConstraint&) {
  // Fixed just below the clause budget: any candidate with a real estimate under it is preferred.
  return config->max_clauses_per_constraint - 1;
}

// Tries the memoised search first and falls back to the plain one, which must start from a fresh
// ceiling because fastBase may have left a partial base behind. Weights 3 and 6 cost 9 without a
// base; base {3, 2} costs 0 + 1 + 1 = 2. An empty base reports the plain sum, held at INT64_MAX on
// overflow.
int64_t SortingNetworks::findBase(const std::vector<int64_t>& coefs, std::vector<int>& best_base) {
  if (!fastBase(coefs)) {
    bestCost = std::numeric_limits<int32_t>::max();
    bestBase.clear();
    std::vector<int> base;
    optimizeBase(coefs, 0, 0, base);
  }
  best_base = bestBase;
  if (bestBase.empty()) {
    int64_t total = 0;
    for (int64_t v : coefs)
      if (__builtin_add_overflow(total, v, &total)) return std::numeric_limits<int64_t>::max();
    return total;
  }
  return bestCost;
}

// The caller must have just appended the state's pairs to seqPool, since the state ends where the
// pool ends now. Each state adds one entry per prime to stateMods and stateChildren, which is why
// both are indexed by state * K + k.
int32_t SortingNetworks::addState(uint64_t product, size_t seq_begin) {
  const size_t K = primes.size();
  base_state st{seq_begin, seqPool.size(), product, 0};
  for (size_t i = seq_begin; i < st.seq_end; ++i) {
    int64_t part;
    if (__builtin_mul_overflow(seqPool[i].first, seqPool[i].second, &part) ||
        __builtin_add_overflow(st.sum, part, &st.sum)) {
      st.sum = std::numeric_limits<int64_t>::max();
      break;
    }
  }
  for (size_t k = 0; k < K; ++k) {
    const int64_t p = primes[k];
    int64_t m = 0;
    for (size_t i = seq_begin; i < st.seq_end; ++i) m += (seqPool[i].first % p) * seqPool[i].second;
    stateMods.push_back(m);
    stateChildren.push_back(-1);
  }
  const int32_t index = static_cast<int32_t>(states.size());
  states.push_back(st);
  products.put(product, index);
  return index;
}

// Different orders of the same primes share a state: 2 then 3 and 3 then 2 both find product 6.
int32_t SortingNetworks::childState(int32_t s, size_t k) {
  const size_t slot = static_cast<size_t>(s) * primes.size() + k;
  if (stateChildren[slot] != -1) return stateChildren[slot];
  const int64_t p = primes[k];
  const uint64_t product = states[static_cast<size_t>(s)].product * static_cast<uint64_t>(p);
  int32_t child;
  if (const int32_t* found = products.find(product)) {
    child = *found;
  } else {
    const size_t begin = seqPool.size();
    const size_t from = states[static_cast<size_t>(s)].seq_begin, to = states[static_cast<size_t>(s)].seq_end;
    for (size_t i = from; i < to; ++i) {
      // The pair is copied, not referenced, because emplace_back below may reallocate the pool
      // being read.
      const auto [v, count] = seqPool[i];
      const int64_t q = v / p;
      if (q == 0) continue;
      // Values ascend, so equal quotients are neighbours: 6 and 7 divided by 2 both give 3 and
      // become one pair. The size test keeps the first quotient from merging into the previous
      // state's last pair.
      if (seqPool.size() > begin && seqPool.back().first == q) {
        seqPool.back().second += count;
      } else {
        seqPool.emplace_back(q, count);
      }
    }
    // The product can only grow while some value is at least p, so it stays below the largest weight.
    child = seqPool.size() == begin ? -2 : addState(product, begin);
  }
  stateChildren[slot] = child;
  return child;
}

// Returns the cheapest cost of finishing from this state if it is below limit, otherwise a lower
// bound that is at least limit. The recursion ends because each child has smaller values.
int64_t SortingNetworks::completion(int32_t s, int64_t carry, int64_t limit) {
  const uint64_t key = (static_cast<uint64_t>(s) << 32) | static_cast<uint64_t>(carry);
  if (const base_memo* m = memo.find(key))
    if (m->exact || m->value >= limit) return m->value;
  const size_t K = primes.size();
  int64_t best = states[static_cast<size_t>(s)].sum;
  for (size_t k = 0; k < K; ++k) {
    const int64_t rest = carry + stateMods[static_cast<size_t>(s) * K + k];
    const int64_t cap = std::min(limit, best);
    if (rest >= cap) continue;  // every completion through this prime costs at least rest
    const int32_t child = childState(s, k);
    const int64_t v = child == -2 ? 0 : completion(child, rest / primes[k], cap - rest);
    // A child stopped by its limit returns at least cap - rest, so this sum is at least cap. It
    // can then lower best to limit at most, which the test below records as inexact.
    best = std::min(best, rest + v);
  }
  // Below the limit every option was searched to the end; otherwise all we know is the limit.
  const bool exact = best < limit;
  const int64_t value = exact ? best : limit;
  memo.put(key, base_memo{value, exact});
  return value;
}

bool SortingNetworks::fastBase(const std::vector<int64_t>& coefs) {
  // Negative weights would let the cost fall along a branch; the memo's bounds assume it cannot.
  for (int64_t v : coefs)
    if (v < 0) return false;
  for (int p : primes)
    if (p < 2) return false;
  // With N weights a carry stays at or below N, since (N + (p - 1) * N) / p = N, so it fits the
  // key's low 32 bits.
  if (coefs.size() >= (size_t{1} << 26)) return false;  // carries must fit the memo key
  states.clear();
  stateMods.clear();
  stateChildren.clear();
  seqPool.clear();
  products.clear();
  memo.clear();
  std::vector<int64_t> sorted(coefs);
  std::sort(sorted.begin(), sorted.end());
  for (int64_t v : sorted) {
    if (v == 0) continue;
    if (!seqPool.empty() && seqPool.back().first == v) {
      ++seqPool.back().second;
    } else {
      seqPool.emplace_back(v, 1);
    }
  }
  const int32_t root = addState(1, 0);
  constexpr int64_t no_base = std::numeric_limits<int32_t>::max();
  const int64_t target = completion(root, 0, no_base);
  bestBase.clear();
  bestCost = no_base;
  if (target >= no_base) return true;
  bestCost = target;
  // The plain search keeps the first base in depth-first order (stopping before extending,
  // primes in order) that reaches the optimum; walk down to exactly that one.
  int32_t s = root;
  int64_t carry = 0, remaining = target;
  const size_t K = primes.size();
  while (states[static_cast<size_t>(s)].sum != remaining) {
    bool moved = false;
    for (size_t k = 0; k < K && !moved; ++k) {
      const int64_t rest = carry + stateMods[static_cast<size_t>(s) * K + k];
      if (rest > remaining) continue;
      const int32_t child = childState(s, k);
      // The extra 1 puts a completion costing exactly remaining - rest below the limit, so it
      // comes back exact and the equality test can be relied on.
      const int64_t v = child == -2 ? 0 : completion(child, rest / primes[k], remaining - rest + 1);
      if (rest + v != remaining) continue;
      bestBase.push_back(primes[k]);
      if (child == -2) return true;
      s = child;
      carry = rest / primes[k];
      remaining -= rest;
      moved = true;
    }
    if (!moved) return false;
  }
  return true;
}

// Depth-first search with pruning: cost includes the remainders and carries of the digits fixed so
// far. Once seq is empty, bestCost is no higher than cost, so deeper calls return at once.
void SortingNetworks::optimizeBase(const std::vector<int64_t>& seq, int64_t carry, int64_t cost,
                                   std::vector<int>& base) {
  if (cost >= bestCost) return;
  int64_t total = cost;
  bool overflow = false;
  for (int64_t s : seq) overflow = overflow || __builtin_add_overflow(total, s, &total);
  if (!overflow && total < bestCost) {
    bestCost = total;
    bestBase = base;
  }
  std::vector<int64_t> next;
  for (int p : primes) {
    int64_t rest = carry;
    next.clear();
    for (int64_t s : seq) {
      rest += s % p;
      if (s / p > 0) next.push_back(s / p);
    }
    base.push_back(p);
    optimizeBase(next, rest / p, cost + rest, base);
    base.pop_back();
  }
}

Formula SortingNetworks::buildConstraint(const SimplePBConstraint& c) {
  std::vector<Formula> inputs;
  std::vector<int64_t> coefs;
  for (const auto& wl : c.getWeightedLiterals()) {
    inputs.push_back(FormulaClass::literal(wl.lit));
    coefs.push_back(wl.weight);
  }
  std::vector<int> base;
  findBase(coefs, base);
  int64_t lo = c.getComparator() == PBL::Comparator::BOTH ? c.getGeq() : NO_LOWER;
  return buildConstraint(inputs, coefs, base, lo, c.getLeq());
}

Formula SortingNetworks::buildConstraint(std::vector<Formula>& inputs, std::vector<int64_t>& coefs,
                                         const std::vector<int>& base, int64_t lo, int64_t hi) {
  std::vector<std::vector<Formula>> digits;
  std::vector<Formula> carries;
  buildConstraint(inputs, coefs, carries, base, 0, digits);
  // Lowest digit first, with the unbounded rest last: base {3, 2} turns 11 into 2, 1, 1, as 2 + 1
  // * 3 + 1 * 6 = 11.
  auto digit_form = [&](int64_t v) {
    std::vector<int64_t> d;
    for (int b : base) {
      d.push_back(v % b);
      v /= b;
    }
    d.push_back(v);
    return d;
  };
  const int64_t count = static_cast<int64_t>(base.size()) + 1;
  Formula upper = formula_true();
  // sum <= hi is the negation of sum >= hi + 1; the sentinel check also keeps hi + 1 from
  // overflowing.
  if (hi != NO_UPPER) upper = ~lexComp(count, digit_form(hi + 1), digits);
  Formula lower = formula_true();
  if (lo != NO_LOWER) lower = lexComp(count, digit_form(lo), digits);
  return AND(lower, upper);
}

void SortingNetworks::buildConstraint(std::vector<Formula>& inputs, std::vector<int64_t>& coefs,
                                  std::vector<Formula>& carries, const std::vector<int>& base, size_t d,
                                  std::vector<std::vector<Formula>>& digits) {
  if (d == base.size()) {
    for (auto& c : carries) {
      inputs.push_back(c);
      coefs.push_back(1);
    }
    digits.push_back(sorter(inputs, coefs));
    return;
  }
  const int64_t B = base[d];
  std::vector<Formula> divIn, remIn;
  std::vector<int64_t> divCo, remCo;
  for (size_t i = 0; i < inputs.size(); ++i) {
    int64_t q = coefs[i] / B, r = coefs[i] % B;
    if (q > 0) {
      divIn.push_back(inputs[i]);
      divCo.push_back(q);
    }
    if (r > 0) {
      remIn.push_back(inputs[i]);
      remCo.push_back(r);
    }
  }
  for (auto& c : carries) {
    remIn.push_back(c);
    remCo.push_back(1);
  }
  std::vector<Formula> result = sorter(remIn, remCo);
  const int64_t n = static_cast<int64_t>(result.size());
  std::vector<Formula> newCarries;
  // Every B-th sorted output marks one more full group of B, worth 1 in the next digit.
  for (int64_t j = B - 1; j < n; j += B) newCarries.push_back(result[static_cast<size_t>(j)]);
  std::vector<Formula> digit;
  // Output t says that the count modulo B is at least t + 1: some group starting at j has j + t +
  // 1 true inputs but not j + B. With B = 3 and five of five true, the group at 3 makes both
  // outputs true, and index 2 gives one carry: 5 = 2 + 3.
  for (int64_t t = 0; t <= B - 2; ++t) {
    Formula out = formula_false();
    for (int64_t j = 0; j < n; j += B) {
      if (j + t >= n) continue;
      Formula q = j + B - 1 >= n ? formula_true() : ~result[static_cast<size_t>(j + B - 1)];
      out = OR(out, AND(result[static_cast<size_t>(j + t)], q));
    }
    digit.push_back(out);
  }
  digits.push_back(std::move(digit));
  buildConstraint(divIn, divCo, newCarries, base, d + 1, digits);
}

std::vector<Formula> SortingNetworks::sorter(const std::vector<Formula>& inputs, const std::vector<int64_t>& coefs) {
  std::vector<Formula> v;
  for (size_t i = 0; i < inputs.size(); ++i)
    for (int64_t k = 0; k < coefs[i]; ++k) v.push_back(inputs[i]);
  if (v.size() <= 1) return v;
  const size_t len = v.size();
  size_t P = 1;
  while (P < len) P <<= 1;
  // The merges need a power of two. False entries sort to the back, so cutting the list to len
  // afterwards drops nothing but padding; five inputs get three.
  v.resize(P, formula_false());
  for (size_t block = 2; block <= P; block <<= 1)
    for (size_t j = 0; j + block <= P; j += block) oddEvenMerge(v, static_cast<int64_t>(j), static_cast<int64_t>(j + block));
  v.resize(len);
  return v;
}

// Merges two halves that are already sorted, true first, in a range whose length is a power of
// two. Even and odd positions are merged separately, interleaved again, and then the inner
// neighbours are compared. From 1,0,1,0 the evens give 1,1 and the odds 0,0; interleaving restores
// 1,0,1,0 and comparing positions 1 and 2 yields 1,1,0,0.
void SortingNetworks::oddEvenMerge(std::vector<Formula>& list, int64_t begin, int64_t end) {
  const int64_t len = end - begin;
  if (len == 2) {
    Formula a = list[static_cast<size_t>(begin)], b = list[static_cast<size_t>(begin + 1)];
    list[static_cast<size_t>(begin)] = OR(a, b);
    list[static_cast<size_t>(begin + 1)] = AND(a, b);
    return;
  }
  const int64_t mid = len / 2;
  std::vector<Formula> tmp(static_cast<size_t>(len));
  for (int64_t i = 0; i < len; ++i) {
    size_t to = static_cast<size_t>(i % 2 == 0 ? i / 2 : mid + i / 2);
    tmp[to] = list[static_cast<size_t>(begin + i)];
  }
  oddEvenMerge(tmp, 0, mid);
  oddEvenMerge(tmp, mid, len);
  std::vector<Formula> back(static_cast<size_t>(len));
  for (int64_t i = 0; i < len; ++i)
    back[static_cast<size_t>(i)] = tmp[static_cast<size_t>(i % 2 == 0 ? i / 2 : mid + i / 2)];
  for (int64_t i = 1; i + 1 < len; i += 2) {
    Formula a = back[static_cast<size_t>(i)], b = back[static_cast<size_t>(i + 1)];
    back[static_cast<size_t>(i)] = OR(a, b);
    back[static_cast<size_t>(i + 1)] = AND(a, b);
  }
  for (int64_t i = 0; i < len; ++i) list[static_cast<size_t>(begin + i)] = back[static_cast<size_t>(i)];
}

Formula SortingNetworks::lexComp(int64_t size, const std::vector<int64_t>& number,
                                 const std::vector<std::vector<Formula>>& digits) {
  if (size == 0) return formula_true();
  const auto& D = digits[static_cast<size_t>(size - 1)];
  const int64_t g = number[static_cast<size_t>(size - 1)];
  const int64_t nd = static_cast<int64_t>(D.size());
  // Entry i of a digit means "at least i + 1", so D[g] says greater than g and D[g - 1] says at
  // least g. An index past the end is a value the digit cannot reach, hence false. Lower digits
  // matter when this one equals g.
  Formula gt = (g >= 0 && g < nd) ? D[static_cast<size_t>(g)] : formula_false();
  Formula ge = g == 0 ? formula_true() : ((g - 1 >= 0 && g - 1 < nd) ? D[static_cast<size_t>(g - 1)] : formula_false());
  if (size == 1) return ge;
  return OR(gt, AND(ge, lexComp(size - 1, number, digits)));
}
