// Bounded variable addition (letter a): when the clauses R_i v l_j exist for every clause R_i of
// a set and every literal l_j of a set, the m x k hard clauses become the m + k clauses
// (l_j v x) and (R_i v ~x) over a fresh variable x, whenever that shrinks the clause count.
// A clause holding ~l_j counts as matched for l_j (its partner would be a tautology), and R v l
// beside R v ~l strengthens to R instead. The hard clauses stay equivalent on the old variables,
// so the trace needs nothing. Soft clauses are label units, so every clause of two or more
// literals that BVA touches is hard.
#include <algorithm>
#include <unordered_map>

#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

namespace {

constexpr uint64_t kRemainderBase = 1000000007ULL;

uint64_t remainderHash(const zr::zr_vector<int>& lits, int skip) {
  uint64_t h = 0;
  for (int x : lits)
    if (x != skip) h = h * kRemainderBase + static_cast<uint64_t>(static_cast<int64_t>(x));
  return h;
}

bool inSorted(const zr::zr_vector<int>& v, int x) { return std::binary_search(v.begin(), v.end(), x); }

}  // namespace

// Counts every remainder of the clause (the clause with one literal left out): suffix hashes and
// powers of the base let each remainder be formed in constant time.
void Preprocessor::addBVAHash(const zr::zr_vector<int>& clause, std::unordered_map<uint64_t, int>& counts) {
  const size_t k = clause.size();
  if (k < 2) return;
  if (bvaSuffixHash.size() < k + 1) bvaSuffixHash.resize(k + 1);
  if (bvaPowers.size() < k + 1) bvaPowers.resize(k + 1);
  bvaSuffixHash[k] = 0;
  bvaPowers[0] = 1;
  for (size_t i = k; i-- > 0;) {
    const uint64_t power = bvaPowers[k - 1 - i];
    bvaSuffixHash[i] = static_cast<uint64_t>(static_cast<int64_t>(clause[i])) * power + bvaSuffixHash[i + 1];
    bvaPowers[k - i] = power * kRemainderBase;
  }
  ++counts[bvaSuffixHash[1]];
  uint64_t prefix = 0;
  for (size_t j = 0; j + 2 <= k; ++j) {
    prefix = prefix * kRemainderBase + static_cast<uint64_t>(static_cast<int64_t>(clause[j]));
    ++counts[prefix * bvaPowers[k - j - 2] + bvaSuffixHash[j + 2]];
  }
}

int Preprocessor::canBVA(int c, int d, int lit) const {
  const auto& a = instance.clauses[c].lits;
  const auto& b = instance.clauses[d].lits;
  if (a.size() != b.size()) return -1;
  int extra = -1;
  bool litSeen = false;
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && a[i] == b[j]) {
      ++i;
      ++j;
    } else if (j < b.size() && (i == a.size() || b[j] < a[i])) {
      if (extra >= 0) return -1;
      extra = b[j++];
    } else {
      if (a[i] != lit || litSeen) return -1;
      litSeen = true;
      ++i;
    }
  }
  return extra;
}

int Preprocessor::tryBVA(int lit, std::unordered_map<uint64_t, int>& counts) {
  ProblemInstance& in = instance;
  removeDuplicateClauses();
  zr::zr_vector<int> mlit{lit};
  zr::zr_vector<int> mcls = in.litClauses[lit];
  int result = 0, penalty = 0;
  // The literal of c other than lit with the shortest occurrence list: every partner holds it.
  auto lmin = [&](int c) {
    const auto& cl = in.clauses[c].lits;
    int best = cl[0] == lit ? cl[1] : cl[0];
    for (size_t i = 1; i < cl.size(); ++i)
      if (cl[i] != lit && in.litClauses[cl[i]].size() < in.litClauses[best].size()) best = cl[i];
    return best;
  };
  zr::zr_vector<std::pair<int, int>> pairs;  // (partner literal, clause of mcls)
  for (;;) {
    pairs.clear();
    for (int c : mcls) {
      const auto& cl = in.clauses[c].lits;
      if (cl.size() == 1) continue;
      if (!counts.empty() && counts[remainderHash(cl, lit)] == 1) continue;
      const int m = lmin(c);
      for (int d : in.litClauses[m]) {
        const int l = canBVA(c, d, lit);
        if (l != -1) pairs.push_back({l, c});
      }
    }
    if (pairs.empty()) break;
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    auto first = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(lit ^ 1, -1));
    if (first != pairs.end() && first->first == (lit ^ 1)) {
      // R v lit and R v ~lit: lit leaves the first and the second goes.
      const int c = first->second;
      for (int d : in.litClauses[lit ^ 1])
        if (canBVA(c, d, lit) == (lit ^ 1)) {
          in.removeClause(d);
          break;
        }
      in.removeLiteralFromClause(lit, c, true);
      if (!counts.empty()) addBVAHash(in.clauses[c].lits, counts);
      return 1;
    }
    std::sort(mlit.begin(), mlit.end());
    const int m = static_cast<int>(mlit.size());
    // The literal with the most partners (the smallest on ties).
    int plain = -1, plainK = 0;
    for (size_t i = 0; i < pairs.size();) {
      size_t j = i;
      while (j < pairs.size() && pairs[j].first == pairs[i].first) ++j;
      if (!inSorted(mlit, pairs[i].first) && static_cast<int>(j - i) > plainK) {
        plain = pairs[i].first;
        plainK = static_cast<int>(j - i);
      }
      i = j;
    }
    if (plain < 0) break;
    auto clausesOf = [&](int x) {
      zr::zr_vector<int> out;
      for (const auto& pr : pairs)
        if (pr.first == x) out.push_back(pr.second);
      return out;
    };
    const int red = (m + 1) * (plainK - 1) - plainK - penalty;
    if (red > result) {
      mlit.push_back(plain);
      mcls = clausesOf(plain);
      result = red;
      continue;
    }
    // A clause holding ~x needs no partner for x (that one would be a tautology), at a cost.
    int best = red, bestC = 0, cand = -1;
    for (size_t i = 0; i < pairs.size();) {
      size_t j = i;
      while (j < pairs.size() && pairs[j].first == pairs[i].first) ++j;
      const int x = pairs[i].first;
      if (!inSorted(mlit, x)) {
        int c = 0;
        for (int cl : mcls)
          if (hasLit(in.clauses[cl].lits, x ^ 1)) ++c;
        const int K = static_cast<int>(j - i) + c;
        const int value = (m + 1) * (K - 1) - K - penalty - c;
        if (value > best) {
          best = value;
          bestC = c;
          cand = x;
        }
      }
      i = j;
    }
    if (best <= result || cand < 0) break;
    zr::zr_vector<int> next;
    for (int cl : mcls)
      if (hasLit(in.clauses[cl].lits, cand ^ 1)) next.push_back(cl);
    for (int cl : clausesOf(cand)) next.push_back(cl);
    mlit.push_back(cand);
    mcls = next;
    penalty += bestC;
    result = best;
  }
  if (result == 0) return 0;
  std::sort(mlit.begin(), mlit.end());
  zr::zr_vector<int> removal;
  for (int c : mcls) {
    removal.push_back(c);
    for (int d : in.litClauses[lmin(c)]) {
      const int l = canBVA(c, d, lit);
      if (l != -1 && inSorted(mlit, l)) removal.push_back(d);
    }
  }
  std::sort(removal.begin(), removal.end());
  removal.erase(std::unique(removal.begin(), removal.end()), removal.end());
  const int x = in.addVar();
  int added = 0;
  for (int l : mlit) {
    const zr::zr_vector<int> b{l, 2 * x};
    in.addClause(b, {});
    ++added;
    if (!counts.empty()) addBVAHash(b, counts);
  }
  for (int c : mcls) {
    zr::zr_vector<int> r;
    for (int y : in.clauses[c].lits)
      if (!inSorted(mlit, y)) r.push_back(y);
    r.push_back(2 * x + 1);
    in.addClause(r, {});
    ++added;
    if (!counts.empty()) addBVAHash(r, counts);
  }
  for (int c : removal) in.removeClause(c);
  const int net = static_cast<int>(removal.size()) - added;
  log.removeClause(net);
  log.removeVariable(-1);
  return net;
}

int Preprocessor::doBVA() {
  TechniqueScope scope(*this, kBVA);
  if (!scope.more()) return 0;
  zr::zr_vector<int> cand = instance.touchedList.getTouchedLiterals("BVA");
  const zr::zr_vector<int> changed = instance.touchedList.getModClauses("BVAhash");
  for (int c : changed) {
    if (!scope.more()) break;
    if (!instance.clauseRemoved[c]) addBVAHash(instance.clauses[c].lits, bvaRemainderCounts);
  }
  if (log.isTimeLimit())
    std::stable_sort(cand.begin(), cand.end(),
                     [&](int a, int b) { return instance.litClauses[a].size() > instance.litClauses[b].size(); });
  int count = 0;
  for (int l : cand) {
    if (!scope.more()) break;
    if (instance.litClauses[l].size() > 1) count += tryBVA(l, bvaRemainderCounts);
  }
  instance.touchedList.setItr("BVAhash");
  return count;
}

bool Preprocessor::doBVA2() {
  TechniqueScope scope(*this, kBVA);
  std::unordered_map<uint64_t, int> none;
  for (int l = 0; l < 2 * instance.varCount; ++l)
    if (tryBVA(l, none) != 0 && instance.litClauses[l].size() > 1) {
      ZR_LOGF(error, mxpr, "doBVA2", "fail BVA = %d", printedLit(l));
      return false;
    }
  return true;
}

}  // namespace mxpr
