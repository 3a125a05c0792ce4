// Variable instantiation: a literal l of a clause (l | rest) is dropped when assigning l true
// and rest false propagates to a conflict, since the formula then implies rest. Candidates
// are rare literals collected at the end of an elimination round.
#include <algorithm>

#include "sat/cdst/elim.hpp"

namespace cdst {

// Candidates hold raw clause pointers that instantiate_candidate reads later, so the clauses must
// not be freed in between.
void InternalState::collect_instantiation_candidates(Instantiator& inst) {
  const int64_t occur_limit = opts.instant_occur_limit;
  const uint32_t clause_limit = uint32_t(std::max(0, opts.instant_clause_limit));
  const bool once = opts.instantiate_once;
  for (int v = 1; v <= max_var; v++) {
    const Flags& f = flags(v);
    if (frozen[size_t(v)] || !f.active() || f.elim) continue;
    for (int lit : {-v, v}) {
      if (noccs(lit) > occur_limit) continue;
      for (Clause* c : occs(lit)) {
        if (c->garbage || (once && c->instantiated) || c->size < clause_limit) continue;
        bool satisfied = false;
        unsigned unassigned = 0;
        for (int other : *c) {
          signed char t = val(other);
          if (t > 0) {
            satisfied = true;
            break;
          }
          if (!t) unassigned++;
        }
        // Dropping one of two unassigned literals would leave a unit, so at least three are
        // required.
        if (satisfied || unassigned <= 2) continue;
        inst.candidates.push_back({lit, c->size, uint64_t(occs(-lit).size()), c});
      }
    }
  }
}

// Two-watched-literal propagation without reasons, levels or trail positions.
bool InternalState::inst_propagate() {
  const ProfileScope profiling(*this, profile_module::propagate);
  const size_t start = propagated;
  const bool lrat = internal_lrat();
  bool ok = true;
  // Reasons are pushed in step with the trail, and a conflict clause goes on top.
  // instantiate_candidate relies on this pairing when it pops both.
  auto assign = [&](int lit, Clause* reason) {
    vals[lit] = 1;
    vals[-lit] = -1;
    trail.push_back(lit);
    if (lrat) inst_reasons.push_back(reason);
  };
  while (ok && propagated < trail.size()) {
    const int lit = -trail[propagated++];
    Watches& ws = watches(lit);
    const size_t n = ws.size();
    size_t i = 0, j = 0;
    while (i < n) {
      Watch w = ws[i++];
      ws[j++] = w;
      const signed char b = val(w.blit);
      if (b > 0) continue;
      if (w.size == 2) {
        if (b < 0) {
          ok = false;
          if (lrat) inst_reasons.push_back(w.clause);
          break;
        }
        assign(w.blit, w.clause);
        continue;
      }
      Clause* c = w.clause;
      if (c->garbage) {
        j--;
        continue;
      }
      int* lits = c->literals;
      // The XOR cancels lit and leaves the other watched literal, whichever position it stood in.
      const int other = lits[0] ^ lits[1] ^ lit;
      lits[0] = other;
      lits[1] = lit;
      const signed char u = val(other);
      if (u > 0) {
        ws[j - 1].blit = other;
        continue;
      }
      const uint32_t size = c->size;
      // The search starts at the saved position and wraps round to 2: with size 6 and pos 4 the
      // order is 4, 5, 2, 3. A pos outside the clause falls back to 2.
      uint32_t pos = c->pos < size && c->pos >= 2 ? c->pos : 2, k = pos;
      int r = 0;
      for (; k < size; k++)
        if (val(lits[k]) >= 0) {
          r = lits[k];
          break;
        }
      if (!r)
        for (k = 2; k < pos; k++)
          if (val(lits[k]) >= 0) {
            r = lits[k];
            break;
          }
      if (r) {
        c->pos = k;
        if (val(r) > 0) {
          ws[j - 1].blit = r;
        } else {
          lits[1] = r;
          lits[k] = lit;
          // r is not false but lit is, so this push cannot go to the list being walked.
          watches(r).push_back(Watch{c, lit, int(size)});
          j--;
        }
        continue;
      }
      if (u < 0) {
        ok = false;
        if (lrat) inst_reasons.push_back(c);
        break;
      }
      assign(other, c);
    }
    while (i < n) ws[j++] = ws[i++];
    // After a conflict the unvisited watches were copied down as well, so the cut loses none of
    // them.
    ws.resize(j);
  }
  elim_stats.propagations_instantiate += int64_t(propagated - start);
  return ok;
}

bool InternalState::instantiate_candidate(int lit, Clause* c) {
  elim_stats.instantiate_tried++;
  if (c->garbage) return false;
  // The state is checked again because units or shortened clauses may have appeared since the
  // candidate was collected.
  unsigned unassigned = 0;
  bool found = false;
  for (int other : *c) {
    signed char t = val(other);
    if (t > 0) return false;
    if (!t) {
      if (!flags(other).active()) return false;
      unassigned++;
    }
    if (other == lit) found = true;
  }
  if (unassigned <= 2 || !found) return false;

  c->instantiated = true;
  const size_t before = trail.size();
  // Opens one level for the trial. This has to start from the root, because control.resize(1)
  // below closes the level again.
  control.push_back(Level{0, int(before), 0, INT_MAX});
  vals[lit] = 1;
  vals[-lit] = -1;
  trail.push_back(lit);
  for (int other : *c) {
    if (other == lit || val(other)) continue;
    vals[other] = -1;
    vals[-other] = 1;
    trail.push_back(-other);
  }
  const bool ok = inst_propagate();
  const bool lrat = !ok && internal_lrat();
  // A clause joins the chain; its literals not yet marked are marked for the clean-up.
  auto chain_clause = [&](Clause* c) {
    lrat_chain.push_back(c->id);
    for (int x : *c) {
      Flags& g = flags(x);
      if (g.seen) continue;
      g.seen = true;
      analyzed.push_back(x);
    }
  };
  // The conflict goes in first and the used reasons follow from newest to oldest. The reversal at
  // the end puts units first and the conflict last, the order in which a checker can propagate
  // them.
  if (lrat) {
    chain_clause(inst_reasons.back());
    inst_reasons.pop_back();
  }
  while (trail.size() > before) {
    const int l = trail.back();
    if (lrat) {
      // The trial assignments sit below the propagated literals and have no reason; they
      // keep their marks, so that 'c' itself joins the chain when 'lit' was used.
      Flags& f = flags(l);
      if (f.seen && !inst_reasons.empty()) {
        chain_clause(inst_reasons.back());
        f.seen = false;
      }
      if (!inst_reasons.empty()) inst_reasons.pop_back();
    }
    trail.pop_back();
    vals[l] = vals[-l] = 0;
  }
  propagated = before;
  control.resize(1);
  inst_reasons.clear();
  if (ok) return false;
  if (lrat) {
    if (flags(lit).seen) lrat_chain.push_back(c->id);
    // These literals either stay in the shortened clause, where the checker assumes them false, or
    // are covered by the id of c. Marks that remain belong to other root-false literals, which
    // need their units.
    for (int x : *c) flags(x).seen = false;
    for (int x : analyzed)
      if (flags(x).seen) lrat_chain.push_back(unit_ids[vlit(-x)]);
    clear_analyzed_literals();
    std::reverse(lrat_chain.begin(), lrat_chain.end());
  }
  // The watches must go while literals[0] and literals[1] still name the lists that hold c, so
  // this comes before the strengthening.
  remove_watch(watches(c->literals[0]), c);
  remove_watch(watches(c->literals[1]), c);
  strengthen_clause(*c, lit);
  watch_clause(c);
  lrat_chain.clear();
  elim_stats.instantiated++;
  return true;
}

void InternalState::instantiate(Instantiator& inst) {
  const ProfileScope profiling(*this, profile_module::instantiate);
  elim_stats.instantiate_phases++;
  init_watches();
  connect_watches(false);
  // Pending root units are propagated before the first trial. A conflict here depends on no trial
  // assignment, so the formula is unsatisfiable and the loop below does not run.
  if (propagated < trail.size() && !propagate()) {
    learn_empty_clause();
    conflict = nullptr;
  }
  int64_t instantiated = 0;
  while (!unsat && !terminated_asynchronously(1) && !inst.candidates.empty()) {
    Instantiator::Candidate cand = inst.candidates.back();
    inst.candidates.pop_back();
    if (!flags(cand.lit).active()) continue;
    if (instantiate_candidate(cand.lit, cand.clause)) instantiated++;
  }
  (void)instantiated;
  report('I');
  reset_watches();
}

}  // namespace cdst
