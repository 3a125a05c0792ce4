// ls_maxsat: the dynamic-clause-weighting local search and do_search, the model search entry.
#include "maxsat/ls_maxsat.hpp"

#include <string>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "maxsat/ls_maxsat_interface.hpp"
#include "maxsat/mxpr_problem_instance.hpp"

namespace ls_maxsat {

// Variables are numbered from 1 and clauses from 0, so the variable arrays need at least num_vars
// + 1 slots. A good_var_pos of -1 means the variable is not on the good stack.
void LsMaxsat::allocate_memory() {
  const size_t nv = static_cast<size_t>(num_vars) + 10, nc = static_cast<size_t>(num_clauses) + 10;
  var_lits.assign(nv, {});
  var_neighbors.assign(nv, {});
  var_lit_count.assign(nv, 0);
  score.assign(nv, 0);
  time_stamp.assign(nv, 0);
  neighbor_count.assign(nv, 0);
  neighbor_mark.assign(nv, 0);
  neighbor_scratch.assign(nv, 0);
  good_var_stack.assign(nv, 0);
  good_var_pos.assign(nv, -1);
  cur_value.assign(nv, 0);
  best_value.assign(nv, 0);
  clause_weight.assign(nc, 0);
  sat_count.assign(nc, 0);
  sat_var.assign(nc, 0);
  hard_unsat_stack.assign(nc, 0);
  hard_unsat_pos.assign(nc, 0);
  soft_unsat_stack.assign(nc, 0);
  soft_unsat_pos.assign(nc, 0);
  raised_hard_stack.assign(nc, 0);
  raised_soft_stack.assign(nc, 0);
  raised_soft_flag.assign(nc, 0);
}

// Swapping with an empty temporary gives the storage back, whereas clearing a vector would keep
// its capacity.
void LsMaxsat::free_memory() {
  zr::zr_vector<zr::zr_vector<litk>>().swap(var_lits);
  zr::zr_vector<zr::zr_vector<litk>>().swap(clause_lits);
  zr::zr_vector<zr::zr_vector<int>>().swap(var_neighbors);
  for (auto* a : {&var_lit_count, &clause_lit_count, &neighbor_count, &neighbor_mark, &neighbor_scratch, &sat_count, &sat_var, &hard_unsat_stack,
                  &hard_unsat_pos, &soft_unsat_stack, &soft_unsat_pos, &good_var_stack, &good_var_pos,
                  &raised_hard_stack, &raised_soft_stack, &raised_soft_flag})
    zr::zr_vector<int>().swap(*a);
  zr::zr_vector<score_t>().swap(score);
  zr::zr_vector<uint64_t>().swap(base_weight);
  zr::zr_vector<uint64_t>().swap(clause_weight);
}

// Copies the clauses and derives the per-variable occurrence lists. Occurrences are counted first
// so that each list is reserved once. The empty litk closing each list lies beyond var_lit_count
// and is not visited by the loops here.
void LsMaxsat::build_instance(int numVars, int numClauses, uint64_t topWeight,
                              zr::zr_vector<zr::zr_vector<litk>>& clauses, zr::zr_vector<int>& lengths,
                              zr::zr_vector<uint64_t>& weights) {
  const uint64_t t0 = zr::get_system_time();
  top_weight = topWeight;
  num_vars = numVars;
  num_clauses = numClauses;
  clause_lits = clauses;
  clause_lit_count = lengths;
  base_weight = weights;
  allocate_memory();
  weighted = num_soft_clauses = 0;
  total_soft_weight = 0;
  for (int c = 0; c < num_clauses; ++c) {
    for (int i = 0; i < clause_lit_count[c]; ++i) ++var_lit_count[clause_lits[c][i].var];
    if (!is_hard(c)) {
      ++num_soft_clauses;
      total_soft_weight += base_weight[c];
      if (base_weight[c] != 1) weighted = 1;
    }
  }
  for (int v = 1; v <= num_vars; ++v) var_lits[v].reserve(var_lit_count[v] + 1);
  for (int c = 0; c < num_clauses; ++c)
    for (int i = 0; i < clause_lit_count[c]; ++i) var_lits[clause_lits[c][i].var].push_back(clause_lits[c][i]);
  for (int v = 1; v <= num_vars; ++v) var_lits[v].push_back(litk{});
  // Neighbor lists are skipped when the setup was already slow or the instance is huge;
  // update_goodvarstack1 then walks the clauses of the flipped variable instead.
  if (zr::get_system_time() - t0 > 1000000 || num_clauses > 10000000) {
    use_neighbors = false;
  } else {
    use_neighbors = true;
    build_neighbor_relation();
  }
  feasible_found = 0;
  // One more than the worst possible cost, so the first feasible assignment counts as an
  // improvement even if it violates every soft clause.
  best_soft_unsat_weight = total_soft_weight + 1;
}

// Lists the variables sharing a clause with v, each once: clauses (1 2 3) and (1 3 4) give
// variable 1 the neighbors 2, 3, 4. Marking v first keeps it out of its own list, and only the
// marks that were set are cleared, so the cost per variable follows its occurrences and not
// num_vars.
void LsMaxsat::build_neighbor_relation() {
  for (int v = 1; v <= num_vars; ++v) {
    neighbor_mark[v] = 1;
    auto& out = var_neighbors[v];
    for (int i = 0; i < var_lit_count[v]; ++i) {
      const int c = var_lits[v][i].clause;
      for (int j = 0; j < clause_lit_count[c]; ++j) {
        const int u = clause_lits[c][j].var;
        if (!neighbor_mark[u]) {
          neighbor_mark[u] = 1;
          out.push_back(u);
        }
      }
    }
    neighbor_mark[v] = 0;
    for (int u : out) neighbor_mark[u] = 0;
    neighbor_count[v] = static_cast<int>(out.size());
  }
}

// Reads the counts and the weighted flag, so build_instance has to run first. It also restores
// max_flips, which the search loops overwrite.
void LsMaxsat::settings() {
  max_non_improve_flips = 10000000;
  raised_hard_threshold = 0;
  max_tries = 100000000;
  const int64_t ratio =
      num_soft_clauses > 0 ? static_cast<int64_t>(top_weight / static_cast<uint64_t>(num_soft_clauses)) : 0;
  if (weighted) {
    max_flips = 10000000;
    walk_probability = 0.1;
    good_var_probability = 0.01;
    smooth_probability = num_vars > 2000 ? 0.0001 : 0.01;
    sample_size = 15;
    hard_weight_step = ratio > 10000 ? 300 : 3;
    // With a limit of 0, increase_weights leaves soft clauses of weight 1 or more as they are, and
    // only hard clauses gain weight.
    soft_weight_limit = ratio > 10000 ? 500 : 0;
  } else {
    max_flips = 200000000;
    walk_probability = num_vars < 1100 ? 0 : 0.091;
    good_var_probability = 0.01;
    smooth_probability = num_vars < 1100 ? 0.01 : 0.000003;
    sample_size = num_vars < 1100 ? 15 : 42;
    hard_weight_step = 1;
    soft_weight_limit = num_vars < 1100 ? 0 : 400;
  }
}

void LsMaxsat::unsat_push(int c) {
  if (is_hard(c)) {
    hard_unsat_pos[c] = hard_unsat_count;
    hard_unsat_stack[hard_unsat_count++] = c;
  } else {
    soft_unsat_pos[c] = soft_unsat_count;
    soft_unsat_stack[soft_unsat_count++] = c;
    // The cost sums base weights, not the dynamic clause_weight, so raising or smoothing weights
    // does not change what counts as a better solution.
    soft_unsat_weight += base_weight[c];
  }
}

// Fills the gap with the last entry, so removal takes constant time but changes the order. The
// clause must be on its stack, as nothing here checks it.
void LsMaxsat::unsat_pop(int c) {
  if (is_hard(c)) {
    const int last = hard_unsat_stack[--hard_unsat_count];
    hard_unsat_stack[hard_unsat_pos[c]] = last;
    hard_unsat_pos[last] = hard_unsat_pos[c];
  } else {
    const int last = soft_unsat_stack[--soft_unsat_count];
    soft_unsat_stack[soft_unsat_pos[c]] = last;
    soft_unsat_pos[last] = soft_unsat_pos[c];
    soft_unsat_weight -= base_weight[c];
  }
}

void LsMaxsat::push_good(int v) {
  if (score[v] > 0 && good_var_pos[v] < 0) {
    good_var_pos[v] = good_var_count;
    good_var_stack[good_var_count++] = v;
  }
}

void LsMaxsat::remove_good(int v) {
  const int p = good_var_pos[v];
  if (p < 0) return;
  const int last = good_var_stack[--good_var_count];
  good_var_stack[p] = last;
  good_var_pos[last] = p;
  // Has to come last: when v is itself the top entry, the line above has just written p into its
  // position.
  good_var_pos[v] = -1;
}

// Starts a new try: weights, assignment, unsatisfied stacks, scores and good stack are rebuilt in
// that order, since each step reads the ones before it. The best solution found so far is kept.
void LsMaxsat::init(const zr::zr_vector<int>& start) {
  raised_soft_count = 0;
  for (int c = 0; c < num_clauses; ++c) {
    raised_soft_flag[c] = 0;
    if (is_hard(c)) {
      clause_weight[c] = 1;
    } else {
      clause_weight[c] = base_weight[c];
      // Softs heavier than 1 count as raised from the start, so smoothing can wear their dynamic
      // weight down to 1.
      if (clause_weight[c] > 1) {
        raised_soft_flag[c] = 1;
        raised_soft_stack[raised_soft_count++] = c;
      }
    }
  }
  for (int v = 1; v <= num_vars; ++v) {
    if (start.empty()) {
      cur_value[v] = static_cast<int>(draw(2));
    } else {
      // start is indexed from 1. Variables beyond its end get 0, and a value other than 0 or 1
      // asks for a random one.
      const int s = static_cast<size_t>(v) < start.size() ? start[v] : 0;
      cur_value[v] = (s == 0 || s == 1) ? s : static_cast<int>(draw(2));
    }
    time_stamp[v] = 0;
  }
  hard_unsat_count = soft_unsat_count = raised_hard_count = 0;
  soft_unsat_weight = 0;
  for (int c = 0; c < num_clauses; ++c) {
    sat_count[c] = 0;
    for (int i = 0; i < clause_lit_count[c]; ++i) {
      const litk& l = clause_lits[c][i];
      if ((cur_value[l.var] == 1) == l.positive) {
        ++sat_count[c];
        sat_var[c] = l.var;
      }
    }
    if (sat_count[c] == 0) unsat_push(c);
  }
  for (int v = 1; v <= num_vars; ++v) {
    // A score is the clause weight gained by flipping v: unsatisfied clauses containing v add
    // their weight, and clauses that v alone satisfies subtract theirs. One of each, with weights
    // 3 and 1, gives 2.
    score_t s = 0;
    for (int i = 0; i < var_lit_count[v]; ++i) {
      const litk& l = var_lits[v][i];
      const int c = l.clause;
      if (sat_count[c] == 0)
        s += static_cast<score_t>(clause_weight[c]);
      else if (sat_count[c] == 1 && (cur_value[v] == 1) == l.positive)
        s -= static_cast<score_t>(clause_weight[c]);
    }
    score[v] = s;
  }
  good_var_count = 0;
  for (int v = 1; v <= num_vars; ++v) {
    good_var_pos[v] = -1;
    push_good(v);
  }
}

// Ties go to the variable flipped longest ago; a stamp of 0 means it was not flipped in this try.
bool LsMaxsat::better(int a, int b) const {
  return score[a] > score[b] || (score[a] == score[b] && time_stamp[a] < time_stamp[b]);
}

// While some variable has a positive score, picks a good one: at times at random, otherwise the
// best of the whole stack or, when that is large, of sample_size draws that may repeat. With none
// left the search is at a local minimum, so weights are adjusted and a variable of an unsatisfied
// clause is flipped even if that loses weight.
int LsMaxsat::pick_var() {
  if (good_var_count > 0) {
    if (chance(good_var_probability)) return good_var_stack[draw(good_var_count)];
    int best;
    if (good_var_count < sample_size) {
      best = good_var_stack[0];
      for (int i = 1; i < good_var_count; ++i)
        if (better(good_var_stack[i], best)) best = good_var_stack[i];
    } else {
      best = good_var_stack[draw(good_var_count)];
      for (int i = 1; i < sample_size; ++i) {
        const int v = good_var_stack[draw(good_var_count)];
        if (better(v, best)) best = v;
      }
    }
    return best;
  }
  update_clause_weights();
  // One of the stacks is nonempty here, because the search loops stop once the hard clauses hold
  // and the cost is 0.
  const int c = hard_unsat_count > 0 ? hard_unsat_stack[draw(hard_unsat_count)]
                                     : soft_unsat_stack[draw(soft_unsat_count)];
  if (chance(walk_probability)) return clause_lits[c][draw(clause_lit_count[c])].var;
  int best = clause_lits[c][0].var;
  for (int i = 1; i < clause_lit_count[c]; ++i)
    if (better(clause_lits[c][i].var, best)) best = clause_lits[c][i].var;
  return best;
}

void LsMaxsat::update_clause_weights() {
  const bool smooth = chance(smooth_probability);
  if (smooth && raised_hard_count > raised_hard_threshold)
    smooth_weights();
  else
    increase_weights();
}

// Updates scores only where a clause's satisfied count crosses 0, 1 or 2. From 0 to 1 its literals
// lose the gain of satisfying it, from 1 to 2 the former sole satisfier loses its penalty, and the
// way back reverses this. The new value is set before the loop because the literal tests depend on
// it.
void LsMaxsat::flip(int v) {
  const score_t old = score[v];
  cur_value[v] = 1 - cur_value[v];
  for (int i = 0; i < var_lit_count[v]; ++i) {
    const litk& l = var_lits[v][i];
    const int c = l.clause;
    const score_t w = static_cast<score_t>(clause_weight[c]);
    if ((cur_value[v] == 1) == l.positive) {
      ++sat_count[c];
      if (sat_count[c] == 2) {
        score[sat_var[c]] += w;
      } else if (sat_count[c] == 1) {
        sat_var[c] = v;
        for (int j = 0; j < clause_lit_count[c]; ++j) score[clause_lits[c][j].var] -= w;
        unsat_pop(c);
      }
    } else {
      --sat_count[c];
      if (sat_count[c] == 1) {
        // sat_var is kept current only while one literal satisfies the clause, so after a drop
        // from 2 the remaining one must be searched for.
        for (int j = 0; j < clause_lit_count[c]; ++j) {
          const litk& q = clause_lits[c][j];
          if ((cur_value[q.var] == 1) == q.positive) {
            score[q.var] -= w;
            sat_var[c] = q.var;
            break;
          }
        }
      } else if (sat_count[c] == 0) {
        for (int j = 0; j < clause_lit_count[c]; ++j) score[clause_lits[c][j].var] += w;
        unsat_push(c);
      }
    }
  }
  // The loop also touched score[v] through its clauses. Flipping back would undo exactly this
  // change, so the right value is the old score negated.
  score[v] = -old;
  update_goodvarstack1(v);
}

void LsMaxsat::update_goodvarstack1(int v) {
  // Goes from the top down because remove_good moves the last entry into slot i, and that entry
  // has already been checked.
  for (int i = good_var_count - 1; i >= 0; --i) {
    const int u = good_var_stack[i];
    if (score[u] <= 0) remove_good(u);
  }
  if (use_neighbors) {
    for (int u : var_neighbors[v]) push_good(u);
  } else {
    for (int i = 0; i < var_lit_count[v]; ++i) {
      const int c = var_lits[v][i].clause;
      for (int j = 0; j < clause_lit_count[c]; ++j) push_good(clause_lits[c][j].var);
    }
    // The clause walk can push v itself. Taking it off matches the neighbor lists, which exclude
    // v, and keeps the next pick from undoing the flip at once.
    remove_good(v);
  }
}

void LsMaxsat::update_goodvarstack2(int v) {
  auto update = [this](int u) {
    if (score[u] > 0) push_good(u);
    else remove_good(u);
  };
  update(v);
  for (int i = 0; i < neighbor_count[v]; ++i) update(var_neighbors[v][static_cast<size_t>(i)]);
}

void LsMaxsat::print_best_solution() const {
  if (!feasible_found) return;
  std::string line;
  for (int v = 1; v <= num_vars; ++v) {
    line += ' ';
    if (best_value[v] == 0) line += '-';
    line += std::to_string(v);
  }
  ZR_LOGLN(::zr::logs::level_type::info, mxpr, "print_best_solution", 1224, "v %s", line.c_str());
}

// Raises unsatisfied clauses to lead the search out of a local minimum. Each of their literals
// would satisfy the clause, so its score grows by the same step.
void LsMaxsat::increase_weights() {
  for (int i = 0; i < hard_unsat_count; ++i) {
    const int c = hard_unsat_stack[i];
    clause_weight[c] += static_cast<uint64_t>(hard_weight_step);
    // Hard weights start at 1 and move in whole steps, so this equality holds only on the first
    // raise and the clause is stacked once. With step 3 the weights run 1, 4, 7, and only 4
    // pushes.
    if (clause_weight[c] == static_cast<uint64_t>(hard_weight_step) + 1) raised_hard_stack[raised_hard_count++] = c;
    for (int j = 0; j < clause_lit_count[c]; ++j) {
      const int u = clause_lits[c][j].var;
      score[u] += hard_weight_step;
      push_good(u);
    }
  }
  for (int i = 0; i < soft_unsat_count; ++i) {
    const int c = soft_unsat_stack[i];
    // Tested before the increment, so with a limit of 400 a weight of 400 still becomes 401 and
    // then stops.
    if (clause_weight[c] > soft_weight_limit) continue;
    clause_weight[c] += 1;
    if (clause_weight[c] > 1 && !raised_soft_flag[c]) {
      raised_soft_flag[c] = 1;
      raised_soft_stack[raised_soft_count++] = c;
    }
    for (int j = 0; j < clause_lit_count[c]; ++j) {
      const int u = clause_lits[c][j].var;
      score[u] += 1;
      push_good(u);
    }
  }
}

// Lowers raised clauses that are satisfied now; unsatisfied ones keep their weight. Only a sole
// satisfier has a score that depends on a satisfied clause's weight, so it alone is corrected and
// may become good.
void LsMaxsat::smooth_weights() {
  for (int i = 0; i < raised_hard_count;) {
    const int c = raised_hard_stack[i];
    if (sat_count[c] == 0) {
      ++i;
      continue;
    }
    clause_weight[c] -= static_cast<uint64_t>(hard_weight_step);
    // Back at the starting weight the clause leaves the stack, and i stays put because the entry
    // swapped in has not been examined yet.
    if (clause_weight[c] == 1)
      raised_hard_stack[i] = raised_hard_stack[--raised_hard_count];
    else
      ++i;
    if (sat_count[c] == 1) {
      score[sat_var[c]] += hard_weight_step;
      push_good(sat_var[c]);
    }
  }
  for (int i = 0; i < raised_soft_count;) {
    const int c = raised_soft_stack[i];
    if (sat_count[c] == 0) {
      ++i;
      continue;
    }
    clause_weight[c] -= 1;
    if (clause_weight[c] == 1 && raised_soft_flag[c]) {
      raised_soft_flag[c] = 0;
      raised_soft_stack[i] = raised_soft_stack[--raised_soft_count];
    } else {
      ++i;
    }
    if (sat_count[c] == 1) {
      score[sat_var[c]] += 1;
      push_good(sat_var[c]);
    }
  }
}

// Runs tries from the same start until the time or try limit, or a cost of 0. The result tells
// whether this call improved on the best cost, which carries over between tries.
bool LsMaxsat::local_search(const zr::zr_vector<int>& start, double timeLimit) {
  const uint64_t t0 = zr::get_system_time();
  settings();
  bool found = false;
  for (tries = 1; tries < max_tries; ++tries) {
    init(start);
    for (step = 1; step < max_flips; ++step) {
      if (hard_unsat_count == 0) {
        if (soft_unsat_weight < best_soft_unsat_weight) {
          best_soft_unsat_weight = soft_unsat_weight;
          // Each new best grants max_non_improve_flips more: an improvement at step 2000000 moves
          // the end to 12000000.
          max_flips = step + max_non_improve_flips;
          feasible_found = 1;
          found = true;
          for (int v = 1; v <= num_vars; ++v) best_value[v] = cur_value[v];
        } else if (!feasible_found) {
          max_flips = step + max_non_improve_flips;
        }
        if (best_soft_unsat_weight == 0) return found;
      }
      const int v = pick_var();
      flip(v);
      time_stamp[v] = step;
      if (static_cast<double>(zr::get_system_time() - t0) / 1e6 > timeLimit) return found;
    }
  }
  return found;
}

// Runs a single try on the clauses still present, with weights taken for one objective. best is
// indexed from 0 and written only on an improvement, so it stays untouched when the result is
// false.
bool do_search(const mxpr::ProblemInstance& instance, const zr::zr_vector<bool>& start, zr::zr_vector<bool>& best,
               double timeLimit, int objective) {
  const uint64_t t0 = zr::get_system_time();
  LsMaxsat ls;
  zr::zr_vector<zr::zr_vector<litk>> clauses;
  zr::zr_vector<int> lengths;
  zr::zr_vector<uint64_t> weights;
  for (size_t i = 0; i < instance.clauses.size(); ++i) {
    const mxpr::ClauseMP& cl = instance.clauses[i];
    // Skipping entries means clauses are renumbered through c, and pick_var can rely on each
    // clause having a first literal.
    if (instance.clauseRemoved[i] || cl.lits.empty()) continue;
    const int c = static_cast<int>(clauses.size());
    zr::zr_vector<litk> ls_lits;
    ls_lits.reserve(cl.lits.size() + 1);
    // Instance literals hold the variable from bit 1 up and the sign in bit 0: 7 becomes variable
    // 4, negative.
    for (int x : cl.lits) ls_lits.push_back(litk{c, (x >> 1) + 1, (x & 1) == 0});
    ls_lits.push_back(litk{});
    clauses.push_back(std::move(ls_lits));
    lengths.push_back(static_cast<int>(cl.lits.size()));
    weights.push_back(cl.weight(static_cast<unsigned>(objective)));
  }
  ls.build_instance(instance.varCount, static_cast<int>(clauses.size()), mxpr::c_hard_weight, clauses, lengths,
                    weights);
  zr::zr_vector<int> s;
  if (!start.empty()) {
    // Shifts the start to indices from 1, with 0 for variables it does not cover. An empty start
    // leaves s empty, which makes init draw at random.
    s.assign(static_cast<size_t>(ls.num_vars) + 1, 0);
    for (size_t v = 0; v < start.size() && v < static_cast<size_t>(ls.num_vars); ++v) s[v + 1] = start[v] ? 1 : 0;
  }
  ls.settings();
  ls.init(s);
  bool result = false;
  for (int i = 1; i < ls.max_flips; ++i) {
    if (ls.hard_unsat_count == 0) {
      if (ls.soft_unsat_weight < ls.best_soft_unsat_weight) {
        ls.best_soft_unsat_weight = ls.soft_unsat_weight;
        ls.max_flips = i + ls.max_non_improve_flips;
        ls.feasible_found = 1;
        best.resize(static_cast<size_t>(ls.num_vars));
        for (int j = 0; j < ls.num_vars; ++j) best[j] = ls.cur_value[j + 1] != 0;
        result = true;
      } else if (!ls.feasible_found) {
        ls.max_flips = i + ls.max_non_improve_flips;
      }
      if (ls.best_soft_unsat_weight == 0) break;
    }
    const int v = ls.pick_var();
    ls.flip(v);
    ls.time_stamp[v] = i;
    if (static_cast<double>(zr::get_system_time() - t0) / 1e6 > timeLimit) break;
  }
  ls.free_memory();
  return result;
}

}  // namespace ls_maxsat
