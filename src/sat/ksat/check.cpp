// The internal proof checker: a clause set over external variables in which every derived
// clause must follow by reverse unit propagation, and the model check of a satisfiable run.
#include <algorithm>
#include <string>

#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

namespace {

std::string imported_text(const checker_t& c) {
  std::string s;
  char buf[16];
  for (uint32_t l : c.imported) {
    std::snprintf(buf, sizeof buf, " %d", checker_t::external(l));
    s += buf;
  }
  return s;
}

void resize_checker(checker_t& c, uint32_t new_vars) {
  if (c.size < new_vars) {
    uint32_t size = c.size ? 2 * c.size : 2;
    while (size < new_vars) size *= 2;
    c.marks.resize(2 * static_cast<size_t>(size), 0);
    c.values.resize(2 * static_cast<size_t>(size), 0);
    c.watches.resize(2 * static_cast<size_t>(size));
    c.size = size;
  }
  if (new_vars > c.vars) c.vars = new_vars;
}

void checker_import(checker_t& c, uint32_t lit) {
  if (lit / 2 >= c.vars) resize_checker(c, lit / 2 + 1);
  c.imported.push_back(lit);
}

uint32_t hash_line(const checker_t& c) {
  uint32_t h = 0;
  for (size_t i = 0; i < c.imported.size(); i++) h += c.imported[i] * c.nonces[i % 32];
  return h;
}

void checker_assign(checker_t& c, uint32_t lit) {
  c.values[lit] = 1;
  c.values[lit ^ 1] = -1;
  c.trail.push_back(lit);
}

void checker_backtrack(checker_t& c, uint32_t t) {
  while (c.trail.size() > t) {
    const uint32_t lit = c.trail.back();
    c.trail.pop_back();
    c.values[lit] = c.values[lit ^ 1] = 0;
  }
  c.propagated = t;
}

bool checker_propagate(checker_t& c) {
  uint64_t taken = 0;
  bool ok = true;
  while (ok && c.propagated < c.trail.size()) {
    const uint32_t lit = c.trail[c.propagated++];
    ++taken;
    const uint32_t not_lit = lit ^ 1;
    std::vector<uint32_t>& ws = c.watches[not_lit];
    size_t j = 0;
    for (size_t i = 0; i < ws.size(); i++) {
      const uint32_t idx = ws[i];
      checker_t::line_t& line = c.lines[idx];
      if (!ok || !line.live) {
        if (line.live) ws[j++] = idx;
        continue;
      }
      std::vector<uint32_t>& lits = line.lits;
      const uint32_t other = lits[0] ^ lits[1] ^ not_lit;
      if (c.values[other] > 0) {
        ws[j++] = idx;
        continue;
      }
      size_t k = 2;
      for (; k < lits.size(); k++) {
        const uint32_t r = lits[k];
        if (r != not_lit && r != other && c.values[r] >= 0) break;
      }
      if (k < lits.size()) {
        const uint32_t r = lits[k];
        lits[0] = other;
        lits[1] = r;
        lits[k] = not_lit;
        c.watches[r].push_back(idx);
        continue;
      }
      ws[j++] = idx;
      if (c.values[other] < 0) ok = false;
      else checker_assign(c, other);
    }
    ws.resize(j);
  }
  c.propagations += taken;
  return ok;
}

// True when nothing is to be stored (satisfied, tautology, unit or empty).
bool simplify_imported(checker_t& c) {
  if (c.inconsistent) return true;
  if (c.imported.empty()) {
    c.inconsistent = true;
    return true;
  }
  bool stop = false;
  unsigned open = 0;
  std::vector<uint32_t> marked;
  for (size_t i = 0; i < c.imported.size() && !stop; i++) {
    const uint32_t lit = c.imported[i];
    if (c.marks[lit]) continue;
    c.marks[lit] = 1;
    marked.push_back(lit);
    if (c.marks[lit ^ 1] || c.values[lit] > 0) {
      stop = true;
      break;
    }
    if (c.values[lit] == 0) {
      if (open < 2) std::swap(c.imported[open], c.imported[i]);
      ++open;
    }
  }
  for (uint32_t lit : marked) c.marks[lit] = 0;
  if (stop) return true;
  if (open == 0) {
    c.inconsistent = true;
    return true;
  }
  if (open == 1) {
    checker_assign(c, c.imported[0]);
    return true;
  }
  return false;
}

void insert_line(checker_t& c, uint32_t hash) {
  uint32_t idx;
  if (!c.free_lines.empty()) {
    idx = c.free_lines.back();
    c.free_lines.pop_back();
  } else {
    idx = static_cast<uint32_t>(c.lines.size());
    c.lines.emplace_back();
  }
  checker_t::line_t& line = c.lines[idx];
  line.hash = hash;
  line.live = true;
  line.lits = c.imported;
  c.table.emplace(hash, idx);
  c.watches[line.lits[0]].push_back(idx);
  c.watches[line.lits[1]].push_back(idx);
  ++c.buckets;
  ++c.added;
}

void insert_imported(checker_t& c) {
  std::sort(c.imported.begin(), c.imported.end());
  const uint32_t hash = hash_line(c);
  if (!simplify_imported(c)) insert_line(c, hash);
}

bool check_line(checker_t& c) {
  ++c.checked;
  if (c.inconsistent) return true;
  if (!checker_propagate(c)) {
    c.inconsistent = true;
    return true;
  }
  const uint32_t t = static_cast<uint32_t>(c.trail.size());
  uint64_t n = 0;
  for (uint32_t lit : c.imported) {
    if (c.values[lit] > 0) {
      c.decisions += n;
      checker_backtrack(c, t);
      return true;
    }
    if (c.values[lit] == 0) {
      checker_assign(c, lit ^ 1);
      ++n;
    }
  }
  c.decisions += n;
  const bool implied = !checker_propagate(c);
  checker_backtrack(c, t);
  if (!implied) {
    ++c.failures;
    ZR_LOGF(warning, ksat, "check_line", "Failed to check clause: {%s }", imported_text(c).c_str());
  }
  return implied;
}

bool satisfied_or_trivial(checker_t& c) {
  bool stop = false;
  std::vector<uint32_t> marked;
  for (uint32_t lit : c.imported) {
    if (c.marks[lit]) continue;
    c.marks[lit] = 1;
    marked.push_back(lit);
    if (c.marks[lit ^ 1] || c.values[lit] > 0) {
      stop = true;
      break;
    }
  }
  for (uint32_t lit : marked) c.marks[lit] = 0;
  return stop;
}

bool bucket_redundant(checker_t& c) {
  const size_t size = c.imported.size();
  if (!checker_propagate(c)) {
    c.inconsistent = true;
    return true;
  }
  if (c.inconsistent) return true;
  if (size == 0) {
    ZR_LOGF(critical, ksat, "bucket_redundant", "checker can not remove empty checker clause");
    return false;
  }
  if (size == 1) {
    const uint32_t u = c.imported[0];
    if (c.values[u] > 0) return true;
    if (c.values[u] < 0)
      ZR_LOGF(critical, ksat, "bucket_redundant", "consistent checker can not remove falsified unit %d",
              checker_t::external(u));
    else
      ZR_LOGF(critical, ksat, "bucket_redundant", "checker can not remove unassigned unit %d", checker_t::external(u));
    return false;
  }
  return satisfied_or_trivial(c);
}

void remove_line(checker_t& c) {
  std::sort(c.imported.begin(), c.imported.end());
  const uint32_t hash = hash_line(c);
  ++c.searches;
  auto range = c.table.equal_range(hash);
  for (auto it = range.first; it != range.second; ++it) {
    checker_t::line_t& line = c.lines[it->second];
    std::vector<uint32_t> sorted_line = line.lits;
    std::sort(sorted_line.begin(), sorted_line.end());
    if (sorted_line != c.imported) {
      ++c.collisions;
      continue;
    }
    const uint32_t idx = it->second;
    for (int k = 0; k < 2; k++) {
      std::vector<uint32_t>& ws = c.watches[line.lits[k]];
      auto w = std::find(ws.begin(), ws.end(), idx);
      if (w != ws.end()) ws.erase(w);
    }
    line.live = false;
    line.lits.clear();
    c.free_lines.push_back(idx);
    c.table.erase(it);
    --c.buckets;
    ++c.removed;
    return;
  }
  ++c.failures;
  ZR_LOGF(error, ksat, "remove_line", "Error: trying to remove non-existing clause [size = %zd]: {%s }",
          c.imported.size(), imported_text(c).c_str());
}

void remove_imported(checker_t& c) {
  if (!bucket_redundant(c)) remove_line(c);
}

}  // namespace

void ksat_solver::doveru_init_checker() {
  checker.reset();
  if (!checking) return;
  checker = std::make_shared<checker_t>();
  for (uint32_t& n : checker->nonces) n = static_cast<uint32_t>(random.generate_int()) | 1u;
}

void ksat_solver::doveru_release_checker() { checker.reset(); }

void ksat_solver::checker_import_external(size_t n, const int* lits) {
  checker->imported.clear();
  for (size_t i = 0; i < n; i++) checker_import(*checker, checker_t::literal(lits[i]));
}

void ksat_solver::checker_import_internal(size_t n, const unsigned* lits) {
  checker->imported.clear();
  for (size_t i = 0; i < n; i++) {
    if (lits[i] >= 2 * vars) break;
    const int e = export_literal(lits[i]);
    if (e) checker_import(*checker, checker_t::literal(e));
  }
}

void ksat_solver::doveru_add_unchecked_external(size_t n, const int* lits) {
  if (!checker) return;
  checker_import_external(n, lits);
  ++checker->unchecked;
  insert_imported(*checker);
}

void ksat_solver::doveru_remove_checker_external(size_t n, const int* lits) {
  if (!checker) return;
  checker_import_external(n, lits);
  remove_imported(*checker);
}

void ksat_solver::doveru_check_and_add_internal(size_t n, const unsigned* lits) {
  if (!checker) return;
  checker_import_internal(n, lits);
  check_line(*checker);
  insert_imported(*checker);
}

void ksat_solver::doveru_check_and_add_unit(unsigned lit) { doveru_check_and_add_internal(1, &lit); }

void ksat_solver::doveru_check_and_add_binary(unsigned a, unsigned b) {
  const unsigned lits[2] = {a, b};
  doveru_check_and_add_internal(2, lits);
}

void ksat_solver::doveru_check_and_add_clause(const clause& c) { doveru_check_and_add_internal(c.size, c.lits); }

void ksat_solver::doveru_check_and_add_empty() {
  if (!checker) return;
  checker->imported.clear();
  check_line(*checker);
  insert_imported(*checker);
}

void ksat_solver::doveru_remove_checker_binary(unsigned a, unsigned b) {
  const unsigned lits[2] = {a, b};
  doveru_remove_checker_internal(2, lits);
}

void ksat_solver::doveru_remove_checker_clause(const clause& c) { doveru_remove_checker_internal(c.size, c.lits); }

void ksat_solver::doveru_remove_checker_internal(size_t n, const unsigned* lits) {
  if (!checker) return;
  checker_import_internal(n, lits);
  remove_imported(*checker);
}

bool ksat_solver::doveru_check_shrink_clause(const clause& c, unsigned remove, unsigned keep) {
  if (!checker) return true;
  std::vector<unsigned> kept;
  for (unsigned lit : c) {
    if (lit == remove) continue;
    if (lit != keep && values[lit] < 0 && assigned[IDX(lit)].level == 0) continue;
    kept.push_back(lit);
  }
  checker_import_internal(kept.size(), kept.data());
  const bool ok = check_line(*checker);
  insert_imported(*checker);
  checker_import_internal(c.size, c.lits);
  remove_imported(*checker);
  return ok;
}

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
      if (get_ksat_value(e) == e) satisfied = true;
      for (size_t m = start_pos; m < i && !satisfied; m++)
        if (original_stack[m] == -e) satisfied = true;
    }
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

}  // namespace kis
