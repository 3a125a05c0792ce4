/*
 * Translates the caller's literals into the search core's numbering and the core's answers back
 * again. New literals pass through internalize, which declares variables on demand and answers 0
 * for a literal it refuses; add, assume and constrain remember such a refusal, and a later solve
 * then answers 101. Clauses taken out of the formula wait on extension_stack behind their witness
 * literals: extend walks that stack backward to repair the model, and do_restore_clauses puts
 * entries back once the negation of a witness is used again. Calls such as add, assume and solve
 * clear model_extended, so that check_satisfiable rebuilds the model from the core's values. The
 * optional checks hold original_literals against the model or replay them in a second solver.
 */
#include "sat/cdst/external.hpp"

#include <algorithm>
#include <cassert>

#include "core/log.hpp"
#include "core/ssb.hpp"
#include "core/static_string.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/cdst_param.hpp"
#include "sat/cdst/internal.hpp"

namespace cdst {

const char* raw_clause::to_string(bool sorted) const {
  // Sorting works on a copy, so the clause keeps its own literal order.
  std::vector<int> lits(literals);
  if (sorted)
    std::sort(lits.begin(), lits.end(), [](int a, int b) {
      // Orders by variable first and puts the negative literal before the positive one: 3 1 -1 is
      // printed as -1 1 3.
      int va = a < 0 ? -a : a, vb = b < 0 ? -b : b;
      return va < vb || (va == vb && a < b);
    });
  zr::static_string_t<2042> s;
  s.append(zr::ssb(" [ci=%zd] {size=%zd}: ", size_t(id), lits.size()).c_str());
  for (int l : lits) s.append(zr::ssb("%d ", l).c_str());
  return zr::ssb("%s", s.c_str()).c_str();
}

External::External(std::shared_ptr<InternalState> in) : internal(std::move(in)) {
  internal->external = this;
  // Entry 0 is a filler: variables count from 1, so to_internal can be indexed by the variable
  // itself, and 0 as a value means "no internal variable".
  to_internal.push_back(0);
  // Taken here already, not only when the first variable is declared: the first literal of the
  // first clause is recorded before it declares its variable.
  take_check_switches();
}

// These are copies, so an option changed later has no effect on this object until init declares
// another variable.
void External::take_check_switches() {
  const Options& o = internal->opts;
  check_internal = o.check_internal;
  check_witness = o.check_witness;
  check_failed = o.check_failed;
  check_frozen = o.check_frozen;
  check_assumptions = o.check_assumptions;
  check_constraint = o.check_constraint;
}

int External::externalize(int ilit) const { return internal->externalize(ilit); }

// New external variables map, in order, onto as many new internal variables.
bool External::init(int new_max) {
  // Asking again for declared variables succeeds and changes nothing; callers such as internalize
  // rely on this and call init for each literal.
  if (new_max <= max_var) return true;
  if (new_max > max_external_var) {
    ZR_LOG(error, cdst, "Variable index %d exceeds the supported maximum %d", new_max, max_external_var);
    return false;
  }
  // The two numberings can drift apart, because internalize may give a dropped variable a fresh
  // internal number. With max_var 3, the core at 5 and new_max 5, the external variables 4 and 5
  // become internal 6 and 7.
  const int e = max_var, i = internal->max_var;
  internal->init_vars(i + (new_max - e));
  to_internal.resize(size_t(new_max) + 1, 0);
  for (int v = e + 1; v <= new_max; v++) {
    const int iv = i + (v - e);
    // Both directions are written together: externalize depends on i2e being the inverse of
    // to_internal.
    to_internal[size_t(v)] = iv;
    internal->i2e[size_t(iv)] = v;
  }
  if (observed_bits.size() < size_t(new_max) + 1) observed_bits.resize(size_t(new_max) + 1, false);
  // the check switches as the options stand now
  internal->follow_check_switches();
  take_check_switches();
  if (check_frozen && molten_bits.size() < size_t(new_max) + 1)
    molten_bits.resize(size_t(new_max) + 1, false);
  max_var = new_max;
  return true;
}

bool External::init(int new_max, const std::function<bool()>& stop) {
  // Without a stop function, with nothing to add or with an index out of range there is nothing to
  // interrupt, and the plain init gives the answer.
  if (!stop || new_max <= max_var || new_max > max_external_var) return init(new_max);
  const int internal_max = internal->max_var + (new_max - max_var);
  // The capacity has to exceed the largest index, since slot 0 is taken too. An enlargement that
  // is stopped returns before any variable is declared.
  if (internal_max >= internal->var_capacity && !internal->enlarge(internal_max, stop)) return false;
  to_internal.reserve(size_t(new_max) + 1);
  observed_bits.reserve(size_t(new_max) + 1);
  while (max_var < new_max) {
    // Each step declares at most 65536 variables. Going from 0 to 200000 takes four steps, and
    // stop is asked after 65536, 131072 and 196608; it is not asked after the last step, so
    // finished work is not reported as stopped.
    if (!init(std::min(new_max, max_var + (1 << 16)))) return false;
    if (max_var < new_max && stop()) return false;
  }
  return true;
}

void External::reserve_watches(const int* elits, size_t n) {
  // Variables get their internal numbers when first added, in stream order: predict those
  // numbers, size the variable tables once for all of them, then count the watched (first
  // two) literals of every clause by internal literal, and the clauses.
  std::vector<int> predicted(size_t(max_var) + 1, 0);
  int next = internal->max_var;
  for (size_t i = 0; i < n; i++) {
    const int e = elits[i];
    if (!e) continue;
    // INT32_MIN has no negation: looked at first, before the sign is taken off
    if (e == INT32_MIN) return;
    const int v = e < 0 ? -e : e;
    if (v > max_var) return;  // not declared: leave all sizing to growth
    // Follows the numbering of internalize, which hands out internal->max_var + 1 at a variable's
    // first use. With the core at 10 and the unmapped variables in 4 -2 0 2 7 0, the predictions
    // are 11 for 4, 12 for 2 and 13 for 7.
    if (!to_internal[size_t(v)] && !predicted[size_t(v)]) predicted[size_t(v)] = ++next;
  }
  if (next >= internal->var_capacity) internal->enlarge(next);
  // Sized after the enlargement above, so that the predicted variables have their counters as
  // well.
  std::vector<uint32_t> count(internal->wtab.size(), 0);
  size_t pos = 0, closed = 0;
  for (size_t i = 0; i < n; i++) {
    const int e = elits[i];
    if (!e) {
      pos = 0;
      closed++;
      continue;
    }
    // The position restarts at every 0. In 1 2 3 0 -1 4 0 the literals 1, 2, -1 and 4 are counted,
    // 3 is passed over, and closed ends at 2.
    if (pos++ >= 2) continue;
    const int v = e < 0 ? -e : e;
    const int iv = to_internal[size_t(v)] ? to_internal[size_t(v)] : predicted[size_t(v)];
    const unsigned idx = InternalState::vlit(e < 0 ? -iv : iv);
    if (idx < count.size()) count[idx]++;
  }
  // Reserving changes capacity and not content, so a count that turns out wrong costs memory or a
  // later growth, not correctness.
  for (size_t idx = 0; idx < count.size(); idx++)
    if (count[idx]) internal->wtab[idx].reserve(internal->wtab[idx].size() + count[idx]);
  internal->clauses.reserve(internal->clauses.size() + closed);
}

// A pure lookup for queries: unlike internalize it declares nothing, revives nothing and taints
// nothing. Literal 0 also gives 0, through the filler entry.
int External::internal_literal(int elit) const {
  if (elit == INT32_MIN) return 0;  // no variable, and its negation overflows
  int v = elit < 0 ? -elit : elit;
  if (v > max_var) return 0;
  int l = to_internal[size_t(v)];
  return elit < 0 ? -l : l;
}

// Beyond the lookup this records a new use of the literal: it may declare the variable, give it a
// new internal number, make it active again and taint a witness. Queries that must leave the
// solver as it is go through internal_literal instead.
int External::internalize(int elit, bool restoring) {
  if (!elit || elit == INT32_MIN) return 0;  // checked before the negation, which overflows
  int v = elit < 0 ? -elit : elit;
  if (!init(v)) return 0;
  // Held by reference, so that a new internal number assigned below lands in the map.
  int& l = to_internal[size_t(v)];
  if (!l) {  // the search core dropped the variable
    // The old internal number is not reused: with the core at 10, a dropped variable 3 comes back
    // as internal 11, and i2e[11] is set to 3.
    int iv = internal->max_var + 1;
    internal->init_vars(iv);
    internal->i2e[size_t(iv)] = v;
    l = iv;
  }
  // a clause the solver itself puts back is no reuse by the caller
  if (!restoring && check_frozen && bit(molten_bits, size_t(v))) {
    ZR_LOG(error, cdst, "can not reuse molten literal <%d>", v);
    return 0;
  }
  int ilit = elit < 0 ? -l : l;
  Flags& f = internal->flags(ilit);
  // A variable must be active before the core gets a literal of it, so a never used one is
  // activated and an eliminated or otherwise removed one is reactivated.
  if (f.status == Flags::UNUSED) internal->mark_active(ilit);
  else if (f.status >= Flags::ELIMINATED) internal->reactivate(ilit);
  // Extending the model may make the witness true, which a new clause with its negation does not
  // expect. With witness 5 on the stack (slot 8), a use of -5 sets the tainted bit in slot 9, and
  // needs_restore then reports it.
  if (bit(witness_literals, slot(-elit))) set_bit(tainted_literals, slot(elit));
  return ilit;
}

bool External::set_solution_value(uint64_t i, signed char value) {
  // create_solution_vector has to size the table first; until then every index is refused.
  if (i >= solution_vector.size()) {
    ZR_LOGF(error, cdst, "set_solution_value", "Unable to set solution_value in index <%zd> (more size = <%zd>)",
            ssize_t(i), ssize_t(solution_vector.size()));
    return false;
  }
  solution_vector[size_t(i)] = value;
  return true;
}

bool External::add(int elit) {
  // Recorded before translation, in the caller's numbers and with the closing zeros, because
  // check_assignment and check_failing split the stream into clauses at those zeros.
  if (check_internal && (check_witness || check_failed))
    original_literals.push_back(elit);
  reset_extended();
  if (elit) {
    int ilit = internalize(elit);
    // The refused literal is left out of the clause, which changes the formula; input_error
    // therefore marks the whole input and not just this clause.
    if (!ilit) {
      input_error = true;
      return false;
    }
    // The proof side collects the caller's literal, the core its internal counterpart.
    if (internal->proof) internal->pending_clause.push_back(elit);
    internal->add_original_lit(ilit);
  } else {
    internal->add_original_lit(0);
  }
  // False here reports a termination request; the literal has been taken all the same.
  return !internal->terminate_requested.load(std::memory_order_relaxed);
}

void External::assume(int elit) {
  reset_extended();
  assumptions.push_back(elit);
  int ilit = internalize(elit);
  // the next solve refuses it; handed on as 0 it was looked up in a flag table that may be empty
  // (a variable past the maximum as the first literal the solver met crashed it)
  if (!ilit) {
    refused_assumption = true;
    return;
  }
  internal->assume(ilit);
}

void External::constrain(int elit) {
  reset_extended();
  // A closed constraint is replaced, not extended: after 1 2 0, a call with 3 drops the old
  // literals and starts a new constraint. The reset has to come before the push, or it would take
  // the new literal with it.
  if (!constraint.empty() && constraint.back() == 0) reset_constraint();
  constraint.push_back(elit);
  int ilit = elit ? internalize(elit) : 0;
  if (elit && !ilit) refused_constraint = true;  // handed on as 0; the next solve refuses
  internal->constrain(ilit);
}

void External::reset_assumptions() {
  // The refusal belongs to the assumptions being dropped, so it must not block a solve that runs
  // without them.
  refused_assumption = false;
  assumptions.clear();
  internal->reset_assumptions();
}

void External::reset_constraint() {
  refused_constraint = false;
  constraint.clear();
  internal->reset_constraint();
}

bool External::failed(int elit) {
  int ilit = internal_literal(elit);
  if (!ilit) return false;
  return internal->failed(ilit);
}

bool External::failed_constraint() { return internal->failed_constraint(); }

// The sign gives the root value of the literal; 0 stands for both "not fixed" and "no internal
// variable".
int External::fixed(int elit) const {
  int ilit = internal_literal(elit);
  if (!ilit) return 0;
  return internal->fixed(ilit);
}

void External::freeze(int elit) {
  reset_extended();
  int v = elit < 0 ? -elit : elit;
  int ilit = internalize(elit);
  if (size_t(v) >= freeze_counts.size()) freeze_counts.resize(size_t(v) + 1, 0);
  // Freezes are counted, and each melt takes one back. A count that reaches UINT32_MAX sticks:
  // melt leaves it alone as well, so the variable stays frozen instead of wrapping around to 0.
  if (freeze_counts[size_t(v)] != UINT32_MAX) freeze_counts[size_t(v)]++;
  internal->freeze(ilit);  // a refused literal's 0 counts on variable 0, which no clause uses
}

bool External::frozen(int elit) const {
  size_t v = size_t(elit < 0 ? -elit : elit);
  // A variable beyond max_var or beyond the counter table was not frozen, so the table needs no
  // entry for it.
  return int(v) <= max_var && v < freeze_counts.size() && freeze_counts[v] != 0;
}

void External::melt(int elit) {
  reset_extended();
  size_t v = size_t(elit < 0 ? -elit : elit);
  assert(v < freeze_counts.size() && freeze_counts[v]);  // the callers melt frozen variables only
  const int ilit = internalize(elit);
  if (freeze_counts[v] != UINT32_MAX) freeze_counts[v]--;
  // an observed variable must stay frozen while the propagator watches it
  if (freeze_counts[v] == 0 && int(v) <= max_var && is_observed(elit)) {
    freeze_counts[v] = 1;
    ZR_LOG(warning, cdst, "external variable <%d> is observed, can not be completely molten", int(v));
  }
  internal->melt(ilit);
}

void External::do_phase(int elit) {
  int ilit = internal_literal(elit);
  if (ilit) internal->do_phase(ilit);
}

void External::do_unphase(int elit) {
  int ilit = internal_literal(elit);
  if (ilit) internal->do_unphase(ilit);
}

// A witness literal's value is set by the model's extension, not by the search: flipping it
// would be undone there.
bool External::flippable(int elit) {
  int ilit = internal_literal(elit);
  if (!ilit || bit(witness_literals, slot(elit))) return false;
  return internal->flippable(ilit);
}

bool External::flip(int elit) {
  int ilit = internal_literal(elit);
  if (!ilit || bit(witness_literals, slot(elit))) return false;
  bool res = internal->flip(ilit);
  // The core's values have changed, so a model extended earlier no longer matches them.
  if (res) reset_extended();
  return res;
}

void External::add_observed_var(int elit) {
  if (!propagator) return;
  reset_extended();
  int v = elit < 0 ? -elit : elit;
  if (observed_bits.size() < size_t(v) + 1) observed_bits.resize(size_t(v) + 1, false);
  // A repeated call ends here, so observing a variable adds one freeze, which the one melt in
  // remove_observed_var takes back.
  if (is_observed(v)) return;
  freeze(elit);
  set_bit(observed_bits, size_t(v));
  internal->add_observed_var(internalize(elit));
  const int iv = internal_literal(v);  // the mapping, also of a refused literal
  // A variable already fixed at the root is reported at once, with the sign of its value: variable
  // 7 fixed to false is sent as -7. A propagator that checks models only is not told.
  if (iv && !propagator->checks_models_only && internal->fixed(iv))
    internal->propagator->notify_assignment(internal->fixed(iv) > 0 ? v : -v, true);
}

void External::remove_observed_var(int elit) {
  int v = elit < 0 ? -elit : elit;
  if (!propagator || v > max_var || !is_observed(v)) return;
  internal->remove_observed_var(to_internal[size_t(v)]);
  // Cleared before melt, which would otherwise still see the variable as observed and put its
  // freeze count back to 1.
  observed_bits[size_t(v)] = false;
  melt(elit);
}

void External::reset_observed_vars() {
  reset_extended();
  for (int v = 1; v <= max_var; v++) {
    if (!is_observed(v)) continue;
    internal->remove_observed_var(internalize(v));
    observed_bits[size_t(v)] = false;
    melt(v);
  }
  internal->notified = 0;
}

bool External::is_witness(int elit) const {
  return bit(witness_literals, slot(elit)) || bit(witness_literals, slot(-elit));
}

bool External::is_decision(int elit) {
  const int v = elit < 0 ? -elit : elit;
  // Keeps the query from declaring variables, which internalize would do for an index above
  // max_var.
  if (v > max_var) return false;
  return internal->is_decision(internalize(elit));
}

int External::lookahead() {
  reset_extended();
  // As in solve, what is not frozen at this point counts as molten from here on.
  if (check_frozen) update_molten_literals();
  int ilit = internal->lookahead();
  return ilit ? externalize(ilit) : 0;
}

bool External::generate_cubes(CubesWithStatus& result, int depth, int min_depth) {
  reset_extended();
  if (check_frozen) update_molten_literals();
  // Limits set before this call are dropped first, so they do not apply to the cubes.
  internal->reset_limits();
  return internal->generate_cubes(result, depth, min_depth);
}

// ------------------------------------------------------------------------------------------
// Solving and the extended model

int External::solve(bool preprocess_only) {
  reset_extended();
  if (check_frozen) update_molten_literals();
  // Tested before the core starts. input_error stays set, since the formula itself lost a literal,
  // while the other two flags are cleared below together with the literals they belong to.
  if (input_error || refused_assumption || refused_constraint) {
    ZR_LOG(error, cdst, "Solving refused: a literal of the formula, an assumption or the constraint was refused");
    // A refused literal reached the search core as 0, which cut the constraint short: the
    // assumptions and the constraint go with this solve, so that no later one runs on the rest.
    if (refused_assumption || refused_constraint) {
      reset_assumptions();
      reset_constraint();
    }
    internal->reset_limits();  // the limits asked for this solve go with it
    return 101;
  }
  internal->reset_vals();
  // 10 stands for satisfiable and 20 for unsatisfiable; no check runs for other results.
  const int res = internal->solve(preprocess_only);
  if (internal->search_timer.is_running()) internal->search_timer.stop();  // the solve's time ends here
  // The checks only report what they find wrong; the answer stands.
  if (check_internal && res == 10) check_satisfiable();
  if (check_internal && res == 20 && check_failed && (!assumptions.empty() || !constraint.empty()))
    check_failing();
  internal->reset_limits();
  return res;
}

void External::update_molten_literals() {
  if (molten_bits.size() < size_t(max_var) + 1) molten_bits.resize(size_t(max_var) + 1, false);
  // Marks are added and not taken away here: freezing a variable later does not make it usable
  // again once it was molten.
  for (int v = 1; v <= max_var; v++)
    if (!frozen(v)) molten_bits[size_t(v)] = true;
}

bool External::check_solve_result(int status) {
  // False means "not confirmed": it is also the answer when checking is off or the status is
  // neither 10 nor 20.
  if (!check_internal) return false;
  if (status == 10) return check_satisfiable();
  if (status == 20) return check_unsatisfiable();
  return false;
}

bool External::check_unsatisfiable() {
  if (!check_failed) return false;
  // Without assumptions and constraint there is no core to test; this answers true without
  // replaying the clauses.
  if (assumptions.empty() && constraint.empty()) return true;
  return check_failing();
}

bool External::check_assumptions_satisfied() {
  // Reads the extended model, so extend must have run, as check_satisfiable sees to.
  for (int lit : assumptions)
    if (literal_value(lit) < 0) {
      ZR_LOGF(error, cdst, "check_assumptions_satisfied", "assumption <%d> falsified", lit);
      return false;
    }
  return true;
}

bool External::check_constraint_satisfied() {
  // One true literal is enough. The closing 0 is stored with the constraint and has to be skipped.
  for (int lit : constraint)
    if (lit && literal_value(lit) > 0) return true;
  ZR_LOGF(error, cdst, "check_constraint_satisfied", "constraint not satisfied");
  return false;
}

bool External::check_failing() {
  // A fresh solver of its own, on the original clauses, the failed assumptions as units and a
  // failed constraint as a clause: it must find them inconsistent.
  cd_solver checker(internal->opts);
  checker.prefix("checker ");
  checker.name = "Check_failing solver";
  checker.init();
  // The recorded zeros close the clauses in the checker too.
  for (int lit : original_literals) checker.add(lit);
  for (int lit : assumptions) {
    const int v = lit < 0 ? -lit : lit;
    const int ilit = internal_literal(lit);
    // Just the assumptions reported as failed are added, so a core that is too small shows up as a
    // status other than 20. With assumptions 1 -2 3, of which 1 and 3 failed, the checker receives
    // 1 0 3 0.
    if (v > max_var || !ilit || !internal->failed(ilit)) continue;
    checker.add(lit);
    checker.add(0);
  }
  if (internal->failed_constraint()) {
    for (int lit : constraint) checker.add(lit);
    // Closes a constraint that the caller left open. A second 0 after a closed one would add the
    // empty clause and make the checker unsatisfiable whatever the core is.
    if (constraint.empty() || constraint.back() != 0) checker.add(0);
  }
  const int status = checker.solve();
  if (status == 20) return true;
  ZR_LOGF(error, cdst, "check_failing", "Wrong assumptions do not form a core: (%d)", status);
  return false;
}

bool External::log_sorted() const { return internal->opt_log_sort; }

bool External::solution_satisfies(const int* ilits, size_t size) const {
  for (size_t k = 0; k < size; k++) {
    const int elit = externalize(ilits[k]);
    const int v = elit < 0 ? -elit : elit;
    // A literal without an external variable or without an entry in the solution can not satisfy
    // the clause, but the others still may.
    if (v == 0 || v > max_var || size_t(v) >= solution_vector.size()) continue;
    const int value = solution_vector[size_t(v)];
    // A stored 0 satisfies neither sign, so a clause whose variables all lack a value counts as
    // violated.
    if ((elit < 0 ? -value : value) > 0) return true;
  }
  return false;
}

bool External::check_solution_on_learned_clause(const int* ilits, size_t size) const {
  if (solution_satisfies(ilits, size)) return true;
  raw_clause c;
  c.literals.assign(ilits, ilits + size);
  ZR_LOGF(error, cdst, "check_solution_on_learned_clause", "Learned clause unsatisfied by solution: %s",
          c.to_string(log_sorted()));
  return false;
}

bool External::check_solution_on_shrunken_clause(const Clause& c) const {
  if (solution_satisfies(c.literals, c.size)) return true;
  ZR_LOGF(error, cdst, "check_solution_on_shrunken_clause", "Clause unsatisfied: %s", c.to_string(log_sorted()));
  return false;
}

bool External::check_solution_on_learned_unit_clause(int ilit) const {
  if (solution_satisfies(&ilit, 1)) return true;
  ZR_LOGF(error, cdst, "check_solution_on_learned_unit_clause", "learned unit <%d> contradicts solution", ilit);
  return false;
}

// Logs unconditionally; whether an expected solution is held is for the caller to test.
void External::check_no_solution_after_learning_empty_clause() const {
  ZR_LOGF(error, cdst, "check_no_solution_after_learning_empty_clause", "learned empty clause but got solution");
}

int External::literal_value(int elit) const {
  int v = elit < 0 ? -elit : elit;
  // A variable without a model bit counts as false, so a nonzero literal has a nonzero value. With
  // variable 4 false, literal 4 gives -4 and literal -4 gives 4.
  int res = (v <= max_var && bit(model_bits, size_t(v))) ? v : -v;
  return elit < 0 ? -res : res;
}

void External::extend() {
  const ProfileScope profiling(*internal, profile_module::extend);
  internal->stats.extensions++;
  // Starts again from the core's values, which overwrites flips left by an earlier extension. A
  // variable without an internal number keeps its previous bit.
  for (int v = 1; v <= max_var; v++) {
    int l = to_internal[size_t(v)];
    if (!l) continue;
    if (size_t(v) >= model_bits.size()) model_bits.resize(size_t(v) + 1, false);
    model_bits[size_t(v)] = internal->val(l) > 0;
  }
  // An entry is stored as 0, witness, 0, clause. The last one pushed is handled first, because
  // repairing it may falsify clauses pushed earlier, which are still to be visited.
  size_t i = extension_stack.size();
  while (i > 0) {
    // the entry's clause part runs from the separating 0 to i
    size_t j = i;
    while (j > 0 && extension_stack[j - 1]) j--;
    bool satisfied = false;
    for (size_t k = i; k > j; k--)
      if (literal_value(extension_stack[k - 1]) > 0) {
        satisfied = true;
        break;
      }
    // Relies on each entry having both zeros: without a separator j would be 0 and this would wrap
    // around.
    size_t sep = j - 1;  // separating 0
    size_t w = sep;
    while (w > 0 && extension_stack[w - 1]) w--;
    if (!satisfied) {
      // Makes the witness true, which satisfies the clause again. For the stack 0 1 0 1 -2 with
      // variable 1 false and 2 true, the clause 1 -2 is false, so variable 1 is flipped to true.
      for (size_t k = sep; k > w; k--) {
        int lit = extension_stack[k - 1];
        // Flipping a literal that is already true would falsify it.
        if (literal_value(lit) > 0) continue;
        size_t v = size_t(lit < 0 ? -lit : lit);
        if (v >= model_bits.size()) model_bits.resize(v + 1, false);
        model_bits[v] = !model_bits[v];
        internal->stats.extension_flips++;
      }
    }
    i = w > 0 ? w - 1 : 0;  // skip the opening 0
  }
  model_extended = true;
}

bool External::check_satisfiable() {
  if (!model_extended) extend();
  uint64_t count = 0;
  if (check_witness && !check_assignment([this](int elit) { return literal_value(elit); }, count))
    return false;
  if (check_assumptions && !assumptions.empty() && !check_assumptions_satisfied()) return false;
  if (check_constraint && !constraint.empty()) return check_constraint_satisfied();
  return true;
}

bool External::check_assignment(const std::function<int(int)>& value, uint64_t& count) const {
  count = 0;
  for (int v = 1; v <= max_var; v++) {
    // Both signs are asked, so that a faulty value function is noticed and not just a wrong model.
    const int a = value(v), b = value(-v);
    if (!a) {
      ZR_LOGF(error, cdst, "check_assignment", "unassigned variable: <%d>", v);
      return false;
    }
    // The two values must cancel out, as 4 and -4 do.
    if (a + b) {
      ZR_LOGF(error, cdst, "check_assignment", "inconsistently assigned literals <%d> and <%d>", v, -v);
      return false;
    }
  }
  zr::global_root* root = zr::global_root::s_instance;
  zr::store::i_param_manager* pm = root ? root->param_manager() : nullptr;
  // Without a parameter manager the check stops at the first unsatisfied clause.
  const bool report_all = pm != nullptr && pm->get_bool(opt::check_assign_all_cls);
  bool ok = true, satisfied = false;
  size_t start = 0;
  for (size_t i = 0; i < original_literals.size(); i++) {
    const int lit = original_literals[i];
    if (lit) {
      if (!satisfied && value(lit) > 0) satisfied = true;
      continue;
    }
    // Counted at the closing 0, so numbers start at 1 and a last clause that is still open is
    // neither counted nor checked.
    count++;
    if (!satisfied) {
      raw_clause c;
      c.literals.assign(original_literals.begin() + std::ptrdiff_t(start), original_literals.begin() + std::ptrdiff_t(i));
      ZR_LOGF(error, cdst, "check_assignment",
              "Error in checking assignment (solution) --> unsatisfied clause[index = %zd]: {%s}", size_t(count),
              c.to_string(false));
      ok = false;
      if (!report_all) return false;
    }
    // The next clause begins behind this 0; start and i enclose its literals when it is reported.
    satisfied = false;
    start = i + 1;
  }
  return ok;
}

void External::copy_flags(External& to) const {
  const InternalState& from_core = *internal;
  InternalState& to_core = *to.internal;
  const int n = std::min(max_var, to.max_var);
  for (int v = 1; v <= n; v++) {
    // Variables are matched by external number, since the same variable may have different
    // internal numbers in the two solvers.
    const int a = to_internal[size_t(v)], b = to.to_internal[size_t(v)];
    if (!a || !b) continue;
    const Flags& f = from_core.flags(a);
    Flags& t = to_core.flags(b);
    if (!f.active() || !t.active()) continue;
    t.elim = f.elim;
    t.subsume = f.subsume;
    t.ternary = f.ternary;
    t.block = f.block;
  }
}

// ------------------------------------------------------------------------------------------
// Extension stack

void External::push_witness_literal_on_extension_stack(int ilit) {
  // Stored in external numbers, which stay valid when the core drops a variable and internalize
  // later gives it a new internal number.
  int e = externalize(ilit);
  extension_stack.push_back(e);
  // The mark lets internalize notice a use of the negation and makes flip and flippable refuse the
  // literal.
  set_bit(witness_literals, slot(e));
}

void External::push_clause_literal_on_extension_stack(int ilit) { extension_stack.push_back(externalize(ilit)); }

void External::push_clause_on_extension_stack(const Clause* c) {
  if (internal->proof) internal->proof->keep_moved_clause(*c);
  // This is the separating 0: the opening 0 and the witness must already be on the stack, as the
  // overload with a pivot arranges.
  extension_stack.push_back(0);
  for (int lit : *c) push_clause_literal_on_extension_stack(lit);
  internal->stats.extension_clauses++;
  internal->stats.extension_literals += c->size;
}

void External::push_clause_on_extension_stack(const Clause* c, int pivot) {
  // The order of these three pushes is the entry format: pivot 3 with clause 3 -5 becomes 0 3 0 3
  // -5.
  push_zero_on_extension_stack();
  push_witness_literal_on_extension_stack(pivot);
  push_clause_on_extension_stack(c);
}

// Writes the same entry for a clause given as two literals, with a as its witness.
void External::push_binary_clause_on_extension_stack(int a, int b) {
  push_zero_on_extension_stack();
  push_witness_literal_on_extension_stack(a);
  push_zero_on_extension_stack();
  push_clause_literal_on_extension_stack(a);
  push_clause_literal_on_extension_stack(b);
  internal->stats.extension_clauses++;
  internal->stats.extension_literals += 2;
}

void External::push_external_clause_and_witness_on_extension_stack(const raw_clause& c, const raw_clause& w) {
  extension_stack.push_back(0);
  for (int lit : w.literals) {
    // The literals are external already but may be new here. literal_value treats a variable above
    // max_var as false whatever its model bit says, so it has to be declared.
    init(lit < 0 ? -lit : lit);
    extension_stack.push_back(lit);
    set_bit(witness_literals, slot(lit));
  }
  extension_stack.push_back(0);
  for (int lit : c.literals) {
    init(lit < 0 ? -lit : lit);
    extension_stack.push_back(lit);
  }
}

bool External::traverse_witnesses_backward(WitnessIterator& it) {
  // An unsatisfiable formula has no model to extend, so the walk succeeds without visiting
  // anything.
  if (internal->unsat) return true;
  raw_clause clause, witness;
  size_t i = extension_stack.size();
  while (i > 0) {
    size_t j = i;
    while (j > 0 && extension_stack[j - 1]) j--;
    clause.literals.assign(extension_stack.begin() + long(j), extension_stack.begin() + long(i));
    size_t sep = j - 1;
    size_t w = sep;
    while (w > 0 && extension_stack[w - 1]) w--;
    witness.literals.assign(extension_stack.begin() + long(w), extension_stack.begin() + long(sep));
    // The iterator can end the walk by answering false, which is passed on to the caller.
    if (!it.witness(clause, witness)) return false;
    i = w > 0 ? w - 1 : 0;
  }
  return true;
}

bool External::traverse_witnesses_forward(WitnessIterator& it) {
  if (internal->unsat) return true;
  raw_clause clause, witness;
  size_t i = 0, n = extension_stack.size();
  while (i < n) {
    i++;  // opening 0
    // The buffers are reused, so each entry has to start with empty ones. For 0 3 0 3 -5 the
    // iterator gets witness 3 and clause 3 -5.
    witness.literals.clear();
    while (i < n && extension_stack[i]) witness.literals.push_back(extension_stack[i++]);
    i++;  // separating 0
    clause.literals.clear();
    while (i < n && extension_stack[i]) clause.literals.push_back(extension_stack[i++]);
    if (!it.witness(clause, witness)) return false;
  }
  return true;
}

bool External::traverse_all_non_frozen_units_as_witnesses(WitnessIterator& it) {
  if (internal->unsat) return true;
  raw_clause unit;
  for (int v = 1; v <= max_var; v++) {
    if (frozen(v)) continue;
    int l = to_internal[size_t(v)];
    if (!l || !internal->fixed(l)) continue;
    unit.literals.assign(1, internal->fixed(l) > 0 ? v : -v);
    // The unit serves as clause and as witness, as making its literal true is what satisfies it.
    if (!it.witness(unit, unit)) return false;
  }
  return true;
}

bool External::traverse_all_frozen_units_as_clauses(ClauseIterator& it) {
  if (internal->unsat) return true;
  raw_clause unit;
  for (int v = 1; v <= max_var; v++) {
    // The counterpart of the walk above: a variable fixed at the root is reported by one of the
    // two, depending on whether it is frozen.
    if (!frozen(v)) continue;
    int l = to_internal[size_t(v)];
    if (!l || !internal->fixed(l)) continue;
    unit.literals.assign(1, internal->fixed(l) > 0 ? v : -v);
    if (!it.clause(unit)) return false;
  }
  return true;
}

bool External::needs_restore() const {
  // Above 1, any entry on the stack asks for a restore; otherwise there has to be a tainted
  // literal.
  if (internal->opts.restore_all > 1) return !extension_stack.empty();
  return std::find(tainted_literals.begin(), tainted_literals.end(), true) != tainted_literals.end();
}

// Entries whose witness was tainted by a new use of its negation go back into the formula (all
// of them with cdst.restore_all); with cdst.restore_flush entries whose clause is satisfied at
// the root are dropped. A restored clause may itself reuse the negation of a kept witness, so
// passes repeat until nothing kept is tainted.
void External::do_restore_clauses() {
  // With the value 1 a pass takes back every entry, though needs_restore still waits for a taint
  // before asking for one.
  const bool all = internal->opts.restore_all != 0;
  const bool flush = internal->opts.restore_flush;
  std::vector<int> kept;
  std::vector<int> restore;
  do {
    kept.clear();
    restore.clear();
    size_t i = 0, n = extension_stack.size();
    while (i < n) {
      size_t start = i++;
      bool tainted = false;
      while (i < n && extension_stack[i]) {
        // The taint is recorded on the negation that was used, hence the changed sign: witness 5
        // is tainted by the mark of -5.
        if (bit(tainted_literals, slot(-extension_stack[i]))) tainted = true;
        i++;
      }
      size_t sep = i++;
      bool satisfied = false;
      while (i < n && extension_stack[i]) {
        if (flush && !satisfied && fixed(extension_stack[i]) > 0) satisfied = true;
        i++;
      }
      // An entry satisfied at the root is neither kept nor restored, even when tainted: its clause
      // holds in every model, so it needs no repair.
      if (satisfied) continue;
      if (tainted || all) {
        // Just the clause part goes back, closed by its own 0; the witness has no use outside the
        // stack.
        restore.insert(restore.end(), extension_stack.begin() + long(sep) + 1, extension_stack.begin() + long(i));
        restore.push_back(0);
      } else {
        kept.insert(kept.end(), extension_stack.begin() + long(start), extension_stack.begin() + long(i));
      }
    }
    extension_stack.swap(kept);
    extension_stack.shrink_to_fit();
    // The marks are rebuilt from the kept entries before any clause is restored, because
    // restore_clause goes through internalize, which taints against witness_literals. Stale marks
    // would taint witnesses that are no longer on the stack.
    tainted_literals.clear();
    witness_literals.clear();
    for (size_t k = 0; k < extension_stack.size();) {
      k++;
      while (k < extension_stack.size() && extension_stack[k]) set_bit(witness_literals, slot(extension_stack[k++]));
      k++;
      while (k < extension_stack.size() && extension_stack[k]) k++;
    }
    for (size_t k = 0; k < restore.size();) {
      // The search for the end needs no bound, as each clause in restore was closed with a 0
      // above.
      size_t end = k;
      while (restore[end]) end++;
      restore_clause(restore.data() + k, restore.data() + end);
      k = end + 1;
    }
  } while (!restore.empty() && needs_restore());
}

void External::restore_clause(const int* first, const int* last) {
  for (const int* p = first; p != last; ++p) {
    int ilit = internalize(*p, true);
    if (!ilit) continue;
    if (internal->proof) internal->pending_clause.push_back(*p);
    internal->add_original_lit(ilit);
  }
  // The flag is raised just around the closing 0, the call that completes the clause, so that the
  // core can tell it from one added by the caller.
  internal->restoring_clause = true;
  internal->add_original_lit(0);
  internal->restoring_clause = false;
}

// ------------------------------------------------------------------------------------------
// Learned-clause export

void External::export_learned_empty_clause() {
  // The empty clause has size 0 and reaches the learner as the closing 0 alone.
  if (learner && learner->wants_clause(0)) learner->add_literal(0);
}

void External::export_learned_unit_clause(int ilit) {
  if (learner && learner->wants_clause(1)) {
    learner->add_literal(externalize(ilit));
    learner->add_literal(0);
  }
}

void External::export_learned_large_clause(const std::vector<int>& ilits) {
  if (!learner || !learner->wants_clause(int(ilits.size()))) return;
  // The learner was asked by size before the first literal, so it receives whole clauses or
  // nothing: literals that map to 5 and -7 arrive as 5 -7 0.
  for (int l : ilits) learner->add_literal(externalize(l));
  learner->add_literal(0);
}

}  // namespace cdst
