// Bounded variable addition (letter a): when the clauses R_i v l_j exist for every clause R_i of
// a set and every literal l_j of a set, the m x k hard clauses become the m + k clauses
// (l_j v x) and (R_i v ~x) over a fresh variable x, whenever that shrinks the clause count.
// The hard clauses stay equivalent on the old variables, so the trace needs nothing.
#include <algorithm>
#include <unordered_map>

#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

namespace {

long reduction(long m, long k) { return m * k - m - k; }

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
  // partners[c] lists (literal, clause) for every clause of mcls
  std::unordered_map<int, zr::zr_vector<std::pair<int, int>>> partners;
  for (;;) {
    std::unordered_map<int, int> counts;
    partners.clear();
    for (int c : mcls) {
      const auto& cl = in.clauses[c].lits;
      int lmin = -1;
      for (int x : cl)
        if (x != l && (lmin < 0 || in.litClauses[x].size() < in.litClauses[lmin].size())) lmin = x;
      if (lmin < 0) continue;
      for (int d : in.litClauses[lmin]) {
        if (d == c || !in.clauses[d].isHard()) continue;
        int x = partnerLiteral(cl, in.clauses[d].lits, l);
        if (x < 0 || x == l || (x >> 1) == (l >> 1)) continue;
        if (std::find(mlit.begin(), mlit.end(), x) != mlit.end()) continue;
        partners[c].push_back({x, d});
        ++counts[x];
      }
    }
    int lmax = -1, best = 0;
    for (const auto& [x, n] : counts)
      if (n > best || (n == best && x < lmax)) {
        lmax = x;
        best = n;
      }
    if (lmax < 0) break;
    const long m = static_cast<long>(mlit.size()), k = static_cast<long>(mcls.size());
    if (reduction(m + 1, best) <= reduction(m, k)) break;
    zr::zr_vector<int> keep;
    for (int c : mcls)
      for (const auto& pr : partners[c])
        if (pr.first == lmax) {
          keep.push_back(c);
          break;
        }
    mlit.push_back(lmax);
    mcls = keep;
  }
  const long m = static_cast<long>(mlit.size()), k = static_cast<long>(mcls.size());
  if (m < 2 || reduction(m, k) <= 0) return 0;
  // Collect every clause R_i v l_j before changing anything.
  zr::zr_vector<int> removal;
  for (int c : mcls) {
    removal.push_back(c);
    const auto& cl = in.clauses[c].lits;
    for (size_t j = 1; j < mlit.size(); ++j) {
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
  p.log.removeClause(static_cast<int>(removal.size()) - static_cast<int>(mlit.size() + rests.size()));
  p.log.removeVariable(-1);
  return 1;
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
