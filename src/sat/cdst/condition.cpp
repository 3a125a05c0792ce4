// Globally blocked clause elimination: the current assignment, completed by saved phases, is
// split into an autarky part and a conditional part; an irredundant clause satisfied by the
// autarky part whose conditional part can be shrunk so the rest stays an autarky is removed,
// with the autarky literals as its witness on the extension stack.
#include <algorithm>
#include <climits>

#include "sat/cdst/external.hpp"
#include "sat/cdst/internal.hpp"

namespace cdst {

namespace {

// Bit 0 of a variable's mark: its assigned literal is conditional. Bits 6-7: the polarity of
// the variable in the candidate clause as a signed two-bit value.
constexpr uint8_t k_conditional = 1;
constexpr uint8_t k_polarity_mask = 0xc0;
constexpr uint8_t k_positive = 0x40;
constexpr uint8_t k_negative = 0xc0;

// Candidates not yet examined in this sweep first.
struct less_conditioned {
  bool operator()(const Clause* a, const Clause* b) const { return !a->conditioned && b->conditioned; }
};

}  // namespace

// The current level must lie above the average jump, so that there is a trail worth splitting. The
// ratio test turns the pass off when irredundant clauses far outnumber active variables: with a
// maximum ratio of 100, 1000 active variables admit up to 100000 clauses.
bool InternalState::conditioning() {
  if (!opt_condition || !external) return false;
  if (!preprocessing && !opt_inprocessing) return false;
  if (lim_condition > stats.conflicts) return false;
  if (!level() || double(level()) <= averages.jump.value) return false;
  if (!stats.current_irredundant || !stats.active) return false;
  return double(opts.condition_max_ratio) >= double(stats.current_irredundant) / double(stats.active);
}

long InternalState::condition(bool update_limits) {
  if (unsat || !stats.current_irredundant || !external) return 0;
  int64_t removed = 0;
  {
    const SimplifierScope profiling(*this, profile_module::condition, CONDITION);
    sstats.condition_phases++;
    int64_t delta = stats.propagations_search * int64_t(opts.condition_rel_eff) / 1000;
    delta = std::max<int64_t>(delta, opts.condition_min_eff);
    delta = std::min<int64_t>(delta, opts.condition_max_eff);
    // The factor is cut to an integer: 1000 active variables and 500 clauses give 4, while more
    // than twice as many clauses as variables gives 0. The floor of two steps per active variable
    // then decides, and as it comes after the clamps it may exceed condition_max_eff.
    const int64_t factor = int64_t(2.0 * double(stats.active) / double(stats.current_irredundant));
    delta = std::max<int64_t>(factor * delta, 2 * stats.active);
    removed = condition_round(delta);
  }
  report('g');
  // condition_phases was already raised above, so the gap grows with each run: with an interval of
  // 10000 the first run waits 20000 conflicts and the second 30000.
  if (update_limits) lim_condition = stats.conflicts + (sstats.condition_phases + 1) * int64_t(opts.condition_interval);
  return long(removed);
}

// Works on the live search trail and hands it back as it was: old entries may lose their values
// for a while but keep their places, and the final loops drop the added literals and reassign the
// rest. The mark bits must be clear on entry and are cleared again before the return.
int64_t InternalState::condition_round(int64_t delta) {
  sstats.condition_rounds++;
  const int64_t limit =
      delta > INT64_MAX - sstats.condition_steps ? INT64_MAX : sstats.condition_steps + delta;
  const size_t initial_trail = trail.size();
  const size_t initial_levels = control.size();
  protect_reasons();

  auto mark = [this](int lit) -> uint8_t& { return reinterpret_cast<uint8_t&>(marks[size_t(vidx(lit))]); };
  auto is_conditional = [&](int lit) { return (mark(lit) & k_conditional) != 0; };

  // Complete the assignment with saved phases on one extra level; inactive and frozen
  // variables take no part.
  for (int v = 1; v <= max_var; v++) {
    if (val(v)) {
      // The literal stays on the trail without a value, so later walks over the trail must test
      // val first. Taking the value from frozen variables also keeps them out of the witnesses.
      if (level_of(v) && (!flags(v).active() || frozen[size_t(v)])) condition_unassign(v);
      continue;
    }
    if (frozen[size_t(v)] || !flags(v).active()) continue;
    if (control.size() == initial_levels) control.push_back(Level{0, int(trail.size()), 0, INT_MAX});
    const int lit = decide_phase(v, true);
    Var& x = var(lit);
    x.level = level();
    x.trail = int(trail.size());
    x.reason = decision_reason;
    condition_assign(lit);
    trail.push_back(lit);
  }
  int64_t assigned = 0;
  for (int lit : trail)
    if (val(lit) > 0 && level_of(lit)) assigned++;

  init_occs();
  std::vector<Clause*> candidates;
  std::vector<int> conditional;
  std::vector<int> unassigned;
  size_t num_conditioned = 0;
  for (Clause* c : clauses) {
    if (c->garbage || c->redundant) continue;
    int num_true = 0, num_false = 0, watch = 0;
    size_t watch_size = 0;
    bool satisfied = false;
    for (int lit : *c) {
      const signed char t = val(lit);
      if (!t) continue;
      if (!level_of(lit)) {
        if (t > 0) {
          satisfied = true;
          break;
        }
        continue;
      }
      if (t < 0) {
        num_false++;
        continue;
      }
      num_true++;
      const size_t n = occs(lit).size();
      if (!watch || n < watch_size) watch = lit, watch_size = n;
    }
    if (satisfied) {
      mark_garbage(*c);
      continue;
    }
    if (num_true) {
      candidates.push_back(c);
      if (c->conditioned) num_conditioned++;
      // Only a clause with both true and false literals can lose its last true literal and still
      // be touched by the assignment, so only those are watched, under the true literal with the
      // fewest entries.
      if (num_false) occs(watch).push_back(c);
    } else if (num_false) {
      for (int lit : *c) {
        // Nothing satisfies this clause, so the assignments that falsify its literals cannot
        // belong to an autarky. The true literal -lit joins the conditional part, once per
        // variable.
        if (val(lit) >= 0 || !level_of(lit) || is_conditional(lit)) continue;
        mark(lit) |= k_conditional;
        conditional.push_back(-lit);
      }
    }
  }
  const int64_t autarky = assigned - int64_t(conditional.size());
  sstats.condition_assigned += assigned;
  sstats.condition_active += stats.active;
  sstats.condition_autarky += autarky;
  sstats.condition_conditional += int64_t(conditional.size());

  // Root-level literals are part of every clause's context; leave them out of the witnesses.
  for (size_t i = 0; i < initial_trail; i++) {
    const int lit = trail[i];
    // Root-false literals now look unassigned as well, so the shrinking loop below cannot turn
    // them conditional.
    if (val(lit) && !level_of(lit)) condition_unassign(lit);
  }

  // Untried candidates go first; once all of them have been tried, the flags are cleared and a new
  // sweep starts.
  if (num_conditioned && num_conditioned < candidates.size())
    std::stable_sort(candidates.begin(), candidates.end(), less_conditioned());
  else if (num_conditioned && num_conditioned == candidates.size())
    for (Clause* c : candidates) c->conditioned = false;

  int64_t removed = 0;
  if (!candidates.empty() && autarky > 0) {
    for (Clause* c : candidates) {
      // A reason clause has to survive, since the trail it supports is restored at the end.
      if (c->reason) continue;
      if (terminated_asynchronously(1) || sstats.condition_steps >= limit) break;
      c->conditioned = true;
      for (int lit : *c) mark(lit) |= lit > 0 ? k_positive : k_negative;
      auto find_witness = [&]() {
        for (int lit : *c)
          if (val(lit) > 0 && !is_conditional(lit)) return lit;
        return 0;
      };
      int witness = find_witness();
      if (!witness) {
        for (int lit : *c) mark(lit) &= uint8_t(~k_polarity_mask);
        continue;
      }
      sstats.condition_tried++;
      // Entries past this size belong to the current candidate alone and are popped afterwards;
      // the shared base part stays for the next candidate.
      const size_t conditional_before = conditional.size();
      bool given_up = false;
      size_t next = 0, i = 0;
      // Two worklists feed each other: taking the value from a conditional literal can leave
      // clauses without a true literal, and their false literals then make further literals
      // conditional. Both lists grow while they are walked, hence the indices.
      while (!given_up && i < conditional.size() && sstats.condition_steps < limit) {
        const int t = conditional[i++];
        const uint8_t pol = mark(t) & k_polarity_mask;
        // For t = 5 and a clause with -5 the polarity bits equal k_negative. Such a literal keeps
        // its value, because it holds whenever the clause is false.
        if (pol == (t > 0 ? k_negative : k_positive)) continue;  // the clause contains -t
        condition_unassign(t);
        unassigned.push_back(t);
        while (!given_up && sstats.condition_steps < limit && next < unassigned.size()) {
          const int u = unassigned[next++];
          sstats.condition_steps++;
          std::vector<Clause*>& os = occs(u);
          size_t j = 0;
          for (size_t k = 0; k < os.size(); k++) {
            Clause* d = os[k];
            if (given_up) {
              os[j++] = d;
              continue;
            }
            int last_true = 0;
            for (int lit : *d)
              if (val(lit) > 0) last_true = lit;
            if (last_true) {
              // u has no value now, so last_true differs from it and this push cannot touch the
              // list being compacted. The move needs no undo, as last_true is true again once the
              // values are restored.
              occs(last_true).push_back(d);
              continue;
            }
            os[j++] = d;
            for (int lit : *d) {
              if (val(lit) >= 0 || is_conditional(lit)) continue;
              mark(lit) |= k_conditional;
              conditional.push_back(-lit);
              // Losing the witness does not end the attempt while another true literal of the
              // clause is still outside the conditional part.
              if (-lit == witness) {
                witness = find_witness();
                if (!witness) given_up = true;
              }
            }
          }
          os.resize(j);
        }
      }
      // Both worklists must be drained. If the step limit ended the loops, some clauses are
      // unchecked and the rest may not be an autarky, so the candidate stays.
      if (!given_up && i == conditional.size() && next == unassigned.size()) {
        sstats.conditioned++;
        removed++;
        int64_t autarky_size = 0;
        external->push_zero_on_extension_stack();
        for (int lit : trail)
          if (val(lit) > 0 && !is_conditional(lit)) {
            external->push_witness_literal_on_extension_stack(lit);
            autarky_size++;
          }
        external->push_clause_on_extension_stack(c);
        sstats.conditioned_autarky += autarky_size;
        sstats.conditioned_conditional += int64_t(conditional.size());
        mark_garbage(*c);
      }
      while (!unassigned.empty()) {
        condition_assign(unassigned.back());
        unassigned.pop_back();
      }
      while (conditional.size() > conditional_before) {
        mark(conditional.back()) &= uint8_t(~k_conditional);
        conditional.pop_back();
      }
      for (int lit : *c) mark(lit) &= uint8_t(~k_polarity_mask);
    }
  }

  for (int lit : conditional) mark(lit) &= uint8_t(~k_conditional);
  // The added literals go first, so that the last loop gives values back to the search trail only,
  // including its root and frozen literals.
  for (size_t i = initial_trail; i < trail.size(); i++) condition_unassign(trail[i]);
  trail.resize(initial_trail);
  control.resize(initial_levels);
  reset_occs();
  for (int lit : trail)
    if (!val(lit)) condition_assign(lit);
  unprotect_reasons();
  return removed;
}

}  // namespace cdst
