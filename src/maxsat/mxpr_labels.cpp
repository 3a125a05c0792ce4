// Labels: soft unit clauses become labels, every other soft clause gets a new label
// variable, and label matching lets one label serve two clauses that cannot both fail.
#include <algorithm>

#include "core/base_time.hpp"
#include "maxsat/mxpr_preprocessor.hpp"

namespace mxpr {

void Preprocessor::identifyLabels() {
  for (int l = 0; l < 2 * instance.varCount; ++l) {
    if (instance.runEnd.reached(static_cast<size_t>(l))) return;
    zr::zr_vector<int> removal;
    zr::zr_vector<int>& list = instance.litClauses[l];
    bool found = false;
    for (size_t p = 0; p < list.size(); ++p) {
      const int c = list[p];
      const ClauseMP& cl = instance.clauses[c];
      if (cl.lits.size() != 1 || cl.isHard()) continue;
      if (!found) {
        std::swap(list[0], list[p]);
        found = true;
      } else {
        instance.pourAllWeight(c, list[0]);
        removal.push_back(c);
      }
    }
    if (!found) continue;
    const int u = list[0];
    bool gone = false;
    const zr::zr_vector<int> other = instance.litClauses[l ^ 1];
    for (int d : other) {
      const ClauseMP& dc = instance.clauses[d];
      if (dc.lits.size() != 1 || dc.isHard()) continue;
      trace.removeWeight(instance.substractWeights(d, u));
      if (instance.clauses[d].isWeightless()) removal.push_back(d);
      if (instance.clauses[u].isWeightless()) {
        removal.push_back(u);
        gone = true;
        break;
      }
    }
    for (int c : removal) instance.removeClause(c);
    if (gone) continue;
    for (int k = 0; k < instance.objectiveCount; ++k)
      if (instance.clauses[u].weight(k) != 0) instance.mkLabel(l >> 1, k, (l & 1) ? 2 : 1);
  }
}

void Preprocessor::createLabels() {
  for (size_t i = 0; i < instance.clauses.size(); ++i) {
    if (instance.runEnd.reached(i)) return;
    const int c = static_cast<int>(i);
    if (instance.clauseRemoved[i] || instance.clauses[i].isHard() || instance.isLabelClause(c)) continue;
    // A soft clause of weight 0 costs nothing either way, so it goes. A label variable would give
    // it a weightless unit that is no label, extended in turn for ever; and the techniques take a
    // variable that is no label to occur in hard clauses only.
    if (instance.clauses[i].isWeightless()) {
      instance.removeClause(c);
      continue;
    }
    const int b = instance.addVar();
    instance.addLiteralToClause(2 * b, c, true);
    const zr::zr_vector<uint64_t> w = instance.clauses[i].weights;
    instance.addClause({2 * b + 1}, w);
    for (int k = 0; k < instance.objectiveCount; ++k)
      if (instance.clauses[i].weight(k) != 0) instance.mkLabel(b, k, 2);
    instance.clauses[i].makeHard();
  }
}

int Preprocessor::eliminateReduntantLabels() {
  int count = 0;
  // Matching asks the log for no share of the run's time, and on a few hundred thousand labels it
  // took seconds: it looks at the clock every 256 steps and stops, between two merges, once the
  // run's limit is spent. What it merged by then stands.
  uint32_t steps = 0;
  auto spent = [&] {
    return runDeadline != UINT64_MAX && (++steps & 255u) == 0 && zr::get_system_time() >= runDeadline;
  };
  for (int o = 0; o < instance.objectiveCount; ++o) {
    // (weight, literal) -> label literals whose clause holds it, in candidate order: one flat
    // array sorted once. A map of maps, a node per entry, made matching 200,000 labels take
    // 1.2 s, and freeing it alone outlasted a spent limit by 0.1 s.
    struct entry {
      uint64_t w;
      int q;
      int l;
    };
    zr::zr_vector<entry> index;
    auto before = [](const entry& a, const entry& b) { return a.w != b.w ? a.w < b.w : a.q < b.q; };
    zr::zr_vector<int> L;
    auto C = [this](int l) -> const ClauseMP& { return instance.clauses[instance.litClauses[l ^ 1][0]]; };
    for (int v = 0; v < instance.varCount; ++v) {
      if (spent()) return count;
      const uint32_t m = instance.labelMask[v];
      if (((m | (m >> 16)) & 0xFFFFu) != (1u << o)) continue;
      const int l = (((m >> o) & 1u) && !((m >> (16 + o)) & 1u)) ? 2 * v : 2 * v + 1;
      if (instance.litClauses[l].size() != 1 || instance.litClauses[l ^ 1].size() != 1) continue;
      const uint64_t w = instance.labelWeight(v, o);
      for (int q : C(l).lits) index.push_back({w, q, l});
      L.push_back(l);
    }
    std::stable_sort(index.begin(), index.end(), before);
    zr::zr_vector<char> matched(instance.varCount, 0);
    auto labelOnlyIn = [&](int v) {
      const uint32_t m = instance.labelMask[v];
      return ((m | (m >> 16)) & 0xFFFFu) == (1u << o);
    };
    auto merge = [&](int l, int m, int D, int x) {
      ++count;
      matched[l >> 1] = 1;
      matched[m >> 1] = 1;
      instance.removeLiteralFromClause(m ^ 1, D, true);
      instance.addLiteralToClause(l ^ 1, D, true);
      instance.removeClause(instance.litClauses[m][0]);
      trace.labelEliminate(l, m, x);
      trace.setVar(m >> 1, (m & 1) == 0);
      instance.labelMask[m >> 1] &= ~((1u << o) | (1u << (16 + o)));
    };
    // Ternary pairs first.
    for (int l : L) {
      if (spent()) return count;
      if (matched[l >> 1]) continue;
      const ClauseMP& cl = C(l);
      if (cl.lits.size() != 3) continue;
      zr::zr_vector<int> X;
      for (int q : cl.lits)
        if (instance.labelMask[q >> 1] == 0) X.push_back(q ^ 1);
      if (X.size() != 2) continue;
      const int x1 = X[0], x2 = X[1];
      const zr::zr_vector<int> S =
          instance.litClauses[x2].size() < instance.litClauses[x1].size() ? instance.litClauses[x2]
                                                                           : instance.litClauses[x1];
      for (int D : S) {
        const ClauseMP& dc = instance.clauses[D];
        if (dc.lits.size() != 3) continue;
        zr::zr_vector<int> Y;
        int m = -1;
        bool rejected = false;
        for (int q : dc.lits) {
          if (instance.labelMask[q >> 1] == 0) {
            Y.push_back(q);
          } else if (labelOnlyIn(q >> 1)) {
            m = q ^ 1;
          } else {
            rejected = true;
            break;
          }
        }
        if (rejected || m < 0 || m == l || Y.size() != 2) continue;
        if (instance.labelWeight(m >> 1, o) != instance.labelWeight(l >> 1, o) || matched[m >> 1]) continue;
        if (instance.litClauses[m ^ 1].size() > 1) continue;
        if (!((Y[0] == x1 && Y[1] == x2) || (Y[0] == x2 && Y[1] == x1))) continue;
        merge(l, m, D, Y[0]);
        break;
      }
    }
    // Any clash.
    for (int l : L) {
      if (spent()) return count;
      if (matched[l >> 1]) continue;
      const zr::zr_vector<int> cl = C(l).lits;
      const uint64_t w = instance.labelWeight(l >> 1, o);
      for (int q : cl) {
        if (matched[l >> 1]) break;
        if (q == (l ^ 1)) continue;
        const entry key{w, q ^ 1, 0};
        for (auto it = std::lower_bound(index.begin(), index.end(), key, before);
             it != index.end() && it->w == w && it->q == (q ^ 1); ++it) {
          const int m = it->l;
          if (matched[m >> 1]) continue;
          const int D = instance.litClauses[m ^ 1][0];
          const zr::zr_vector<int>& dl = instance.clauses[D].lits;
          int x = 0;
          size_t i = 0, j = 0;
          while (i < cl.size() && j < dl.size()) {
            const int cc = cl[i] ^ 1;
            if (cc == dl[j]) {
              x = cc;
              break;
            }
            // Walk both sorted arrays in step by the complement's order.
            if (cc < dl[j])
              ++i;
            else
              ++j;
          }
          merge(l, m, D, x);
          break;
        }
      }
    }
  }
  return count;
}

}  // namespace mxpr
