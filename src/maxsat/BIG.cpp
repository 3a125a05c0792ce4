// Binary implication graph (letters e and h): the two-literal clauses (a, b) without label
// variables give the implications ~a -> b and ~b -> a; the graph is built per component. The literals of one strongly connected component are
// equivalent: each is replaced by the component's smallest literal and the trace gives it that
// literal's value back. A component holding a literal and its complement makes the hard clauses
// unsatisfiable; two contradicting hard unit clauses say so. Letter h then labels the first
// acyclic component a pass reaches by randomised depth-first searches once in the preprocessor's life
// and uses the labels as a cheap implication test (see reachStage).
#include <algorithm>
#include <deque>
#include <random>

#include "core/log.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

namespace {

// ---- reachability stage ----

struct ReachGraph {
  zr::zr_vector<int> lits;                     // node -> literal
  zr::zr_vector<zr::zr_vector<int>> succ, pred;  // by node
};

}  // namespace

// A fresh seed per shuffle from the system's random device, or, when a test sets a seed, from a
// stream that seed starts.
uint32_t Preprocessor::bigDrawSeed() {
  if (bigReachSeed == 0) {
    thread_local std::random_device dev;
    return dev();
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
    p.log.removeVariable(1);
    p.log.removeClause(p.setVariable(l >> 1, (l & 1) == 0));
    ++count;
  }
  for (int x : g.lits) p.bigNodeIndex[x] = -1;
  return count;
}

}  // namespace

// ---- components, strongly connected components and substitution ----

// Breadth-first over the label-free two-literal clauses, edges followed both ways.
void Preprocessor::BIGdfs1(int lit, zr::zr_vector<int>& comp) {
  const ProblemInstance& in = instance;
  std::deque<int> queue{lit};
  auto other = [&](int c, int x) {
    const auto& l = in.clauses[c].lits;
    return l[0] == x ? l[1] : l[0];
  };
  while (!queue.empty()) {
    const int a = queue.front();
    queue.pop_front();
    if (bigStamp[a] == bigStampCounter) continue;
    bigStamp[a] = bigStampCounter;
    bigMark[a] = 0;
    bigMark[a >> 1] = 0;
    comp.push_back(a);
    for (int c : in.litClauses[a]) {
      if (in.clauses[c].lits.size() != 2) continue;
      const int b = other(c, a);
      if (b != a && in.labelMask[b >> 1] == 0) queue.push_back(b ^ 1);
    }
    for (int c : in.litClauses[a ^ 1]) {
      if (in.clauses[c].lits.size() != 2) continue;
      const int d = other(c, a ^ 1);
      if (d != (a ^ 1) && in.labelMask[d >> 1] == 0) queue.push_back(d);
    }
  }
}

void Preprocessor::BIGdfs2(const zr::zr_vector<zr::zr_vector<int>>& succ, int node, zr::zr_vector<int>& order) {
  zr::zr_vector<std::pair<int, int>> stack{{node, 0}};
  while (!stack.empty()) {
    const auto [u, i] = stack.back();
    stack.pop_back();
    if (i == 0 && bigVisited[u]) continue;
    bigVisited[u] = 1;
    if (static_cast<size_t>(i) < succ[u].size()) {
      stack.push_back({u, i + 1});
      stack.push_back({succ[u][i], 0});
    } else {
      order.push_back(u);
    }
  }
}

void Preprocessor::BIGdfs3(const zr::zr_vector<zr::zr_vector<int>>& pred, int node, zr::zr_vector<int>& scc) {
  zr::zr_vector<std::pair<int, int>> stack{{node, 0}};
  while (!stack.empty()) {
    const auto [u, i] = stack.back();
    stack.pop_back();
    if (i == 0) {
      if (bigAssigned[u]) continue;
      bigAssigned[u] = 1;
      scc.push_back(u);
    }
    if (static_cast<size_t>(i) < pred[u].size()) {
      stack.push_back({u, i + 1});
      stack.push_back({pred[u][i], 0});
    }
  }
}

int Preprocessor::tryBIG(int lit, bool reach) {
  ProblemInstance& in = instance;
  zr::zr_vector<int> comp;
  BIGdfs1(lit, comp);
  const int n = static_cast<int>(comp.size());
  for (int k = 0; k < n; ++k) bigNodeIndex[comp[k]] = k;
  // An earlier substitution of this pass may have joined literals of a component already
  // treated to this one; such edges stay out of its graph.
  auto node = [&](int y) {
    const int k = bigNodeIndex[y];
    return k >= 0 && k < n && comp[k] == y ? k : -1;
  };
  ReachGraph g;
  g.succ.assign(n, {});
  g.pred.assign(n, {});
  for (int k = 0; k < n; ++k) {
    const int x = comp[k];
    for (int c : in.litClauses[x ^ 1]) {
      const auto& l = in.clauses[c].lits;
      if (l.size() != 2) continue;
      const int y = l[0] == (x ^ 1) ? l[1] : l[0];
      if (y != (x ^ 1) && in.labelMask[y >> 1] == 0 && node(y) >= 0) g.succ[k].push_back(node(y));
    }
    for (int c : in.litClauses[x]) {
      const auto& l = in.clauses[c].lits;
      if (l.size() != 2) continue;
      const int z = l[0] == x ? l[1] : l[0];
      if (z != x && in.labelMask[z >> 1] == 0 && node(z ^ 1) >= 0) g.pred[k].push_back(node(z ^ 1));
    }
  }
  // Kosaraju: one finishing order over the successors, then components over the predecessors.
  bigVisited.assign(n, 0);
  bigAssigned.assign(n, 0);
  zr::zr_vector<int> order;
  for (int k = 0; k < n; ++k) BIGdfs2(g.succ, k, order);
  zr::zr_vector<zr::zr_vector<int>> sccs;
  for (size_t k = order.size(); k-- > 0;) {
    if (bigAssigned[order[k]]) continue;
    zr::zr_vector<int> scc;
    BIGdfs3(g.pred, order[k], scc);
    if (scc.size() < 2) continue;
    for (int& x : scc) x = comp[x];
    sccs.push_back(scc);
  }
  if (!sccs.empty()) {
    int count = 0;
    for (zr::zr_vector<int>& S : sccs) {
      if (bigMark[S[0] >> 1]) continue;  // the mirror image of a component already treated
      std::sort(S.begin(), S.end());
      const int m = static_cast<int>(S.size());
      bool contradiction = false;
      for (int k = 1; k < m; ++k) contradiction |= S[k] == (S[k - 1] ^ 1) && (S[k] & 1);
      if (contradiction) {
        for (int x : S)
          for (int side = 0; side < 2; ++side) {
            const zr::zr_vector<int> occ = in.litClauses[x ^ side];
            for (int c : occ)
              if (!in.clauseRemoved[c]) {
                in.removeClause(c);
                log.removeClause(1);
              }
          }
        in.addClause({S[0]}, {});
        in.addClause({S[0] ^ 1}, {});
        log.removeVariable(m - 1);
        continue;
      }
      for (int x : S) bigMark[x >> 1] = 1;
      const int f = S[0];
      for (int k = 1; k < m; ++k) {
        const int x = S[k];
        const zr::zr_vector<int> withX = in.litClauses[x];
        const zr::zr_vector<int> withNotX = in.litClauses[x ^ 1];
        for (int c : withX) in.removeLiteralFromClause(x, c, true);
        for (int c : withNotX) in.removeLiteralFromClause(x ^ 1, c, true);
        auto settle = [&](const zr::zr_vector<int>& list, int to) {
          for (int c : list) {
            if (hasLit(in.clauses[c].lits, to ^ 1)) {
              in.removeClause(c);
              log.removeClause(1);
            } else if (!hasLit(in.clauses[c].lits, to)) {
              in.addLiteralToClause(to, c, true);
            }
          }
        };
        settle(withX, f);
        settle(withNotX, f ^ 1);
        trace.setEqual(f, x);
      }
      log.removeVariable(m - 1);
      count += m - 1;
    }
    return count;
  }
  if (n == 1 || !reach || bigReachDone) return 0;
  bigReachDone = true;
  log.stopTechnique(tv(kBIG));
  log.startTechnique(tv(kBIGH));
  g.lits = comp;
  // the stage asks bigNodeIndex whether a literal lies in this component at all
  std::fill(bigNodeIndex.begin(), bigNodeIndex.end(), -1);
  for (int k = 0; k < n; ++k) bigNodeIndex[comp[k]] = k;
  const int count = reachStage(*this, g);
  log.stopTechnique(tv(kBIGH));
  log.startTechnique(tv(kBIG));
  return count;
}

void Preprocessor::growBIGArrays() {
  const size_t n = 2 * static_cast<size_t>(instance.varCount);
  if (bigStamp.size() < n) bigStamp.resize(n, 0);
  if (bigNodeIndex.size() < n) bigNodeIndex.resize(n, 0);
  if (bigMark.size() < n) bigMark.resize(n, 0);
}

int Preprocessor::doBIG(bool reach) {
  TechniqueScope scope(*this, kBIG);
  if (!scope.more()) return 0;
  ++bigStampCounter;
  growBIGArrays();
  const zr::zr_vector<int> cand = instance.touchedList.getBinaryLiterals("BIG");
  int sum = 0;
  for (int l : cand) {
    if (!scope.more()) break;
    if (bigStamp[l] == bigStampCounter || instance.labelMask[l >> 1] != 0) continue;
    sum += tryBIG(l, reach);
  }
  return sum;
}

bool Preprocessor::doBIG2(bool reach) {
  ++bigStampCounter;
  TechniqueScope scope(*this, kBIG);
  growBIGArrays();
  for (int l = 0; l < 2 * instance.varCount; ++l) {
    if (bigStamp[l] == bigStampCounter || instance.labelMask[l >> 1] != 0) continue;
    if (tryBIG(l, reach) != 0) {
      ZR_LOGF(error, mxpr, "doBIG2", "fail BIG = %d", printedLit(l));
      return false;
    }
  }
  return true;
}

}  // namespace mxpr
