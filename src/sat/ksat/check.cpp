// The internal proof checker: a clause set over external variables in which every derived
// clause must follow by reverse unit propagation, and the model check of a satisfiable run.
#include <algorithm>
#include <cstdio>
#include <string>

#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

namespace {

// Each number gets a leading blank, which is why the messages close the list with a blank before
// the brace.
std::string literal_list(const uint32_t* lits, size_t n) {
  std::string s;
  char buf[16];
  for (size_t i = 0; i < n; i++) {
    std::snprintf(buf, sizeof buf, " %d", checker_t::external(lits[i]));
    s += buf;
  }
  return s;
}

}  // namespace

std::string ksat_solver::imported_text() const { return literal_list(checker->imported.data(), checker->imported.size()); }

// ------------------------------------------------------------------------------------------
// Life cycle.

void ksat_solver::doveru_init_checker() {
  // Dropping the old checker first means a repeated call starts empty, and outside debug mode none
  // is left.
  checker.reset();
  if (!debug_mode) return;
  checker = std::make_shared<checker_t>();
  checker->table.max_load_factor(1.0f);
  init_checker_nonces();
}

void ksat_solver::init_checker_nonces() {
  // An odd factor is invertible modulo 2^32, so two different literals in the same position never
  // contribute the same product.
  for (uint32_t& n : checker->nonces) n = static_cast<uint32_t>(random.generate_int()) | 1u;
}

void ksat_solver::doveru_release_checker() { checker.reset(); }

// ------------------------------------------------------------------------------------------
// Import of the line to work on.

void ksat_solver::resize_checker(uint32_t new_vars) {
  // Marks, values and watches are indexed by literal and need two slots per variable. Capacity
  // doubles: going from size 4 to 5 variables gives size 8 and 16 slots. Slots from the old
  // variables' end onward are zeroed, while those in use keep their contents. The new count must
  // exceed the old one, as the caller ensures.
  checker_t& c = *checker;
  const uint32_t old_vars = c.vars;
  if (c.size < new_vars) {
    uint32_t size = c.size ? 2 * c.size : 2;
    while (size < new_vars) size *= 2;
    c.marks.resize(2 * static_cast<size_t>(size), 0);
    c.values.resize(2 * static_cast<size_t>(size), 0);
    c.watches.resize(2 * static_cast<size_t>(size));
    c.size = size;
  }
  for (size_t l = 2 * static_cast<size_t>(old_vars); l < c.marks.size(); l++) {
    c.marks[l] = 0;
    c.values[l] = 0;
  }
  c.vars = new_vars;
}

void ksat_solver::import_checker_literal(uint32_t lit) {
  // Growing here guarantees that each imported literal can index marks, values and watches without
  // further tests.
  if (lit / 2 >= checker->vars) resize_checker(lit / 2 + 1);
  checker->imported.push_back(lit);
}

// On false the imported line is empty but stands for nothing, so callers must stop instead of
// treating it as the empty clause.
bool ksat_solver::import_external_literals(size_t n, const int* lits) {
  checker->imported.clear();
  if (n > 4294967295u) {
    ZR_LOGF(critical, ksat, "import_external_literals", "can not check handle original clause of size %zu", n);
    return false;
  }
  for (size_t i = 0; i < n; i++) import_checker_literal(checker_t::literal(lits[i]));
  return true;
}

// The result can be shorter than n, because literals without an external counterpart are left out.
// Callers therefore take the size from the imported line.
void ksat_solver::import_internal_literals(size_t n, const unsigned* lits) {
  checker->imported.clear();
  for (size_t i = 0; i < n; i++) {
    if (lits[i] >= 2 * vars) break;
    // every variable handed over has an external literal; one without is left out
    const int e = export_literal(lits[i]);
    if (e) import_checker_literal(checker_t::literal(e));
  }
}

void ksat_solver::import_internal_unit(unsigned lit) {
  checker->imported.clear();
  if (const int e = export_literal(lit)) import_checker_literal(checker_t::literal(e));
}

void ksat_solver::import_binary(unsigned a, unsigned b) {
  checker->imported.clear();
  if (const int e = export_literal(a)) import_checker_literal(checker_t::literal(e));
  if (const int e = export_literal(b)) import_checker_literal(checker_t::literal(e));
}

// ------------------------------------------------------------------------------------------
// Insertion.

void ksat_solver::sort_checker_line() {
  profiling.start(pm_sort);
  // The hash weighs literals by position, so the same clause in another order matches only after
  // sorting.
  std::sort(checker->imported.begin(), checker->imported.end());
  profiling.stop(pm_sort);
}

// Position i uses nonce i modulo 32, and the sum wraps modulo 2^32. Equal hashes don't prove equal
// lines; find_line compares the literals too.
uint32_t ksat_solver::hash_checker_line() const {
  const checker_t& c = *checker;
  uint32_t h = 0;
  for (size_t i = 0; i < c.imported.size(); i++) h += c.imported[i] * c.nonces[i % 32];
  return h;
}

void ksat_solver::checker_assign(uint32_t lit) {
  checker_t& c = *checker;
  c.values[lit] = 1;
  c.values[lit ^ 1u] = -1;
  c.trail.push_back(lit);
}

// Walks the imported literals in order, skipping duplicates, and stops at a tautology or a
// true literal (true). With 'move_open' the first two unassigned literals are swapped to the
// front; 'open' counts the unassigned ones. The marks set are cleared again.
bool ksat_solver::walk_imported(bool move_open, unsigned& open) {
  // Duplicates stay in the line and are not counted as open. Callers rely on the front positions:
  // after a full walk with move_open, the first min(open, 2) entries are unassigned.
  checker_t& c = *checker;
  bool stop = false;
  open = 0;
  // the marks set lie in the walked prefix, whatever the swaps inside it did
  size_t walked = c.imported.size();
  for (size_t i = 0; i < c.imported.size(); i++) {
    const uint32_t lit = c.imported[i];
    if (c.marks[lit]) continue;
    c.marks[lit] = 1;
    if (c.marks[lit ^ 1u] || c.values[lit] > 0) {
      stop = true;
      walked = i + 1;
      break;
    }
    if (c.values[lit] == 0) {
      // As open never exceeds i, the swap stays within the part already walked. With F false and
      // A, B open, the line F A B becomes A F B and then A B F.
      if (move_open && open < 2) std::swap(c.imported[open], c.imported[i]);
      ++open;
    }
  }
  for (size_t i = 0; i < walked; i++) c.marks[c.imported[i]] = 0;
  return stop;
}

// True means that the line need not be stored: it is satisfied, tautological, or its effect is
// already recorded as a root assignment or as inconsistency. The values consulted are the lasting
// root ones, since check_line undoes its assumptions before returning.
bool ksat_solver::simplify_imported() {
  checker_t& c = *checker;
  if (c.inconsistent) return true;
  if (c.imported.empty()) {
    c.inconsistent = true;
    return true;
  }
  unsigned open = 0;
  if (walk_imported(true, open)) return true;
  // All literals are false at the root, which amounts to the empty clause.
  if (open == 0) {
    c.inconsistent = true;
    return true;
  }
  // A unit lives on the trail and not in the table, so removal has to look for it among the
  // values. Its consequences are drawn by the next checker_propagate call.
  if (open == 1) {
    checker_assign(c.imported[0]);
    return true;
  }
  return false;
}

std::shared_ptr<bucket_t> ksat_solver::new_line(uint32_t hash) {
  auto line = std::make_shared<bucket_t>();
  line->hash = hash;
  line->lits.assign(checker->imported.begin(), checker->imported.end());
  return line;
}

void ksat_solver::watch_checker_literal(const std::shared_ptr<bucket_t>& line, uint32_t lit) {
  checker->watches[lit].push_back(line);
}

// Expects at least two unassigned literals at the front, as simplify_imported leaves them.
// Positions 0 and 1 of a line are its watched ones; propagation and removal depend on that.
void ksat_solver::insert_imported(uint32_t hash) {
  checker_t& c = *checker;
  // The planned table size doubles whenever it is filled: 0, 1, 2, 4 and so on. A value of 0 also
  // tells find_line that nothing was ever stored.
  if (c.hashed == c.buckets) {
    c.hashed = c.hashed ? 2 * c.hashed : 1;
    c.table.reserve(c.hashed);
  }
  std::shared_ptr<bucket_t> line = new_line(hash);
  c.table.emplace(hash, line);
  watch_checker_literal(line, line->lits[0]);
  watch_checker_literal(line, line->lits[1]);
  ++c.buckets;
  ++c.added;
}

void ksat_solver::insert_imported_if_not_simplified() {
  sort_checker_line();
  // Must be taken before the simplification, whose swaps disturb the sorted order and would give a
  // hash that a later search can't reproduce.
  const uint32_t hash = hash_checker_line();
  if (!simplify_imported()) insert_imported(hash);
}

// ------------------------------------------------------------------------------------------
// Propagation and checks.

bool ksat_solver::checker_propagate() {
  // Propagation with two watched literals per line. For a literal that became true, the lines
  // watching its negation look for another literal that is not false. If there is none, the other
  // watched literal is forced, or the line is a conflict if that one is false as well.
  checker_t& c = *checker;
  uint64_t taken = 0;
  bool ok = true;
  while (ok && c.propagated < c.trail.size()) {
    const uint32_t lit = c.trail[c.propagated++];
    ++taken;
    const uint32_t not_lit = lit ^ 1u;
    std::vector<std::shared_ptr<bucket_t>>& ws = c.watches[not_lit];
    size_t j = 0;
    for (size_t i = 0; i < ws.size(); i++) {
      // After a conflict the remaining watches are still moved down, otherwise the resize below
      // would lose them.
      if (!ok) {
        ws[j++] = std::move(ws[i]);
        continue;
      }
      std::vector<uint32_t>& lits = ws[i]->lits;
      // Gives the other watched literal whichever position not_lit has: for 6 and 9 with not_lit
      // 6, 6 ^ 9 ^ 6 = 9.
      const uint32_t other = lits[0] ^ lits[1] ^ not_lit;
      if (c.values[other] > 0) {
        ws[j++] = std::move(ws[i]);
        continue;
      }
      size_t k = 2;
      for (; k < lits.size(); k++) {
        const uint32_t r = lits[k];
        // Lines may contain duplicates, so a copy of either watched literal must not be chosen as
        // replacement.
        if (r != not_lit && r != other && c.values[r] >= 0) break;
      }
      if (k < lits.size()) {
        const uint32_t r = lits[k];
        lits[0] = other;
        lits[1] = r;
        lits[k] = not_lit;
        // The replacement differs from not_lit, so the push goes to another list and leaves the
        // one being walked intact. The line's literals stay alive through the moved pointer.
        c.watches[r].push_back(std::move(ws[i]));
        continue;
      }
      if (c.values[other] < 0) ok = false;
      else checker_assign(other);
      ws[j++] = std::move(ws[i]);
    }
    ws.resize(j);
  }
  c.propagations += taken;
  return ok;
}

// Watches need no repair: undoing assignments can only make watched literals less false.
// Everything below t must already have been propagated.
void ksat_solver::checker_backtrack(uint32_t t) {
  checker_t& c = *checker;
  while (c.trail.size() > t) {
    const uint32_t lit = c.trail.back();
    c.trail.pop_back();
    c.values[lit] = c.values[lit ^ 1u] = 0;
  }
  c.propagated = t;
}

// Assumes the negation of all literals and expects propagation to fail. With the lines (a b) and
// (-a b), checking (b) assumes -b; the first line forces a, and the second has no literal left, so
// (b) is implied. An empty line assumes nothing and passes only if the checker is inconsistent.
bool ksat_solver::check_line() {
  checker_t& c = *checker;
  ++c.checked;
  if (c.inconsistent) return true;
  // Units added earlier may still be pending. They are propagated before any assumption so that
  // their consequences are lasting and survive the backtracking below.
  if (!checker_propagate()) {
    c.inconsistent = true;
    return true;
  }
  const uint32_t t = static_cast<uint32_t>(c.trail.size());
  uint64_t n = 0;
  for (uint32_t lit : c.imported) {
    // The literal is true at the root, or its negation was assumed a moment ago because the line
    // is a tautology; in both cases the line holds. A duplicate is false by now and is skipped.
    if (c.values[lit] > 0) {
      c.decisions += n;
      checker_backtrack(t);
      return true;
    }
    if (c.values[lit] == 0) {
      checker_assign(lit ^ 1u);
      ++n;
    }
  }
  c.decisions += n;
  const bool implied = !checker_propagate();
  // A failure is counted and reported, but the callers go on to add the line all the same.
  if (!implied) {
    ++c.failures;
    ZR_LOGF(warning, ksat, "check_line", "Failed to check clause: {%s }", imported_text().c_str());
  }
  checker_backtrack(t);
  return implied;
}

// ------------------------------------------------------------------------------------------
// Removal.

bool ksat_solver::satisfied_or_trivial_imported() {
  unsigned open = 0;
  return walk_imported(false, open);
}

// True means that there is nothing to remove: the checker is inconsistent, or the line is
// satisfied or trivial and may never have been stored. A stored line that became satisfied later
// is left in the table. Propagating first makes sure that the values are up to date.
bool ksat_solver::bucket_redundant(size_t size) {
  checker_t& c = *checker;
  if (!checker_propagate()) {
    c.inconsistent = true;
    return true;
  }
  if (c.inconsistent) return true;
  if (size == 0) {
    ++c.failures;
    ZR_LOGF(critical, ksat, "bucket_redundant", "checker can not remove empty checker clause");
    return false;
  }
  // Units are never stored as lines, so a unit counts as known exactly when its literal is true at
  // the root.
  if (size == 1) {
    const uint32_t u = c.imported[0];
    if (c.values[u] > 0) return true;
    ++c.failures;
    if (c.values[u] < 0)
      ZR_LOGF(critical, ksat, "bucket_redundant", "consistent checker can not remove falsified unit %d",
              checker_t::external(u));
    else
      ZR_LOGF(critical, ksat, "bucket_redundant", "checker can not remove unassigned unit %d", checker_t::external(u));
    return false;
  }
  return satisfied_or_trivial_imported();
}

// Overwrites the order of the imported line by sorting it, to get the hash that was computed at
// insertion. The result shares ownership with the table, or is null if no line matches.
std::shared_ptr<bucket_t> ksat_solver::find_line(size_t size) {
  checker_t& c = *checker;
  if (c.hashed == 0) return nullptr;
  sort_checker_line();
  ++c.searches;
  const uint32_t hash = hash_checker_line();
  std::shared_ptr<bucket_t> found;
  auto range = c.table.equal_range(hash);
  for (auto it = range.first; it != range.second && !found; ++it) {
    const bucket_t& line = *it->second;
    if (line.lits.size() == size && line.hash == hash) {
      // The marks are set when the first entry with fitting size and hash turns up and serve all
      // later ones. Comparing through marks is needed because propagation reorders the literals of
      // stored lines.
      if (!c.marked) {
        for (uint32_t lit : c.imported) c.marks[lit] = 1;
        c.marked = true;
      }
      bool match = true;
      for (uint32_t lit : line.lits)
        if (!c.marks[lit]) {
          match = false;
          break;
        }
      if (match) found = it->second;
    }
    if (!found) ++c.collisions;
  }
  // Runs after a hit as well as a miss; marks left behind would make walk_imported take literals
  // for duplicates.
  if (c.marked) {
    for (uint32_t lit : c.imported) c.marks[lit] = 0;
    c.marked = false;
  }
  return found;
}

void ksat_solver::unwatch_checker_literal(const std::shared_ptr<bucket_t>& line, uint32_t lit) {
  std::vector<std::shared_ptr<bucket_t>>& ws = checker->watches[lit];
  // the line itself: another line of the same hash keeps its watches
  for (size_t i = 0; i < ws.size(); i++) {
    if (ws[i] != line) continue;
    ws.erase(ws.begin() + static_cast<long>(i));
    return;
  }
  ZR_LOGF(warning, ksat, "unwatch_checker_literal", "Unwatch checker literal: lit = <%u>, bucket with hash <%u> not found.",
          lit, line->hash);
}

void ksat_solver::remove_line(size_t size) {
  checker_t& c = *checker;
  std::shared_ptr<bucket_t> line = find_line(size);
  if (!line) {
    ++c.failures;
    ZR_LOGF(error, ksat, "remove_line", "Error: trying to remove non-existing clause [size = %zd]: {%s }", size,
            imported_text().c_str());
    return;
  }
  // The local pointer keeps the line alive through the following steps. Its watches sit at
  // positions 0 and 1, wherever propagation has moved the literals.
  unwatch_checker_literal(line, line->lits[0]);
  unwatch_checker_literal(line, line->lits[1]);
  // Compares pointers, so of several equal lines exactly the one just unwatched leaves the table.
  auto range = c.table.equal_range(line->hash);
  for (auto it = range.first; it != range.second; ++it)
    if (it->second == line) {
      c.table.erase(it);
      break;
    }
  --c.buckets;
  ++c.removed;
}

void ksat_solver::remove_line_if_not_redundant(size_t size) {
  if (!bucket_redundant(size)) remove_line(size);
}

// ------------------------------------------------------------------------------------------
// The operations of the solver.

void ksat_solver::doveru_add_unchecked_external(size_t n, const int* lits) {
  // For clauses taken as given: they are added without a check and later derivations may rest on
  // them.
  if (!checker_on()) return;
  ++checker->unchecked;
  if (!import_external_literals(n, lits)) return;
  insert_imported_if_not_simplified();
}

void ksat_solver::doveru_add_unchecked_internal(size_t n, const unsigned* lits) {
  if (!checker_on()) return;
  ++checker->unchecked;
  import_internal_literals(n, lits);
  insert_imported_if_not_simplified();
}

void ksat_solver::doveru_check_and_add_clause(const clause& c) {
  if (!checker_on()) return;
  import_internal_literals(c.size, c.lits);
  // The check must come before the insertion, because a line already stored would imply itself.
  check_line();
  insert_imported_if_not_simplified();
}

void ksat_solver::doveru_check_and_add_internal(size_t n, const unsigned* lits) {
  if (!checker_on()) return;
  import_internal_literals(n, lits);
  check_line();
  insert_imported_if_not_simplified();
}

void ksat_solver::doveru_check_and_add_unit(unsigned lit) {
  if (!checker_on()) return;
  import_internal_unit(lit);
  check_line();
  insert_imported_if_not_simplified();
}

void ksat_solver::doveru_check_and_add_binary(unsigned a, unsigned b) {
  if (!checker_on()) return;
  import_binary(a, b);
  check_line();
  insert_imported_if_not_simplified();
}

void ksat_solver::doveru_check_and_add_empty() {
  if (!checker_on()) return;
  checker->imported.clear();
  check_line();
  // Adding the empty line sets the checker inconsistent, and from then on each check succeeds.
  insert_imported_if_not_simplified();
}

void ksat_solver::doveru_remove_checker_clause(const clause& c) {
  if (!checker_on()) return;
  import_internal_literals(c.size, c.lits);
  // Takes the imported size rather than the clause's own, since literals without an external
  // counterpart were left out, at insertion too.
  remove_line_if_not_redundant(checker->imported.size());
}

void ksat_solver::doveru_remove_checker_internal(size_t n, const unsigned* lits) {
  if (!checker_on()) return;
  import_internal_literals(n, lits);
  remove_line_if_not_redundant(checker->imported.size());
}

void ksat_solver::doveru_remove_checker_external(size_t n, const int* lits) {
  if (!checker_on()) return;
  if (!import_external_literals(n, lits)) return;
  remove_line_if_not_redundant(checker->imported.size());
}

void ksat_solver::doveru_remove_checker_binary(unsigned a, unsigned b) {
  if (!checker_on()) return;
  import_binary(a, b);
  remove_line_if_not_redundant(checker->imported.size());
}

// Replaces a clause by its shortened form. For (a b c d) with b to remove and d false at level 0,
// the new line is (a c); the literal to keep stays even if it is false. The new line is checked
// and added first, because its derivation may need the old one, which is removed afterwards.
bool ksat_solver::doveru_check_shrink_clause(const clause& c, unsigned remove, unsigned keep) {
  if (!checker_on()) return true;
  checker->imported.clear();
  for (unsigned lit : c) {
    if (lit == remove) continue;
    if (lit != keep && values[lit] < 0 && assigned[IDX(lit)].level == 0) continue;
    if (const int e = export_literal(lit)) import_checker_literal(checker_t::literal(e));
  }
  const bool ok = check_line();
  insert_imported_if_not_simplified();
  // The import buffer held the shortened line, so the full clause is loaded again for the removal.
  import_internal_literals(c.size, c.lits);
  if (!bucket_redundant(checker->imported.size())) remove_line(checker->imported.size());
  return ok;
}

// Also true for a clause that is satisfied or trivial and hence need not be in the table. The
// search sorts and overwrites the imported line, so a line prepared there before the call is lost.
bool ksat_solver::doveru_checker_contains_clause(const clause& c) {
  if (!checker_on()) return false;
  import_internal_literals(c.size, c.lits);
  const size_t size = checker->imported.size();
  if (bucket_redundant(size)) return true;
  return find_line(size) != nullptr;
}

// The original clauses lie one after the other, each closed by a zero. In 1 -2 0 3 0, the zero at
// position 2 closes the clause (1 -2), the next one starts at 3 and is closed at 4. An empty
// clause has no literal to satisfy it and so makes the check fail.
bool ksat_solver::doveru_check_satisfying_assignment() {
  if (!debug_mode) return true;
  size_t index = 0;
  size_t start_pos = 0;
  for (size_t i = 0; i < original_stack.size(); i++) {
    if (original_stack[i] != 0) continue;
    ++index;
    bool satisfied = false;
    for (size_t k = start_pos; k < i && !satisfied; k++) {
      const int e = original_stack[k];
      // A literal is true when the model returns the literal itself, sign included.
      if (get_ksat_value(e) == e) satisfied = true;
    }
    // a literal beside its negation satisfies the clause whatever the model says
    for (size_t k = start_pos; k < i && !satisfied; k++)
      for (size_t m = start_pos; m < i && !satisfied; m++)
        if (original_stack[k] + original_stack[m] == 0) satisfied = true;
    if (!satisfied) {
      std::string text;
      char buf[16];
      for (size_t k = start_pos; k < i; k++) {
        std::snprintf(buf, sizeof buf, " %d", original_stack[k]);
        text += buf;
      }
      ZR_LOGF(error, ksat, "doveru_check_satisfying_assignment", "Error: unsatisfied clause (index = <%zd>): {%s }",
              index, text.c_str());
      return false;
    }
    start_pos = i + 1;
  }
  ZR_LOGF(info, ksat, "doveru_check_satisfying_assignment", "Assignment satisfies all original clauses = %zd", index);
  return true;
}

void ksat_solver::doveru_print_checker_statistics(bool complete) {
  if (!checker || quiet) return;
  print_section("checker");
  const checker_t& c = *checker;
  if (complete) statistic_store::print_stat_param("checker_added", c.added, 1, "%", "");
  statistic_store::print_stat_param("checker_checked", c.checked, c.added, "%", "added");
  if (complete) statistic_store::print_stat_param("checker_collisions", c.collisions, c.searches, "%", "per search");
  statistic_store::print_stat_param("checker_decisions", c.decisions, 100 * c.checked, "", "per check");
  statistic_store::print_stat_param("checker_propagations", c.propagations, 100 * c.checked, "", "per check");
  statistic_store::print_stat_param("checker_removed", c.removed, c.added, "%", "added");
  statistic_store::print_stat_param("checker_unchecked", c.unchecked, c.added, "%", "added");
}

// The address identifies the line, so equal lines can be told apart. Literals are printed in the
// checker's own numbering, not as external ones, with the two watched ones in front.
std::string ksat_solver::dump_line(const bucket_t& line) const {
  std::string s = zr::ssb("bucket[%p]", static_cast<const void*>(&line)).c_str();
  for (uint32_t lit : line.lits) s += zr::ssb(" %u", lit).c_str();
  s += " \n";
  return s;
}

// Returns an empty string when there is no checker or checking is off. Lines come in the order of
// the hash table, which says nothing about when they were added.
std::string ksat_solver::dump_checker() const {
  if (!checker || !checking) return std::string();
  const checker_t& c = *checker;
  std::string s = c.inconsistent ? "inconsistent\n" : "consistent\n";
  s += zr::ssb("vars %u \n", c.vars).c_str();
  s += zr::ssb("size %u \n", c.size).c_str();
  s += zr::ssb("buckets %u \n", c.buckets).c_str();
  s += zr::ssb("hashed %u \n", c.hashed).c_str();
  for (size_t i = 0; i < c.trail.size(); i++) s += zr::ssb("trail[%u] %u \n", static_cast<unsigned>(i), c.trail[i]).c_str();
  for (const auto& entry : c.table) s += dump_line(*entry.second);
  return s;
}

}  // namespace kis
