// Bounded variable elimination (letter v) with gate detection (parity, AND/OR, if-then-else): a non-label variable is
// replaced by its non-tautological resolvents when they are not more than the clauses they
// replace (plus the grow limits). With a gate only gate x non-gate pairs are resolved.
#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

namespace {

// Resolvent of p and n on variable x into out; false when tautological.
bool resolve(const zr::zr_vector<int>& p, const zr::zr_vector<int>& n, int x, zr::zr_vector<int>& out) {
  // The merge relies on both clauses being sorted by literal, with 2v and 2v+1 as the two literals
  // of variable v; the result comes out sorted too.
  out.clear();
  size_t i = 0, j = 0;
  while (i < p.size() || j < n.size()) {
    int a = i < p.size() ? p[i] : INT32_MAX;
    int b = j < n.size() ? n[j] : INT32_MAX;
    int l;
    if (a < b) {
      l = a;
      ++i;
    } else if (b < a) {
      l = b;
      ++j;
    } else {
      l = a;
      ++i;
      ++j;
    }
    if ((l >> 1) == x) continue;
    // Sorting keeps l and l^1 adjacent, so checking the last literal written is enough. With x =
    // 2, the clauses {2, 4} and {3, 5} yield 2 and then 3 = 2^1, so the pair is rejected as
    // tautological.
    if (!out.empty() && out.back() == (l ^ 1)) return false;
    if (!out.empty() && out.back() == l) continue;
    out.push_back(l);
  }
  return true;
}

bool isTautologyPair(const zr::zr_vector<int>& p, const zr::zr_vector<int>& n, int x) {
  zr::zr_vector<int> tmp;
  return !resolve(p, n, x, tmp);
}

// AND/OR gate with output literal a: a clause (a, d1..dk) and the binaries (~a, ~di).
bool searchAndOr(const ProblemInstance& in, int a, zr::zr_vector<int>& gate) {
  gate.clear();
  size_t best = 0;
  std::map<int, zr::zr_vector<int>> partners;  // other literal of (~a, y) -> clauses
  for (int c : in.litClauses[a ^ 1]) {
    const auto& l = in.clauses[c].lits;
    if (l.size() == 2) partners[l[0] == (a ^ 1) ? l[1] : l[0]].push_back(c);
  }
  if (partners.empty()) return false;
  for (int c : in.litClauses[a]) {
    const auto& l = in.clauses[c].lits;
    if (l.size() <= 2) continue;
    // Only a strictly shorter clause replaces the gate found so far; among equal lengths the first
    // stays.
    if (best != 0 && l.size() - 1 >= best) continue;
    bool ok = true;
    // Each other literal d needs a binary (~a, ~d). For a = 0 and the clause {0, 4, 6}, the
    // binaries {1, 5} and {1, 7} are filed under 5 = 4^1 and 7 = 6^1, so all three clauses form
    // the gate.
    for (int d : l)
      if (d != a && partners.find(d ^ 1) == partners.end()) {
        ok = false;
        break;
      }
    if (!ok) continue;
    best = l.size() - 1;
    gate.clear();
    gate.push_back(c);
    // Duplicate binaries all join the gate, since one left out would later be resolved as a
    // non-gate clause.
    for (int d : l)
      if (d != a)
        for (int b : partners[d ^ 1]) gate.push_back(b);
  }
  return !gate.empty();
}

// Looks for a selector y with the clauses (x, y, z), (~x, y, ~z), (x, ~y, w) and (~x, ~y, ~w): x
// then equals ~z when y is false and ~w when y is true. Ternary clauses are indexed under both of
// their other literals, so either one can serve as selector.
bool searchITE(const ProblemInstance& in, int x, zr::zr_vector<int>& gate) {
  gate.clear();
  std::map<int, std::map<int, int>> pos, neg;
  auto fill = [&](int lit, std::map<int, std::map<int, int>>& m) {
    int n = 0;
    for (int c : in.litClauses[lit]) {
      const auto& l = in.clauses[c].lits;
      if (l.size() != 3) continue;
      int y = -1, z = -1;
      for (int q : l)
        if (q != lit) (y < 0 ? y : z) = q;
      m[y][z] = c;
      m[z][y] = c;
      ++n;
    }
    return n;
  };
  if (fill(2 * x, pos) < 2 || fill(2 * x + 1, neg) < 2) return false;
  // Finds two clauses that share y, one with x and one with ~x, whose third literals are
  // complementary; when several pairs fit, the last one is kept.
  auto findPair = [&](int y, int& cp, int& cn) {
    cp = cn = -1;
    auto pi = pos.find(y);
    auto ni = neg.find(y);
    if (pi == pos.end() || ni == neg.end()) return false;
    for (const auto& [z, c] : pi->second) {
      auto f = ni->second.find(z ^ 1);
      if (f != ni->second.end()) {
        cp = c;
        cn = f->second;
      }
    }
    return cp >= 0;
  };
  for (const auto& entry : pos) {
    int y = entry.first, p1, n1, p2, n2;
    if (!findPair(y, p1, n1)) continue;
    if (!findPair(y ^ 1, p2, n2)) continue;
    gate = {p1, n1, p2, n2};
    return true;
  }
  return false;
}

// A gate is used only when it truly defines x: every gate x gate resolvent is tautological.
bool gateDefines(const ProblemInstance& in, int x, const zr::zr_vector<int>& gate) {
  for (int a : gate)
    for (int b : gate) {
      const auto& A = in.clauses[a].lits;
      const auto& B = in.clauses[b].lits;
      if (hasLit(A, 2 * x) && hasLit(B, 2 * x + 1) && !isTautologyPair(A, B, x)) return false;
    }
  return true;
}

// Parity gate: all 2^k clauses over x and k inputs that forbid one parity of the assignment.
bool searchXor(const ProblemInstance& in, int x, zr::zr_vector<int>& gate) {
  gate.clear();
  const zr::zr_vector<int>& P = in.litClauses[2 * x];
  const zr::zr_vector<int>& N = in.litClauses[2 * x + 1];
  if (P.size() < 2 || N.size() < 2) return false;
  // k inputs need 2^(k-1) clauses per side: lengths beyond L + 1 cannot be complete.
  const size_t Z = std::min(P.size(), N.size());
  // L ends as the largest k that can still be complete. With Z = 4 the loop stops at L = 3,
  // because 3 inputs need 4 clauses per side and 4 inputs would need 8; clauses longer than 4
  // literals are then ignored.
  int L = 2;
  while (L < 30 && (size_t{1} << L) <= Z) ++L;
  const size_t maxLen = static_cast<size_t>(L) + 1;
  auto takesPart = [&](int c) {
    size_t m = in.clauses[c].lits.size();
    return m >= 3 && m <= maxLen;
  };
  std::vector<std::unordered_map<int, int>> countP(maxLen + 1), countN(maxLen + 1);
  for (int c : P)
    if (takesPart(c))
      for (int l : in.clauses[c].lits) ++countP[in.clauses[c].lits.size()][l];
  for (int c : N)
    if (takesPart(c))
      for (int l : in.clauses[c].lits) ++countN[in.clauses[c].lits.size()][l];
  std::vector<std::pair<std::vector<int>, int>> cand;
  auto collect = [&](const zr::zr_vector<int>& side) {
    for (int c : side) {
      if (!takesPart(c)) continue;
      const auto& lits = in.clauses[c].lits;
      const size_t m = lits.size();
      // A full side holds 2^(k-1) clauses with k = m - 1, and an input literal occurs in half of
      // them, which is 2^(m-3). For m = 4 that is 2 of 4 clauses. A literal below this count on
      // either side rules the clause out.
      const int need = 1 << (m - 3);
      bool ok = true;
      std::vector<int> vars;
      for (int y : lits) {
        if ((y >> 1) == x) continue;
        auto p = countP[m].find(y);
        auto n = countN[m].find(y);
        if (p == countP[m].end() || n == countN[m].end() || p->second < need || n->second < need) {
          ok = false;
          break;
        }
        vars.push_back(y >> 1);
      }
      if (ok) cand.emplace_back(std::move(vars), c);
    }
  };
  collect(P);
  collect(N);
  // Brings clauses over the same inputs together, so that each run of equal variable lists can be
  // tested as one gate.
  std::sort(cand.begin(), cand.end());
  for (size_t g = 0; g < cand.size();) {
    size_t e = g;
    while (e < cand.size() && cand[e].first == cand[g].first) ++e;
    const std::vector<int>& vars = cand[g].first;
    const size_t k = vars.size();
    if (e - g >= (size_t{1} << k)) {
      // Classes: bit 0 set when the clause holds x, bit 1 set for odd parity of negative literals.
      zr::zr_vector<int> lists[4];
      // Bit j of i set means vars[j] occurs as a positive literal, so i walks through every sign
      // pattern of the inputs.
      for (uint32_t i = 0; i < (1u << k); ++i) {
        // One slot per class: a duplicate clause overwrites the earlier one and cannot inflate the
        // counts compared with half.
        int last[4] = {-1, -1, -1, -1};
        bool matched = false;
        for (size_t q = g; q < e; ++q) {
          const auto& lits = in.clauses[cand[q].second].lits;
          bool fits = true, hasX = false;
          int negatives = 0;
          for (int l : lits) {
            if ((l >> 1) == x) {
              hasX = (l & 1) == 0;
              negatives += l & 1;
              continue;
            }
            size_t j = static_cast<size_t>(std::lower_bound(vars.begin(), vars.end(), l >> 1) - vars.begin());
            if ((((i >> j) & 1u) != 0) != ((l & 1) == 0)) {
              fits = false;
              break;
            }
            negatives += l & 1;
          }
          if (!fits) continue;
          matched = true;
          last[(hasX ? 1 : 0) | ((negatives & 1) << 1)] = cand[q].second;
        }
        // A complete parity has one clause for every sign pattern, so a single uncovered pattern
        // rules out both parities.
        if (!matched) break;
        for (int t = 0; t < 4; ++t)
          if (last[t] >= 0) lists[t].push_back(last[t]);
      }
      const size_t half = size_t{1} << (k - 1);
      // For two inputs a and b, the even parity consists of (x, a, b) and (x, ~a, ~b) in lists[1],
      // with (~x, a, ~b) and (~x, ~a, b) in lists[0]; both lists must reach half = 2.
      for (int parity : {0, 2}) {
        const zr::zr_vector<int>& neg = lists[parity];
        const zr::zr_vector<int>& pos = lists[parity | 1];
        if (neg.size() == half && pos.size() == half) {
          gate = neg;
          for (int c : pos) gate.push_back(c);
          return true;
        }
      }
    }
    g = e;
  }
  gate.clear();
  return false;
}

// Tries the parity, AND/OR (x, then ~x as output) and if-then-else searches in that order.
bool tryBVEGE(const ProblemInstance& in, int x, zr::zr_vector<int>& gate) {
  if (searchXor(in, x, gate) && gateDefines(in, x, gate)) return true;
  if (searchAndOr(in, 2 * x, gate) && gateDefines(in, x, gate)) return true;
  if (searchAndOr(in, 2 * x + 1, gate) && gateDefines(in, x, gate)) return true;
  if (searchITE(in, x, gate) && gateDefines(in, x, gate)) return true;
  // An empty gate tells eliminate to resolve every pair, so no rejected candidate may be left in
  // it.
  gate.clear();
  return false;
}

// Eliminates x when at most `bound` resolvents come out, resolving only gate x non-gate pairs
// when a gate is given; the pre-count rejects x from clause signatures first when `precount`.
// 1 when x was eliminated.
int eliminate(Preprocessor& p, int x, const zr::zr_vector<int>& gate, long bound, bool precount, bool growGlobal) {
  ProblemInstance& in = p.instance;
  // Copies, because the clauses are removed below while these lists are still in use.
  const zr::zr_vector<int> P = in.litClauses[2 * x];
  const zr::zr_vector<int> N = in.litClauses[2 * x + 1];
  if (!allHard(in, P) || !allHard(in, N)) return 0;
  zr::zr_vector<char> gateP(P.size(), 0), gateN(N.size(), 0);
  // The binary search needs a sorted gate, which tryBVE2 provides before the call.
  for (size_t i = 0; i < P.size(); ++i) gateP[i] = std::binary_search(gate.begin(), gate.end(), P[i]);
  for (size_t j = 0; j < N.size(); ++j) gateN[j] = std::binary_search(gate.begin(), gate.end(), N[j]);
  // Two gate clauses give only tautologies, and resolvents of two non-gate clauses follow from the
  // mixed ones, so only mixed pairs count.
  auto skipped = [&](size_t i, size_t j) { return !gate.empty() && gateP[i] == gateN[j]; };
  if (precount) {
    // Pairs with disjoint signatures hold no complementary pair: each surely gives a resolvent.
    zr::zr_vector<uint64_t> hp, hn;
    p.getBVEHash(P, x, 0, hp);
    p.getBVEHash(N, x, 1, hn);
    long sure = 0;
    for (size_t i = 0; i < P.size(); ++i)
      for (size_t j = 0; j < N.size(); ++j)
        if (!skipped(i, j) && (hp[i] & hn[j]) == 0 && ++sure > bound) return 0;
  }
  zr::zr_vector<zr::zr_vector<int>> resolvents;
  zr::zr_vector<int> r;
  for (size_t i = 0; i < P.size(); ++i)
    for (size_t j = 0; j < N.size(); ++j) {
      if (skipped(i, j)) continue;
      if (!resolve(in.clauses[P[i]].lits, in.clauses[N[j]].lits, x, r)) continue;
      // Exactly `bound` resolvents are accepted and one more gives up. The instance is still
      // untouched here, so returning needs no undo. When x occurs in one polarity only, there are
      // no pairs and its clauses simply go.
      if (static_cast<long>(resolvents.size()) >= bound) return 0;
      resolvents.push_back(r);
    }
  // The clauses holding ~x are copied for the trace before they are removed.
  zr::zr_vector<zr::zr_vector<int>> traced;
  for (int b : N) traced.push_back(in.clauses[b].lits);
  for (int c : P) in.removeClause(c);
  for (int c : N) in.removeClause(c);
  for (auto& res : resolvents) in.addClause(res, {});
  p.trace.BVE(x, traced);
  // Negative when the clause count grows: 5 clauses replaced by 7 resolvents give -2, which also
  // lowers the global grow limit by 2 if growGlobal is set.
  int shrink = static_cast<int>(P.size() + N.size()) - static_cast<int>(resolvents.size());
  p.log.removeVariable(1);
  p.log.removeClause(shrink);
  if (growGlobal) p.BVEglobalGrowLimit += shrink;
  return 1;
}

// Candidates can lose all their clauses while a round runs, so callers repeat this test just
// before each attempt.
bool eligible(const ProblemInstance& in, int v) {
  return in.labelMask[v] == 0 && (!in.litClauses[2 * v].empty() || !in.litClauses[2 * v + 1].empty());
}

}  // namespace

// Side 1 flips each literal so that complements share a bit: 6 on side 0 and 7 on side 1 both set
// bit 6. Literals 64 apart collide, which can only hide a sure resolvent and never invent one.
// Bits are OR-ed in, so `hashes` must arrive empty.
void Preprocessor::getBVEHash(const zr::zr_vector<int>& list, int x, int side, zr::zr_vector<uint64_t>& hashes) const {
  hashes.resize(list.size(), 0);
  for (size_t i = 0; i < list.size(); ++i)
    for (int l : instance.clauses[list[i]].lits)
      if ((l >> 1) != x) hashes[i] |= uint64_t{1} << (static_cast<unsigned>(side ^ l) & 63u);
}

int Preprocessor::tryBVE2(int x) {
  // The growth allowed for one variable is the smaller of the local limit and what is left of the
  // global one.
  const long bound = static_cast<long>(occCount(instance, x)) + std::min(BVElocalGrowLimit, BVEglobalGrowLimit);
  zr::zr_vector<int> gate;
  if (opt.BVEgate) {
    tryBVEGE(instance, x, gate);
    std::sort(gate.begin(), gate.end());
  }
  return eliminate(*this, x, gate, bound, bound >= opt.BVE_sizelimit, true);
}

// The plain variant: no gate, no growth beyond the present occurrence count, and no change to the
// global limit.
int Preprocessor::tryBVE(int x) { return eliminate(*this, x, {}, occCount(instance, x), false, false); }

int Preprocessor::doBVE() {
  TechniqueScope scope(*this, kBVE);
  if (!scope.more()) return 0;
  zr::zr_vector<int> cand = instance.touchedList.getTouchedVariables("BVE");
  if (log.isTimeLimit())
    std::sort(cand.begin(), cand.end(), [&](int x, int y) { return occCount(instance, x) < occCount(instance, y); });
  // Runs after the time-limit sort, so its order wins when both apply.
  if (opt.BVEsortMaxFirst)
    std::sort(cand.begin(), cand.end(), [&](int x, int y) { return occCount(instance, x) > occCount(instance, y); });
  int sum = 0;
  const int skip = opt.skipTechnique;
  // With many candidates, a random sample decides whether the full pass is worthwhile: skip = 10
  // and skipSkipConstant = 5 sample 10 variables once there are at least 50 candidates. If none
  // can be eliminated, the round ends. A variable drawn again after its elimination fails
  // eligible.
  if (skip > 0 && cand.size() >= static_cast<size_t>(skip) * static_cast<size_t>(std::max(0, opt.skipSkipConstant))) {
    for (int k = 0; k < skip && scope.more(); ++k) {
      int v = cand[rng.pick_vector_index(cand.size())];
      if (eligible(instance, v)) sum += tryBVE2(v);
    }
    if (sum == 0) return 0;
  }
  for (int v : cand) {
    if (!scope.more()) break;
    if (eligible(instance, v)) sum += tryBVE2(v);
  }
  return sum;
}

// Checks that no variable is left for plain elimination. The check works by trying, so on failure
// the reported variable has already been eliminated from the instance.
bool Preprocessor::doBVE2() {
  for (int v = 0; v < instance.varCount; ++v) {
    if (!eligible(instance, v)) continue;
    if (tryBVE(v) == 1) {
      ZR_LOGF(error, mxpr, "doBVE2", "fail BVE = %d", v + 1);
      return false;
    }
  }
  return true;
}

}  // namespace mxpr
