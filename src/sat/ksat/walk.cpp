// Local-search walker (break-only, exponential scores) that improves the saved phases, and the
// warm-up that completes an assignment by decisions and propagation beyond conflicts.
#include <cmath>

#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

namespace {

struct counter_t {
  unsigned count = 0;
  unsigned position = 0;
};

constexpr unsigned c_tag_binary = 1u << 31;

struct walker {
  ksat_solver* solver = nullptr;
  int best_position = 0;
  unsigned current_unsat = 0;
  unsigned table_size = 0;
  unsigned initial_unsat = 0;
  unsigned minimum_unsat = 0;
  std::vector<counter_t> counters;
  const zr::zr_vector<litpair>* binary_clauses = nullptr;
  std::vector<int8_t> saved_values;
  std::vector<unsigned> clause_refs;  // tagged: bit 31 binary index, else arena ref
  std::vector<double> score_table;
  std::vector<double> candidate_scores;
  std::vector<unsigned> unsat_list;
  std::vector<unsigned> flip_trail;
  double average_size = 0;
  double epsilon = 0;
  uint64_t step_limit = 0;
  uint64_t flips = 0;
};

double fit_cbval(double x) {
  if (x >= 0 && x <= 3) return 2.0 + x * 0.5 / 3;
  if (x >= 3 && x <= 4) return 2.5 + (x - 3) * (2.85 - 2.5);
  if (x >= 4 && x <= 5) return 2.85 + (x - 4) * (3.7 - 2.85);
  if (x >= 5 && x <= 6) return 3.7 + (x - 5) * (5.1 - 3.7);
  return 5.1 + (x - 6) * (7.4 - 5.1);
}

void push_unsat(walker& w, unsigned i) {
  w.counters[i].position = static_cast<unsigned>(w.unsat_list.size());
  w.unsat_list.push_back(i);
}

// true when another counter was moved into the freed place
bool pop_unsat(walker& w, unsigned i, unsigned pos) {
  const unsigned last = w.unsat_list.back();
  w.unsat_list.pop_back();
  if (last == i) return false;
  w.unsat_list[pos] = last;
  w.counters[last].position = pos;
  return true;
}

}  // namespace

bool ksat_solver::doveru_walking() const {
  const uint64_t r = last_irredundant == INVALID_REF ? arena.size() : last_irredundant;
  if (static_cast<int64_t>(static_cast<int32_t>(r)) < 0) return false;
  return statistics.get(st::clauses_irredundant) <= 0x7FFFFFFFu;
}

void ksat_solver::doveru_warmup() {
  profile_scope scope(profiling, pm_warmup);
  statistics.inc(st::warmups);
  while (unassigned) {
    if (check_terminate(19)) break;
    doveru_decide();
    doveru_propagate_beyond_conflicts();
  }
  doveru_backtrack_without_updating_phases(0);
}

void ksat_solver::doveru_walk() {
  const uint64_t r = last_irredundant == INVALID_REF ? arena.size() : last_irredundant;
  if (static_cast<int64_t>(static_cast<int32_t>(r)) < 0) {
    if (!quiet && phase_lines_on())
      ksat_phase("walk", st::walks, zr::ssb("last irredundant clause refer %u too large", static_cast<unsigned>(r)).c_str());
    return;
  }
  if (statistics.get(st::clauses_irredundant) > 0x7FFFFFFFu) {
    if (!quiet && phase_lines_on())
      ksat_phase("walk", st::walks,
                 zr::ssb("way too many irredundant clauses %zu", static_cast<size_t>(statistics.get(st::clauses_irredundant)))
                     .c_str());
    return;
  }
  if (opts.present && opt_flag(warm_up_use)) doveru_warmup();
  if (inconsistent) return;
  stop_search_and_start_simplifier(pm_walking);
  walking_phase();
  stop_simplifier_and_resume_search(pm_walking);
}

void ksat_solver::walking_phase() {
  statistics.inc(st::walks);
  zr::zr_vector<litpair> irredundant;
  zr::zr_vector<litwatch> redundant;
  doveru_enter_dense_mode(&irredundant, &redundant);
  walker w;
  w.solver = this;
  w.binary_clauses = &irredundant;
  const unsigned n = static_cast<uint32_t>(statistics.get(st::clauses_irredundant));
  random.set_seed(static_cast<uint32_t>(statistics.get(st::walks)));
  w.saved_values = values;
  const bool phase_lines = !quiet && phase_lines_on();
  // starting assignment from the decision phases
  {
    statistics.inc(st::walk_decisions);
    const bool use_target = stable && !(opts.present && opt_flag(warm_up_use));
    const int8_t initial = static_cast<int8_t>(get_initial_phase());
    unsigned imported = 0, changed = 0;
    for (unsigned idx = 0; idx < vars; idx++) {
      if (!(flags[idx] & active_flag)) continue;
      const int8_t s = saved_phases[idx];
      int8_t p = use_target && target_phases[idx] ? target_phases[idx] : (s ? s : initial);
      if (p != s) ++changed;
      values[LIT(idx)] = p;
      values[NOT(LIT(idx))] = static_cast<int8_t>(-p);
      saved_phases[idx] = p;
      ++imported;
    }
    if (phase_lines)
      ksat_phase("walk", st::walks,
                 zr::ssb("imported %u decision phases %.0f%% (saved %u phases %.0f%%)", imported, percent(imported, active),
                         changed, percent(changed, active))
                     .c_str());
  }
  w.counters.resize(n);
  w.clause_refs.resize(n);
  unsigned i = 0;
  // binary counters
  {
    unsigned unsat = 0;
    for (size_t j = 0; j < irredundant.size() && i < n; j++) {
      const unsigned a = irredundant[j].lits[0], b = irredundant[j].lits[1];
      if (!values[a] || !values[b]) continue;
      w.clause_refs[i] = static_cast<unsigned>(j) | c_tag_binary;
      doveru_push_vectors(watches[a], i);
      doveru_push_vectors(watches[b], i);
      const unsigned count = (values[a] > 0) + (values[b] > 0);
      w.counters[i].count = count;
      if (!count) {
        push_unsat(w, i);
        ++unsat;
      }
      ++i;
    }
    if (phase_lines)
      ksat_phase("walk", st::walks,
                 zr::ssb("initially %u unsatisfied binary clauses %.0f%% out of %u", unsat, percent(unsat, i), i).c_str());
    w.average_size += 2.0 * i;
  }
  // large counters
  {
    unsigned unsat = 0, connected = 0;
    const size_t end = arena.size();
    const size_t limit = last_irredundant == INVALID_REF ? end : last_irredundant;
    for (size_t ref = 0; ref < end && ref <= limit && i < n;) {
      clause* c = ref_clause(static_cast<unsigned>(ref));
      const size_t next = next_clause_ref(ref);
      if (!c->redundant() && !c->garbage()) {
        bool satisfied = false;
        for (unsigned lit : *c)
          if (w.saved_values[lit] > 0) {
            satisfied = true;
            break;
          }
        if (satisfied) {
          doveru_mark_clause_as_garbage(c);
        } else {
          ++connected;
          w.clause_refs[i] = static_cast<unsigned>(ref);
          unsigned trues = 0, watched = 0;
          for (unsigned lit : *c) {
            if (!values[lit]) continue;
            doveru_push_vectors(watches[lit], i);
            ++watched;
            trues += values[lit] > 0;
          }
          w.counters[i].count = trues;
          if (!trues) {
            push_unsat(w, i);
            ++unsat;
          }
          w.average_size += watched;
          ++i;
        }
      }
      ref = next;
    }
    if (phase_lines)
      ksat_phase("walk", st::walks,
                 zr::ssb("initially %u unsatisfied large clauses %.0f%% out of %u", unsat, percent(unsat, connected),
                         connected)
                     .c_str());
  }
  w.counters.resize(i);
  w.clause_refs.resize(i);
  w.initial_unsat = w.current_unsat = static_cast<unsigned>(w.unsat_list.size());
  if (phase_lines)
    ksat_phase("walk", st::walks,
               zr::ssb("initially %u unsatisfied irredundant clauses %.0f%% out of %zu", w.current_unsat,
                       percent(w.current_unsat, statistics.get(st::clauses_irredundant)),
                       static_cast<size_t>(statistics.get(st::clauses_irredundant)))
                   .c_str());
  w.average_size = n ? w.average_size / n : 0.0;
  if (phase_lines) ksat_phase("walk", st::walks, zr::ssb("average clause size %.2f", w.average_size).c_str());
  w.minimum_unsat = w.current_unsat;
  // score table
  {
    double cb, base;
    if (statistics.get(st::walks) & 1) {
      cb = fit_cbval(w.average_size);
      base = 1.0 / cb;
    } else {
      cb = 2.0;
      base = 0.5;
    }
    double s = 1.0;
    while (s != 0.0) {
      w.score_table.push_back(s);
      s *= base;
    }
    w.table_size = static_cast<unsigned>(w.score_table.size());
    w.epsilon = w.score_table.back();
    if (phase_lines) {
      ksat_phase("walk", st::walks, zr::ssb("CB %.2f with inverse %.2f as base", cb, base).c_str());
      ksat_phase("walk", st::walks, zr::ssb("table size %u and epsilon %g", w.table_size, w.epsilon).c_str());
    }
  }
  w.step_limit = set_effort_limit(walk_effort, st::walk_steps,
                                  2 * (statistics.get(st::clauses_irredundant) + statistics.get(st::clauses_redundant)));
  w.flips = 0;
  const unsigned trail_limit = vars / 4 + 1;
  auto save_walker_trail = [&](bool keep) {
    for (int k = 0; k < w.best_position; k++) {
      const unsigned l = w.flip_trail[static_cast<size_t>(k)];
      saved_phases[IDX(l)] = NEGATED(l) ? -1 : 1;
    }
    if (keep) {
      w.flip_trail.erase(w.flip_trail.begin(), w.flip_trail.begin() + w.best_position);
      w.best_position = 0;
    }
  };
  auto literals_of = [&](unsigned counter, unsigned& size) -> const unsigned* {
    const unsigned tag = w.clause_refs[counter];
    if (tag & c_tag_binary) {
      size = 2;
      return irredundant[tag & ~c_tag_binary].lits;
    }
    const clause* c = ref_clause(tag);
    size = c->size;
    return c->lits;
  };
  // the step loop
  const unsigned start_minimum = w.minimum_unsat;
  while (w.minimum_unsat && statistics.get(st::walk_steps) < w.step_limit) {
    if (check_terminate(18)) break;
    statistics.inc(st::flipped);
    // pick a literal of the next unsatisfied clause
    unsigned lit = INVALID_LIT;
    {
      const unsigned position = static_cast<unsigned>(w.flips % w.current_unsat);
      ++w.flips;
      const unsigned counter = w.unsat_list.at(position);
      unsigned size = 0;
      const unsigned* lits = literals_of(counter, size);
      double sum = 0;
      w.candidate_scores.clear();
      unsigned last = INVALID_LIT;
      for (unsigned k = 0; k < size; k++) {
        const unsigned l = lits[k];
        if (!values[l]) continue;
        last = l;
        const watch_block& b = watches[NOT(l)];
        unsigned breaks = 0;
        const watch_unit* p = vectors.data() + b.begin;
        for (uint32_t m = 0; m < b.size; m++) breaks += w.counters[p[m]].count == 1;
        statistics.add(st::walk_steps, 1 + b.size);
        const double score = breaks < w.table_size ? w.score_table[breaks] : w.epsilon;
        w.candidate_scores.push_back(score);
        sum += score;
      }
      const double r = random.generate_double() * sum;
      if (last != INVALID_LIT) {
        double running = 0;
        size_t c = 0;
        lit = last;
        for (unsigned k = 0; k < size; k++) {
          const unsigned l = lits[k];
          if (!values[l]) continue;
          running += w.candidate_scores[c++];
          if (running > r) {
            lit = l;
            break;
          }
        }
      } else {
        ZR_LOGF(warning, ksat, "pick_literal", "pick_literal: picked_lit == INVALID_LIT(%d)", -1);
      }
      w.candidate_scores.clear();
    }
    if (lit == INVALID_LIT) continue;
    // flip 'lit' to true
    values[lit] = 1;
    values[NOT(lit)] = -1;
    {
      uint64_t ticks = 1;
      const watch_block& b = watches[lit];
      const watch_unit* p = vectors.data() + b.begin;
      for (uint32_t m = 0; m < b.size; m++) {
        ++ticks;
        counter_t& c = w.counters[p[m]];
        if (c.count++ == 0) {
          if (pop_unsat(w, p[m], c.position)) ++ticks;
        }
      }
      statistics.add(st::walk_steps, ticks);
    }
    {
      uint64_t ticks = 1;
      const watch_block& b = watches[NOT(lit)];
      const watch_unit* p = vectors.data() + b.begin;
      for (uint32_t m = 0; m < b.size; m++) {
        ++ticks;
        counter_t& c = w.counters[p[m]];
        if (--c.count == 0) push_unsat(w, p[m]);
      }
      statistics.add(st::walk_steps, ticks);
    }
    w.current_unsat = static_cast<unsigned>(w.unsat_list.size());
    // record the flip
    if (w.best_position >= 0) {
      if (w.flip_trail.size() >= trail_limit) {
        if (w.best_position == 0) {
          w.flip_trail.clear();
          w.best_position = -1;
        } else {
          save_walker_trail(true);
          w.flip_trail.push_back(lit);
        }
      } else {
        w.flip_trail.push_back(lit);
      }
    }
    if (w.current_unsat < w.minimum_unsat) {
      w.minimum_unsat = w.current_unsat;
      if (w.best_position < 0) {
        for (unsigned idx = 0; idx < vars; idx++)
          if (values[LIT(idx)]) saved_phases[idx] = values[LIT(idx)];
        w.best_position = 0;
      } else {
        w.best_position = static_cast<int>(w.flip_trail.size());
      }
    }
  }
  if (phase_lines)
    ksat_phase("walk", st::walks,
               zr::ssb("%s minimum %u after %zu flips", w.minimum_unsat < start_minimum ? "new" : "unchanged",
                       w.minimum_unsat, static_cast<size_t>(w.flips))
                   .c_str());
  // final transfer of the best assignment
  if (w.minimum_unsat == w.initial_unsat) {
    if (phase_lines) ksat_phase("walk", st::walks, "no improvement thus keeping saved phases");
  } else {
    if (phase_lines)
      ksat_phase("walk", st::walks,
                 zr::ssb("saving improved assignment of %u unsatisfied clauses", w.minimum_unsat).c_str());
    if (w.best_position > 0) save_walker_trail(false);
    statistics.inc(st::walk_improved);
  }
  // release: the walk's assignment goes, the root assignment comes back
  values = w.saved_values;
  // the counter watches go with the resumed watches
  for (unsigned l = 0; l < 2 * vars; l++) doveru_resize_vector(watches[l], 0);
  doveru_resume_sparse_mode(false, &irredundant, &redundant);
}

}  // namespace kis
