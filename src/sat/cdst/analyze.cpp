/*
 * Turns a conflict into a learned clause and the assignment that clause forces. analyze() walks
 * the trail backwards from the conflict, resolving with reasons until one literal of the current
 * level is left, then minimizes or shrinks the result, bumps variables, adds the clause,
 * backtracks and assigns the driving literal. The steps share clause_buffer (the clause being
 * built), analyzed and analyzed_levels (undo lists for marks), minimized and shrinkable (undo
 * lists for the reduction steps) and lrat_chain (proof antecedents). Clause reduction, bumping and
 * clause creation read levels, reasons and trail positions, so they run before the backtrack. The
 * marks are cleared before analyze() returns from a completed analysis, since the next conflict
 * relies on clean flags.
 */
#include <algorithm>

#include "core/log.hpp"
#include "sat/cdst/external.hpp"
#include "sat/cdst/interfaces.hpp"
#include "sat/cdst/internal.hpp"
#include "sat/cdst/proof.hpp"

namespace cdst {

// Stable LSD radix sort of literals by a 64-bit rank, skipping digits all ranks share.
template <class Rank>
static void rsort(std::vector<int>& v, std::vector<int>& tmp, Rank rank) {
  size_t n = v.size();
  if (n < 2) return;
  // The AND and the OR of the ranks bound each digit: a byte whose value is the same in both is
  // shared by every rank. For ranks 0x0105 and 0x0107, byte 0 ranges from 5 to 7 and gets a pass,
  // while byte 1 is 1 in both and is skipped.
  uint64_t lower = ~uint64_t(0), upper = 0;
  for (int x : v) {
    uint64_t r = rank(x);
    lower &= r;
    upper |= r;
  }
  tmp.resize(n);
  int* a = v.data();
  int* b = tmp.data();
  size_t counts[256];
  for (unsigned shift = 0; shift < 64; shift += 8) {
    unsigned lo = unsigned(lower >> shift) & 255, hi = unsigned(upper >> shift) & 255;
    if (lo == hi) continue;
    // Digits of this pass lie within lo..hi, so just that part of the table needs clearing and
    // summing.
    std::fill(counts + lo, counts + hi + 1, 0);
    for (size_t i = 0; i < n; i++) counts[(rank(a[i]) >> shift) & 255]++;
    size_t pos = 0;
    for (unsigned d = lo; d <= hi; d++) {
      size_t c = counts[d];
      // The count becomes the first output index of its digit, which the scatter loop then
      // advances; filling in input order is what keeps the sort stable.
      counts[d] = pos;
      pos += c;
    }
    for (size_t i = 0; i < n; i++) b[counts[(rank(a[i]) >> shift) & 255]++] = a[i];
    std::swap(a, b);
  }
  // After an odd number of passes the sorted data sits in tmp and has to be copied back.
  if (a != v.data()) std::copy(a, a + n, v.data());
}

template <class Rank>
static void rsort2(int64_t limit, std::vector<int>& v, std::vector<int>& tmp, Rank rank) {
  if (int64_t(v.size()) > limit) rsort(v, tmp, rank);
  else std::sort(v.begin(), v.end(), [&](int a, int b) { return rank(a) < rank(b); });  // ranks are distinct
}

// ------------------------------------------------------------------------------------------
// Root-level results

void InternalState::learn_empty_clause() {
  ZR_LOG(info, cdst, "Learned empty clause (count = %zd)", clauses.size());
  if (external && external->holds_solution()) external->check_no_solution_after_learning_empty_clause();
  // The id is drawn even without a proof, so clause numbering does not depend on proof logging.
  uint32_t id = ++clause_id_counter;
  if (proof) {
    if (internal_lrat()) {
      // a conflict at hand gives the chain; otherwise the caller prepared it
      if (conflict) {
        lrat_chain.clear();
        lrat_chain_by_trail(conflict->literals, conflict->size, conflict->id, nullptr, 0);
      }
      proof->add_derived_empty_clause(id, lrat_chain);
    } else {
      proof->add_derived_empty_clause(id);
    }
  }
  unsat = true;
  empty_clause_id = id;
  // Antecedents belong to one derivation; left in place they would leak into the next clause's
  // chain.
  lrat_chain.clear();
}

// With LRAT on, the caller must have filled lrat_chain beforehand and has to clear it afterwards,
// as nothing here does. The id is stored per literal so that later chains can cite this unit when
// they drop its negation.
void InternalState::learn_unit_clause(int lit) {
  if (external && external->holds_solution()) external->check_solution_on_learned_unit_clause(lit);
  uint32_t id = ++clause_id_counter;
  unit_ids[vlit(lit)] = id;
  if (proof) {
    if (internal_lrat()) proof->add_derived_unit_clause(id, lit, lrat_chain);
    else proof->add_derived_unit_clause(id, lit);
  }
  mark_fixed(lit);
}

// Draws no id and writes no proof line, unlike learn_unit_clause(); analyze() calls it once
// learn_external_reason_clause() has returned no clause.
void InternalState::learn_external_propagated_unit_clause(int lit) { mark_fixed(lit); }

// Counts the distinct levels among the literals, root level included: levels 5, 5, 3, 0 give 3.
// The growing statistics counter serves as a fresh stamp per call, which saves clearing
// glue_stamps; resetting that counter alone could make old stamps match again.
int InternalState::recompute_glue(const Clause& c) {
  int64_t stamp = ++stats.glue_recomputed;
  int res = 0;
  for (int lit : c) {
    size_t l = size_t(level_of(lit));
    if (l >= glue_stamps.size()) glue_stamps.resize(l + 1, 0);
    if (glue_stamps[l] != stamp) {
      glue_stamps[l] = stamp;
      res++;
    }
  }
  return res;
}

// The analyzed list is the sole record of which seen flags to undo, so code that sets seen must
// also push the literal here.
void InternalState::clear_analyzed_literals() {
  for (int lit : analyzed) {
    Flags& f = flags(lit);
    f.seen = false;
    f.keep = f.poison = f.removable = false;
  }
  analyzed.clear();
}

void InternalState::clear_analyzed_levels() {
  // analyze() calls this after backtracking, when some recorded levels may no longer exist in
  // control; the size test skips those.
  for (int l : analyzed_levels)
    if (size_t(l) < control.size()) {
      control[size_t(l)].seen_count = 0;
      // INT_MAX is the neutral start for the minimum that analyze_literal() keeps.
      control[size_t(l)].seen_trail = INT_MAX;
    }
  analyzed_levels.clear();
}

void InternalState::iterate() {
  iterating = false;
  report('i');
}

// ------------------------------------------------------------------------------------------
// Conflict level and backtrack level

int InternalState::find_conflict_level(int& forced) {
  // Finds the highest level in the conflict and, if exactly one literal has it, returns that
  // literal in forced. It also moves two literals of the highest levels to the watched positions:
  // levels 3, 7, 5 give result 7, a forced literal, and the order 7, 5, 3.
  Clause& c = *conflict;
  int res = 0, count = 0;
  forced = 0;
  for (int lit : c) {
    int l = level_of(lit);
    if (l > res) {
      res = l;
      forced = lit;
      count = 1;
    } else if (l == res) {
      count++;
      // Two literals on the current level already settle both results, so the scan can stop.
      if (res == level() && count > 1) break;
    }
  }
  for (uint32_t i = 0; i < 2 && i < c.size; i++) {
    int lit = c.literals[i];
    int best_pos = -1, best_level = level_of(lit);
    for (uint32_t j = i + 1; j < c.size; j++) {
      int l = level_of(c.literals[j]);
      if (l > best_level) {
        best_level = l;
        best_pos = int(j);
        if (l == res) break;
      }
    }
    if (best_pos < 0) continue;
    int other = c.literals[best_pos];
    if (best_pos >= 2) {
      // 'lit' leaves a watched position, 'other' enters it
      remove_watch(watches(lit), &c);
      c.literals[i] = other;
      c.literals[best_pos] = lit;
      watches(other).push_back(Watch{&c, c.literals[i ^ 1], int(c.size)});
    } else {
      std::swap(c.literals[i], c.literals[best_pos]);
    }
  }
  // With several literals on the highest level, none of them is implied one level below.
  if (count != 1) forced = 0;
  return res;
}

// Returns a level from jump up to current - 1. Staying above jump keeps more of the trail, while
// the driving clause still propagates because its other literals are false at jump already.
int InternalState::determine_actual_backtrack_level(int jump) {
  int current = level();
  if (!opt_chrono && !external_propagation) return jump;
  if (opt_chrono_always) {
    stats.chrono++;
    return current - 1;
  }
  // There is nothing to save when jump is just below the current level, and a jump into the
  // assumption levels is taken as it is.
  if (jump >= current - 1 || size_t(jump) < assumptions.size()) return jump;
  // With current 200, jump 50 and a limit of 100, the distance of 150 exceeds the limit and the
  // result is 199.
  if (current - jump > opt_chrono_level_limit) {
    stats.chrono++;
    return current - 1;
  }
  if (!opt_chrono_reuse_trail) return jump;
  int best = 0;
  size_t best_pos = 0;
  // The candidates are the literals a plain jump would undo. The best one is picked by the measure
  // of the active mode: scores, with ties going to the lower index, or bump stamps.
  size_t start = size_t(control[size_t(jump) + 1].trail);
  for (size_t i = start; i < trail.size(); i++) {
    int v = vidx(trail[i]);
    if (!best) {
      best = v;
      best_pos = i;
      continue;
    }
    if (stable && opt_score) {
      if (scores[v] > scores[best] || (scores[v] == scores[best] && v < best)) best = v, best_pos = i;
    } else if (bump_stamps[v] > bump_stamps[best]) {
      best = v;
      best_pos = i;
    }
  }
  if (!best) return jump;
  // the level whose part of the trail holds the best variable
  int res = jump;
  while (res + 1 <= current && size_t(control[size_t(res) + 1].trail) <= best_pos) res++;
  // If levels 5, 6 and 7 start at trail positions 40, 50 and 65 and the best variable is at 55, a
  // jump to 4 is raised to 6. The cap guarantees that the conflict level itself is undone, so the
  // driving literal becomes unassigned.
  res = std::min(res, current - 1);
  if (res != jump) stats.chrono++;
  return res;
}

// ------------------------------------------------------------------------------------------
// Resolution

void InternalState::analyze_literal(int lit, int& open, int& resolvent_size) {
  Var& v = var(lit);
  // Root-level literals are false for good and never enter the clause.
  if (!v.level) return;
  Flags& f = flags(lit);
  if (f.seen) return;
  f.seen = true;
  analyzed.push_back(lit);
  // Literals below the current level go straight into the learned clause; those on it are only
  // counted in open, because they are still to be resolved away.
  if (v.level < level()) clause_buffer.push_back(lit);
  Level& l = control[size_t(v.level)];
  // The per-level count and lowest trail position feed the early exits in minimize_literal().
  if (!l.seen_count++) analyzed_levels.push_back(v.level);
  if (v.trail < l.seen_trail) l.seen_trail = v.trail;
  resolvent_size++;
  if (v.level == level()) open++;
}

// Returns one more than the number of non-root literals of 'reason' other than 'uip'.
int InternalState::analyze_reason(int uip, Clause* reason, int& open, int& resolvent_size) {
  Clause& c = *reason;
  uint8_t was_used = c.used;
  // A clause taking part in analysis is marked as used. It reaches 2 only if it was already
  // marked, its glue did not drop now, and that glue is within the tier-2 limit.
  c.used = 1;
  if (c.redundant && !c.keep && !c.hyper) {
    int g = recompute_glue(c);
    if (unsigned(g) < c.glue) promote_clause(c, unsigned(g));
    else if (was_used && c.glue <= unsigned(opt_reduce_tier2_glue)) c.used = 2;
  }
  // Starting at 1 accounts for uip itself, so for a reason clause the result is its non-root size.
  // For the conflict uip is 0, no literal is skipped, and the caller subtracts the one.
  int j = 1;
  for (int lit : c) {
    if (lit == uip || !level_of(lit)) continue;
    j++;
    analyze_literal(lit, open, resolvent_size);
  }
  return j;
}

// ------------------------------------------------------------------------------------------
// On-the-fly strengthening: the resolvent equals the reason without 'uip', so the reason
// itself loses 'uip' (and its root-level false literals).

void InternalState::otfs_strengthen_clause(Clause& c, int uip, uint32_t new_size) {
  stats.strengthened++;
  // Watches must be detached by the caller first, because the clause changes size here.
  shrink_clause(c, new_size);
  // Only a shortened irredundant clause marks the variable; the counters rise just when a flag
  // turns on, so repeated calls do not count twice.
  if (!c.redundant) {
    Flags& f = flags(uip);
    if (!f.elim) {
      f.elim = true;
      stats.mark_elim++;
    }
    uint8_t bit = -uip > 0 ? 2 : 1;
    if (!(f.block & bit)) {
      f.block |= bit;
      stats.mark_block++;
    }
  }
  c.used = 1;
}

Clause* InternalState::on_the_fly_strengthen(Clause* cp, int uip) {
  Clause& c = *cp;
  stats.otfs_strengthened++;
  int* lits = c.literals;
  // Requires uip at position 0 or 1: the XOR then cancels it and leaves the other watched literal.
  // It is saved before compaction, which may drop that literal if it is at root level.
  const int other_before = lits[0] ^ lits[1] ^ uip;
  uint32_t k = 0;
  for (uint32_t p = 0; p < c.size; p++) {
    int lit = lits[p];
    if (level_of(lit)) lits[k++] = lit;
  }
  // 'uip' is still at position 0 or 1: compaction only moves literals to the front
  lits[0] = lits[0] ^ lits[1] ^ uip;
  // The last kept literal fills the slot of uip. For {u, a, b, c}, k is 4, position 0 becomes a,
  // position 1 becomes c, and the new size 3 leaves a, c, b.
  lits[1] = lits[k - 1];
  const uint32_t new_size = k - 1;
  if (lits[0] != other_before) remove_watch(watches(other_before), &c);
  remove_watch(watches(uip), &c);
  if (new_size < 2) {
    std::swap(lits[0], lits[1]);
  } else {
    // The remaining literals are false, so the second watch goes to the highest level among them;
    // backtracking unassigns it no later than the others behind it.
    uint32_t best = 1;
    int best_level = level_of(lits[1]);
    for (uint32_t p = 2; p + 1 < k; p++) {
      int l = level_of(lits[p]);
      if (l > best_level) {
        best_level = l;
        best = p;
      }
    }
    std::swap(lits[1], lits[best]);
  }
  otfs_strengthen_clause(c, uip, new_size);
  const int wsize = int(new_size);
  bool updated = false;
  if (lits[0] == other_before) {
    // If the old partner stayed at position 0, its existing watch is corrected in place; pushing
    // another would watch the clause twice on that literal.
    for (Watch& w : watches(other_before))
      if (w.clause == &c) {
        w.blit = lits[1];
        w.size = wsize;
        updated = true;
        break;
      }
  }
  if (!updated) watches(lits[0]).push_back(Watch{&c, lits[1], wsize});
  watches(lits[1]).push_back(Watch{&c, lits[0], wsize});
  return cp;
}

void InternalState::analyze() {
  const ProfileScope profiling(*this, profile_module::analyze);
  averages.trail_fast.update(double(trail.size()));
  averages.trail_slow.update(double(trail.size()));
  // With chronological backtracking or an external propagator, the conflict may lie below the
  // current level or have a single literal on its highest level, so this has to be checked before
  // resolving.
  bool look = opt_chrono;
  if (external_propagation) {
    if (protocol_active()) explain_external_propagations();
    look = true;
  }
  if (look) {
    int forced = 0;
    int L = find_conflict_level(forced);
    // One level lower the clause is unit, so the conflict itself becomes the reason for the forced
    // literal and nothing is learned.
    if (forced) {
      backtrack(L - 1);
      search_assign_driving(forced, conflict);
      conflict = nullptr;
      return;
    }
    backtrack(L);
  }
  // A conflict at root level depends on no decision, so the formula is unsatisfiable.
  if (!level()) {
    learn_empty_clause();
    if (external && external->learner) external->export_learned_empty_clause();
    conflict = nullptr;
    return;
  }

  // open counts current-level literals not yet resolved, and resolvent_size counts the non-root
  // literals of the current resolvent.
  int open = 0, resolvent_size = 0, uip = 0, conflict_size = 0;
  int64_t processed = 0;  // clauses resolved so far, the conflict included
  size_t trail_pos = trail.size();
  Clause* reason = conflict;
  Clause* chain_start = conflict;  // the falsified clause the chain ends with
  raw_clause otfs_old;
  for (;;) {
    // A null reason contributes no literals, and the walk simply goes on to the next seen one.
    if (reason) {
      int j = analyze_reason(uip, reason, open, resolvent_size);
      if (!processed) {
        conflict_size = j - 1;
        processed = 1;
      } else if (opt_otfs && j > std::max(2, resolvent_size) && !reason->garbage &&
                 (reason->literals[0] == uip || reason->literals[1] == uip)) {
        // The resolvent holds every non-root literal of the reason except uip, hence at least j -
        // 1 literals; j > resolvent_size therefore means it holds exactly those. A reason {u, a,
        // b} gives j = 3, and a resolvent {a, b} has size 2. The old id and literals are copied
        // because strengthening rewrites the clause in place.
        if (proof) {
          otfs_old.id = reason->id;
          otfs_old.literals.assign(reason->begin(), reason->end());
        }
        on_the_fly_strengthen(reason, uip);
        if (proof) {
          lrat_chain.clear();
          if (internal_lrat())
            lrat_chain_by_trail(chain_start->literals, chain_start->size, chain_start->id, reason->literals,
                                reason->size, uip, otfs_old.literals.data(), otfs_old.literals.size(), otfs_old.id);
          proof->otfs_strengthen_clause(*reason, otfs_old, lrat_chain);
          lrat_chain.clear();
        }
        // Without uip the reason's literals are all false, so it can take the conflict's place as
        // the end of the proof chain.
        chain_start = reason;
        // At this point only the conflict and this reason were resolved. From conflict {-u, a, b}
        // of size 3 and reason {u, a, b} comes {a, b} of size 2, a subset of the conflict.
        if (processed == 1 && resolvent_size < conflict_size && conflict) {
          // the strengthened reason also subsumes the conflicting clause
          Clause& c = *reason;
          stats.subsumed++;
          if (conflict->redundant) stats.subsumed_redundant++;
          else stats.subsumed_irredundant++;
          bool conflict_irredundant = !conflict->redundant;
          mark_garbage(*conflict);
          // An irredundant conflict may go only if its replacement is irredundant too; otherwise a
          // later clause reduction could drop a constraint of the formula.
          if (conflict_irredundant && c.redundant) {
            c.redundant = false;
            stats.irredundant_literals += c.size;
            stats.current_redundant--;
            stats.current_irredundant++;
            stats.added_redundant--;
            stats.added_irredundant++;
          }
          conflict_size--;
          stats.otfs_subsumed++;
          conflict = &c;
          if (open == 1) {
            // one literal of the current level left: it is implied, nothing to learn
            int forced = 0;
            int L = find_conflict_level(forced);
            // The highest conflict level holds just one literal, so one level below it the clause
            // is unit.
            int new_level = determine_actual_backtrack_level(L - 1);
            averages.level.update(new_level);
            backtrack(new_level);
            search_assign_driving(forced, conflict);
            conflict = nullptr;
            // This early exit must undo the same marks as the normal end of the method.
            clear_analyzed_literals();
            clear_analyzed_levels();
            clause_buffer.clear();
            return;
          }
          processed = 2;
        } else {
          processed++;
        }
      } else {
        processed++;
      }
    }
    uip = 0;
    while (!uip) {
      int lit = trail[--trail_pos];
      if (!flags(lit).seen) continue;
      // Seen literals of lower levels can be interleaved on the trail; they are already in
      // clause_buffer and must not be resolved.
      if (level_of(lit) == level()) uip = lit;
    }
    // No other current-level literal is left, which makes uip the first unique implication point.
    if (!--open) break;
    reason = var(uip).reason;
    if (reason == external_reason) {
      // normally explained before the analysis; the clause being learned must survive this
      std::vector<int> learned;
      learned.swap(clause_buffer);
      reason = learn_external_reason_clause(uip);
      clause_buffer.swap(learned);
      Var& v = var(uip);
      v.reason = reason;
      if (!reason) {  // became a root unit: dropped from the resolvent
        v.level = 0;
        learn_external_propagated_unit_clause(uip);
      }
    }
    // Resolving on uip removes it from the resolvent before its reason's literals are added.
    resolvent_size--;
  }

  // uip is true on the trail, so the clause gets its negation.
  clause_buffer.push_back(-uip);
  // The current level is not counted: analyzed levels 7, 4 and 2 give glue 2.
  int glue = int(analyzed_levels.size()) - 1;
  averages.glue_fast.update(glue);
  averages.glue_slow.update(glue);
  stats.learned_literals += int64_t(clause_buffer.size());
  stats.learned_clauses++;
  if (clause_buffer.size() > 1) {
    if (opt_shrink_count > 0) shrink_and_minimize_clause();
    else if (opt_minimize) minimize_clause();
    if (opt_bump) bump_variables();
    if (external && external->learner) external->export_learned_large_clause(clause_buffer);
  } else if (external && external->learner) {
    external->export_learned_unit_clause(-uip);
  }
  if (clause_buffer.size() == 1) stats.learned_units++;
  else if (clause_buffer.size() == 2) stats.learned_binaries++;
  averages.size.update(double(clause_buffer.size()));

  // The chain is built only now because it has to derive the clause as it stands after
  // minimization.
  if (internal_lrat()) {
    lrat_chain.clear();
    lrat_chain_by_trail(chain_start->literals, chain_start->size, chain_start->id, clause_buffer.data(),
                        clause_buffer.size());
  }
  int jump = 0;
  // This sorts by level and trail position, so it has to precede the backtrack.
  Clause* driving = new_driving_clause(unsigned(glue), jump);
  averages.jump.update(jump);
  int new_level = determine_actual_backtrack_level(jump);
  averages.level.update(new_level);
  backtrack(new_level);
  search_assign_driving(-uip, driving);

  // The countdown pauses while an earlier trigger is still pending.
  if (stable && reluctant_period && !reluctant_trigger) {
    if (reluctant_wait) reluctant_wait--;
    if (!reluctant_wait) {
      if ((reluctant_u & -reluctant_u) == reluctant_v) {
        reluctant_u++;
        reluctant_v = 1;
      } else {
        reluctant_v *= 2;
      }
      if (reluctant_limited && uint64_t(reluctant_v) >= reluctant_limit) {
        reluctant_u = reluctant_v = 1;
        reluctant_wait = uint64_t(reluctant_period);
      } else {
        // The waits follow the Luby sequence. Starting from u = v = 1 with a period of 1024,
        // successive triggers set waits of 1024, 2048, 1024, 1024, 2048 and 4096.
        reluctant_wait = uint64_t(reluctant_period * reluctant_v);
      }
      reluctant_trigger = true;
    }
  }

  clear_analyzed_literals();
  clear_analyzed_levels();
  clause_buffer.clear();
  lrat_chain.clear();
  conflict = nullptr;
  // A learned unit has no clause object, so driving is null and there is nothing to compare.
  if (driving && opt_eager_subsume) eagerly_subsume_recently_learned_clauses(*driving);
}

Clause* InternalState::new_driving_clause(unsigned glue, int& jump) {
  size_t n = clause_buffer.size();
  if (!n) {
    jump = 0;
    return nullptr;
  }
  if (n == 1) {
    iterating = true;
    jump = 0;
    return nullptr;
  }
  // Complementing the rank sorts by decreasing level, then decreasing trail position. That puts
  // the driving literal first and a literal of the next highest level second: levels 9, 3, 6
  // become 9, 6, 3 and jump is 6. These two are the positions to watch.
  auto rank = [this](int lit) {
    const Var& v = vtab[vidx(lit)];
    return ~((uint64_t(uint32_t(v.level)) << 32) | uint32_t(v.trail));
  };
  rsort2(opt_radix_sort_limit, clause_buffer, sort_scratch, rank);
  jump = level_of(clause_buffer[1]);
  Clause* c = new_learned_redundant_clause(int(glue));
  c->used = glue > unsigned(opt_reduce_tier2_glue) ? 1 : 2;
  return c;
}

void InternalState::eagerly_subsume_recently_learned_clauses(Clause& c) {
  for (int lit : c) marks[vidx(lit)] = static_cast<signed char>(sign(lit));
  int64_t lim = opt_eager_subsume_limit + 1;
  for (size_t i = clauses.size(); i-- > 0;) {
    stats.eager_tried++;  // the entry at which the limit stops counts too
    if (lim-- <= 0) break;
    Clause* d = clauses[i];
    // only a clause at least as long as 'c' can contain it
    if (d == &c || d->garbage || !d->redundant || d->size < c.size) continue;
    // The scan stops once fewer literals are left than are still needed: with needed 3 and size 5,
    // three misses in front leave 2 and end it.
    uint32_t needed = c.size, left = d->size;
    for (int lit : *d) {
      if (marks[vidx(lit)] == sign(lit) && !--needed) break;
      if (--left < needed) break;
    }
    if (needed) continue;
    stats.eager_subsumed++;
    stats.subsumed++;
    mark_garbage(*d);
  }
  // Other code uses marks as well and expects zeros.
  for (int lit : c) marks[vidx(lit)] = 0;
}

// ------------------------------------------------------------------------------------------
// Minimization: drop literals implied by the other literals of the learned clause.

bool InternalState::minimize_literal(int lit, int depth) {
  // 'lit' is true; its negation is (or would be) in the clause.
  Var& v = var(lit);
  if (!v.level) return true;
  Flags& f = flags(lit);
  // Already proven implied, or itself kept in the clause: both count as covered.
  if (f.removable || f.keep) return true;
  if (!v.reason || v.reason == decision_reason || v.reason == external_reason || f.poison ||
      v.level == level())
    return false;
  const Level& l = control[size_t(v.level)];
  // Cheap exits: a literal alone on its level in the clause cannot be implied by the others, nor
  // can one at or before the earliest seen literal of its level.
  if ((!depth && l.seen_count < 2) || v.trail <= l.seen_trail) return false;
  // Hitting the depth bound does not poison this literal, since it was not shown to be unimplied.
  if (depth > opt_minimize_depth) return false;
  bool res = true;
  // The other reason literals are false, so their negations are the true literals to test. If c
  // has reason {c, -a, -b} and the clause contains -a and -b, then -c can be dropped.
  for (int other : *v.reason) {
    if (other == lit) continue;
    if (!minimize_literal(-other, depth + 1)) {
      res = false;
      break;
    }
  }
  // Both outcomes are cached so that shared parts of the implication graph are explored once;
  // minimized records them for the reset.
  if (res) f.removable = true;
  else f.poison = true;
  minimized.push_back(lit);
  return res;
}

void InternalState::minimize_clause() {
  const ProfileScope profiling(*this, profile_module::minimize);
  if (external && external->holds_solution())
    external->check_solution_on_learned_clause(clause_buffer.data(), clause_buffer.size());
  // Increasing trail order visits implying literals before implied ones, so earlier clause
  // literals already carry keep or removable when a later one is tested.
  auto rank = [this](int lit) { return uint64_t(uint32_t(vtab[vidx(lit)].trail)); };
  rsort2(opt_radix_sort_limit, clause_buffer, sort_scratch, rank);
  size_t j = 0;
  for (size_t i = 0; i < clause_buffer.size(); i++) {
    int lit = clause_buffer[i];
    if (minimize_literal(-lit, 0)) {
      stats.minimized++;
      continue;
    }
    flags(lit).keep = true;
    clause_buffer[j++] = lit;
  }
  clause_buffer.resize(j);
  for (int lit : minimized) {
    Flags& f = flags(lit);
    f.removable = f.poison = false;
  }
  minimized.clear();
  for (int lit : clause_buffer) flags(lit).keep = false;
}

void InternalState::clear_minimized_literals() {
  for (int lit : minimized) {
    Flags& f = flags(lit);
    f.poison = f.removable = f.shrinkable = false;
  }
  for (int lit : clause_buffer) {
    Flags& f = flags(lit);
    f.keep = f.shrinkable = false;
  }
  minimized.clear();
}

// ------------------------------------------------------------------------------------------
// Shrinking: replace all literals of one level by that level's own unique implication point
// (block UIP); levels where that fails are minimized literal by literal.

void InternalState::reset_shrinkable() {
  // Resets flags only; shrink_block() empties the list itself.
  for (int lit : shrinkable) flags(lit).shrinkable = false;
}

void InternalState::mark_shrinkable_as_removable() {
  for (int lit : shrinkable) {
    Flags& f = flags(lit);
    f.shrinkable = false;
    // Literals already removable are on the minimized list, so pushing them again is needless.
    if (f.removable) continue;
    f.removable = true;
    minimized.push_back(lit);
  }
}

// 1: 'lit' joined the block, 0: nothing to do, -1: a lower-level literal is not implied.
int InternalState::shrink_literal(int lit, int level, int max_trail) {
  const Var& v = var(lit);
  if (!v.level) return 0;
  Flags& f = flags(lit);
  if (f.shrinkable) return 0;
  if (v.level < level) {
    if (f.removable) return 0;
    // Below setting 3, a lower-level literal that is not yet known to be removable fails without a
    // recursive search.
    if (opt_shrink_count < 3) return -1;
    return minimize_literal(-lit, 1) ? 0 : -1;
  }
  f.shrinkable = true;
  f.poison = false;
  shrinkable.push_back(lit);
  // The key is the distance from the block's highest trail position, so the smallest key is the
  // latest assignment.
  if (opt_shrink_reap) shrink_reap.push(unsigned(max_trail - v.trail));
  return 1;
}

unsigned InternalState::shrunken_block_uip(int block_uip, int level, size_t lo, size_t hi,
                                           int uip) {
  clause_buffer[hi] = -block_uip;
  const Var& v = var(block_uip);
  Level& l = control[size_t(level)];
  // The level now has a single clause literal, and the early exits in minimize_literal() must see
  // that.
  l.seen_trail = v.trail;
  l.seen_count = 1;
  Flags& f = flags(block_uip);
  // The block UIP may be new to the analysis; marking it seen gets it bumped and later reset.
  if (!f.seen) {
    f.seen = true;
    analyzed.push_back(-block_uip);
  }
  f.keep = true;
  // The freed slots are filled with uip as a hole marker, which the final compaction removes. A
  // block at positions 3 to 6 keeps slot 6 and reports 3 literals removed.
  for (size_t p = lo; p < hi; p++) clause_buffer[p] = uip;
  mark_shrinkable_as_removable();
  return unsigned(hi - lo);
}

// The block is clause_buffer[lo..hi], all on 'level', in decreasing trail order.
unsigned InternalState::shrink_block(size_t lo, size_t hi, int level, unsigned open,
                                     unsigned& minimized_count, int uip, int max_trail) {
  unsigned res = 0;
  bool failed = opt_shrink_count <= 0;
  if (!failed) {
    for (size_t p = lo; p <= hi; p++) shrink_literal(clause_buffer[p], level, max_trail);
    int scan = max_trail + 1;
    for (;;) {
      int e;
      if (opt_shrink_reap) {
        unsigned d = shrink_reap.pop();
        e = trail[size_t(max_trail - int(d))];
      } else {
        do e = trail[size_t(--scan)];
        while (!flags(e).shrinkable);
      }
      // When no other literal of the block is open, e alone implies the rest together with covered
      // lower-level literals.
      if (!--open) {
        res = shrunken_block_uip(e, level, lo, hi, uip);
        break;
      }
      const Var& v = var(e);
      Clause* r = v.reason;
      if (!r) {
        ZR_LOGF(error, cdst, "shrink_along_reason",
                "Shrinking along reason: Clause in <v.reason> is NULL!   uip = <%d>; dlevel = "
                "<%d>; trail = <%d>",
                e, v.level, v.trail);
        failed = true;
        break;
      }
      // A decision or an external propagation has no clause to follow, and settings below 3 follow
      // binary reasons only.
      if (r == decision_reason || r == external_reason ||
          (opt_shrink_count < 3 && r->size != 2)) {
        failed = true;
        break;
      }
      unsigned added = 0;
      for (int k : *r) {
        if (k == e) continue;
        const Var& kv = var(k);
        if (!kv.level) continue;
        Flags& kf = flags(k);
        if (kf.shrinkable) continue;
        // Literals of the same level join the block and must be resolved too; a lower-level one
        // must already be covered, or shrinking would add it to the clause.
        if (kv.level == level) {
          kf.shrinkable = true;
          kf.poison = false;
          shrinkable.push_back(k);
          if (opt_shrink_reap) shrink_reap.push(unsigned(max_trail - kv.trail));
          added++;
        } else if (!kf.removable &&
                   (opt_shrink_count < 3 || !minimize_literal(-k, 1))) {
          failed = true;
          break;
        }
      }
      open += added;
      if (failed) break;
    }
  }
  if (failed) {
    reset_shrinkable();
    // the block is minimized literal by literal: its time is minimization's
    stop_profiling(profile_module::shrink);
    start_profiling(profile_module::minimize);
    // Runs from hi down to lo, which is increasing trail order, so implying literals are settled
    // first, as in minimize_clause().
    for (size_t p = hi + 1; p-- > lo;) {
      int lit = clause_buffer[p];
      if (opt_minimize && minimize_literal(-lit, 0)) {
        clause_buffer[p] = uip;
        minimized_count++;
      } else {
        flags(lit).keep = true;
      }
    }
    stop_profiling(profile_module::minimize);
    start_profiling(profile_module::shrink);
    res = 0;
  }
  // A failed attempt can leave entries behind that would mix with the next block's keys.
  if (opt_shrink_reap) shrink_reap.clear();
  shrinkable.clear();
  return res;
}

// Handles the block ending at 'block_end' (its lowest trail position) and returns the index
// just before the block (towards position 0).
size_t InternalState::minimize_and_shrink_block(size_t block_end, unsigned& shrunken_count,
                                                unsigned& minimized_count, int uip) {
  const int lit = clause_buffer[block_end];
  const int level = level_of(lit);
  size_t lo = block_end;
  int max_trail = var(lit).trail;
  // Stopping at 1 keeps position 0, the driving literal, out of every block.
  while (lo > 1 && level_of(clause_buffer[lo - 1]) == level) {
    lo--;
    max_trail = std::max(max_trail, var(clause_buffer[lo]).trail);
  }
  // A literal alone on its level has nothing to merge with and is kept without a test.
  if (lo == block_end) {
    flags(lit).keep = true;
    minimized.push_back(lit);
  } else {
    unsigned open = unsigned(block_end - lo + 1);
    shrunken_count += shrink_block(lo, block_end, level, open, minimized_count, uip, max_trail);
  }
  return lo;
}

void InternalState::shrink_and_minimize_clause() {
  const ProfileScope profiling(*this, profile_module::shrink);
  if (external && external->holds_solution())
    external->check_solution_on_learned_clause(clause_buffer.data(), clause_buffer.size());
  auto rank = [this](int lit) {
    const Var& v = vtab[vidx(lit)];
    return ~((uint64_t(uint32_t(v.level)) << 32) | uint32_t(v.trail));
  };
  rsort2(opt_radix_sort_limit, clause_buffer, sort_scratch, rank);
  const int uip = clause_buffer[0];
  unsigned shrunken_count = 0, minimized_count = 0;
  // Lower levels come first, so their keep and removable flags are ready when higher blocks refer
  // to them. With levels 9, 6, 6, 3 the blocks are [3..3] and [1..2]; lo is at least 1, so end
  // stops at 0 without wrapping.
  for (size_t end = clause_buffer.size() - 1; end >= 1;) {
    size_t lo = minimize_and_shrink_block(end, shrunken_count, minimized_count, uip);
    end = lo - 1;
  }
  size_t j = 1;
  for (size_t p = 1; p < clause_buffer.size(); p++)
    if (clause_buffer[p] != uip) clause_buffer[j++] = clause_buffer[p];
  clause_buffer.resize(j);
  stats.shrunken += shrunken_count;
  stats.minishrunken += minimized_count;
  stop_profiling(profile_module::shrink);
  start_profiling(profile_module::minimize);
  clear_minimized_literals();
  stop_profiling(profile_module::minimize);
  start_profiling(profile_module::shrink);  // the scope's own stop ends it
}

// ------------------------------------------------------------------------------------------
// Bumping

void InternalState::bump_also_reason_literals(int lit, int depth) {
  // Adds the literals of the reason to analyzed so that they are bumped too; the seen flag
  // prevents duplicates, and a depth of 1 stops at the direct reason.
  Clause* r = var(lit).reason;
  if (!r || r == decision_reason || r == external_reason) return;
  for (int other : *r) {
    if (other == lit) continue;
    Flags& f = flags(other);
    if (f.seen || !level_of(other)) continue;
    f.seen = true;
    analyzed.push_back(other);
    if (depth > 1) bump_also_reason_literals(-other, depth - 1);
  }
}

void InternalState::bump_queue(int lit) {
  int v = vidx(lit);
  // Already at the end of the queue, so moving it would change nothing.
  if (v == queue_last) return;
  queue_dequeue(v);
  queue_enqueue(v);
  bump_stamps[v] = ++stats.bumped;
  // An unassigned variable moved to the end lies behind the search position, which must be
  // advanced or the variable would be passed over.
  if (!val(v)) {
    queue_unassigned = v;
    queue_bumped = bump_stamps[v];
  }
}

void InternalState::rescale_variable_scores() {
  // Dividing scores and increment by the same maximum keeps their ratios and thus the heap order:
  // scores 8 and 4 with increment 2 become 1, 0.5 and 0.25.
  double m = score_inc;
  for (int v = 1; v <= max_var; v++) m = std::max(m, scores[v]);
  double f = 1.0 / m;
  for (int v = 1; v <= max_var; v++) scores[v] *= f;
  score_inc *= f;
  stats.rescored++;
}

void InternalState::bump_variable_score(int lit) {
  int v = vidx(lit);
  double s = scores[v] + score_inc;
  // Rescaling well below the limit of a double keeps scores from overflowing to infinity; the sum
  // is then recomputed on the new scale.
  if (s > 1e150) {
    rescale_variable_scores();
    s = scores[v] + score_inc;
  }
  scores[v] = s;
  score_heap.update(v);
}

void InternalState::bump_variable_score_inc() {
  // Growing the increment has the effect of decaying all older scores without touching them: a
  // setting of 950 multiplies it by about 1.053 per conflict.
  double f = 1000.0 / opt_score_factor;
  double s = score_inc * f;
  if (s > 1e150) {
    rescale_variable_scores();
    s = score_inc * f;
  }
  score_inc = s;
}

void InternalState::bump_variables() {
  const ProfileScope profiling(*this, profile_module::bump);
  if (opt_bump_reason) {
    int depth = opt_bump_reason_depth + (stable ? 1 : 0);
    for (int lit : clause_buffer) {
      const Var& v = var(lit);
      if (!v.level || !v.reason || v.reason == decision_reason || v.reason == external_reason)
        continue;
      bump_also_reason_literals(-lit, depth);
    }
  }
  if (!stable || !opt_score) {
    // Bumping in order of the old stamps preserves the relative queue order of the bumped
    // variables.
    auto rank = [this](int lit) { return uint64_t(bump_stamps[vidx(lit)]); };
    rsort2(opt_radix_sort_limit, analyzed, sort_scratch, rank);
    for (int lit : analyzed) bump_queue(lit);
  } else {
    for (int lit : analyzed) bump_variable_score(lit);
    // Raised once after the loop, so the variables of one conflict receive equal weight.
    bump_variable_score_inc();
  }
}

}  // namespace cdst
