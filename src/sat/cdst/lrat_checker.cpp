/*
 * Replays the chain given with a derived clause against stored clauses and reports mismatches to
 * the log; the handlers return true either way. Clauses live in hash buckets keyed by id and move
 * to a garbage list on deletion. Each handler that receives a clause imports it into
 * imported_clause and last_id, works from those members, then clears imported_clause, because
 * importing appends.
 */
#include "sat/cdst/lrat_checker.hpp"

#include <algorithm>

#include "core/log.hpp"
#include "sat/cdst/checker_hash.hpp"
#include "sat/cdst/internal.hpp"

namespace cdst {

LratChecker::LratChecker(InternalState& state) : internal_state(state) {
  checker_hash::draw_nonces(nonces);
  opt_lrat = state.opt_lrat;
  opt_lrat_external = state.opts.lrat_external_use;
}

LratChecker::~LratChecker() {
  for (LratCheckerClause* c : clauses)
    for (LratCheckerClause* n; c; c = n) {
      n = c->next;
      delete c;
    }
  for (LratCheckerClause* n; garbage; garbage = n) {
    n = garbage->next;
    delete garbage;
  }
}

// Doubles until idx fits, keeping two slots per variable in both arrays. From size 0, idx 5 gives
// 2, 4, 8 and so 16 slots; old values stay and new ones are zero.
void LratChecker::enlarge_vars(uint64_t idx) {
  uint64_t n = size_vars ? 2 * size_vars : 2;
  while (n <= idx) n *= 2;
  checked_lits.resize(2 * n, 0);
  marks.resize(2 * n, 0);
  size_vars = n;
}

void LratChecker::import_clause(const raw_clause& c) {
  for (int lit : c.literals) {
    // The mask drops the sign bit, so both 0 and INT_MIN are skipped; neither has a usable literal
    // index.
    if (!(lit & 0x7fffffff)) continue;  // the fan-out never sends these
    uint64_t v = uint64_t(lit < 0 ? -int64_t(lit) : lit);
    if (v >= size_vars) enlarge_vars(v);
    imported_clause.push_back(lit);
  }
  last_id = c.id;
}

uint64_t LratChecker::reduce_hash(uint64_t hash, uint64_t size) { return checker_hash::reduce(hash, size); }

void LratChecker::enlarge_clauses() {
  if (num_clauses != clauses.size()) {
    ZR_LOGF(error, cdst, "enlarge_clauses", "Error: num_clauses(%zd) != size_clauses(%zd)", size_t(num_clauses),
            clauses.size());
    return;
  }
  checker_hash::double_table(clauses);
}

void LratChecker::insert() {
  // Growth comes before the bucket is chosen, since the bucket depends on the table size. An empty
  // table also meets this test (0 == 0).
  if (num_clauses == clauses.size()) enlarge_clauses();
  compute_hash(last_id);
  uint64_t h = reduce_hash(last_hash, clauses.size());
  auto* c = new LratCheckerClause{last_id, imported_clause, clauses[h], last_hash, false, false, false};
  // 'marks' is clean between operations; 'checked_lits' may hold a check's leftovers
  for (int lit : imported_clause) marks[lit_index(-lit)] = 1;
  // The marks stand for negated literals, so a hit means both polarities occur: {1, -1} is
  // tautological, {1, 1} is not.
  for (int lit : imported_clause)
    if (marks[lit_index(lit)]) c->tautological = true;
  for (int lit : imported_clause) marks[lit_index(-lit)] = 0;
  clauses[h] = c;
  num_clauses++;
}

// Returns the link to the match so that deletion can splice it out, and leaves last_hash set for
// this id.
LratCheckerClause** LratChecker::find(uint32_t id) {
  compute_hash(id);
  if (clauses.empty()) return nullptr;
  LratCheckerClause** p = &clauses[reduce_hash(last_hash, clauses.size())];
  for (LratCheckerClause* c; (c = *p); p = &c->next)
    if (c->hash == last_hash && c->id == id) return p;
  return nullptr;
}

// Assumes the clause false and follows the chain in order; checked(l) set means l is true. For {1}
// from {1, 2} and {1, -2}, -1 is assumed, the first clause forces 2 and the second has no open
// literal left, which is the conflict sought. A chain that ends without one fails.
bool LratChecker::check(const chain_t& chain) {
  std::fill(checked_lits.begin(), checked_lits.end(), 0);
  for (int lit : imported_clause) {
    checked(-lit) = 1;
    if (checked(lit)) return true;
  }
  std::vector<LratCheckerClause*> flagged;
  bool res = false;
  for (uint32_t id : chain) {
    LratCheckerClause** p = find(id);
    if (!p) break;
    LratCheckerClause* c = *p;
    // A repeated id ends the replay without a conflict, as does a tautology.
    if (c->tautological || c->used) break;
    c->used = true;
    flagged.push_back(c);
    if (c->literals.empty()) {
      res = true;
      break;
    }
    int unit = 0;
    bool two = false;
    for (int lit : c->literals) {
      if (checked(-lit)) continue;
      // Only false literals are skipped, so a clause with a true literal and another open one also
      // counts as having two. Repeats of the same literal do not.
      if (unit && unit != lit) {
        two = true;
        break;
      }
      unit = lit;
    }
    if (two) break;
    if (!unit) {
      res = true;
      break;
    }
    checked(unit) = 1;
  }
  // The flags sit in the stored clauses, so they must be reset on every exit from the loop or
  // later chains citing these clauses would be refused.
  for (LratCheckerClause* c : flagged) c->used = false;
  return res;
}

// Resolves backwards from the last antecedent, holding the resolvent in checked_lits. With {1, 2}
// and {1, -2} it starts from {1, -2}, then 2 cancels -2 and {1} remains.
bool LratChecker::check_resolution(const chain_t& chain) {
  if (chain.empty() || opt_lrat_external) return true;
  std::fill(checked_lits.begin(), checked_lits.end(), 0);
  LratCheckerClause** p = find(chain.back());
  if (!p) return false;
  for (int lit : (*p)->literals) checked(lit) = 1;
  for (size_t i = chain.size() - 1; i-- > 0;) {
    p = find(chain[i]);
    if (!p) return false;
    for (int lit : (*p)->literals) {
      if (checked(-lit)) checked(-lit) = 0;
      else checked(lit) = 1;
    }
  }
  for (int lit : imported_clause) {
    if (checked(-lit)) return false;
    checked(lit) = checked(-lit) = 1;
  }
  // Setting both polarities for the derived literals balances their variables, so a one-sided
  // variable here is a resolvent literal the derived clause lacks. Extra derived literals are
  // accepted.
  for (uint64_t v = 1; v < size_vars; v++)
    if (checked(int(v)) != checked(-int(v))) return false;
  return true;
}

bool LratChecker::add_original_clause(const raw_clause& c) {
  const ProfileScope profiling(internal_state, profile_module::checking);
  import_clause(c);
  insert();
  imported_clause.clear();
  return true;
}

bool LratChecker::add_derived_clause(const raw_clause& c) {
  const ProfileScope profiling(internal_state, profile_module::checking);
  import_clause(c);
  if (opt_lrat) ZR_LOGF(error, cdst, "add_derived_clause", "Tried to add unproven derived clause: %s", c.to_string());
  else insert();
  imported_clause.clear();
  return true;
}

bool LratChecker::add_derived_clause(const raw_clause& c, const chain_t& chain) {
  const ProfileScope profiling(internal_state, profile_module::checking);
  import_clause(c);
  // A rejected clause is not stored, so later chains that cite its id fail too.
  bool ok = check(chain) && (chain.empty() || opt_lrat_external || check_resolution(chain));
  if (ok) insert();
  else ZR_LOGF(error, cdst, "add_derived_clause", "Failed to check derived clause: %s", c.to_string());
  imported_clause.clear();
  return true;
}

// One line, naming the received clause, for each stored literal that the received clause lacks.
void LratChecker::report_missing_literals(const raw_clause& received, const LratCheckerClause* c,
                                          const char* function, const char* message) {
  for (int lit : imported_clause) marks[lit_index(lit)] = 1;
  for (int lit : c->literals)
    if (!marks[lit_index(lit)]) ZR_LOGF(error, cdst, function, message, received.to_string());
  for (int lit : imported_clause) marks[lit_index(lit)] = 0;
}

bool LratChecker::delete_clause(const raw_clause& c) {
  const ProfileScope profiling(internal_state, profile_module::checking);
  import_clause(c);
  LratCheckerClause** p = find(last_id);
  if (!p) {
    ZR_LOGF(error, cdst, "delete_clause", "Deleted clause not in proof: %s", c.to_string());
  } else {
    LratCheckerClause* d = *p;
    for (int lit : d->literals) {
      uint64_t v = uint64_t(lit < 0 ? -int64_t(lit) : lit);
      if (v >= size_vars) enlarge_vars(v);
    }
    report_missing_literals(c, d, "delete_clause", "deleted clause not in proof: %s");
    num_clauses--;
    num_garbage++;
    *p = d->next;
    // The next field now serves the garbage list, so the bucket link must already have been moved
    // past d.
    d->next = garbage;
    d->garbage = true;
    garbage = d;
    // With 8 variable slots and 16 buckets, the ninth pending deletion triggers the sweep.
    if (double(num_garbage) > 0.5 * double(std::max<uint64_t>(size_vars, clauses.size()))) collect_garbage_clauses();
  }
  imported_clause.clear();
  return true;
}

void LratChecker::collect_garbage_clauses() {
  for (LratCheckerClause* n; garbage; garbage = n) {
    n = garbage->next;
    delete_clause1(garbage);
  }
}

void LratChecker::delete_clause1(LratCheckerClause* c) {
  if (c->garbage) num_garbage--;
  else num_clauses--;
  delete c;
}

bool LratChecker::finalize_clause(const raw_clause& c) {
  const ProfileScope profiling(internal_state, profile_module::checking);
  num_finalized++;
  import_clause(c);
  LratCheckerClause** p = find(last_id);
  if (!p) ZR_LOGF(error, cdst, "finalize_clause", "Deleted clause not in proof: %s", c.to_string());
  else report_missing_literals(c, *p, "finalize_clause", "Deleted clause not in proof: %s");
  imported_clause.clear();
  return true;
}

void LratChecker::finalize_check() {
  const ProfileScope profiling(internal_state, profile_module::checking);
  // Finalized clauses stay stored, so the count is compared with all live clauses. A match resets
  // it for another round.
  if (num_finalized == num_clauses) num_finalized = 0;
  else
    ZR_LOGF(error, cdst, "finalize_check", "Finalize check failed: classess count = %zd", size_t(num_clauses));
}

}  // namespace cdst
