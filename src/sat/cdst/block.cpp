// Blocked clause elimination: a clause is blocked on one of its literals l when all its
// resolvents on l are tautologies. Blocked clauses, and the clauses of pure literals, go on
// the extension stack with l as witness.
#include <algorithm>

#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "sat/cdst/elim.hpp"
#include "sat/cdst/external.hpp"

namespace cdst {

// The lowest bit holds the sign, so 3 becomes key 6 and -3 becomes key 7; block_decode(7) shifts
// right to 3 and negates it.
static uint32_t block_code(int lit) { return lit < 0 ? 2u * uint32_t(-lit) + 1 : 2u * uint32_t(lit); }
static int block_decode(uint32_t code) { return code & 1 ? -int(code >> 1) : int(code >> 1); }
// Bits for the two polarities of a variable within one flag byte. skip_bit numbers them the other
// way round, so its masks fit skip_block and not block.
static uint8_t block_bit(int lit) { return lit > 0 ? 1 : 2; }
static uint8_t skip_bit(int lit) { return lit < 0 ? 1 : 2; }
static signed char polarity_bit(int lit) { return lit > 0 ? 1 : 2; }

// True when the negation of a's literal has more live occurrences than that of b's. Ties go to the
// literal's own count and then to the key, so two different keys never compare equal. With
// noccs(-la) = 3 and noccs(-lb) = 1 the result is true whatever the other counts are.
bool block_more::operator()(uint32_t a, uint32_t b) const {
  const int la = block_decode(a), lb = block_decode(b);
  const int64_t na = internal->noccs(-la), nb = internal->noccs(-lb);
  if (na != nb) return na > nb;
  const int64_t pa = internal->noccs(la), pb = internal->noccs(lb);
  if (pa != pb) return pa > pb;
  return a > b;
}

// Moves the variable from the active to the inactive count without testing its status, so the
// caller must have made sure that it is still active.
void InternalState::mark_pure(int lit) {
  Flags& f = flags(lit);
  f.status = Flags::PURE;
  stats.active--;
  stats.inactive++;
  stats.pure_total++;
  stats.pure++;
}

bool InternalState::block() {
  if (!opt_block || unsat || !stats.current_irredundant || terminated_asynchronously(1)) return false;
  if (propagated < trail.size()) {
    propagate_on_temporary_watches();
    if (unsat) return false;
  }
  const SimplifierScope profiling(*this, profile_module::block, BLOCK);
  elim_stats.block_phases++;
  // Has to come before the occurrence lists are built: block_schedule leaves out garbage clauses,
  // but does not test whether a clause is satisfied.
  mark_satisfied_clauses_as_garbage();
  init_occs();
  init_noccs();
  Blocker blocker(this);
  block_schedule(blocker);
  const int64_t blocked_before = elim_stats.blocked, pure_before = elim_stats.block_pure;
  while (!terminated_asynchronously(1) && !blocker.schedule.empty()) {
    const int l = block_decode(blocker.schedule.pop_front());
    block_literal(blocker, l);
    // Drained before the next literal is popped, so that the heap order and the choice of case in
    // block_literal see the lowered counts.
    while (!blocker.reschedule.empty()) {
      Clause* c = blocker.reschedule.back();
      blocker.reschedule.pop_back();
      block_reschedule_clause(blocker, l, c);
    }
  }
  blocker.schedule.erase();
  reset_noccs();
  reset_occs();
  // The occurrence lists hold irredundant clauses only, so learned clauses may still contain a
  // variable that has just become pure.
  if (elim_stats.block_pure != pure_before) mark_redundant_clauses_with_eliminated_variables_as_garbage();
  report('b');
  return elim_stats.blocked > blocked_before;
}

void InternalState::block_schedule(Blocker& b) {
  // The clamp comes before the cast because a negative limit such as -1 would turn into 4294967295
  // and let every size through.
  const uint32_t max_size = uint32_t(std::max(0, opt_block_max_clause_limit));
  for (Clause* c : clauses) {
    if (c->garbage || c->redundant || c->size <= max_size) continue;
    for (int lit : *c) flags(lit).skip_block |= skip_bit(lit);
  }
  for (Clause* c : clauses) {
    if (c->garbage || c->redundant) continue;
    for (int lit : *c) occs(lit).push_back(c);
  }
  for (int v = 1; v <= max_var; v++) {
    if (!flags(v).active()) continue;
    noccs(-v) = int64_t(occs(-v).size());
    noccs(v) = int64_t(occs(v).size());
  }
  for (int v = 1; v <= max_var; v++) {
    Flags& f = flags(v);
    if (!f.active() || frozen[size_t(v)]) continue;
    for (int l : {-v, v}) {
      // Blocking on l resolves with the clauses of -l, so l is left out when -l occurs in an
      // oversized clause. An oversized clause with -5 sets bit 1 on variable 5; that rules out 5,
      // while -5 may still be scheduled.
      if (f.skip_block & skip_bit(-l)) continue;
      if (!(f.block & block_bit(l))) continue;
      f.block &= uint8_t(~block_bit(l));
      b.schedule.push_back(block_code(l));
    }
  }
}

void InternalState::block_literal(Blocker& b, int l) {
  Flags& f = flags(l);
  // Tested again on each pop: a literal can wait in the heap while its negation is found pure,
  // which makes the variable inactive.
  if (!f.active() || frozen[size_t(vidx(l))]) return;
  if (noccs(-l) > opt_block_occur_limit) return;
  elim_stats.block_literals_tried++;
  // Without live clauses on -l there is nothing to resolve with, so l is pure, even if it has no
  // clauses itself. Otherwise work is needed only if l still occurs.
  if (!noccs(-l)) block_pure_literal(b, l);
  else if (noccs(l) > 0) {
    if (noccs(-l) == 1) block_literal_with_one_negative_occ(b, l);
    else block_literal_with_at_least_two_negative_occs(b, l);
  }
  f.block &= uint8_t(~block_bit(l));
}

void InternalState::block_pure_literal(Blocker& b, int l) {
  if (frozen[size_t(vidx(l))]) return;
  elim_stats.block_pure_tried++;
  for (Clause* c : occs(l)) {
    if (c->garbage) continue;
    b.reschedule.push_back(c);
    external->push_clause_on_extension_stack(c, l);
    elim_stats.block_pure++;
    mark_garbage(*c);
  }
  // Swapping with an empty vector gives the memory back, which clear() would not. The list of -l
  // can still hold garbage clauses although its live count is 0.
  std::vector<Clause*>().swap(occs(l));
  std::vector<Clause*>().swap(occs(-l));
  mark_pure(l);
  elim_stats.block_pure++;
}

void InternalState::block_literal_with_one_negative_occ(Blocker& b, int l) {
  std::vector<Clause*>& ns = occs(-l);
  // a debug build takes the first live clause, a release build the last
  zr::global_root* root = zr::global_root::s_instance;
  const zr::store::i_param_manager* pm = root ? root->param_manager() : nullptr;
  const bool first = pm && pm->is_debug_build();
  Clause* d = nullptr;
  for (Clause* c : ns) {
    if (c->garbage) continue;
    d = c;
    if (first) break;
  }
  if (!d) {
    ZR_LOG(error, cdst, "Clause {d} is NULL. (lit <%d>", l);
    return;
  }
  ns.assign(1, d);
  if (d->size > uint32_t(std::max(0, opt_block_max_clause_limit))) return;
  // Stores the sign of each literal of d under its variable. For l = 4 and d = (-4 7), marks[7] is
  // 1; in c = (4 -7 2) the literal -7 needs the mark 1, so the resolvent is a tautology and c is
  // blocked. The literal l itself is left out below, as it clashes with -l in every case.
  for (int lit : *d) marks[size_t(vidx(lit))] = static_cast<signed char>(sign(lit));
  const uint32_t lo = uint32_t(std::max(0, opt_block_min_clause_limit));
  const uint32_t hi = uint32_t(std::max(0, opt_block_max_clause_limit));
  std::vector<Clause*>& ps = occs(l);
  size_t j = 0;
  int64_t removed = 0;
  for (size_t i = 0; i < ps.size(); i++) {
    Clause* c = ps[i];
    if (c->garbage) continue;
    if (c->size >= lo && c->size <= hi) {
      int* lits = c->literals;
      uint32_t k = 0;
      for (; k < c->size; k++) {
        int x = lits[k];
        if (x != l && marks[size_t(vidx(x))] == -sign(x)) break;
      }
      if (k < c->size) {
        std::rotate(lits, lits + k, lits + k + 1);
        external->push_clause_on_extension_stack(c, l);
        b.reschedule.push_back(c);
        mark_garbage(*c);
        removed++;
        continue;
      }
    }
    ps[j++] = c;
  }
  ps.resize(j);
  if (!j) std::vector<Clause*>().swap(ps);
  elim_stats.blocked += removed;
  for (int lit : *d) marks[size_t(vidx(lit))] = 0;
}

void InternalState::block_literal_with_at_least_two_negative_occs(Blocker& b, int l) {
  std::vector<Clause*>& ns = occs(-l);
  size_t j = 0;
  uint32_t max_size = 0;
  // Garbage is dropped here because is_blocked_clause walks this list without testing for it.
  for (Clause* d : ns) {
    if (d->garbage) continue;
    ns[j++] = d;
    max_size = std::max(max_size, d->size);
  }
  ns.resize(j);
  if (!j) std::vector<Clause*>().swap(ns);
  if (max_size > uint32_t(std::max(0, opt_block_max_clause_limit))) return;
  const size_t k = block_candidates(b, l);
  // With a single candidate the joint test would cost about as much as is_blocked_clause itself.
  // On each way out the candidate list is empty again, as block_candidates relies on.
  if (!k || (k > 1 && block_impossible(b, l))) return;
  int64_t removed = 0;
  for (Clause* c : b.candidates) {
    if (!is_blocked_clause(c, l)) continue;
    external->push_clause_on_extension_stack(c, l);
    b.reschedule.push_back(c);
    mark_garbage(*c);
    removed++;
  }
  b.candidates.clear();
  elim_stats.blocked += removed;
  if (removed) flush_occs(l);
}

// Collects the clauses of l that clash, on some other literal, with at least one clause of -l.
// That is necessary but not sufficient for being blocked. Marks are bit sets here, so a variable
// that occurs as 7 and as -7 gets 3.
size_t InternalState::block_candidates(Blocker& b, int l) {
  std::vector<Clause*>& ns = occs(-l);
  for (Clause* d : ns)
    for (int lit : *d) marks[size_t(vidx(lit))] |= polarity_bit(lit);
  const uint32_t lo = uint32_t(std::max(0, opt_block_min_clause_limit));
  const uint32_t hi = uint32_t(std::max(0, opt_block_max_clause_limit));
  std::vector<Clause*>& ps = occs(l);
  size_t j = 0;
  for (size_t i = 0; i < ps.size(); i++) {
    Clause* c = ps[i];
    if (c->garbage) continue;
    ps[j++] = c;
    if (c->size < lo || c->size > hi) continue;
    for (int x : *c)
      if (x != l && (marks[size_t(vidx(x))] & polarity_bit(-x))) {
        b.candidates.push_back(c);
        break;
      }
  }
  ps.resize(j);
  if (!j) std::vector<Clause*>().swap(ps);
  for (Clause* d : ns)
    for (int lit : *d) marks[size_t(vidx(lit))] = 0;
  return b.candidates.size();
}

// Looks for a clause of -l that clashes with no candidate at all, which rules them all out
// together. With candidates (4 7) and (4 -2), the clause (-4 9) is such a case, because -9 occurs
// in neither.
bool InternalState::block_impossible(Blocker& b, int l) {
  for (Clause* c : b.candidates)
    for (int lit : *c) marks[size_t(vidx(lit))] |= polarity_bit(lit);
  bool impossible = false;
  for (Clause* d : occs(-l)) {
    bool clash = false;
    for (int y : *d)
      if (y != -l && (marks[size_t(vidx(y))] & polarity_bit(-y))) {
        clash = true;
        break;
      }
    if (!clash) {
      impossible = true;
      break;
    }
  }
  // The marks are cleared through the candidates, so this must run before the list itself is
  // emptied.
  for (Clause* c : b.candidates)
    for (int lit : *c) marks[size_t(vidx(lit))] = 0;
  if (impossible) b.candidates.clear();
  return impossible;
}

bool InternalState::is_blocked_clause(Clause* c, int l) {
  for (int lit : *c) marks[size_t(vidx(lit))] = static_cast<signed char>(sign(lit));
  std::vector<Clause*>& ns = occs(-l);
  bool blocked = true;
  for (size_t i = 0; i < ns.size(); i++) {
    Clause* d = ns[i];
    elim_stats.block_resolutions++;
    int* lits = d->literals;
    uint32_t k = 0;
    for (; k < d->size; k++) {
      int y = lits[k];
      if (y != -l && marks[size_t(vidx(y))] == -sign(y)) break;
    }
    if (k < d->size) {
      // Moves the clashing literal to the front of d, where the test of the next candidate meets
      // it first.
      std::rotate(lits, lits + k, lits + k + 1);
      continue;
    }
    // The clause that refuted c goes to the front, since it may refute the next candidate too: a
    // hit at index 3 gives the order 3, 0, 1, 2. Changing the list is fine here as the loop ends
    // at once.
    std::rotate(ns.begin(), ns.begin() + long(i), ns.begin() + long(i) + 1);
    blocked = false;
    break;
  }
  for (int lit : *c) marks[size_t(vidx(lit))] = 0;
  return blocked;
}

// Removing c leaves the negation of each of its literals with one resolution partner fewer, so
// these negations are worth another try. For c = (4 -7) they are -4 and 7.
void InternalState::block_reschedule_clause(Blocker& b, int, Clause* c) {
  for (int x : *c) {
    // Counts drop for inactive and frozen variables too, hence before the tests. The occurrence
    // lists keep the garbage clause, so noccs and not the list size is the live count.
    noccs(x)--;
    const int nx = -x;
    const int v = vidx(x);
    if (!flags(v).active() || frozen[size_t(v)]) continue;
    if (flags(v).skip_block & skip_bit(x)) continue;
    const uint32_t code = block_code(nx);
    if (b.schedule.contains(code)) b.schedule.update(code);
    else b.schedule.push_back(code);
  }
}

}  // namespace cdst
