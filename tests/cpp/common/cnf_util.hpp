/*
 * Supplies formulas, either parsed from a file or generated, and decides small ones by trying
 * every assignment. Clauses are vectors of nonzero ints in which v stands for variable v and -v
 * for its negation. The reader and the generators fill a Cnf; brute_force_sat takes a variable
 * count and clauses and asks satisfies about one complete assignment after another.
 */
#pragma once
// Test-side helpers: a DIMACS reader (plain or gzip), a brute-force / DPLL oracle and random
// formula generators. Shares no code with the solver.

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "common/test_files.hpp"

namespace cdst_test {

struct Cnf {
  int num_vars = 0;
  std::vector<std::vector<int>> clauses;
};

inline bool read_dimacs(const std::string& path, Cnf& cnf) {
  std::string text;
  if (!test_files::read_text(path, text)) return false;
  std::vector<int> clause;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == 'c' || c == 'p' || c == '%') {
      if (c == 'p') {
        int v = 0, m = 0;
        std::sscanf(text.c_str() + i, "p cnf %d %d", &v, &m);
        cnf.num_vars = v;
      }
      // Nothing after a `%` is read, since numbers in the trailer would otherwise be taken for
      // literals.
      if (c == '%') break;
      while (i < text.size() && text[i] != '\n') i++;
      continue;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      char* end = nullptr;
      long lit = std::strtol(text.c_str() + i, &end, 10);
      i = size_t(end - text.c_str());
      if (!lit) {
        cnf.clauses.push_back(clause);
        clause.clear();
      } else {
        clause.push_back(int(lit));
        int v = int(lit < 0 ? -lit : lit);
        // A literal beyond the header's count raises num_vars: after `p cnf 2 1`, a literal -5
        // makes it 5.
        if (v > cnf.num_vars) cnf.num_vars = v;
      }
      continue;
    }
    i++;
  }
  return true;
}

inline bool satisfies(const std::vector<std::vector<int>>& clauses, const std::vector<int8_t>& value) {
  for (const auto& c : clauses) {
    bool sat = false;
    for (int lit : c) {
      int v = lit < 0 ? -lit : lit;
      // A value of 0 counts as false here, so it makes negative literals true; brute_force_sat
      // passes only 1 and -1.
      if ((lit > 0) == (value[size_t(v)] > 0)) {
        sat = true;
        break;
      }
    }
    if (!sat) return false;
  }
  return true;
}

// Exhaustive check for small formulas (num_vars <= 20), units given as extra clauses.
inline bool brute_force_sat(int num_vars, const std::vector<std::vector<int>>& clauses) {
  std::vector<int8_t> value(size_t(num_vars) + 1, -1);
  // Bit v-1 of m is variable v: with three variables, m = 5 makes 1 and 3 true and 2 false.
  for (uint64_t m = 0; m < (uint64_t(1) << num_vars); m++) {
    for (int v = 1; v <= num_vars; v++) value[size_t(v)] = (m >> (v - 1)) & 1 ? 1 : -1;
    if (satisfies(clauses, value)) return true;
  }
  return false;
}

inline Cnf random_cnf(std::mt19937& gen, int num_vars, int num_clauses, int min_len, int max_len) {
  Cnf cnf;
  cnf.num_vars = num_vars;
  std::uniform_int_distribution<int> var(1, num_vars), len(min_len, max_len), sgn(0, 1);
  for (int i = 0; i < num_clauses; i++) {
    std::vector<int> c;
    int k = len(gen);
    for (int j = 0; j < k; j++) c.push_back(sgn(gen) ? var(gen) : -var(gen));
    cnf.clauses.push_back(c);
  }
  return cnf;
}

// Pigeonhole: n+1 pigeons into n holes (unsatisfiable).
inline Cnf pigeonhole(int n) {
  Cnf cnf;
  auto x = [n](int p, int h) { return p * n + h + 1; };
  cnf.num_vars = (n + 1) * n;
  for (int p = 0; p <= n; p++) {
    std::vector<int> c;
    for (int h = 0; h < n; h++) c.push_back(x(p, h));
    cnf.clauses.push_back(c);
  }
  // No two pigeons share a hole; for n = 3 this adds 3 * 6 = 18 pairs to the 4 pigeon clauses.
  for (int h = 0; h < n; h++)
    for (int p = 0; p <= n; p++)
      for (int q = p + 1; q <= n; q++) cnf.clauses.push_back({-x(p, h), -x(q, h)});
  return cnf;
}

}  // namespace cdst_test
