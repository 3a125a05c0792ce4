/*
 * Takes in the clauses of a proof as they are added, derived and deleted, and logs what does not
 * fit. Unless 'inconsistent' is set, a clause goes through import_clause into the shared buffer
 * 'simplified', which the later steps read and the entry point clears at the end. add_clause turns
 * it into a permanent assignment or chains it in the hash table with two watches; a derived clause
 * must pass check() before that. Between calls the trail holds root assignments only, already
 * propagated. After a root conflict, adding and deleting return false at once.
 */
#include "sat/cdst/checker.hpp"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "core/log.hpp"
#include "core/ssb.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/checker_hash.hpp"
#include "sat/cdst/internal.hpp"

namespace cdst {

Checker::Checker(InternalState& state) : internal_state(state) { checker_hash::draw_nonces(nonces); }

// Chained clauses have size 2 or more and those on the garbage list size 0, which is how
// delete_clause1 picks the counter to lower. The garbage list can be filled here, because
// collection waits for a threshold.
Checker::~Checker() {
  for (CheckerClause* c : clauses)
    for (CheckerClause* n; c; c = n) {
      n = c->next;
      delete_clause1(c);
    }
  for (CheckerClause* n; garbage; garbage = n) {
    n = garbage->next;
    delete_clause1(garbage);
  }
}

bool Checker::delete_clause1(CheckerClause* c) {
  if (c->size >= 2 && num_clauses > 0) {
    num_clauses--;
  } else if (!c->size && num_garbage > 0) {
    num_garbage--;
  } else if (c->size) {
    ZR_LOGF(error, cdst, "delete_clause1",
            "Incorrect CheckerClause size (c_size) in Checker.delete_clause1(): c_size=<%d>, num_clauses=<%zd>",
            int(c->size), size_t(num_clauses));
    return false;
  } else {
    ZR_LOGF(error, cdst, "delete_clause1", "Incorrect num_garbage in Checker.delete_clause1(): num_garbage=<%zd>",
            size_t(num_garbage));
    return false;
  }
  // Pairs with the malloc in new_clause; the literals lie in the same block.
  std::free(c);
  return true;
}

signed char Checker::val(int lit) const {
  // The low 31 bits are zero only for 0 and INT_MIN, the two values without an opposite literal.
  if (!(lit & 0x7fffffff)) {
    ZR_LOGF(error, cdst, "val", "Incorrect lit in Checker.val(): <%d>", lit);
    return 0;
  }
  const int64_t v = lit < 0 ? -int64_t(lit) : lit;
  if (uint64_t(v) >= size_vars) {
    ZR_LOGF(error, cdst, "val", "Incorrect vals[lit] in Checker.val(): <%d>", lit);
    return 0;
  }
  // The table is centred on size_vars: with size_vars 8, literal 3 is at index 11 and -3 at index
  // 5. Both entries are written together with opposite signs, so their sum must be 0.
  const signed char res = vals[size_t(int64_t(size_vars) + lit)];
  if (res + vals[size_t(int64_t(size_vars) - lit)]) {
    ZR_LOGF(error, cdst, "val", "Incorrect vals[lit] in Checker.val(): <%d>", lit);
    return 0;
  }
  return res;
}

signed char& Checker::mark(int lit) {
  const uint64_t u = lit_index(lit);
  if (u >= marks.size()) {
    ZR_LOGF(error, cdst, "mark", "Incorrect u (u >= mark_size) in Checker.mark(): u=<%d>, lit=<%d>", int(u), lit);
    // Reset on each such call, so a mark written through an earlier out-of-range literal is not
    // read back.
    scratch_mark = 0;
    return scratch_mark;
  }
  return marks[u];
}

std::vector<CheckerWatch>& Checker::get_watcher(int lit) {
  const uint64_t u = lit_index(lit);
  if (u >= watchers.size()) {
    ZR_LOGF(error, cdst, "get_watcher",
            "Incorrect u (u >= watchers_size) in Checker.get_watcher(): u=<%d>, lit=<%d>", int(u), lit);
    scratch_watches.clear();
    return scratch_watches;
  }
  return watchers[u];
}

bool Checker::enlarge_vars(int64_t idx) {
  if (idx <= 0 || idx > 2147483647) {
    ZR_LOGF(error, cdst, "enlarge_vars", "Error: incorrect index(%zd) in enlarge_vars() != 0", size_t(idx));
    return false;
  }
  // Doubles until idx itself is a valid index: from 2 variables, idx 5 gives 4, then 8.
  uint64_t n = size_vars ? 2 * size_vars : 2;
  while (n <= uint64_t(idx)) n *= 2;
  if (uint64_t(idx) >= n) {
    ZR_LOGF(error, cdst, "enlarge_vars", "Error: idx(%zd) >= new_size_vars(%zd)", size_t(idx), size_t(n));
    return false;
  }
  std::vector<signed char> nv(2 * n, 0);
  // The middle of the table moves, so the old block is shifted to keep it centred. Growing from 2
  // to 8 copies to offset 6, which takes literal 1 from index 3 to index 9.
  if (size_vars) std::copy(vals.begin(), vals.end(), nv.begin() + int64_t(n - size_vars));
  vals.swap(nv);
  // lit_index does not depend on size_vars, so watch lists and marks keep their places and only
  // need new entries at the end.
  watchers.resize(2 * n);
  marks.resize(2 * n, 0);
  size_vars = n;
  return true;
}

bool Checker::import_literal(int lit) {
  if (!(lit & 0x7fffffff)) {
    ZR_LOGF(error, cdst, "import_literal", "Incorrect lit(%d) in import_literal()", lit);
    return false;
  }
  const int64_t v = lit < 0 ? -int64_t(lit) : lit;
  if (uint64_t(v) >= size_vars && !enlarge_vars(v)) return false;
  simplified.push_back(lit);
  return true;
}

bool Checker::import_clause(const raw_clause& c) {
  for (int lit : c.literals) import_literal(lit);
  // compute_hash uses the id alone, so a deletion finds its clause only under the id it was added
  // with.
  last_id = c.id;
  return tautological();
}

// Sorts, merges duplicates; true for a tautology or a clause satisfied at the root.
bool Checker::tautological() {
  // Sorting puts equal and opposite literals side by side, so comparing with the previous one is
  // enough: {3, -1, 3} becomes {-1, 3}, while {3, -1, 1} stops at the pair -1, 1.
  std::sort(simplified.begin(), simplified.end(), clause_lit_less_than());
  size_t j = 0;
  int prev = 0;
  for (int lit : simplified) {
    if (lit == prev) continue;
    if (lit == -prev) return true;
    // Root assignments are never undone, so a clause with a true literal can add nothing to later
    // propagation. The early return leaves the buffer half compacted; the callers then only clear
    // it.
    if (val(lit) > 0) return true;
    simplified[j++] = prev = lit;
  }
  simplified.resize(j);
  return false;
}

void Checker::assign(int lit) {
  if (val(lit)) {
    ZR_LOGF(error, cdst, "assign", "Error in assign(): lit=<%d>, val=<%d>", lit, int(val(lit)));
    return;
  }
  vals[size_t(int64_t(size_vars) + lit)] = 1;
  vals[size_t(int64_t(size_vars) - lit)] = -1;
  trail.push_back(lit);
}

uint64_t Checker::reduce_hash(uint64_t hash, uint64_t size) {
  if (!size) {
    ZR_LOGF(error, cdst, "reduce_hash", "Incorrect size(%zd) in reduce_hash()", size_t(size));
    return 0;
  }
  const uint64_t res = checker_hash::reduce(hash, size);
  if (res >= size) {
    ZR_LOGF(error, cdst, "reduce_hash", "Incorrect res hash(%zd) >= size(%zd) in reduce_hash()", size_t(res),
            size_t(size));
    return 0;
  }
  return res;
}

void Checker::enlarge_clauses() {
  if (num_clauses != clauses.size()) {
    ZR_LOGF(error, cdst, "enlarge_clauses", "Error: num_clauses(%zd) != size_clauses(%zd)", size_t(num_clauses),
            clauses.size());
    return;
  }
  checker_hash::double_table(clauses);
}

void Checker::insert() {
  stats.insertions++;
  // Growing comes before the bucket is computed, since the bucket depends on the table size. The
  // first insertion finds 0 == 0 and creates the table.
  if (num_clauses == clauses.size()) enlarge_clauses();
  compute_hash();
  const uint64_t h = reduce_hash(last_hash, clauses.size());
  CheckerClause* c = new_clause();
  if (!c || clauses.empty()) return;
  c->next = clauses[h];
  clauses[h] = c;
}

CheckerClause* Checker::new_clause() {
  const size_t n = simplified.size();
  if (n < 2 || n >= (uint64_t(1) << 32)) {
    ZR_LOGF(error, cdst, "new_clause", "Incorrect simplified_size in Checker.new_clause(): <%zd>", n);
    return nullptr;
  }
  // Moves two unassigned literals to the front. If 1 and 2 are false, {1, 2, 3, 4} becomes {3, 2,
  // 1, 4} and then {3, 4, 1, 2}. A watch on a literal that is already false would not be visited
  // again, and a later unit or conflict would be missed.
  for (size_t p = 0; p < 2; p++) {
    if (!val(simplified[p])) continue;
    for (size_t q = p + 1; q < n; q++)
      if (!val(simplified[q])) {
        std::swap(simplified[p], simplified[q]);
        break;
      }
  }
  if (val(simplified[0]) || val(simplified[1])) {
    ZR_LOGF(error, cdst, "new_clause", "Incorrect vals in Checker.new_clause(): lit0=<%d>, lit1=<%d>, val0=<%d>, val1=<%d>",
            simplified[0], simplified[1], int(val(simplified[0])), int(val(simplified[1])));
    return nullptr;
  }
  auto* c = static_cast<CheckerClause*>(std::malloc(sizeof(CheckerClause) + n * sizeof(int)));
  if (!c) throw std::bad_alloc();
  c->next = nullptr;
  c->hash = last_hash;
  c->size = uint32_t(n);
  std::copy(simplified.begin(), simplified.end(), c->literals);
  num_clauses++;
  get_watcher(c->literals[0]).push_back(CheckerWatch{c->literals[1], c->size, c});
  get_watcher(c->literals[1]).push_back(CheckerWatch{c->literals[0], c->size, c});
  return c;
}

// Counts the literals that are not false, as import_clause has ruled out true ones. Two or more
// store the clause, exactly one becomes a root assignment without being stored, and none, which
// includes the empty clause, is a contradiction.
void Checker::add_clause() {
  int unit = 0;
  for (int lit : simplified) {
    if (val(lit) < 0) continue;
    if (unit) {
      insert();
      return;
    }
    unit = lit;
  }
  if (!unit) {
    inconsistent = true;
    return;
  }
  assign(unit);
  stats.units++;
  if (!propagate()) inconsistent = true;
}

// Returns false on a conflict. The entries i and j compact the watch list in place: an entry is
// copied first and taken back with j-- when its watch leaves the list.
bool Checker::propagate() {
  bool res = true;
  while (res && next_to_propagate < trail.size()) {
    int lit = trail[next_to_propagate++];
    stats.propagations++;
    std::vector<CheckerWatch>& ws = get_watcher(-lit);
    size_t i = 0, j = 0, n = ws.size();
    while (res && i < n) {
      CheckerWatch w = ws[j++] = ws[i++];
      if (val(w.blocking_literal) > 0) continue;
      if (w.clause_size == 2) {
        if (val(w.blocking_literal) < 0) res = false;
        else assign(w.blocking_literal);
        continue;
      }
      CheckerClause* c = w.clause;
      // The memory of a removed clause lasts until the next collection, so its size can still be
      // read; the stale watch is dropped here.
      if (!c->size) {
        j--;
        continue;
      }
      int* lits = c->literals;
      // -lit is one of the two watched literals, so the XOR cancels it and leaves the other: 5 ^
      // -3 ^ -3 is 5.
      int other = lits[0] ^ lits[1] ^ -lit;
      lits[0] = other;
      lits[1] = -lit;
      if (val(other) > 0) {
        ws[j - 1].blocking_literal = other;
        continue;
      }
      uint32_t k = 2;
      while (k < c->size && val(lits[k]) < 0) k++;
      if (k < c->size) {
        int r = lits[k];
        // The literals of a clause are distinct, so r has another list than the one being walked
        // and 'ws' stays valid during the push.
        get_watcher(r).push_back(CheckerWatch{-lit, c->size, c});
        lits[1] = r;
        lits[k] = -lit;
        j--;
      } else if (val(other) < 0) {
        res = false;
      } else {
        assign(other);
      }
    }
    while (i < n) ws[j++] = ws[i++];
    ws.resize(j);
  }
  return res;
}

// Moved watches are left as they are; only the values and the trail are taken back.
void Checker::backtrack(uint32_t previously_propagated) {
  if (previously_propagated > trail.size()) {
    ZR_LOGF(error, cdst, "backtrack", "previously_propagated(%d) > trail_size(%zd)", int(previously_propagated),
            trail.size());
    return;
  }
  while (trail.size() > previously_propagated) {
    int lit = trail.back();
    trail.pop_back();
    vals[size_t(int64_t(size_vars) + lit)] = 0;
    vals[size_t(int64_t(size_vars) - lit)] = 0;
  }
  next_to_propagate = previously_propagated;
}

bool Checker::check() {
  if (inconsistent) return true;
  stats.checks++;
  // Everything on the trail has been propagated at this point, so this counter is also the trail
  // length to return to.
  uint32_t saved = next_to_propagate;
  for (int lit : simplified) {
    if (val(-lit) > 0) continue;
    stats.assumptions++;
    assign(-lit);
  }
  // The clause is implied if assuming all its literals false leads to a conflict. With (1 2) and
  // (1 -2) stored, checking (1) assumes -1, the first clause forces 2 and the second one fails.
  bool res = !propagate();
  backtrack(saved);
  return res;
}

// Returns the address of the link that points to the clause, so the caller can unlink it without
// searching for its predecessor.
CheckerClause** Checker::find() {
  stats.searches++;
  compute_hash();
  const uint64_t h = reduce_hash(last_hash, clauses.size());
  if (clauses.empty()) return nullptr;  // an empty table holds nothing
  for (int lit : simplified) mark(lit) = 1;
  CheckerClause** res = &clauses[h];
  for (CheckerClause* c; (c = *res); res = &c->next) {
    // Both sides are free of duplicates, so equal size and every literal marked mean the same set,
    // in whatever order the watches have left the literals.
    if (c->hash == last_hash && c->size == simplified.size()) {
      bool all = true;
      for (uint32_t i = 0; all && i < c->size; i++) all = mark(c->literals[i]);
      if (all) break;
    }
    stats.collisions++;
  }
  for (int lit : simplified) mark(lit) = 0;
  return *res ? res : nullptr;
}

bool Checker::clause_satisfied(const CheckerClause* c) const {
  for (uint32_t i = 0; i < c->size; i++)
    if (val(c->literals[i]) > 0) return true;
  return false;
}

// Also removes clauses satisfied at the root. It runs outside check(), so no temporary assumption
// can make a clause look satisfied.
void Checker::collect_garbage_clauses() {
  stats.collections++;
  for (CheckerClause*& head : clauses) {
    for (CheckerClause** p = &head; *p;) {
      CheckerClause* c = *p;
      if (clause_satisfied(c)) {
        if (!num_clauses) ZR_LOGF(error, cdst, "collect_garbage_clauses", "Error: num_clauses == 0");
        *p = c->next;
        c->size = 0;
        c->next = garbage;
        garbage = c;
        num_garbage++;
        num_clauses--;
      } else {
        p = &c->next;
      }
    }
  }
  // Watches must go before the clauses are freed, because the test reads the size through the
  // clause pointer.
  for (auto& ws : watchers) {
    size_t before = ws.size();
    ws.erase(std::remove_if(ws.begin(), ws.end(), [](const CheckerWatch& w) { return !w.clause->size; }), ws.end());
    if (before && ws.empty()) std::vector<CheckerWatch>().swap(ws);
  }
  for (CheckerClause* n; garbage; garbage = n) {
    n = garbage->next;
    delete_clause1(garbage);
  }
  if (num_garbage)
    ZR_LOGF(error, cdst, "collect_garbage_clauses", "Error: num_garbage(%d) != 0", int(num_garbage));
}

bool Checker::add_original_clause(const raw_clause& c) {
  if (inconsistent) return false;
  const ProfileScope profiling(internal_state, profile_module::checking);
  stats.added++;
  stats.original++;
  if (!import_clause(c)) add_clause();
  simplified.clear();
  return true;
}

bool Checker::add_derived_clause(const raw_clause& c) {
  if (inconsistent) return false;
  const ProfileScope profiling(internal_state, profile_module::checking);
  stats.added++;
  stats.derived++;
  if (!import_clause(c)) {
    // The check comes before the clause is stored, so it cannot support its own derivation. A
    // clause that fails is logged and left out, and the return value is still true.
    if (check()) add_clause();
    else ZR_LOGF(error, cdst, "add_derived_clause", "Failed to check derived clause: %s", c.to_string());
  }
  simplified.clear();
  return true;
}

bool Checker::delete_clause(const raw_clause& c) {
  if (inconsistent) return false;
  const ProfileScope profiling(internal_state, profile_module::checking);
  stats.deleted++;
  // A clause satisfied at the root is skipped here, which covers units that were assigned and
  // never stored. If it is in the table, it stays there until a collection.
  if (!import_clause(c)) {
    CheckerClause** p = find();
    if (!p) {
      ZR_LOGF(error, cdst, "delete_clause", "Deleted clause not in proof: %s", c.to_string());
    } else {
      CheckerClause* d = *p;
      *p = d->next;
      d->size = 0;
      d->next = garbage;
      garbage = d;
      num_clauses--;
      num_garbage++;
      // Freeing in batches avoids a scan of all watch lists per deletion: with 8 variables and 16
      // buckets, the ninth removed clause starts a collection.
      if (double(num_garbage) > 0.5 * double(std::max<uint64_t>(size_vars, clauses.size())))
        collect_garbage_clauses();
    }
  }
  simplified.clear();
  return true;
}

void Checker::print_stats(cd_solver& solver) const {
  if (!stats.added && !stats.deleted) return;
  solver.section("checker statistics");
  auto ratio = [](uint64_t a, uint64_t b) { return b ? double(a) / double(b) : 0.0; };
  // The base is original plus derived clauses. Insertions can be fewer, as units, tautologies and
  // satisfied clauses are not stored.
  auto pct = [&](uint64_t a) { return 100.0 * ratio(a, stats.added); };
  ZR_LOGF(info, cdst, "print_stats", "checks:          %15zd", size_t(stats.checks));
  ZR_LOGF(info, cdst, "print_stats", "assumptions:     %15zd   %10.2f    per check", size_t(stats.assumptions),
          ratio(stats.assumptions, stats.checks));
  ZR_LOGF(info, cdst, "print_stats", "propagations:    %15zd   %10.2f    per check", size_t(stats.propagations),
          ratio(stats.propagations, stats.checks));
  ZR_LOGF(info, cdst, "print_stats", "original:        %15zd   %10.2f %%  of all clauses", size_t(stats.original),
          pct(stats.original));
  ZR_LOGF(info, cdst, "print_stats", "derived:         %15zd   %10.2f %%  of all clauses", size_t(stats.derived),
          pct(stats.derived));
  ZR_LOGF(info, cdst, "print_stats", "deleted:         %15zd   %10.2f %%  of all clauses", size_t(stats.deleted),
          pct(stats.deleted));
  ZR_LOGF(info, cdst, "print_stats", "insertions:      %15zd   %10.2f %%  of all clauses", size_t(stats.insertions),
          pct(stats.insertions));
  ZR_LOGF(info, cdst, "print_stats", "collections:     %15zd   %10.2f    deleted per collection",
          size_t(stats.collections), ratio(stats.deleted, stats.collections));
  ZR_LOGF(info, cdst, "print_stats", "collisions:      %15zd   %10.2f    per search", size_t(stats.collisions),
          ratio(stats.collisions, stats.searches));
  ZR_LOGF(info, cdst, "print_stats", "searches:        %15zd", size_t(stats.searches));
  ZR_LOGF(info, cdst, "print_stats", "units:           %15zd", size_t(stats.units));
}

}  // namespace cdst
