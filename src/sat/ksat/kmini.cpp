/*
 * Runs a conflict-driven clause learning search over clauses kept back to back in one array of
 * words, where an offset serves as the clause reference. Caller literals are mapped to dense
 * internal ones on first use, then stored, watched and searched by a loop of propagation, conflict
 * analysis and decisions. The status ties the calls together: 0 while clauses and assumptions are
 * collected, 10, 20 or 101 after a solve, and 21 once a core has been computed. Adding a clause or
 * assumption after a solve first undoes the search state. Ticks and counters live in the owner's
 * statistics, and random choices come from the owner's generator.
 */
#include "sat/ksat/kmini.hpp"

#include <algorithm>

#include "core/log.hpp"
#include "sat/ksat/definition.hpp"
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

void invalid_api_usage(const char* text) {
  ZR_LOGF(error, ksat, "invalid_api_usage", "kmini fatal error: invalid API usage: %s", text);
}

const char* kmini_status_name(uint8_t status) { return status_to_string(static_cast<zr::result_status>(status)); }

std::shared_ptr<kmini> kmini::kmini_create(ksat_solver* owner) { return std::make_shared<kmini>(owner); }

// Logs a mismatch and returns false; it changes nothing, so the caller decides whether to stop.
bool kmini::require_status(uint8_t expected) const {
  if (status == expected) return true;
  invalid_api_usage(zr::ssb("invalid status '%s' (expected '%s')", kmini_status_name(status), kmini_status_name(expected))
                        .c_str());
  return false;
}

// The result of a solve becomes the status and is counted.
void kmini::update_status(int result) {
  status = static_cast<uint8_t>(result);
  if (result == 10) owner->statistics.inc(st::kmini_sat);
  else if (result == 20) owner->statistics.inc(st::kmini_unsat);
  else owner->statistics.inc(st::kmini_unknown);
}

void kmini::add_ticks(uint64_t n) { owner->statistics.add(st::kmini_ticks, n); }

uint64_t kmini::get_kmini_ticks() const { return owner->statistics.get(st::kmini_ticks); }

// ------------------------------------------------------------------------------------------
// Variables and literals.

void kmini::enqueue(unsigned idx) {
  kink& k = links[idx];
  k.prev = queue_last;
  k.next = c_invalid;
  if (queue_last != c_invalid) links[queue_last].next = idx;
  else queue_first = idx;
  queue_last = idx;
  // Stamps grow from the first to the last element of the list. unassign compares them to tell
  // which of two variables is nearer the end, so a variable must get a fresh stamp whenever it is
  // relinked.
  k.stamp = queue_stamp++;
}

void kmini::dequeue(unsigned idx) {
  kink& k = links[idx];
  if (k.prev != c_invalid) links[k.prev].next = k.next;
  else queue_first = k.next;
  if (k.next != c_invalid) links[k.next].prev = k.prev;
  else queue_last = k.prev;
  k.prev = k.next = c_invalid;
}

// A variable enters the decision queue as its newest element.
void kmini::init_queue(unsigned idx) {
  ++unassigned;
  enqueue(idx);
}

void kmini::move_to_front(unsigned idx) {
  dequeue(idx);
  enqueue(idx);
}

void kmini::enlarge_internal(unsigned ilit) {
  // Both signs of a variable are added together: ilit 4 gives 6 literals, that is variables 0 to
  // 2. Capacity doubles from 2 until ilit fits, here to 8, so arrays per variable get 4 entries
  // and arrays per literal get 8.
  const uint64_t new_lits = static_cast<uint64_t>(ilit | 1u) + 1;
  if (capacity < new_lits) {
    uint64_t cap = capacity ? 2 * capacity : 2;
    while (ilit >= cap) cap *= 2;
    vars.resize(cap / 2);
    links.resize(cap / 2);
    marks.resize(cap / 2, 0);
    phases.resize(cap / 2, 0);
    values.resize(cap, 0);
    failed.resize(cap, false);
    watches.resize(cap);
    capacity = cap;
  }
  for (uint64_t v = literals / 2; v < new_lits / 2; v++) init_queue(static_cast<unsigned>(v));
  literals = new_lits;
  // New variables are unassigned and sit at the end of the queue, so the search has to restart
  // there or decide would miss them.
  queue_search = queue_last;
}

void kmini::enlarge_external(unsigned x) {
  if (x >= imports.size()) {
    size_t n = imports.empty() ? 2 : 2 * imports.size();
    while (n <= x) n *= 2;
    imports.resize(n, 0);
  }
  external_vars = static_cast<uint64_t>(x) + 1;
}

// imports holds the internal index plus one, leaving 0 to mean unmapped. If the first literal seen
// is 7, variable 3 gets imports[3] = 1 and exports[0] = 3, and the result is 1; export_literal(1)
// gives 2 * 3 + 1 = 7 again.
unsigned kmini::import_literal(unsigned elit) {
  const unsigned x = elit / 2;
  if (x >= external_vars) enlarge_external(x);
  if (imports[x] == 0) {
    imports[x] = static_cast<unsigned>(exports.size()) + 1;
    exports.push_back(x);
  }
  const unsigned ilit = 2 * (imports[x] - 1) + (elit & 1);
  if (ilit >= literals) enlarge_internal(ilit);
  return ilit;
}

// ------------------------------------------------------------------------------------------
// Clauses.

size_t kmini::next_klause(size_t ref) const {
  // A klause takes three header words, its literals and, when learned under tracking, its
  // antecedents. A learned one at 0 with 3 literals and 2 antecedents ends at 8. The flag must be
  // tested first because word 0 of an original klause is its id, not a count.
  const unsigned* k = clauses.data() + ref;
  size_t next = ref + 3 + k[1];
  if (learned_klause(k) && tracking) next += k[0];
  return next;
}

unsigned kmini::new_reference() {
  const size_t ref = clauses.size();
  // References are 32-bit and c_invalid is reserved as the null reference, so an offset that
  // reaches it is refused and the clause is not stored.
  if (ref >= c_invalid) {
    ZR_LOGF(error, ksat, "new_reference", "kmini: maximum number of literals exhausted");
    return c_invalid;
  }
  add_ticks(1);
  return static_cast<unsigned>(ref);
}

// Sorts a klause by size: an empty one makes the formula inconsistent, with the first such
// reference kept, a unit waits for propagate_units, and longer ones are watched through their
// first two literals. Callers that care which literals are watched must therefore order the clause
// beforehand.
void kmini::connect_new_klause(unsigned ref) {
  const unsigned* k = klause(ref);
  const unsigned size = k[1];
  if (size == 0) {
    if (inconsistent == c_invalid) inconsistent = ref;
  } else if (size == 1) {
    units.push_back(ref);
  } else {
    watch_klause(k[3], ref);
    watch_klause(k[4], ref);
  }
}

unsigned kmini::new_original_klause(unsigned id) {
  const unsigned ref = new_reference();
  if (ref == c_invalid) return ref;
  clauses.push_back(id);
  clauses.push_back(static_cast<unsigned>(clause.size()));
  clauses.push_back(0);
  clauses.insert(clauses.end(), clause.begin(), clause.end());
  connect_new_klause(ref);
  // Originals added after a solve land behind learned klauses, so the range up to end_original can
  // contain both kinds. Walks over it have to check the learned flag.
  end_original = clauses.size();
  return ref;
}

// Takes its input from the members clause and resolved and leaves clearing them to the caller.
// Storing may reallocate the clause array, so a pointer obtained from klause() beforehand must be
// fetched again.
unsigned kmini::new_learned_klause() {
  const unsigned ref = new_reference();
  if (ref == c_invalid) return ref;
  const unsigned count = tracking ? static_cast<unsigned>(resolved.size()) : 0;
  clauses.push_back(count);
  clauses.push_back(static_cast<unsigned>(clause.size()));
  clauses.push_back(LEARNED_FLAG);
  clauses.insert(clauses.end(), clause.begin(), clause.end());
  if (count) clauses.insert(clauses.end(), resolved.begin(), resolved.end());
  connect_new_klause(ref);
  learned = true;
  return ref;
}

// The literal equal to except is left out of the stored clause. marks detects a variable that
// occurs twice, in either sign; this is logged and the literal is still added. The marks are
// cleared again before returning because analysis uses the same array.
void kmini::kmini_clause_with_id_and_exception(unsigned id, size_t size, const unsigned* lits, unsigned except) {
  if (status != 0) reset_incremental();
  for (size_t i = 0; i < size; i++) {
    const unsigned elit = lits[i];
    if (elit == except) continue;
    const unsigned ilit = import_literal(elit);
    const unsigned idx = ilit / 2;
    if (marks[idx])
      invalid_api_usage(zr::ssb("variable <%u> of literal <%u> occurs twice", elit / 2, elit).c_str());
    marks[idx] = 1;
    clause.push_back(ilit);
  }
  for (unsigned ilit : clause) marks[ilit / 2] = 0;
  new_original_klause(id);
  clause.clear();
}

void kmini::kmini_clause(size_t size, const unsigned* lits) {
  kmini_clause_with_id_and_exception(c_invalid, size, lits, c_invalid);
}

// After a solve, the assumptions of that solve are dropped before this one is added, so
// assumptions hold for a single solve.
void kmini::kmini_assume(unsigned elit) {
  if (status != 0) reset_incremental();
  assumptions.push_back(import_literal(elit));
}

void kmini::kmini_track_antecedents() {
  if (status != 0) {
    require_status(0);
    invalid_api_usage("can not start tracking antecedents after learning");
    return;
  }
  // Klauses learned without tracking carry no antecedents, and a core computed through them would
  // stop short of the originals they came from.
  if (learned) {
    invalid_api_usage("can not start tracking antecedents after learning");
    return;
  }
  tracking = true;
}

// The limit is an absolute value of the owner's tick counter: at 500 ticks, a budget of 100 gives
// 600. A sum that would overflow becomes the maximum.
void kmini::kmini_set_ticks_limit(uint64_t budget) {
  const uint64_t now = get_kmini_ticks();
  ticks_limit = budget >= ~uint64_t(0) - now ? ~uint64_t(0) : now + budget;
}

// Draws one 64-bit word for 64 phases and fills them like a transposed 8 by 8 matrix: phase 1
// takes bit 8 and phase 8 takes bit 1. The leftover phases take the low bits in order. It runs
// over the capacity, so variables added later within it start with random phases too.
void kmini::kmini_randomize_phases() {
  const size_t n = static_cast<size_t>(capacity / 2);
  uint64_t r = static_cast<uint64_t>(owner->random.generate_s64());
  size_t v = 0;
  for (; v + 64 <= n; v += 64) {
    for (unsigned i = 0; i < 8; i++)
      for (unsigned j = 0; j < 8; j++) phases[v + 8 * i + j] = static_cast<uint8_t>((r >> (8 * j + i)) & 1);
    r = static_cast<uint64_t>(owner->random.generate_s64());
  }
  for (unsigned b = 0; v < n; v++, b++) phases[v] = static_cast<uint8_t>((r >> b) & 1);
}

void kmini::kmini_flip_phases() {
  for (uint8_t& p : phases) p = static_cast<uint8_t>(p ^ 1);
}

namespace {

void shuffle_stack(zr::random_generator& random, std::vector<unsigned>& list) {
  for (size_t i = 0; i < list.size(); i++) {
    const size_t j = static_cast<size_t>(random.pick_int(0, static_cast<int32_t>(i)));
    if (i != j) std::swap(list[i], list[j]);
  }
}

}  // namespace

// Moves a randomly picked variable to the end of the queue n times. One variable may be picked
// repeatedly and another not at all, so the result is a disturbed order and not a uniform
// permutation.
void kmini::shuffle_queue() {
  const unsigned n = static_cast<unsigned>(literals / 2);
  for (unsigned i = 0; i < n; i++) {
    const unsigned v = static_cast<unsigned>(owner->random.pick_int(0, static_cast<int32_t>(n - 1)));
    move_to_front(v);
  }
  queue_search = queue_last;
}

void kmini::shuffle_katches() {
  for (uint64_t l = 0; l < literals; l++)
    if (!watches[l].empty()) shuffle_stack(owner->random, watches[l]);
}

void kmini::shuffle_units() { shuffle_stack(owner->random, units); }

void kmini::kmini_shuffle_clauses() {
  if (!require_status(0)) return;
  shuffle_queue();
  shuffle_katches();
  shuffle_units();
}

// Empties the solver for reuse while keeping the allocated arrays and capacity. Order matters: the
// watch lists are cleared while literals still holds the old count, and imports is reset through
// exports before exports is emptied. links needs no reset because enqueue rewrites an entry when
// its variable returns.
void kmini::kmini_clear() {
  assumptions.clear();
  core.clear();
  clause.clear();
  clauses.clear();
  trail.clear();
  units.clear();
  for (uint64_t l = 0; l < literals; l++) watches[l].clear();
  for (unsigned x : exports) imports[x] = 0;
  exports.clear();
  std::fill(phases.begin(), phases.end(), 0);
  std::fill(failed.begin(), failed.end(), false);
  std::fill(vars.begin(), vars.end(), kar());
  std::fill(values.begin(), values.end(), 0);
  std::fill(marks.begin(), marks.end(), 0);
  literals = external_vars = queue_stamp = end_original = 0;
  queue_first = queue_last = queue_search = c_invalid;
  status = 0;
  tracking = learned = false;
  level = propagated = unassigned = 0;
  inconsistent = failing_ref = c_invalid;
  analyzed.clear();
  resolved.clear();
  ticks_limit = ~uint64_t(0);
}

// Swapping with an empty temporary gives the storage back, whereas clear would keep it allocated.
void kmini::kmini_release() {
  std::vector<kar>().swap(vars);
  std::vector<kink>().swap(links);
  std::vector<int8_t>().swap(marks);
  std::vector<int8_t>().swap(values);
  std::vector<bool>().swap(failed);
  std::vector<uint8_t>().swap(phases);
  std::vector<unsigned>().swap(imports);
  std::vector<std::vector<unsigned>>().swap(watches);
  std::vector<unsigned>().swap(analyzed);
  std::vector<unsigned>().swap(assumptions);
  std::vector<unsigned>().swap(core);
  std::vector<unsigned>().swap(eclause);
  std::vector<unsigned>().swap(exports);
  std::vector<unsigned>().swap(clause);
  std::vector<unsigned>().swap(clauses);
  std::vector<unsigned>().swap(resolved);
  std::vector<unsigned>().swap(trail);
  std::vector<unsigned>().swap(units);
  capacity = literals = 0;
}

// Clearing the flags of the assumptions is enough, because failing sets them just for literals
// that were assumed.
void kmini::reset_assumptions() {
  while (!assumptions.empty()) {
    failed[assumptions.back()] = false;
    assumptions.pop_back();
  }
  if (failing_ref != c_invalid) failing_ref = c_invalid;
}

void kmini::reset_core() {
  for (size_t ref = begin_klauses(); ref < end_klauses(); ref = next_klause(ref)) clauses[ref + 2] &= ~CORE_FLAG;
  core.clear();
}

// Brings a finished solve back to status 0. Search levels, assumptions and core flags go, while
// learned klauses and root values stay, since they follow from the clauses alone.
void kmini::reset_incremental() {
  if (level > 0) completely_backtrack_to_root_level();
  if (!assumptions.empty()) reset_assumptions();
  if (status == 21) reset_core();
  status = 0;
}

// ------------------------------------------------------------------------------------------
// Search.

void kmini::assign(unsigned lit, unsigned reason) {
  const unsigned idx = lit / 2;
  values[lit] = 1;
  values[lit ^ 1] = -1;
  // The last value is saved as the phase, so a later decision on this variable tries the same sign
  // again; 1 stands for the negative literal.
  phases[idx] = static_cast<uint8_t>(lit & 1);
  trail.push_back(lit);
  vars[idx].level = level;
  if (level == 0 && reason != c_invalid && klause(reason)[1] >= 2) {
    // a root literal gets a learned unit of its own as reason, so cores can name it
    if (tracking) {
      // The antecedents are the implying klause and the units behind its other literals. If
      // literal 4 is implied at the root by {4, 7, 9}, resolved becomes that klause plus the
      // reasons of variables 3 and 4.
      resolved.push_back(reason);
      const unsigned* k = klause(reason);
      const unsigned size = k[1];
      for (unsigned i = 0; i < size; i++) {
        const unsigned other = k[3 + i];
        if (other != lit) resolved.push_back(vars[other / 2].reason);
        k = klause(reason);
      }
    }
    // new_learned_klause reads its literals from clause, so whatever the caller had there is set
    // aside and put back afterwards.
    const std::vector<unsigned> saved_clause(std::move(clause));
    clause.assign(1, lit);
    const unsigned unit = new_learned_klause();
    resolved.clear();
    clause = saved_clause;
    if (unit != c_invalid) reason = unit;
  }
  vars[idx].reason = reason;
  --unassigned;
}

void kmini::unassign(unsigned lit) {
  const unsigned idx = lit / 2;
  values[lit] = values[lit ^ 1] = 0;
  ++unassigned;
  // Keeps the rule decide depends on: no unassigned variable lies nearer the end of the queue than
  // queue_search.
  if (queue_search == c_invalid || links[idx].stamp > links[queue_search].stamp) queue_search = idx;
}

void kmini::backtrack(unsigned new_level) {
  while (!trail.empty() && vars[trail.back() / 2].level > new_level) {
    unassign(trail.back());
    trail.pop_back();
  }
  level = new_level;
  // What remains on the trail was propagated before the next level was opened, so propagation
  // resumes at its end.
  propagated = static_cast<unsigned>(trail.size());
}

// The whole trail can be undone without looking at levels, because decide flushes root literals
// before it opens the first level. Their values therefore survive.
void kmini::completely_backtrack_to_root_level() {
  for (unsigned lit : trail) unassign(lit);
  trail.clear();
  level = propagated = 0;
}

// Root literals leave the trail; their values stay.
void kmini::flush_trail() {
  trail.clear();
  propagated = 0;
}

// Visits the klauses watching the literal that just became false and returns the conflicting
// reference, or c_invalid. Kept references are compacted in place through j while moved ones go to
// another literal's list.
unsigned kmini::propagate_literal(unsigned lit) {
  const unsigned not_lit = lit ^ 1;
  std::vector<unsigned>& ws = watches[not_lit];
  uint64_t ticks = 1 + ws.size() * sizeof(unsigned) / 128;
  size_t j = 0, i = 0;
  const size_t n = ws.size();
  unsigned conflict = c_invalid;
  for (; i < n; i++) {
    const unsigned ref = ws[i];
    ++ticks;
    unsigned* k = klause(ref);
    unsigned* lits = k + 3;
    // XOR cancels the known watch: with watches 4 and 7 and not_lit 7, the result is 4, whichever
    // position each one has.
    const unsigned other = lits[0] ^ lits[1] ^ not_lit;
    if (values[other] > 0) {
      ws[j++] = ref;
      continue;
    }
    const unsigned size = k[1];
    unsigned pos = 2;
    for (; pos < size; pos++)
      if (values[lits[pos]] >= 0) break;
    if (pos < size) {
      const unsigned r = lits[pos];
      lits[0] = other;
      lits[1] = r;
      lits[pos] = not_lit;
      // r is not false and so differs from not_lit, which means this push goes to another list and
      // leaves ws valid.
      watches[r].push_back(ref);
      continue;
    }
    ws[j++] = ref;
    if (values[other] < 0) {
      owner->statistics.inc(st::kmini_conflicts);
      conflict = ref;
      ++i;
      break;
    }
    // At the root this may append a unit klause and move the clause array, so k and lits must not
    // be used past this point.
    assign(other, ref);
  }
  // After a conflict the references not yet visited still have to be kept, or their klauses would
  // lose a watch.
  for (; i < n; i++) ws[j++] = ws[i];
  ws.resize(j);
  add_ticks(ticks);
  return conflict;
}

unsigned kmini::propagate() {
  unsigned conflict = c_invalid;
  const unsigned start = propagated;
  while (conflict == c_invalid && propagated < trail.size()) conflict = propagate_literal(trail[propagated++]);
  owner->statistics.add(st::kmini_propagations, propagated - start);
  return conflict;
}

int kmini::propagate_units() {
  // Assigning at the root can append learned units during the loop, hence the index and the copied
  // reference. Such units are already true and are skipped, as are units from earlier solves.
  for (size_t i = 0; i < units.size(); i++) {
    const unsigned ref = units[i];
    const unsigned lit = klause(ref)[3];
    const int8_t v = values[lit];
    if (v > 0) continue;
    if (v < 0) {
      inconsistent_root(ref);
      return 20;
    }
    assign(lit, ref);
    const unsigned conflict = propagate();
    if (conflict != c_invalid) {
      inconsistent_root(conflict);
      return 20;
    }
  }
  return 0;
}

void kmini::bump() {
  for (unsigned idx : analyzed) {
    marks[idx] = 0;
    if (idx != queue_last) move_to_front(idx);
  }
  analyzed.clear();
}

// Resolves the conflict backwards along the trail until one literal of the current level is left,
// the first unique implication point. Its negation becomes clause[0], and the klauses used are
// collected in resolved as antecedents. Needs a level above 0.
void kmini::analyze(unsigned conflict) {
  clause.push_back(c_invalid);
  unsigned jump = 0, open = 0;
  size_t cursor = trail.size();
  unsigned reason = conflict;
  unsigned uip = c_invalid;
  for (;;) {
    resolved.push_back(reason);
    const unsigned* k = klause(reason);
    const unsigned size = k[1];
    for (unsigned i = 0; i < size; i++) {
      const unsigned lit = k[3 + i];
      const unsigned idx = lit / 2;
      if (marks[idx]) continue;
      marks[idx] = 1;
      analyzed.push_back(idx);
      const unsigned lvl = vars[idx].level;
      if (lvl == level) {
        ++open;
      } else {
        // Position 1 holds a literal of the highest level below the current one, so that it is
        // watched and is among the first to be unassigned later. Literals of levels 2, 5 and 3 end
        // up in the order 5, 2, 3 with jump 5.
        if (lvl > jump && clause.size() >= 2) {
          clause.push_back(clause[1]);
          clause[1] = lit;
        } else {
          clause.push_back(lit);
        }
        if (lvl > jump) jump = lvl;
      }
    }
    do {
      uip = trail[--cursor];
    } while (!marks[uip / 2]);
    // open counts the marked literals of this level not yet resolved. At zero, uip is the last one
    // and its reason is not expanded.
    if (--open == 0) break;
    reason = vars[uip / 2].reason;
  }
  clause[0] = uip ^ 1;
  // Bumping has to come before backtracking: unassign compares queue stamps, and with the old ones
  // queue_search could end up behind a variable that was just moved.
  bump();
  const unsigned ref = new_learned_klause();
  resolved.clear();
  clause.clear();
  // With no literal from a lower level, jump stays 0 and the learned unit is assigned at the root.
  backtrack(jump);
  assign(uip ^ 1, ref);
}

// Handles a conflict that needs no decision. With tracking, the reasons of all variables involved
// are gathered transitively and stored as antecedents of a learned empty klause, which gives the
// core computation its starting point.
void kmini::inconsistent_root(unsigned conflict) {
  if (!tracking) {
    inconsistent = conflict;
    return;
  }
  auto mark_clause = [this](unsigned ref) {
    const unsigned* k = klause(ref);
    const unsigned size = k[1];
    for (unsigned i = 0; i < size; i++) {
      const unsigned idx = k[3 + i] / 2;
      if (marks[idx]) continue;
      marks[idx] = 1;
      analyzed.push_back(idx);
    }
  };
  resolved.push_back(conflict);
  mark_clause(conflict);
  // analyzed grows inside the loop and acts as the work queue; marks ensures that each variable
  // enters it once.
  for (size_t i = 0; i < analyzed.size(); i++) {
    const unsigned r = vars[analyzed[i]].reason;
    if (r == c_invalid) continue;
    resolved.push_back(r);
    mark_clause(r);
  }
  clause.clear();
  const unsigned ref = new_learned_klause();
  if (inconsistent == c_invalid) inconsistent = ref;
  for (unsigned idx : analyzed) marks[idx] = 0;
  analyzed.clear();
  resolved.clear();
}

// Explains why an assumption is false, trying the simplest explanation first. One false at the
// root fails alone, two opposite assumptions fail as a pair, and otherwise the implications are
// followed back to the assumptions that caused them.
void kmini::failing() {
  unsigned failed_unit = c_invalid, first_false = c_invalid, clashing = c_invalid;
  for (unsigned a : assumptions) {
    if (values[a] >= 0) continue;
    if (first_false == c_invalid) first_false = a;
    const kar& v = vars[a / 2];
    if (v.level == 0) {
      failed_unit = a;
      break;
    }
    // A false variable without a reason was decided, and at this point decisions are assumptions,
    // so the opposite literal was assumed as well.
    if (v.reason == c_invalid && clashing == c_invalid) clashing = a;
  }
  if (failed_unit != c_invalid) {
    failed[failed_unit] = true;
    failing_ref = vars[failed_unit / 2].reason;
    return;
  }
  const unsigned a = clashing != c_invalid ? clashing : first_false;
  failed[a] = true;
  if (clashing != c_invalid) {
    failed[a ^ 1] = true;
    return;
  }
  marks[a / 2] = 1;
  analyzed.push_back(a / 2);
  clause.push_back(a ^ 1);
  for (size_t i = 0; i < analyzed.size(); i++) {
    const unsigned v = analyzed[i];
    const kar& rec = vars[v];
    if (rec.reason == c_invalid) {
      // A variable without a reason is an earlier assumption, and its true literal is the one
      // assumed. Its negation joins the clause, so assuming 2 and 6 with 9 refuted by them learns
      // {8, 3, 7}, in some order.
      const unsigned true_lit = values[2 * v] > 0 ? 2 * v : 2 * v + 1;
      failed[true_lit] = true;
      clause.push_back(true_lit ^ 1);
      continue;
    }
    resolved.push_back(rec.reason);
    const unsigned* k = klause(rec.reason);
    const unsigned size = k[1];
    for (unsigned j = 0; j < size; j++) {
      const unsigned idx = k[3 + j] / 2;
      if (idx == v || marks[idx]) continue;
      marks[idx] = 1;
      analyzed.push_back(idx);
    }
  }
  for (unsigned idx : analyzed) marks[idx] = 0;
  analyzed.clear();
  // A single reason already states the result, so that klause is used directly and no copy is
  // learned.
  if (resolved.size() == 1) failing_ref = resolved[0];
  else failing_ref = new_learned_klause();
  resolved.clear();
  clause.clear();
}

// Returns 0 after making a decision, 10 for a full model, 20 for failed assumptions and 101 when
// the tick limit or the owner stops the search.
int kmini::decide() {
  if (level == 0 && !trail.empty()) flush_trail();
  unsigned decision = c_invalid;
  while (level < assumptions.size()) {
    const unsigned a = assumptions[level];
    const int8_t v = values[a];
    if (v < 0) {
      failing();
      return 20;
    }
    if (v > 0) {
      // An assumption that already holds still gets a level of its own, so that level i keeps
      // pointing at assumptions[i].
      ++level;
      continue;
    }
    decision = a;
    break;
  }
  // A complete assignment is accepted before the limit is tested, so a model already found is not
  // lost to an exhausted budget.
  if (decision == c_invalid && unassigned == 0) return 10;
  const uint64_t ticks = get_kmini_ticks();
  if (ticks >= ticks_limit) {
    ZR_LOGF(warning, ksat, "decide", "Kmini decide: kmini ticks (%zu) >= ticks limit (%zu). (Result = -1)",
            static_cast<size_t>(ticks), static_cast<size_t>(ticks_limit));
    return 101;
  }
  if (owner->check_terminate(6)) return 101;
  if (decision == c_invalid) {
    // Searches from queue_search towards older variables; those skipped are assigned, so the
    // position found can be remembered.
    unsigned v = queue_search;
    while (v != c_invalid && values[2 * v]) v = links[v].prev;
    if (v == c_invalid) return 10;
    queue_search = v;
    decision = 2 * v + phases[v];
  }
  owner->statistics.inc(st::kmini_decisions);
  ++level;
  assign(decision, c_invalid);
  return 0;
}

// Units are propagated first, then propagation alternates with analysis or a decision until a
// result appears. Inconsistency persists across calls, so later solves return 20 at once.
int kmini::kmini_solve() {
  if (status != 0) reset_incremental();
  else if (level > 0) completely_backtrack_to_root_level();
  owner->statistics.inc(st::kmini_solved);
  int result = 0;
  if (inconsistent != c_invalid) {
    result = 20;
  } else if (!units.empty() && propagate_units() == 20) {
    result = 20;
  } else {
    for (;;) {
      const unsigned conflict = propagate();
      if (conflict != c_invalid) {
        if (level > 0) {
          analyze(conflict);
          continue;
        }
        inconsistent_root(conflict);
        result = 20;
        break;
      }
      result = decide();
      if (result) break;
    }
  }
  update_status(result);
  return result;
}

// Returns 1 for true and -1 for false. It gives 0 for a variable that was not imported, and also
// when the status is not 10.
int8_t kmini::kmini_value(unsigned elit) const {
  if (!require_status(10)) return 0;
  const unsigned x = elit / 2;
  if (x >= external_vars || imports[x] == 0) return 0;
  return values[2 * (imports[x] - 1) + (elit & 1)];
}

// Needs status 20, so failed assumptions must be queried before the core is computed, which moves
// the status to 21.
bool kmini::kmini_failed(unsigned elit) const {
  if (!require_status(20)) return false;
  const unsigned x = elit / 2;
  if (x >= external_vars || imports[x] == 0) return false;
  return failed[2 * (imports[x] - 1) + (elit & 1)];
}

bool kmini::kmini_flip_literal(unsigned elit) {
  if (!require_status(10)) return false;
  const unsigned x = elit / 2;
  if (x >= external_vars || imports[x] == 0) return false;
  return flip_literal(2 * (imports[x] - 1) + (elit & 1));
}

bool kmini::flip_literal(unsigned ilit) {
  owner->statistics.inc(st::kmini_flip);
  // a variable fixed by a unit clause (or implied at the root) cannot change in any model
  if (vars[ilit / 2].level == 0 && !units.empty()) {
    const unsigned reason = vars[ilit / 2].reason;
    if (reason != c_invalid && klause(reason)[1] == 1) return false;
  }
  // The literal that is true now is the one about to become false, whichever sign was passed in.
  const unsigned lit = values[ilit] > 0 ? ilit : ilit ^ 1;
  std::vector<unsigned>& ws = watches[lit];
  uint64_t ticks = 1 + ws.size() * sizeof(unsigned) / 128;
  size_t j = 0, i = 0;
  const size_t n = ws.size();
  bool ok = true;
  // In a propagated model a klause has a true literal among its two watches, so just those
  // watching lit are at risk. Each needs its other watch true or another true literal to take
  // over; the first without either stops the flip.
  for (; i < n; i++) {
    const unsigned ref = ws[i];
    ++ticks;
    unsigned* k = klause(ref);
    unsigned* lits = k + 3;
    const unsigned other = lits[0] ^ lits[1] ^ lit;
    if (values[other] > 0) {
      ws[j++] = ref;
      continue;
    }
    const unsigned size = k[1];
    if (size == 2) {
      ok = false;
      break;
    }
    unsigned pos = 2;
    for (; pos < size; pos++)
      if (values[lits[pos]] > 0) break;
    if (pos == size) {
      ok = false;
      break;
    }
    const unsigned r = lits[pos];
    lits[0] = other;
    lits[1] = r;
    lits[pos] = lit;
    watches[r].push_back(ref);
  }
  // The klause that blocked the flip was not copied yet, so copying starts with it. Watches
  // already moved can stay, as they point to true literals.
  for (; i < n; i++) ws[j++] = ws[i];
  ws.resize(j);
  add_ticks(ticks);
  if (!ok) return false;
  // The trail keeps the old literal, which does no harm to backtracking because unassign clears
  // both signs.
  values[lit] = -1;
  values[lit ^ 1] = 1;
  owner->statistics.inc(st::kmini_flipped);
  return true;
}

// ------------------------------------------------------------------------------------------
// Clausal cores.

unsigned kmini::kmini_compute_clausal_core(uint64_t* learned_count) {
  if (status != 20 || !tracking) {
    if (status != 20) require_status(20);
    invalid_api_usage("antecedents not tracked");
    return 0;
  }
  unsigned originals = 0;
  uint64_t learned_core = 0;
  // Two opposite assumptions leave neither reference set, so the core is then empty and the count
  // is 0.
  const unsigned start = inconsistent != c_invalid ? inconsistent : failing_ref;
  if (start != c_invalid) {
    resolved.clear();
    resolved.push_back(start);
    while (!resolved.empty()) {
      const unsigned ref = resolved.back();
      resolved.pop_back();
      // c_invalid on the stack marks that the antecedents of the klause below it are finished.
      // This puts antecedents into core before what they derive: L learned from A and B gives B,
      // A, L.
      if (ref == c_invalid) {
        const unsigned done = resolved.back();
        resolved.pop_back();
        unsigned* k = klause(done);
        // A klause shared by several derivations can be on the stack more than once; the flag lets
        // it be counted a single time.
        if (k[2] & CORE_FLAG) continue;
        k[2] |= CORE_FLAG;
        core.push_back(done);
        if (learned_klause(k)) ++learned_core;
        else ++originals;
        continue;
      }
      const unsigned* k = klause(ref);
      if (k[2] & CORE_FLAG) continue;
      resolved.push_back(ref);
      resolved.push_back(c_invalid);
      if (learned_klause(k)) {
        const unsigned count = k[0];
        for (unsigned i = 0; i < count; i++) {
          const unsigned ante = antecedents(ref)[i];
          if (!(klause(ante)[2] & CORE_FLAG)) resolved.push_back(ante);
        }
      }
    }
  }
  if (learned_count) *learned_count = learned_core;
  status = 21;
  return originals;
}

// Reduces the solver to the original klauses of the core and returns it to status 0, so it can be
// solved again. Learned klauses are all dropped.
void kmini::kmini_shrink_to_clausal_core() {
  if (!require_status(21)) return;
  for (unsigned lit : trail) values[lit] = values[lit ^ 1] = 0;
  trail.clear();
  level = propagated = 0;
  // Root literals have left the trail, yet their values may rest on klauses about to be removed,
  // so every value is reset and the kept units are propagated anew.
  std::fill(values.begin(), values.begin() + static_cast<long>(literals), 0);
  unassigned = static_cast<unsigned>(literals / 2);
  queue_search = queue_last;
  for (uint64_t l = 0; l < literals; l++) watches[l].clear();
  if (inconsistent != c_invalid) {
    const unsigned* k = klause(inconsistent);
    if (learned_klause(k) || k[1] != 0) inconsistent = c_invalid;
  }
  units.clear();
  size_t write = 0;
  for (size_t ref = begin_klauses(); ref < end_original_klauses();) {
    // The end is computed before anything is moved, because copying can overwrite this header.
    // write does not pass ref, so copying upwards word by word works even when the ranges overlap.
    const size_t next = next_klause(ref);
    unsigned* k = klause(static_cast<unsigned>(ref));
    if (!learned_klause(k) && (k[2] & CORE_FLAG)) {
      k[2] &= ~CORE_FLAG;
      const unsigned size = k[1];
      const bool was_inconsistent = inconsistent == ref;
      if (write != ref)
        for (size_t w = 0; w < 3 + size; w++) clauses[write + w] = clauses[ref + w];
      const unsigned nref = static_cast<unsigned>(write);
      if (size == 0) {
        if (inconsistent == c_invalid || was_inconsistent) inconsistent = nref;
      } else if (size == 1) {
        units.push_back(nref);
      } else {
        // References change with the move, so the emptied watch lists are rebuilt from the new
        // offsets.
        watch_klause(clauses[write + 3], nref);
        watch_klause(clauses[write + 4], nref);
      }
      write += 3 + size;
    }
    ref = next;
  }
  clauses.resize(write);
  end_original = clauses.size();
  core.clear();
  status = 0;
}

void kmini::kmini_traverse_core_ids(definition_extractor& extractor) const {
  if (!require_status(21)) return;
  for (size_t ref = begin_klauses(); ref < end_original_klauses(); ref = next_klause(ref)) {
    const unsigned* k = klause(static_cast<unsigned>(ref));
    // Word 0 is an id in original klauses alone, so learned ones have to be skipped.
    if (learned_klause(k) || !(k[2] & CORE_FLAG)) continue;
    extractor.traverse_definition_core(k[0]);
  }
}

// Hands out klauses in core order, antecedents before the klauses derived from them. The literal
// buffer is reused for the next klause, so a receiver must copy what it wants to keep.
void kmini::kmini_traverse_core_clauses(i_lemma_extractor& extractor) {
  if (!require_status(21)) return;
  for (unsigned ref : core) {
    const unsigned* k = klause(ref);
    const unsigned size = k[1];
    eclause.clear();
    for (unsigned i = 0; i < size; i++) eclause.push_back(export_literal(k[3 + i]));
    extractor.traverse(learned_klause(k), size, eclause.data());
  }
  eclause.clear();
}

}  // namespace kis
