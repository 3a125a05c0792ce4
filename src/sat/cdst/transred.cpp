// Transitive reduction of the binary implication graph: a binary clause implied by a chain of
// other binary clauses is removed; a search that reaches a literal and its negation yields a
// failed literal instead.
#include <algorithm>

#include "sat/cdst/internal.hpp"

namespace cdst {

void InternalState::transred() {
  if (!opts.trans_reduct_mode || unsat || termination_requested() || clauses.empty()) return;
  const SimplifierScope profiling(*this, profile_module::transred, TRANSRED);
  probe_stats.transred_phases++;

  int64_t limit = (stats.propagations_search - last_transred_propagations) *
                  int64_t(opts.trans_reduct_rel_eff / 1000);
  limit = std::max<int64_t>(limit, opts.trans_reduct_min_eff);
  limit = std::min<int64_t>(limit, opts.trans_reduct_max_eff);

  auto candidate = [](const Clause* c) {
    // The transred flag marks clauses already tried, so a phase stopped by its limit is continued
    // by the next one instead of starting at the front again.
    return c->size == 2 && !c->garbage && !(c->redundant && c->hyper) && !c->transred;
  };
  size_t start = 0;
  while (start < clauses.size() && !candidate(clauses[start])) start++;
  if (start == clauses.size()) {  // sweep complete: start over
    for (Clause* c : clauses) c->transred = false;
    start = 0;
  }
  sort_watches();  // each expansion stops at the first long watch

  const bool lrat = internal_lrat();
  std::vector<int> work, parents;
  std::vector<uint32_t> ids;
  int64_t expansions = 0;
  bool removed = false;
  for (size_t i = start; i < clauses.size() && !unsat; i++) {
    if (termination_requested() || expansions >= limit) break;
    Clause* c = clauses[i];
    if (!candidate(c)) continue;
    c->transred = true;
    const int a = c->literals[0], b = c->literals[1];
    if (val(a) || val(b)) continue;
    int src, dst;
    // The clause (a or b) is both the edge from -a to b and the edge from -b to a, and a second
    // path for one edge mirrors a path for the other. Either direction can therefore be searched;
    // the one whose first expansion has the longer watch list is taken.
    if (watches(b).size() > watches(a).size()) src = -b, dst = a;
    else src = -a, dst = b;

    work.clear();
    parents.clear();
    ids.clear();
    marks[size_t(vidx(src))] = static_cast<signed char>(sign(src));
    work.push_back(src);
    if (lrat) {
      // Entry 0 stands for the source and has no parent clause; the placeholders keep parents and
      // ids parallel to work.
      parents.push_back(0);
      ids.push_back(0);
    }
    bool transitive = false;
    size_t closing = 0;  // work index of the literal whose negation closed the search
    bool failed = false;
    for (size_t head = 0; head < work.size() && !transitive && !failed; head++) {
      const int x = work[head];
      expansions++;
      for (const Watch& w : watches(-x)) {
        if (w.size != 2) break;
        Clause* d = w.clause;
        // The clause must not justify itself, and an irredundant clause must not be removed on the
        // strength of a redundant one, which may be dropped later.
        if (d == c || d->garbage || (!c->redundant && d->redundant)) continue;
        const int y = w.blit;
        if (y == dst) {
          transitive = true;
          break;
        }
        const signed char m = marks[size_t(vidx(y))];
        if (m == sign(y)) continue;
        // The source implies both y and -y, so it must be false.
        if (m == -sign(y)) {
          failed = true;
          if (lrat) {
            closing = size_t(std::find(work.begin(), work.end(), -y) - work.begin());
            parents.push_back(x);
            ids.push_back(d->id);
          }
          work.push_back(y);
          break;
        }
        marks[size_t(vidx(y))] = static_cast<signed char>(sign(y));
        work.push_back(y);
        if (lrat) {
          parents.push_back(x);
          ids.push_back(d->id);
        }
      }
    }
    // Each path is followed through parents down to index 0. Sorted work indexes put a parent
    // before its children, so each clause becomes unit in turn. With source 1 and clauses 10 =
    // (-1,2), 11 = (-1,3), 12 = (-2,-3), work is {1,2,3,-3}, closing is 2, and the chain becomes
    // 10, 11, 12 for the unit -1.
    if (failed && lrat) {
      // both paths back to the source, in the order the search reached them
      std::vector<size_t> on_path;
      auto index_of = [&](int lit, size_t upto) {
        return size_t(std::find(work.begin(), work.begin() + long(upto), lit) - work.begin());
      };
      for (size_t k : {work.size() - 1, closing}) {
        while (k > 0) {
          on_path.push_back(k);
          k = index_of(parents[k], k);
        }
      }
      std::sort(on_path.begin(), on_path.end());
      on_path.erase(std::unique(on_path.begin(), on_path.end()), on_path.end());
      // the clause that closed the search is falsified last
      lrat_chain.clear();
      for (size_t k : on_path)
        if (k != work.size() - 1) lrat_chain.push_back(ids[k]);
      lrat_chain.push_back(ids.back());
    }
    // The marks have to be zero again before the next candidate is searched, whatever the outcome.
    for (size_t k = work.size(); k-- > 0;) marks[size_t(vidx(work[k]))] = 0;
    if (transitive) {
      probe_stats.transitive++;
      mark_garbage(*c);
      removed = true;
    } else if (failed) {
      probe_stats.failed++;
      probe_stats.transred_units++;
      assign_unit(-src);
      if (!propagate()) {
        learn_empty_clause();
        conflict = nullptr;
      }
    }
    lrat_chain.clear();
  }
  // Removed clauses are only skipped during the search, so their watches are still in the lists
  // until here.
  if (removed) flush_garbage_binary_watches();
  last_transred_propagations = stats.propagations_search;
  probe_stats.propagations_transred += expansions;
  report('t');
}

}  // namespace cdst
