// Binary-clause backbone: candidates are probed on top of each other over binary clauses only;
// a conflict is analysed in the implication tree of the probe, and the negation of the
// dominator of the two conflicting literals becomes a root unit.
#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

static uint8_t backbone_mark(unsigned lit) { return NEGATED(lit) ? backbone_negative : backbone_positive; }

void ksat_solver::doveru_binary_clauses_backbone() {
  if (inconsistent || !opts.present || opt(backbone) == 0) return;
  if (check_terminate(2)) return;
  profile_scope scope(profiling, pm_backbone);
  statistics.inc(st::backbone_computations);
  if (metrics) backbone_computing = true;
  const uint64_t failed = compute_backbone();
  doveru_report(failed == 0, 'b', "backbone");
  backbone_computing = false;
}

// Candidates marked by an earlier run come first, the unmarked ones follow in a second pass. Both
// literals of a variable are visited, as the negation is the next number after the positive
// literal.
void ksat_solver::schedule_backbone_candidates(std::vector<unsigned>& candidates) {
  size_t unmarked = 0;
  for (unsigned idx = 0; idx < vars; idx++) {
    const uint8_t f = flags[idx];
    if (!(f & active_flag)) continue;
    for (unsigned lit = LIT(idx); lit <= NOT(LIT(idx)); lit++) {
      if (f & backbone_mark(lit)) candidates.push_back(lit);
      else ++unmarked;
    }
  }
  if (!unmarked) return;
  for (unsigned idx = 0; idx < vars; idx++) {
    const uint8_t f = flags[idx];
    if (!(f & active_flag)) continue;
    for (unsigned lit = LIT(idx); lit <= NOT(LIT(idx)); lit++)
      if (!(f & backbone_mark(lit))) candidates.push_back(lit);
  }
}

// Marks the leftovers so that the next schedule puts them first. If a marked one is still among
// them, nothing is added and the older leftovers keep their precedence.
void ksat_solver::keep_backbone_candidates(const std::vector<unsigned>& candidates) {
  size_t remaining = 0, marked = 0;
  for (unsigned lit : candidates) {
    const uint8_t f = flags[IDX(lit)];
    if (!(f & active_flag)) continue;
    ++remaining;
    if (f & backbone_mark(lit)) ++marked;
  }
  if (!remaining || marked) return;
  for (unsigned lit : candidates) {
    uint8_t& f = flags[IDX(lit)];
    if (f & active_flag) f = static_cast<uint8_t>(f | backbone_mark(lit));
  }
}

// The reason is the literal whose truth forced this one; a probe passes INVALID_LIT and a derived
// unit passes UNIT_REASON, and neither gets the binary bit. The trail position is taken before the
// push, so it is the literal's own index.
void ksat_solver::backbone_assign(unsigned lit, bool redundant, unsigned reason) {
  values[lit] = 1;
  values[NOT(lit)] = -1;
  --unassigned;
  assigned_t& a = assigned[IDX(lit)];
  a.level = level;
  a.trail = static_cast<unsigned>(trail.size());
  a.reason = reason;
  uint16_t bits = static_cast<uint16_t>(a.bits & ~(binary_bit | redundant_bit | analyzed_bit));
  if (reason != INVALID_LIT && reason != UNIT_REASON) bits = static_cast<uint16_t>(bits | binary_bit);
  if (redundant) bits = static_cast<uint16_t>(bits | redundant_bit);
  a.bits = bits;
  trail.push_back(lit);
}

// Resets values but leaves the assigned entries stale; they are written afresh on the next
// assignment. Everything below trail_size must have been propagated already, because the
// propagation pointer is set right there.
void ksat_solver::backbone_backtrack(size_t trail_size, unsigned new_level) {
  while (trail.size() > trail_size) {
    const unsigned lit = trail.back();
    trail.pop_back();
    values[lit] = values[NOT(lit)] = 0;
    ++unassigned;
  }
  level = new_level;
  propagated = trail_size;
}

// Returns null without a conflict. Otherwise the result is the shared temporary clause,
// overwritten by the next conflict, and its size tells the cases apart: 2 is a real conflict, 0 an
// invalid literal.
clause* ksat_solver::backbone_propagate_literal(bool stop_at_large, unsigned lit) {
  const unsigned lits = 2 * vars;
  clause* tmp = conflict_ptr();
  if (lit >= lits) {
    ZR_LOGF(error, ksat, "backbone_propagate_literal", "Invalid literal <%d>, literal count = <%d>",
            static_cast<int>(lit), static_cast<int>(lits));
    tmp->size = 0;
    tmp->clear(redundant_flag);
    return tmp;
  }
  const unsigned not_lit = NOT(lit);
  const watch_block& block = watches[not_lit];
  uint64_t walked = 0;
  for (uint64_t i = 0; i < block.size; i++) {
    const watch_unit u = vectors[block.begin + i];
    ++walked;
    if (!is_binary(u)) {
      if (stop_at_large) break;
      // A large entry fills two units in these lists; the second one must be skipped or it would
      // be read as an entry of its own.
      ++i;
      ++walked;
      continue;
    }
    const unsigned other = watch_lit(u);
    const int8_t v = values[other];
    if (v > 0) continue;
    // Both literals are false here: not_lit because lit is on the trail, other by its value.
    if (v < 0) {
      tmp->size = 2;
      tmp->lits[0] = not_lit;
      tmp->lits[1] = other;
      tmp->put(redundant_flag, is_redundant(u));
      return tmp;
    }
    backbone_assign(other, is_redundant(u), lit);
  }
  // The cost is one tick plus one for each started group of 32 units: 40 units walked cost 1 + 71
  // / 32 = 3.
  propagation_ticks += walked ? 1 + (walked + 31) / 32 : 1;
  return nullptr;
}

// Runs until the trail is exhausted or a conflict shows up. The ticks booked here are what
// compute_backbone holds against its effort limit, so a probe can overrun the limit but the next
// one won't start.
clause* ksat_solver::backbone_propagate() {
  propagation_ticks = 0;
  const size_t start = propagated;
  clause* conflict = nullptr;
  while (!conflict && propagated < trail.size())
    conflict = backbone_propagate_literal(large_watches_after_binaries, trail[propagated++]);
  const uint64_t n = propagated - start;
  statistics.add(st::backbone_propagations, n);
  statistics.add(st::probing_propagations, n);
  statistics.add(st::propagations, n);
  statistics.add(st::backbone_ticks, propagation_ticks);
  statistics.add(st::probing_ticks, propagation_ticks);
  statistics.add(st::ticks, propagation_ticks);
  return conflict;
}

// Each implied literal has a single reason literal, so the two conflicting literals have paths
// that meet in the tree. Example: a implies p and q, and (-p -q) is the conflict. Walking the
// trail backwards, q marks its reason a; then p finds a marked already, and a is the dominator,
// even if the probe itself was an earlier literal.
unsigned ksat_solver::backbone_analyze(const clause* conflict) {
  const unsigned lits = 2 * vars;
  for (unsigned i = 0; i < 2; i++) {
    const unsigned idx = IDX(conflict->lits[i]);
    if (assigned[idx].analyzed()) continue;
    assigned[idx].set(analyzed_bit);
    analyzed.push_back(idx);
  }
  unsigned result = INVALID_LIT;
  for (size_t t = trail.size(); t-- > 0;) {
    const unsigned lit = trail[t];
    if (lit >= lits) {
      ZR_LOGF(error, ksat, "backbone_analyze", "Invalid lit value in trail: lit = <%d>, lit count = <%d>",
              static_cast<int>(lit), static_cast<int>(lits));
      break;
    }
    const assigned_t& a = assigned[IDX(lit)];
    if (!a.analyzed()) continue;
    // Units and probes have no reason literal to follow, so the two paths should have met before
    // one of them is reached.
    if (a.reason == UNIT_REASON || a.reason == INVALID_LIT) {
      ZR_LOGF(error, ksat, "backbone_analyze", "Invalid reason in assigned values: lit = <%d>, lit index = <%d>",
              static_cast<int>(lit), static_cast<int>(IDX(lit)));
      break;
    }
    const unsigned dominator = a.reason;
    assigned_t& d = assigned[IDX(dominator)];
    if (d.analyzed()) {
      result = dominator;
      break;
    }
    d.set(analyzed_bit);
    analyzed.push_back(IDX(dominator));
  }
  // Reached on the error exits as well, so no analyzed bit leaks into the next analysis.
  doveru_reset_only_analyzed_literals();
  return result;
}

// Substitution leaves every watch list with its binary entries in front of its large ones, which
// lets the backbone's propagation stop at the first large entry.
bool ksat_solver::check_large_clauses_watched_after_binary_clauses() const {
  for (size_t lit = 0; lit < 2 * static_cast<size_t>(vars); lit++) {
    const watch_block& block = watches[lit];
    bool large = false;
    for (uint64_t i = 0; i < block.size; i++) {
      const watch_unit u = vectors[block.begin + i];
      if (!is_binary(u)) {
        large = true;
        ++i;
        continue;
      }
      if (!large) continue;
      ZR_LOGF(error, ksat, "check_large_clauses_watched_after_binary_clauses",
              "binary watch after a large watch in the list of literal <%u>", static_cast<unsigned>(lit));
      return false;
    }
  }
  return true;
}

// Works in rounds. Within a round, probes without a conflict stay assigned and the next probe goes
// on top, which saves repeated propagation. All of it is undone at the end of the round, and the
// units found are then learned at the root.
uint64_t ksat_solver::compute_backbone() {
  if (debug_mode && large_watches_after_binaries) check_large_clauses_watched_after_binary_clauses();
  std::vector<unsigned> candidates;
  schedule_backbone_candidates(candidates);
  const bool metric_lines = metrics && !quiet && phase_lines_on();
  const uint64_t implied_before = statistics.get(st::backbone_implied);
  const uint64_t effort =
      set_effort_limit(ksat_param::backbone_effort, st::backbone_ticks, static_cast<uint64_t>(active) + 1);
  // The caller has already counted this computation, so the factor is at least 1. With 100 rounds
  // per computation, the third one may take 300, unless the maximum is lower.
  uint64_t round_limit = static_cast<uint64_t>(opt(backbone_rounds)) * statistics.get(st::backbone_computations);
  const uint64_t max_rounds = static_cast<uint64_t>(opt(backbone_max_rounds));
  if (round_limit > max_rounds) round_limit = max_rounds;
  // the backbone's own assignments start above whatever the trail holds now
  const size_t root_trail = trail.size();
  const unsigned root_level = level;
  std::vector<unsigned> unit_list;
  uint64_t failed = 0, rounds = 0;
  bool unsatisfiable = false;
  while (rounds != round_limit && statistics.get(st::backbone_ticks) <= effort && !check_terminate(0)) {
    ++rounds;
    statistics.inc(st::backbone_rounds);
    const unsigned active_before = active;
    const size_t round_units = unit_list.size();
    unsigned failed_unit = INVALID_LIT;
    // Candidates are compacted in place: i reads, j writes, and j never passes i.
    size_t i = 0, j = 0;
    const size_t n = candidates.size();
    for (; i < n; i++) {
      const unsigned c = candidates[i];
      const int8_t v = values[c];
      // The literal holds in an assignment closed under the binary clauses without conflict, so
      // probing it can't fail; it leaves the list and loses its mark.
      if (v > 0) {
        flags[IDX(c)] = static_cast<uint8_t>(flags[IDX(c)] & ~backbone_mark(c));
        continue;
      }
      // False because of earlier probes says nothing about the literal itself, so it waits for a
      // later round. False at level 0 is final and drops it.
      if (v < 0) {
        if (assigned[IDX(c)].level != 0) candidates[j++] = c;
        continue;
      }
      if (statistics.get(st::backbone_ticks) > effort || check_terminate(1)) break;
      const size_t saved_trail = trail.size();
      const unsigned saved_level = level;
      ++level;
      statistics.inc(st::backbone_probes);
      backbone_assign(c, false, INVALID_LIT);
      clause* conflict = backbone_propagate();
      if (!conflict) {
        candidates[j++] = c;
        continue;
      }
      if (conflict->size == 0) {
        ZR_LOGF(error, ksat, "compute_backbone", "Unable to backbone propagate. Failed count = %zd",
                static_cast<size_t>(failed));
        backbone_backtrack(root_trail, root_level);
        return failed;
      }
      // The analysis reads the trail and the reasons of the failed probe, so it has to come before
      // the backtracking.
      const unsigned dominator = backbone_analyze(conflict);
      backbone_backtrack(saved_trail, saved_level);
      if (dominator == INVALID_LIT) continue;  // no unit: the probe is dropped
      ++failed;
      statistics.inc(st::backbone_units);
      // The dominator implies both sides of a conflict, so its negation must hold. Assigning it at
      // once lets the remaining probes of the round build on it.
      const unsigned unit = NOT(dominator);
      unit_list.push_back(unit);
      backbone_assign(unit, false, UNIT_REASON);
      if (!backbone_propagate()) continue;
      failed_unit = unit;
      unsatisfiable = true;
      ++i;
      break;
    }
    // Whatever the inner loop did not reach after an early exit is carried over to the next round.
    for (; i < n; i++) candidates[j++] = candidates[i];
    candidates.resize(j);
    // Probes that went through without conflict are true now and leave here, so mainly falsified
    // and untested candidates remain. The values are needed for this, which is why it precedes the
    // backtracking.
    if (!unsatisfiable) {
      size_t k = 0;
      for (unsigned c : candidates) {
        if (values[c] > 0) {
          flags[IDX(c)] = static_cast<uint8_t>(flags[IDX(c)] & ~backbone_mark(c));
          continue;
        }
        candidates[k++] = c;
      }
      candidates.resize(k);
    }
    backbone_backtrack(root_trail, root_level);
    if (!unsatisfiable && unit_list.size() > round_units) {
      // The backtracking has removed this round's units from the trail, so they are entered again,
      // now as learned root units. One may be true already through another; one that is false
      // contradicts the others and yields the empty clause.
      for (size_t u = round_units; u < unit_list.size() && !inconsistent; u++) {
        const unsigned unit = unit_list[u];
        const int8_t v = values[unit];
        if (v > 0) continue;
        if (v < 0) {
          doveru_check_and_add_empty();
          doveru_add_empty_to_proof();
          inconsistent = true;
          break;
        }
        doveru_learned_unit(unit);
      }
      if (!inconsistent) doveru_probing_propagate(nullptr, true);
      if (inconsistent) break;
    }
    statistics.add(st::backbone_implied, active_before - active);
    if (unsatisfiable) {
      // both the unit and its negation fail over binary clauses: propagating the unit at the root
      // derives the empty clause
      if (!inconsistent && values[failed_unit] == 0) {
        doveru_learned_unit(failed_unit);
        doveru_probing_propagate(nullptr, true);
      }
      break;
    }
    if (candidates.empty()) break;
  }
  if (inconsistent) {
    if (!quiet && phase_lines_on()) ksat_phase("backbone", st::backbone_computations, "inconsistent binary clauses");
  } else {
    keep_backbone_candidates(candidates);
    if (metric_lines)
      ksat_phase("backbone", st::backbone_computations,
                 zr::ssb("found %zu backbone literals %zu implied in %zu rounds", static_cast<size_t>(failed),
                         static_cast<size_t>(statistics.get(st::backbone_implied) - implied_before),
                         static_cast<size_t>(rounds))
                     .c_str());
  }
  return failed;
}

}  // namespace kis
