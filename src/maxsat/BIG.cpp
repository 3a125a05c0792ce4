// Binary implication graph (letters e and h): the hard two-literal clauses (a, b) give the
// implications ~a -> b and ~b -> a. The literals of one strongly connected component are
// equivalent: each is replaced by the component's smallest literal and the trace gives it that
// literal's value back. A component holding a literal and its complement makes the hard clauses
// unsatisfiable; two contradicting hard unit clauses say so.
#include <algorithm>

#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

namespace {

// Strongly connected components of the implication graph (iterative Tarjan); comp[l] = id.
int components(const ProblemInstance& in, zr::zr_vector<int>& comp) {
  const int n = 2 * in.varCount;
  zr::zr_vector<zr::zr_vector<int>> succ(n);
  for (size_t c = 0; c < in.clauses.size(); ++c) {
    if (in.clauseRemoved[c] || !in.clauses[c].isHard() || in.clauses[c].lits.size() != 2) continue;
    int a = in.clauses[c].lits[0], b = in.clauses[c].lits[1];
    succ[a ^ 1].push_back(b);
    succ[b ^ 1].push_back(a);
  }
  comp.assign(n, -1);
  zr::zr_vector<int> index(n, -1), low(n, 0), stack, callLit, callPos;
  zr::zr_vector<char> onStack(n, 0);
  int counter = 0, ids = 0;
  for (int s = 0; s < n; ++s) {
    if (index[s] >= 0 || succ[s].empty()) continue;
    callLit.push_back(s);
    callPos.push_back(0);
    index[s] = low[s] = counter++;
    stack.push_back(s);
    onStack[s] = 1;
    while (!callLit.empty()) {
      int u = callLit.back();
      int& pos = callPos.back();
      if (pos < static_cast<int>(succ[u].size())) {
        int w = succ[u][pos++];
        if (index[w] < 0) {
          index[w] = low[w] = counter++;
          stack.push_back(w);
          onStack[w] = 1;
          callLit.push_back(w);
          callPos.push_back(0);
        } else if (onStack[w]) {
          low[u] = std::min(low[u], index[w]);
        }
        continue;
      }
      if (low[u] == index[u]) {
        int w;
        do {
          w = stack.back_pop();
          onStack[w] = 0;
          comp[w] = ids;
        } while (w != u);
        ++ids;
      }
      callLit.pop_back();
      callPos.pop_back();
      if (!callLit.empty()) low[callLit.back()] = std::min(low[callLit.back()], low[u]);
    }
  }
  return ids;
}

bool hasHardUnit(const ProblemInstance& in, int l) {
  for (int c : in.litClauses[l])
    if (in.clauses[c].isHard() && in.clauses[c].lits.size() == 1) return true;
  return false;
}

// Replaces literal l by r (and ~l by ~r) in every clause.
void substitute(Preprocessor& p, int l, int r) {
  ProblemInstance& in = p.instance;
  for (int side = 0; side < 2; ++side) {
    int from = l ^ side, to = r ^ side;
    const zr::zr_vector<int> occ = in.litClauses[from];
    for (int c : occ) {
      if (in.clauseRemoved[c]) continue;
      const auto& lits = in.clauses[c].lits;
      if (hasLit(lits, to ^ 1)) {
        in.removeClause(c);
        p.log.removeClause(1);
      } else if (hasLit(lits, to)) {
        in.removeLiteralFromClause(from, c, true);
        p.log.removeLiteral(1);
      } else {
        in.replaceLiteralInClause(from, to, c, true);
      }
    }
  }
  p.trace.setEqual(r, l);
  p.log.removeVariable(1);
}

int tryBIG(Preprocessor& p) {
  ProblemInstance& in = p.instance;
  zr::zr_vector<int> comp;
  int ids = components(in, comp);
  if (ids == 0) return 0;
  zr::zr_vector<int> rep(ids, -1);
  for (int l = 0; l < 2 * in.varCount; ++l)
    if (comp[l] >= 0 && rep[comp[l]] < 0) rep[comp[l]] = l;  // smallest literal of the component
  int changes = 0;
  for (int v = 0; v < in.varCount; ++v) {
    int cp = comp[2 * v];
    if (cp < 0) continue;
    if (cp == comp[2 * v + 1]) {
      if (!hasHardUnit(in, 2 * v) || !hasHardUnit(in, 2 * v + 1)) {
        if (!hasHardUnit(in, 2 * v)) in.addClause({2 * v}, {});
        if (!hasHardUnit(in, 2 * v + 1)) in.addClause({2 * v + 1}, {});
        ++changes;
      }
      continue;
    }
  }
  if (changes) return changes;
  zr::zr_vector<char> done(in.varCount, 0);
  for (int l = 0; l < 2 * in.varCount; ++l) {
    if (comp[l] < 0) continue;
    int r = rep[comp[l]];
    int v = l >> 1;
    if (r == l || done[v] || done[r >> 1] || (r >> 1) == v) continue;
    if (in.labelMask[v] != 0 || in.isVarRemoved(v)) continue;  // labels keep their own variable
    if (!allHard(in, in.litClauses[2 * v]) || !allHard(in, in.litClauses[2 * v + 1])) continue;
    done[v] = 1;
    substitute(p, l, r);
    ++changes;
  }
  return changes;
}

}  // namespace

int Preprocessor::doBIG(bool reach) {
  TechniqueScope scope(*this, reach ? kBIGH : kBIG);
  if (!scope.more()) return 0;
  ++bigStampCounter;
  return tryBIG(*this);
}

bool Preprocessor::doBIG2(bool reach) {
  (void)reach;
  if (tryBIG(*this) != 0) {
    ZR_LOGF(error, mxpr, "doBIG2", "fail BIG");
    return false;
  }
  return true;
}

}  // namespace mxpr
