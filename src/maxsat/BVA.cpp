// Bounded variable addition (letter a): when the clauses R_i v l_j exist for every clause R_i of
// a set and every literal l_j of a set, the m x k hard clauses become the m + k clauses
// (l_j v x) and (R_i v ~x) over a fresh variable x, whenever that shrinks the clause count.
// A clause holding ~l_j counts as matched for l_j (its partner would be a tautology), and R v l
// beside R v ~l strengthens to R instead. The hard clauses stay equivalent on the old variables,
// so the trace needs nothing.
#include <algorithm>
#include <unordered_map>

#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

namespace {

// The literal d holds beyond c when d = (c without l) plus that literal; -1 otherwise.
int partnerLiteral(const zr::zr_vector<int>& c, const zr::zr_vector<int>& d, int l) {
  if (c.size() != d.size()) return -1;
  int extra = -1;
  size_t i = 0, j = 0;
  while (i < c.size() || j < d.size()) {
    if (i < c.size() && c[i] == l) {
      ++i;
      continue;
    }
    if (i < c.size() && j < d.size() && c[i] == d[j]) {
      ++i;
      ++j;
    } else if (j < d.size() && (i == c.size() || d[j] < c[i])) {
      if (extra >= 0) return -1;
      extra = d[j++];
    } else {
      return -1;
    }
  }
  return extra;
}

int tryBVA(Preprocessor& p, int l) {
  ProblemInstance& in = p.instance;
  zr::zr_vector<int> mcls;
  for (int c : in.litClauses[l])
    if (in.clauses[c].isHard() && in.clauses[c].lits.size() >= 2) mcls.push_back(c);
  if (mcls.size() < 2) return 0;
  zr::zr_vector<int> mlit{l};
  long result = 0, penalty = 0;
  zr::zr_vector<std::pair<int, int>> pairs;  // (partner literal, clause of mcls)
  for (;;) {
    pairs.clear();
    std::pair<int, int> strengthen{-1, -1};
    for (int c : mcls) {
      if (strengthen.first >= 0) break;
      const auto& cl = in.clauses[c].lits;
      int lmin = -1;
      for (int x : cl)
        if (x != l && (lmin < 0 || in.litClauses[x].size() < in.litClauses[lmin].size())) lmin = x;
      if (lmin < 0) continue;
      for (int d : in.litClauses[lmin]) {
        if (d == c || !in.clauses[d].isHard()) continue;
        const int x = partnerLiteral(cl, in.clauses[d].lits, l);
        if (x < 0 || x == l) continue;
        if (x == (l ^ 1)) {
          strengthen = {c, d};
          break;
        }
        if (std::find(mlit.begin(), mlit.end(), x) == mlit.end()) pairs.push_back({x, c});
      }
    }
    if (strengthen.first >= 0) {
      // R v l and R v ~l: l leaves the first and the second goes.
      in.removeClause(strengthen.second);
      in.removeLiteralFromClause(l, strengthen.first, true);
      return 1;
    }
    if (pairs.empty()) break;
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    const long m = static_cast<long>(mlit.size());
    // The literal with the most partners (the smallest on ties).
    int plain = -1;
    long plainK = 0;
    for (size_t i = 0; i < pairs.size();) {
      size_t j = i;
      while (j < pairs.size() && pairs[j].first == pairs[i].first) ++j;
      if (static_cast<long>(j - i) > plainK) {
        plain = pairs[i].first;
        plainK = static_cast<long>(j - i);
      }
      i = j;
    }
    const long red = (m + 1) * (plainK - 1) - plainK - penalty;
    auto clausesOf = [&](int x) {
      zr::zr_vector<int> out;
      for (const auto& pr : pairs)
        if (pr.first == x) out.push_back(pr.second);
      return out;
    };
    if (red > result) {
      mlit.push_back(plain);
      mcls = clausesOf(plain);
      result = red;
      continue;
    }
    // A clause holding ~x needs no partner for x (that one would be a tautology), at a cost.
    long best = red, bestC = 0;
    int cand = -1;
    for (size_t i = 0; i < pairs.size();) {
      size_t j = i;
      while (j < pairs.size() && pairs[j].first == pairs[i].first) ++j;
      const int x = pairs[i].first;
      long c = 0;
      for (int cl : mcls)
        if (hasLit(in.clauses[cl].lits, x ^ 1)) ++c;
      const long K = static_cast<long>(j - i) + c;
      const long value = (m + 1) * (K - 1) - K - penalty - c;
      if (value > best) {
        best = value;
        bestC = c;
        cand = x;
      }
      i = j;
    }
    if (cand < 0 || best <= result) break;
    zr::zr_vector<int> next;
    for (int cl : mcls)
      if (hasLit(in.clauses[cl].lits, cand ^ 1)) next.push_back(cl);
    for (int cl : clausesOf(cand)) next.push_back(cl);
    mlit.push_back(cand);
    mcls = next;
    penalty += bestC;
    result = best;
  }
  if (mlit.size() < 2 || result <= 0) return 0;
  // Collect every clause R_i v l_j before changing anything.
  zr::zr_vector<int> removal;
  for (int c : mcls) {
    removal.push_back(c);
    const auto& cl = in.clauses[c].lits;
    for (size_t j = 1; j < mlit.size(); ++j) {
      if (hasLit(cl, mlit[j] ^ 1)) continue;  // its partner would be a tautology
      int found = -1;
      for (int d : in.litClauses[mlit[j]])
        if (d != c && in.clauses[d].isHard() && partnerLiteral(cl, in.clauses[d].lits, l) == mlit[j]) {
          found = d;
          break;
        }
      if (found < 0) return 0;
      removal.push_back(found);
    }
  }
  std::sort(removal.begin(), removal.end());
  if (std::adjacent_find(removal.begin(), removal.end()) != removal.end()) return 0;
  const int x = in.addVar();
  zr::zr_vector<zr::zr_vector<int>> rests;
  for (int c : mcls) {
    zr::zr_vector<int> r;
    for (int y : in.clauses[c].lits)
      if (y != l) r.push_back(y);
    r.push_back(2 * x + 1);
    std::sort(r.begin(), r.end());
    rests.push_back(r);
  }
  for (int c : removal) in.removeClause(c);
  for (int lj : mlit) {
    zr::zr_vector<int> b{lj, 2 * x};
    std::sort(b.begin(), b.end());
    in.addClause(b, {});
  }
  for (auto& r : rests) in.addClause(r, {});
  const int net = static_cast<int>(removal.size()) - static_cast<int>(mlit.size() + rests.size());
  p.log.removeClause(net);
  p.log.removeVariable(-1);
  return std::max(net, 1);
}

}  // namespace

int Preprocessor::doBVA() {
  TechniqueScope scope(*this, kBVA);
  if (!scope.more()) return 0;
  zr::zr_vector<int> cand = instance.touchedList.getModLiterals("BVA");
  std::stable_sort(cand.begin(), cand.end(),
                   [&](int a, int b) { return instance.litClauses[a].size() > instance.litClauses[b].size(); });
  int count = 0;
  for (int l : cand) {
    if (!scope.more()) break;
    if (l >= 2 * instance.varCount) continue;
    count += tryBVA(*this, l);
  }
  return count;
}

bool Preprocessor::doBVA2() {
  for (int l = 0; l < 2 * instance.varCount; ++l)
    if (tryBVA(*this, l) != 0) {
      ZR_LOGF(error, mxpr, "doBVA2", "fail BVA = %d", printedLit(l));
      return false;
    }
  return true;
}

}  // namespace mxpr
