// Covered clause elimination: a clause is extended by asymmetric literal addition (literals
// implied by its negation) and covered literal addition (literals common to all its
// non-tautological resolution partners on one literal). It is removed when the extension
// becomes a tautology by propagation or blocked; covered steps go on the extension stack.
#include <algorithm>

#include "sat/cdst/elim.hpp"
#include "sat/cdst/external.hpp"

namespace cdst {

bool InternalState::cover() {
  if (!opts.cover_use || unsat || terminated_asynchronously(1) || !stats.current_irredundant ||
      opts.restore_flush)
    return false;
  if (!external) return false;
  int64_t removed = 0;
  {
    const SimplifierScope profiling(*this, profile_module::cover, COVER);
    elim_stats.cover_phases++;
    // Pending trail literals are propagated first, since the clause scans below take the values
    // they find as root-level facts.
    if (propagated < trail.size()) {
      propagate_on_temporary_watches();
    }
    removed = cover_round();
  }
  report('c');
  return removed > 0;
}

int64_t InternalState::cover_round() {
  if (unsat) return 0;
  init_watches();
  connect_watches(true);

  int64_t delta = int64_t(opts.cover_rel_eff / 1000) * stats.propagations_search;
  delta = std::max<int64_t>(delta, opts.cover_min_eff);
  delta = std::min<int64_t>(delta, opts.cover_max_eff);
  // This floor comes last, so with many active variables the budget may exceed cover_max_eff.
  delta = std::max<int64_t>(delta, 2 * stats.active);
  const int64_t limit = elim_stats.propagations_cover + delta;

  init_occs();
  std::vector<Clause*> schedule;
  // Negative options become 0 before the cast; otherwise -1 would wrap to the largest unsigned
  // value.
  const uint32_t lo = uint32_t(std::max(0, opts.cover_min_clause_limit));
  const uint32_t hi = uint32_t(std::max(0, opts.cover_max_clause_limit));
  for (Clause* c : clauses) {
    if (c->garbage || c->redundant) continue;
    bool satisfied = false, all_frozen = true;
    for (int lit : *c) {
      if (val(lit) > 0) {
        satisfied = true;
        break;
      }
      if (!frozen[size_t(vidx(lit))]) all_frozen = false;
    }
    if (satisfied) {
      mark_garbage(*c);
      continue;
    }
    // Occurrence lists are only searched for the negation of a literal that is not frozen, so an
    // all-frozen clause can never be found there and is left out. The flag carries this to the
    // next loop, which clears it.
    if (all_frozen) {
      c->all_frozen = true;
      continue;
    }
    for (int lit : *c) occs(lit).push_back(c);
    if (c->size >= lo && c->size <= hi && !c->covered) schedule.push_back(c);
  }
  // If no untried clause is in the size range, the covered flags are reset and the eligible
  // clauses are scheduled afresh. Otherwise the tried ones join the untried ones, and the sort
  // sets the order; work is taken from the back.
  const bool none_untried = schedule.empty();
  for (Clause* c : clauses) {
    if (c->garbage || c->redundant) continue;
    if (c->all_frozen) {
      c->all_frozen = false;
      continue;
    }
    if (c->size < lo || c->size > hi) continue;
    if (none_untried) {
      c->covered = false;
      schedule.push_back(c);
    } else if (c->covered) {
      schedule.push_back(c);
    }
  }
  if (!schedule.empty()) std::stable_sort(schedule.begin(), schedule.end(), clause_covered_or_smaller());
  for (int v = 1; v <= max_var; v++) {
    if (!flags(v).active()) continue;
    for (int lit : {-v, v}) {
      auto& os = occs(lit);
      // The first non-tautological partner seeds the intersection in cover_propagate_covered, so
      // short clauses at the front keep it small.
      if (os.size() > 1) std::stable_sort(os.begin(), os.end(), clause_smaller_size());
    }
  }

  Coveror cov;
  int64_t removed = 0;
  while (!terminated_asynchronously(1) && !schedule.empty() && elim_stats.propagations_cover < limit) {
    Clause* c = schedule.back();
    schedule.pop_back();
    c->covered = true;
    if (cover_clause(c, cov)) removed++;
  }
  reset_occs();
  reset_watches();
  return removed;
}

// Must be called at root level, as control.resize(1) drops whatever lies above it. The negated
// clause is written straight into vals and not onto the trail; falsified lists each literal set
// during the attempt, which is what makes the undo at the end complete.
bool InternalState::cover_clause(Clause* c, Coveror& cov) {
  if (c->garbage) return false;
  for (int lit : *c)
    if (val(lit) > 0) {
      mark_garbage(*c);
      return false;
    }
  control.push_back(Level{0, int(trail.size()), 0, INT_MAX});
  for (int lit : *c) {
    // Literals false at root level stay out of extended and so out of the witness records.
    if (val(lit)) continue;
    vals[lit] = -1;
    vals[-lit] = 1;
    cov.falsified.push_back(lit);
    cov.extended.push_back(lit);
  }
  cov.next_falsified = cov.next_extended = 0;
  bool res = false;
  for (;;) {
    // Asymmetric propagation is exhausted before a covered step is tried. Each literal it
    // falsifies sets next_extended back to 0, because a partner clause may have become
    // tautological and a literal that failed before may now succeed.
    if (cov.next_falsified < cov.falsified.size()) {
      const int lit = cov.falsified[cov.next_falsified++];
      if (cover_propagate_asymmetric(lit, c, cov)) {
        res = true;
        break;
      }
    } else if (cov.next_extended < cov.extended.size()) {
      const int lit = cov.extended[cov.next_extended++];
      if (cover_propagate_covered(lit, cov)) {
        res = true;
        break;
      }
    } else {
      break;
    }
  }
  if (res) {
    elim_stats.covered++;
    // Without covered steps the clause follows from the others by propagation, so no witness is
    // needed.
    if (cov.witness_records.empty()) {
      elim_stats.cover_asymmetric++;
      mark_garbage(*c);
    } else {
      elim_stats.cover_blocked++;
      // before its deletion: the proof file keeps the clause its extended forms come back from
      if (proof) proof->keep_covered_clause(*c, cov.witness_records);
      mark_garbage(*c);
      // For clause 1 2, a covered step on 1 that adds 3, followed by blocking on 2, records 0 1 2
      // 0 2 1 3. The stack then receives 0 1 0 1 2 and after it 0 2 0 2 1 3.
      const std::vector<int>& r = cov.witness_records;
      for (size_t i = 0; i < r.size();) {
        // a record is 0, the witness, then the other literals of the extended clause
        const int w = r[i + 1];
        external->push_zero_on_extension_stack();
        external->push_witness_literal_on_extension_stack(w);
        external->push_zero_on_extension_stack();
        external->push_clause_literal_on_extension_stack(w);
        size_t k = i + 2;
        for (; k < r.size() && r[k]; k++) external->push_clause_literal_on_extension_stack(r[k]);
        i = k;
      }
    }
  }
  for (int lit : cov.falsified) vals[lit] = vals[-lit] = 0;
  control.resize(1);
  cov.extended.clear();
  cov.witness_records.clear();
  cov.falsified.clear();
  return res;
}

bool InternalState::cover_propagate_asymmetric(int lit, Clause* c, Coveror& cov) {
  elim_stats.propagations_cover++;
  Watches& ws = watches(lit);
  const size_t n = ws.size();
  size_t i = 0, j = 0;
  bool conflicting = false;
  // The negation of an implied literal enters falsified but not extended, so it gets no covered
  // step and appears in no record.
  auto imply = [&](int l) {
    vals[l] = 1;
    vals[-l] = -1;
    cov.falsified.push_back(-l);
    cov.next_extended = 0;
  };
  while (i < n) {
    Watch w = ws[i++];
    // The clause under test has to be skipped: its own literals are all false now, so it would
    // report a conflict with itself.
    if (w.clause == c || val(w.blit) > 0) {
      ws[j++] = w;
      continue;
    }
    if (w.clause->garbage) continue;
    if (w.size == 2) {
      ws[j++] = w;
      if (val(w.blit) < 0) {
        conflicting = true;
        break;
      }
      imply(w.blit);
      continue;
    }
    Clause* d = w.clause;
    int* lits = d->literals;
    // The XOR cancels lit and leaves the other watched literal, as 3 ^ -5 ^ -5 is 3. This relies
    // on lit being one of the first two literals.
    const int other = lits[0] ^ lits[1] ^ lit;
    lits[0] = other;
    lits[1] = lit;
    const signed char u = val(other);
    if (u > 0) {
      w.blit = other;
      ws[j++] = w;
      continue;
    }
    const uint32_t size = d->size;
    // The search resumes at the saved position and wraps around: with size 8 and position 5 it
    // tries 5 to 7, then 2 to 4.
    uint32_t pos = d->pos < size && d->pos >= 2 ? d->pos : 2, k = pos;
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
      d->pos = k;
      if (val(r) > 0) {
        w.blit = r;
        ws[j++] = w;
      } else {
        lits[1] = r;
        lits[k] = lit;
        // r is not false while lit is, so this push goes to a different list than ws. The old
        // entry is not copied, which completes the move.
        watches(r).push_back(Watch{d, lit, int(size)});
      }
      continue;
    }
    ws[j++] = w;
    if (u < 0) {
      conflicting = true;
      break;
    }
    imply(other);
  }
  while (i < n) ws[j++] = ws[i++];
  ws.resize(j);
  return conflicting;
}

// Returns true only when lit blocks the extended clause, that is, when each live partner
// containing -lit is tautological. Otherwise the literals shared by the remaining partners are
// added to the clause. cov.common is empty and its marks are zero at each exit, as the next call
// expects.
bool InternalState::cover_propagate_covered(int lit, Coveror& cov) {
  if (frozen[size_t(vidx(lit))]) return false;
  elim_stats.propagations_cover++;
  bool first = true;
  std::vector<int>& common = cov.common;
  std::vector<Clause*>& os = occs(-lit);
  auto record = [&] {
    cov.witness_records.push_back(0);
    cov.witness_records.push_back(lit);
    for (int x : cov.extended)
      if (x != lit) cov.witness_records.push_back(x);
  };
  for (size_t i = 0; i < os.size(); i++) {
    Clause* d = os[i];
    if (d->garbage) continue;
    bool tautological = false;
    for (int x : *d)
      if (x != -lit && val(x) > 0) {
        tautological = true;
        break;
      }
    if (tautological) continue;
    if (first) {
      for (int x : *d) {
        if (x == -lit || val(x) < 0) continue;
        common.push_back(x);
        marks[size_t(vidx(x))] = static_cast<signed char>(sign(x));
      }
      first = false;
      continue;
    }
    for (int x : *d) {
      if (x == -lit) continue;
      signed char& m = marks[size_t(vidx(x))];
      // Doubling marks a literal that this partner shares. With common 3, -4, 7 and a partner
      // holding 3 and -7, only 3 reaches the doubled value and survives; the other marks fall to
      // 0.
      if (m == sign(x)) m = static_cast<signed char>(2 * sign(x));
    }
    size_t j = 0;
    for (int q : common) {
      signed char& m = marks[size_t(vidx(q))];
      if (m == 2 * sign(q)) {
        m = static_cast<signed char>(sign(q));
        common[j++] = q;
      } else {
        m = 0;
      }
    }
    common.resize(j);
    if (common.empty()) {
      // The clause that emptied the intersection moves to the front, so a retry on this literal
      // can fail sooner.
      std::rotate(os.begin(), os.begin() + long(i), os.begin() + long(i) + 1);
      return false;
    }
  }
  if (first) {
    record();
    return true;
  }
  if (common.empty()) return false;
  // The record is taken before the shared literals are appended, because it must hold the clause
  // as it stood before this step.
  record();
  for (int q : common) {
    marks[size_t(vidx(q))] = 0;
    vals[q] = -1;
    vals[-q] = 1;
    cov.extended.push_back(q);
    cov.falsified.push_back(q);
  }
  cov.next_extended = 0;
  common.clear();
  return false;
}

}  // namespace cdst
