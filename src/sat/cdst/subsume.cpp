// Forward subsumption and self-subsuming strengthening over one-watch occurrence lists, the
// inprocessing phase that also runs vivification and transitive reduction.
#include <algorithm>
#include <climits>
#include <cmath>

#include "sat/cdst/internal.hpp"
#include "sat/cdst/proof.hpp"

namespace cdst {

namespace {

// Keeps its own copy of the size, so sorting need not read the clauses. Strengthening shortens the
// clause but not this copy, hence the round's main loop tests c->size.
struct ClauseSize {
  uint64_t size;
  Clause* clause;
};

// Unassigned literals first, then the rarer, then the smaller variable.
struct subsume_less_noccs {
  InternalState& s;
  bool operator()(int a, int b) const {
    const signed char u = s.val(a), v = s.val(b);
    if (!u && v) return true;
    if (u && !v) return false;
    const int64_t m = s.noccs(a), n = s.noccs(b);
    if (m != n) return m < n;
    return InternalState::vidx(a) < InternalState::vidx(b);
  }
};

}  // namespace

// The gap to the next phase grows with the phase count, which subsume() has already raised: with
// an interval of 1000, the first phase gives x = 2 * 1000 before scaling.
void InternalState::do_update_limits(bool update) {
  if (!update) return;
  double x = double(sstats.subsume_phases + 1) * double(opt_subsume_interval);
  lim_subsume = stats.conflicts + scale1(x);
}

bool InternalState::subsuming() {
  if (!opt_subsume && !opt_vivify) return false;
  if (!preprocessing && !opt_inprocessing) return false;
  // With reduction enabled, a phase may start only at the conflict count of the last reduction.
  if (opt_reducing && last_reduce_conflicts != stats.conflicts) return false;
  return lim_subsume <= stats.conflicts;
}

void InternalState::reset_subsume_bits() {
  for (int v = 1; v <= max_var; v++) ftab[size_t(v)].subsume = false;
}

void InternalState::subsume(bool update_limits) {
  sstats.subsume_phases++;
  if (!stats.current_redundant && !stats.current_irredundant) {
    do_update_limits(update_limits);
    return;
  }
  if (unsat) return;
  if (level()) backtrack(0);
  if (!propagate()) {
    learn_empty_clause();
    conflict = nullptr;
    return;
  }
  if (opt_subsume) {
    // The round reorders literals inside clauses, by sorting and in subsume_check, and shortens
    // some of them, so watches must be dropped first and rebuilt before propagating again.
    reset_watches();
    subsume_round();
    init_watches();
    connect_watches(false);
    if (!unsat && !propagate()) {
      learn_empty_clause();
      conflict = nullptr;
    }
  }
  if (opt_vivify && !unsat) vivify();
  if (opts.trans_reduct_mode && !unsat) transred();
  do_update_limits(update_limits);
}

bool InternalState::subsume_round() {
  if (!opt_subsume || unsat || terminated_asynchronously(1)) return false;
  if (!stats.current_redundant && !stats.current_irredundant) return false;
  const SimplifierScope profiling(*this, profile_module::subsume, SUBSUME);
  sstats.subsume_rounds++;

  int64_t check_limit = INT64_MAX;
  if (opts.subsume_limited) {
    int64_t delta = int64_t(opts.subsume_rel_eff / 1000) * stats.propagations_search;
    delta = std::max<int64_t>(delta, opts.subsume_min_eff);
    delta = std::min<int64_t>(delta, opts.subsume_max_eff);
    // This bound comes last and so can exceed subsume_max_eff: a maximum of 100 with 80 active
    // variables still gives 160 checks.
    delta = std::max<int64_t>(delta, 2 * stats.active);
    check_limit = sstats.subsume_checks + delta;
  }
  const int64_t old_marked_elim = stats.mark_elim;
  const uint32_t clause_limit = uint32_t(std::max(0, opts.subsume_clause_limit));
  const size_t occur_limit = size_t(std::max(0, opts.subsume_occur_limit));
  const size_t bin_limit = size_t(std::max(0, opts.subsume_bin_limit));

  init_noccs();
  std::vector<ClauseSize> schedule;
  size_t candidates = 0;
  for (Clause* c : clauses) {
    if (c->garbage || c->size > clause_limit) continue;
    if (c->redundant && !c->keep && (c->glue > lim_kept_glue || c->size > lim_kept_size)) continue;
    bool assigned = false;
    unsigned flagged = 0;
    for (int lit : *c) {
      if (val(lit)) {
        assigned = true;
        break;
      }
      if (flags(lit).subsume) flagged++;
    }
    // Only clauses whose variables are all flagged get connected, and they hold at least two
    // literals. A clause with fewer than two flagged literals therefore cannot contain one and
    // need not be tried.
    if (assigned || flagged < 2) continue;
    schedule.push_back(ClauseSize{c->size, c});
    if (c->subsume_candidate) candidates++;
    for (int lit : *c) noccs(lit)++;
  }
  // With shorter clauses first, a clause meets only connected clauses that are no longer than
  // itself.
  std::stable_sort(schedule.begin(), schedule.end(),
                   [](const ClauseSize& a, const ClauseSize& b) { return a.size < b.size; });
  // Candidates left by an interrupted round are tried alone; once none remain, every scheduled
  // clause longer than two becomes a candidate.
  if (!candidates)
    for (const ClauseSize& cs : schedule)
      if (cs.size > 2) cs.clause->subsume_candidate = true;

  init_occs();
  init_bins();
  std::vector<Clause*> shrunken;
  size_t visited = 0;
  for (const ClauseSize& cs : schedule) {
    if (terminated_asynchronously(1) || sstats.subsume_checks >= check_limit) break;
    visited++;
    Clause* c = cs.clause;
    if (c->size > 2 && c->subsume_candidate) {
      c->subsume_candidate = false;
      // Only a subsumed clause is dropped here. A strengthened one returns -1 and goes on to be
      // connected in its shorter form.
      if (try_to_subsume_clause(*c, shrunken) > 0) continue;
    }
    bool all_flagged = true;
    for (int lit : *c)
      if (!flags(lit).subsume) {
        all_flagged = false;
        break;
      }
    if (!all_flagged) continue;
    if (c->size == 2 && !c->redundant) {
      int best = 0;
      size_t best_size = 0;
      for (int lit : *c) {
        size_t n = bins(lit).size();
        if (!best || n < best_size) best = lit, best_size = n;
      }
      if (best_size > bin_limit) continue;
      // XOR cancels the chosen literal and leaves the other one: for (3 5) with best 3, 3 ^ 5 ^ 3
      // is 5.
      int other = c->literals[0] ^ c->literals[1] ^ best;
      bins(best).push_back(bin_t{other, c->id});
    } else {
      // One list per clause is enough, because try_to_subsume_clause scans the lists of its
      // flagged literals in both signs. Taking the shortest keeps those scans cheap.
      int best = 0;
      size_t best_size = 0;
      for (int lit : *c) {
        size_t n = occs(lit).size();
        if (!best || n < best_size) best = lit, best_size = n;
      }
      if (best_size > occur_limit) continue;
      occs(best).push_back(c);
      // rare literals first, so that failing checks against this clause stop early
      std::sort(c->begin(), c->end(), subsume_less_noccs{*this});
    }
  }
  reset_noccs();
  reset_occs();
  reset_bins();
  // After an early stop the flags stay set, so clauses not reached are still eligible next time.
  if (visited == schedule.size()) reset_subsume_bits();

  // Runs after the reset above, which would otherwise wipe the flags that bring shortened clauses
  // into the next round.
  for (Clause* c : shrunken) {
    for (int lit : *c) {
      Flags& f = flags(lit);
      if (!f.subsume) {
        f.subsume = true;
        sstats.mark_subsume++;
      }
      if (c->size == 3 && !f.ternary) {
        f.ternary = true;
        sstats.mark_ternary++;
      }
      if (!c->redundant) {
        uint8_t bit = lit > 0 ? 1 : 2;
        if (!(f.block & bit)) {
          f.block |= bit;
          stats.mark_block++;
        }
      }
    }
  }
  report('s');
  return stats.mark_elim > old_marked_elim;
}

// Returns 1 if c was subsumed, -1 if it lost a literal and 0 if unchanged. The first hit ends the
// search, even if a later list holds a clause that would subsume c outright.
int InternalState::try_to_subsume_clause(Clause& c, std::vector<Clause*>& shrunken) {
  sstats.subsume_tried++;
  for (int lit : c) marks[size_t(vidx(lit))] = static_cast<signed char>(sign(lit));
  auto marked = [this](int lit) { return marks[size_t(vidx(lit))] * sign(lit); };

  Clause* d = nullptr;   // the other clause, null for a binary from 'bins'
  uint32_t d_id = 0;
  int flipped = 0;       // INT_MIN: subsumed; else the literal of 'd' whose negation is in 'c'
  for (int lit : c) {
    if (!flags(lit).subsume) continue;
    for (int s = -1; s <= 1 && !flipped; s += 2) {
      const int k = s * lit;
      for (const bin_t& b : bins(k)) {
        int m = marked(b.lit);
        if (!m) continue;
        if (s < 0) {
          // The binary already clashes with c in -lit; a second clash on the other literal would
          // make it useless for strengthening.
          if (m < 0 || !opts.subsume_strengthen) continue;
          flipped = k;  // (-lit | o) removes 'lit'
        } else if (m > 0) {
          flipped = INT_MIN;
        } else {
          if (!opts.subsume_strengthen) continue;
          flipped = b.lit;  // (lit | o) with -o in 'c' removes '-o'
        }
        d_id = b.id;
        break;
      }
      if (flipped) break;
      for (Clause* e : occs(k)) {
        if (e->garbage) continue;
        int r = subsume_check(e, &c);
        if (!r) continue;
        flipped = r;
        d = e;
        d_id = e->id;
        break;
      }
    }
    if (flipped) break;
  }
  // Must precede strengthen_clause, which takes a literal out of c whose mark this loop would then
  // miss.
  for (int lit : c) marks[size_t(vidx(lit))] = 0;

  if (flipped == INT_MIN) {
    subsume_clause(d, &c);
    return 1;
  }
  if (flipped) {
    if (internal_lrat()) {
      lrat_chain.push_back(c.id);
      lrat_chain.push_back(d_id);
    }
    strengthen_clause(c, -flipped);
    lrat_chain.clear();
    shrunken.push_back(&c);
    return -1;
  }
  return 0;
}

// Expects marks to hold the signs of the clause being tested. With (1 2 3) marked, (1 2) yields
// INT_MIN, while (-1 2) yields -1 and the caller removes 1, leaving (2 3).
int InternalState::subsume_check(Clause* subsuming, Clause* subsumed) {
  (void)subsumed;  // marked in 'marks'
  sstats.subsume_checks++;
  const uint32_t n = subsuming->size;
  if (n == 2) sstats.subsume_binary_checks++;
  if (!n) return INT_MIN;
  int* lits = subsuming->literals;
  int flipped = 0, prev = 0;
  bool failed = false;
  uint32_t k = 0;
  for (;; k++) {
    const int lit = lits[k];
    lits[k] = prev;  // move-to-front: the stopping literal goes first
    prev = lit;
    const int m = marks[size_t(vidx(lit))] * sign(lit);
    if (!m) {
      failed = true;
      break;
    }
    if (m < 0) {
      if (flipped) {
        failed = true;
        break;
      }
      flipped = lit;
    }
    if (k + 1 == n) break;
  }
  // Completes the rotation: if (4 5 6) stops at 5, it becomes (5 4 6), so the next check tries 5
  // first.
  lits[0] = prev;
  if (failed) return 0;
  if (!flipped) return INT_MIN;
  return opts.subsume_strengthen ? flipped : 0;
}

void InternalState::subsume_clause(Clause* subsuming, Clause* subsumed) {
  stats.subsumed++;
  if (subsumed->redundant) stats.subsumed_redundant++;
  else stats.subsumed_irredundant++;
  mark_garbage(*subsumed);
  // An irredundant clause may only be replaced by an irredundant one, so a redundant subsumer is
  // promoted and the counters move with it. Binaries from bins arrive as null and need no
  // promotion, as only irredundant ones are stored there.
  if (subsuming && !subsumed->redundant && subsuming->redundant) {
    subsuming->redundant = false;
    stats.current_redundant--;
    stats.added_redundant--;
    stats.current_irredundant++;
    stats.added_irredundant++;
    stats.irredundant_literals += subsuming->size;
  }
}

// Requires lit to occur exactly once in c, since the size drops by one whatever the copy loop
// finds. The proof is told first, while c still holds lit.
void InternalState::strengthen_clause(Clause& c, int lit) {
  stats.strengthened++;
  if (proof) {
    if (internal_lrat()) proof->strengthen_clause(c, lit, lrat_chain);
    else proof->strengthen_clause(c, lit);
  }
  if (!c.redundant) {
    Flags& f = flags(lit);
    if (!f.elim) {
      f.elim = true;
      stats.mark_elim++;
    }
    uint8_t bit = lit > 0 ? 2 : 1;  // the block bit of '-lit'
    if (!(f.block & bit)) {
      f.block |= bit;
      stats.mark_block++;
    }
  }
  uint32_t j = 0;
  for (uint32_t i = 0; i < c.size; i++)
    if (c.literals[i] != lit) c.literals[j++] = c.literals[i];
  const uint32_t old_glue = c.glue;
  const uint8_t old_used = c.used;
  shrink_clause(c, c.size - 1);
  if (c.glue == old_glue) c.used = (old_used && c.glue <= unsigned(opt_reduce_tier2_glue)) ? 2 : 1;
}

}  // namespace cdst
