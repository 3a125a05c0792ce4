// Binary implication graph (letters e and h): the hard two-literal clauses (a, b) give the
// implications ~a -> b and ~b -> a. The literals of one strongly connected component are
// equivalent: each is replaced by the component's smallest literal and the trace gives it that
// literal's value back. A component holding a literal and its complement makes the hard clauses
// unsatisfiable; two contradicting hard unit clauses say so. Letter h then labels the first
// acyclic piece of the graph by randomised depth-first searches once in the preprocessor's life
// and uses the labels as a cheap implication test (see reachStage).
#include <algorithm>
#include <random>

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

// ---- reachability stage ----

struct ReachGraph {
  zr::zr_vector<int> lits;                     // node -> literal
  zr::zr_vector<zr::zr_vector<int>> succ, pred;  // by node
};

bool graphEdge(const ProblemInstance& in, int c) {
  const ClauseMP& cl = in.clauses[c];
  return !in.clauseRemoved[c] && cl.isHard() && cl.lits.size() == 2 && in.labelMask[cl.lits[0] >> 1] == 0 &&
         in.labelMask[cl.lits[1] >> 1] == 0;
}

// The first piece of the label-free hard binary graph (edges followed both ways, pieces taken by
// their smallest literal) with two or more literals and no cycle; false when there is none.
bool acyclicPiece(Preprocessor& p, ReachGraph& g) {
  ProblemInstance& in = p.instance;
  const int n = 2 * in.varCount;
  p.bigNodeIndex.assign(n, -1);
  zr::zr_vector<char> taken(n, 0);
  zr::zr_vector<int> queue;
  for (int s = 0; s < n; ++s) {
    if (taken[s] || in.labelMask[s >> 1] != 0) continue;
    queue.clear();
    queue.push_back(s);
    taken[s] = 1;
    for (size_t k = 0; k < queue.size(); ++k) {
      int a = queue[k];
      for (int side = 0; side < 2; ++side)
        for (int c : in.litClauses[a ^ side]) {
          if (!graphEdge(in, c)) continue;
          const auto& l = in.clauses[c].lits;
          int other = l[0] == (a ^ side) ? l[1] : l[0];
          int next = side == 0 ? other ^ 1 : other;  // a in c: ~other -> a; ~a in c: a -> other
          if (!taken[next]) {
            taken[next] = 1;
            queue.push_back(next);
          }
        }
    }
    if (queue.size() < 2) continue;
    g.lits = queue;
    const int m = static_cast<int>(g.lits.size());
    for (int k = 0; k < m; ++k) p.bigNodeIndex[g.lits[k]] = k;
    g.succ.assign(m, {});
    g.pred.assign(m, {});
    for (int k = 0; k < m; ++k) {
      int x = g.lits[k];
      for (int c : in.litClauses[x ^ 1])
        if (graphEdge(in, c)) {
          const auto& l = in.clauses[c].lits;
          g.succ[k].push_back(p.bigNodeIndex[l[0] == (x ^ 1) ? l[1] : l[0]]);
        }
      for (int c : in.litClauses[x])
        if (graphEdge(in, c)) {
          const auto& l = in.clauses[c].lits;
          g.pred[k].push_back(p.bigNodeIndex[(l[0] == x ? l[1] : l[0]) ^ 1]);
        }
    }
    // Acyclic when every strongly connected component is a single node: a topological order
    // (Kahn) reaches every node.
    zr::zr_vector<int> indeg(m, 0), order;
    for (int k = 0; k < m; ++k)
      for (int w : g.succ[k]) ++indeg[w];
    for (int k = 0; k < m; ++k)
      if (indeg[k] == 0) order.push_back(k);
    for (size_t k = 0; k < order.size(); ++k)
      for (int w : g.succ[order[k]])
        if (--indeg[w] == 0) order.push_back(w);
    bool selfLoop = false;
    for (int k = 0; k < m && !selfLoop; ++k)
      for (int w : g.succ[k]) selfLoop |= w == k;
    if (static_cast<int>(order.size()) == m && !selfLoop) return true;
    for (int x : g.lits) p.bigNodeIndex[x] = -1;
  }
  return false;
}

}  // namespace

// A fresh seed per shuffle, drawn from a stream that the system's random device starts once per
// preprocessor (reading the device on every node visit cost seconds on large pieces), or from the
// test seed when one is set.
uint32_t Preprocessor::bigDrawSeed() {
  if (bigReachSeed == 0) {
    std::random_device dev;
    bigReachSeed = dev() | 1u;
  }
  uint64_t z = (bigReachDraws += 0x9e3779b97f4a7c15ull) + bigReachSeed;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return static_cast<uint32_t>(z ^ (z >> 31));
}

// One labelling search from `node` with an explicit stack: pre- and post-order numbers L, R;
// D[w] starts the last run of forward tree edges above w (D[w] implies w), B[u] the last run of
// backward tree edges (u implies B[u]). Mode 0: successors then predecessors, each shuffled on
// its own; mode 1: predecessors first; mode 2: the whole list shuffled. bigMark holds the visits.
void Preprocessor::genIndex(const zr::zr_vector<zr::zr_vector<int>>& succ, const zr::zr_vector<zr::zr_vector<int>>& pred,
                            int node, int b, int d, int& counter, zr::zr_vector<int>& L, zr::zr_vector<int>& R,
                            zr::zr_vector<int>& B, zr::zr_vector<int>& D, int mode) {
  struct Frame {
    int node, b, d;
    size_t begin, pos, end;
  };
  if (bigMark.size() < succ.size()) bigMark.resize(succ.size(), 0);
  zr::zr_vector<Frame> stack;
  zr::zr_vector<int> edges;  // (node << 1) | forward, one slice per frame
  auto enter = [&](int x, int bx, int dx) {
    if (bigMark[x]) return;
    bigMark[x] = 1;
    B[x] = bx;
    D[x] = dx;
    L[x] = counter++;
    const size_t begin = edges.size();
    auto addSucc = [&] { for (int c : succ[x]) edges.push_back((c << 1) | 1); };
    auto addPred = [&] { for (int c : pred[x]) edges.push_back(c << 1); };
    if (mode == 1) {
      addPred();
      addSucc();
    } else {
      addSucc();
      addPred();
    }
    std::mt19937 tw(bigDrawSeed());
    auto first = edges.begin() + static_cast<std::ptrdiff_t>(begin);
    if (mode == 2) {
      std::shuffle(first, edges.end(), tw);
    } else {
      auto mid = first + static_cast<std::ptrdiff_t>(mode == 1 ? pred[x].size() : succ[x].size());
      std::shuffle(first, mid, tw);
      std::shuffle(mid, edges.end(), tw);
    }
    stack.push_back({x, bx, dx, begin, begin, edges.size()});
  };
  enter(node, b, d);
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.pos < f.end) {
      const int e = edges[f.pos++];
      const int c = e >> 1, fb = f.b, fd = f.d;
      if (e & 1) enter(c, c, fd);  // forward: the backward run restarts at c
      else enter(c, fb, c);        // backward: the forward run restarts at c
      continue;
    }
    R[f.node] = counter++;
    edges.resize(f.begin);
    stack.pop_back();
  }
}

bool Preprocessor::BIGisPath(int u, int w, const zr::zr_vector<int>& L, const zr::zr_vector<int>& R,
                             const zr::zr_vector<int>& B, const zr::zr_vector<int>& D) {
  const int bu = B[u], dw = D[w];
  return L[bu] <= L[w] && R[w] <= R[bu] && L[dw] <= L[u] && R[u] <= R[dw];
}

namespace {

// Fixes failed literals, drops literals implied away inside their clause and removes long
// clauses implied by one implication, as shown by the labels of BIG_tries randomised searches.
// Every try labels the same graph: the changes are applied after the last one.
int reachStage(Preprocessor& p, const ReachGraph& g) {
  ProblemInstance& in = p.instance;
  const int n = static_cast<int>(g.lits.size());
  zr::zr_vector<std::pair<int, int>> pairs;  // (node of ~v, node of v)
  {
    zr::zr_vector<std::pair<int, int>> byLit;
    for (int k = 0; k < n; ++k) byLit.push_back({g.lits[k], k});
    std::sort(byLit.begin(), byLit.end());
    for (size_t k = 1; k < byLit.size(); ++k)
      if ((byLit[k].first ^ 1) == byLit[k - 1].first && (byLit[k].first & 1))
        pairs.push_back({byLit[k].second, byLit[k - 1].second});
  }
  std::mt19937 order(p.bigDrawSeed());
  zr::zr_vector<int> perm(n);
  for (int k = 0; k < n; ++k) perm[k] = k;
  zr::zr_vector<int> L(n, 0), R(n, 0), B(n, 0), D(n, 0);
  if (static_cast<int>(p.bigMark.size()) < n) p.bigMark.resize(n, 0);
  int counter = 1;
  zr::zr_vector<std::pair<int, int>> litRemovals;
  zr::zr_vector<int> clauseRemovals, fixes;
  auto node = [&](int lit) { return p.bigNodeIndex[lit]; };
  for (int t = 0; t < p.opt.BIG_tries; ++t) {
    std::shuffle(perm.begin(), perm.end(), order);
    std::fill(p.bigMark.begin(), p.bigMark.begin() + n, 0);
    for (int r : perm) p.genIndex(g.succ, g.pred, r, r, r, counter, L, R, B, D, t % 3);
    auto path = [&](int u, int w) { return Preprocessor::BIGisPath(u, w, L, R, B, D); };
    for (const auto& [neg, pos] : pairs) {
      if (path(neg, pos)) fixes.push_back(g.lits[pos]);
      else if (path(pos, neg)) fixes.push_back(g.lits[neg]);
    }
    for (int k = 0; k < n; ++k) {
      const int x = g.lits[k];
      for (int c : in.litClauses[x]) {
        const auto& lits = in.clauses[c].lits;
        for (int y : lits) {
          if (y == x) continue;
          if (node(y) >= 0 && path(k, node(y))) litRemovals.push_back({x, c});
          if (lits.size() > 2 && node(y ^ 1) >= 0 && path(node(y ^ 1), k)) clauseRemovals.push_back(c);
        }
      }
    }
  }
  int count = 0;
  std::sort(litRemovals.begin(), litRemovals.end());
  litRemovals.erase(std::unique(litRemovals.begin(), litRemovals.end()), litRemovals.end());
  for (const auto& [x, c] : litRemovals) {
    if (in.clauseRemoved[c] || !hasLit(in.clauses[c].lits, x)) continue;
    in.removeLiteralFromClause(x, c, true);
    p.log.removeLiteral(1);
    ++count;
  }
  std::sort(clauseRemovals.begin(), clauseRemovals.end());
  clauseRemovals.erase(std::unique(clauseRemovals.begin(), clauseRemovals.end()), clauseRemovals.end());
  for (int c : clauseRemovals) {
    if (in.clauseRemoved[c]) continue;
    in.removeClause(c);
    p.log.removeClause(1);
  }
  std::sort(fixes.begin(), fixes.end());
  fixes.erase(std::unique(fixes.begin(), fixes.end()), fixes.end());
  for (int l : fixes) {
    if (in.isVarRemoved(l >> 1)) continue;
    fixLiteral(p, l);
    ++count;
  }
  for (int x : g.lits) p.bigNodeIndex[x] = -1;
  return count;
}

// Letter h: once no cycle is left to collapse, the reachability stage runs on the first acyclic
// piece, once in the preprocessor's life.
int tryBIGReach(Preprocessor& p) {
  if (p.bigReachDone) return 0;
  p.bigReachDone = true;
  ReachGraph g;
  if (!acyclicPiece(p, g)) return 0;
  return reachStage(p, g);
}

}  // namespace

int Preprocessor::doBIG(bool reach) {
  TechniqueScope scope(*this, reach ? kBIGH : kBIG);
  if (!scope.more()) return 0;
  ++bigStampCounter;
  int changes = tryBIG(*this);
  if (changes == 0 && reach) changes = tryBIGReach(*this);
  return changes;
}

bool Preprocessor::doBIG2(bool reach) {
  int changes = tryBIG(*this);
  if (changes == 0 && reach) changes = tryBIGReach(*this);
  if (changes != 0) {
    ZR_LOGF(error, mxpr, "doBIG2", "fail BIG");
    return false;
  }
  return true;
}

}  // namespace mxpr
