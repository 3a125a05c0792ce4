// Backward subsumption during elimination: every new resolvent is checked against the
// clauses of its rarest literal, removing clauses it subsumes and strengthening clauses it
// resolves with on one literal.
#include <algorithm>

#include "sat/cdst/elim.hpp"

namespace cdst {

void InternalState::elim_backward_clauses(Eliminator& e) {
  if (!opts.elim_backward) return;
  const ProfileScope profiling(*this, profile_module::backward);
  // One variable's resolvents can queue many clauses, each checked against a whole occurrence
  // list: with the elimination bounds at their maxima the queue ran seconds past the limit. The
  // clauses left unchecked stay as they are, and leave the queue: a garbage collection later in
  // the round frees clauses the queue would still point at.
  size_t checked = 0;
  while (!unsat && !e.backward.empty()) {
    if (++checked % 64 == 0 && (terminate_requested.load(std::memory_order_relaxed) || time_limit_reached())) {
      while (!e.backward.empty()) e.dequeue();
      break;
    }
    Clause* c = e.dequeue();
    if (c->garbage) continue;
    elim_backward_clause(e, c);
  }
}

void InternalState::elim_backward_clause(Eliminator& e, Clause* c) {
  if (c->garbage) return;
  auto cleanup = [&] {
    for (int lit : *c) marks[size_t(vidx(lit))] = 0;
  };
  int best = 0;
  size_t best_size = SIZE_MAX;
  uint32_t k = 0;
  for (int lit : *c) {
    signed char t = val(lit);
    if (t > 0) {
      cleanup();
      elim_update_removed_clause(e, c, 0);
      mark_garbage(*c);
      return;
    }
    if (t < 0) continue;
    marks[size_t(vidx(lit))] = static_cast<signed char>(sign(lit));
    k++;
    size_t s = occs(lit).size();
    if (s < best_size) {
      best = lit;
      best_size = s;
    }
  }
  if (!best || best_size > size_t(std::max(0, opt_elim_occur_limit))) {
    cleanup();
    return;
  }
  const bool lrat = internal_lrat();
  std::vector<Clause*>& os = occs(best);
  for (size_t i = 0; i < os.size() && !unsat; i++) {
    Clause* d = os[i];
    if (d == c || d->garbage || d->size < k) continue;
    uint32_t found = 0;
    int clash = 0;
    bool satisfied = false, two_clashes = false;
    for (int lit : *d) {
      signed char t = val(lit);
      if (t > 0) {
        satisfied = true;
        break;
      }
      if (t < 0) continue;
      signed char m = marks[size_t(vidx(lit))];
      if (!m) continue;
      if (m != sign(lit)) {
        if (clash) {
          two_clashes = true;
          break;
        }
        clash = lit;
      }
      if (++found == k) break;
    }
    if (satisfied) {
      elim_update_removed_clause(e, d, 0);
      mark_garbage(*d);
      continue;
    }
    if (two_clashes) break;
    if (found < k) continue;
    if (!clash) {
      elim_update_removed_clause(e, d, 0);
      mark_garbage(*d);
      stats.subsumed++;
      elim_stats.backward_subsumed++;
      continue;
    }
    // self-subsuming resolution removes 'clash' from d
    int unit = 0, others = 0;
    satisfied = false;
    for (int lit : *d) {
      if (lit == clash) continue;
      signed char t = val(lit);
      if (t > 0) {
        satisfied = true;
        break;
      }
      if (!t) {
        unit = lit;
        others++;
      }
    }
    if (satisfied) {
      mark_garbage(*d);
      elim_update_removed_clause(e, d, 0);
      lrat_chain.clear();
      continue;
    }
    if (lrat) {
      auto add = [&](int lit) {
        if (val(lit) >= 0) return;
        Flags& f = flags(lit);
        if (f.seen) return;
        f.seen = true;
        analyzed.push_back(lit);
        lrat_chain.push_back(unit_ids[vlit(-lit)]);
      };
      if (others == 1) {
        for (int lit : *d) add(lit);
        for (int lit : *c) add(lit);
      } else {
        for (int lit : *d)
          if (val(lit) < 0) {
            Flags& f = flags(lit);
            if (!f.seen) {
              f.seen = true;
              analyzed.push_back(lit);
            }
          }
        for (int lit : *c) {
          if (val(lit) >= 0) continue;
          Flags& f = flags(lit);
          if (f.seen) continue;
          f.seen = true;
          analyzed.push_back(lit);
          lrat_chain.push_back(unit_ids[vlit(-lit)]);
        }
      }
      lrat_chain.push_back(d->id);
      lrat_chain.push_back(c->id);
      clear_analyzed_literals();
    }
    if (!others) {
      // c and d clash on their only unassigned literal
      lrat_chain.clear();
      learn_empty_clause();
      break;
    }
    if (others == 1) {
      assign_unit(unit);
      elim_propagate(e, unit);
      lrat_chain.clear();
      break;
    }
    std::vector<Clause*>& ts = occs(clash);
    if (ts.size() <= size_t(std::max(0, opt_elim_occur_limit))) {
      strengthen_clause(*d, clash);
      ts.erase(std::remove(ts.begin(), ts.end(), d), ts.end());
      elim_update_removed_lit(e, clash);
      elim_stats.backward_strengthened++;
      e.enqueue(d);
    }
    lrat_chain.clear();
  }
  cleanup();
}

}  // namespace cdst
