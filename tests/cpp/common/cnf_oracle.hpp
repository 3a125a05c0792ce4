#pragma once
// Test oracles over DIMACS clauses (variables 1..n, literal -v for "not v"), shared by every C++
// suite: a DIMACS reader, model checks, exhaustive enumeration, a small DPLL and formula
// generators. Shares no code with any solver under test.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "common/test_files.hpp"

namespace cnf_oracle {

using Clauses = std::vector<std::vector<int>>;

struct Cnf {
  int num_vars = 0;
  Clauses clauses;
};

// Reads a DIMACS CNF file (plain or gzip); a `%` line ends the clauses (SATLIB trailer).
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
        if (v > cnf.num_vars) cnf.num_vars = v;
      }
      continue;
    }
    i++;
  }
  return true;
}

// value[v] > 0: v is true, < 0: false, 0: unassigned (makes no literal true).
inline bool satisfies(const Clauses& clauses, const std::vector<int8_t>& value) {
  for (const auto& c : clauses) {
    bool sat = false;
    for (int lit : c) {
      const int x = value[size_t(lit < 0 ? -lit : lit)];
      if (lit > 0 ? x > 0 : x < 0) {
        sat = true;
        break;
      }
    }
    if (!sat) return false;
  }
  return true;
}

// The assignment that sets variable v to bit v-1 of `mask`.
inline bool lit_true(int lit, uint64_t mask) {
  const bool v = (mask >> (std::abs(lit) - 1)) & 1u;
  return lit > 0 ? v : !v;
}

inline bool satisfies(const Clauses& clauses, uint64_t mask) {
  for (const auto& c : clauses) {
    bool sat = false;
    for (int lit : c) sat = sat || lit_true(lit, mask);
    if (!sat) return false;
  }
  return true;
}

// The literals of variables 1..num_vars under `mask`.
inline std::vector<int> assignment(uint64_t mask, int num_vars) {
  std::vector<int> a;
  for (int v = 1; v <= num_vars; ++v) a.push_back((mask >> (v - 1)) & 1u ? v : -v);
  return a;
}

// Satisfiable by an assignment of variables 1..num_vars (num_vars <= ~20) that also passes `extra`
// (given the values as in `satisfies`)?
template <class Extra>
bool brute_force_sat(int num_vars, const Clauses& clauses, Extra&& extra) {
  std::vector<int8_t> value(size_t(num_vars) + 1, -1);
  for (uint64_t m = 0; m < (uint64_t(1) << num_vars); m++) {
    for (int v = 1; v <= num_vars; v++) value[size_t(v)] = (m >> (v - 1)) & 1 ? 1 : -1;
    if (satisfies(clauses, value) && extra(value)) return true;
  }
  return false;
}

inline bool brute_force_sat(int num_vars, const Clauses& clauses) {
  return brute_force_sat(num_vars, clauses, [](const std::vector<int8_t>&) { return true; });
}

inline uint64_t count_models(int num_vars, const Clauses& clauses) {
  uint64_t k = 0;
  for (uint64_t m = 0; m < (uint64_t(1) << num_vars); ++m) k += satisfies(clauses, m) ? 1 : 0;
  return k;
}

// Same models over variables 1..num_vars?
inline bool equivalent(int num_vars, const Clauses& a, const Clauses& b) {
  for (uint64_t m = 0; m < (uint64_t(1) << num_vars); m++)
    if (satisfies(a, m) != satisfies(b, m)) return false;
  return true;
}

// A plain DPLL with unit propagation for formulas too large to enumerate.
class Dpll {
 public:
  explicit Dpll(const Clauses& clauses) : clauses(clauses) {
    for (const auto& c : clauses)
      for (int l : c) nvars = std::max(nvars, std::abs(l));
    occ.assign(2 * static_cast<size_t>(nvars) + 2, {});
    for (size_t i = 0; i < clauses.size(); ++i)
      for (int l : clauses[i]) occ[idx(l)].push_back(static_cast<int>(i));
  }

  // Satisfiable with the given literals forced true?
  bool solve(const std::vector<int>& assumptions = {}) {
    val.assign(static_cast<size_t>(nvars) + 1, 0);
    trail.clear();
    for (const auto& c : clauses)
      if (c.empty()) return false;
    for (int a : assumptions) {
      if (std::abs(a) > nvars) continue;  // a variable no clause mentions
      if (value(a) < 0) return false;
      if (value(a) == 0 && !assign(a)) return false;
    }
    for (const auto& c : clauses) {
      if (c.size() != 1) continue;
      if (value(c[0]) < 0) return false;
      if (value(c[0]) == 0 && !assign(c[0])) return false;
    }
    return search();
  }

 private:
  static size_t idx(int l) { return l > 0 ? 2 * static_cast<size_t>(l) : 2 * static_cast<size_t>(-l) + 1; }
  int value(int l) const {
    int v = val[static_cast<size_t>(std::abs(l))];
    return l > 0 ? v : -v;
  }
  // Assigns l and propagates; false on conflict (assignments stay on the trail).
  bool assign(int first) {
    std::vector<int> queue{first};
    val[static_cast<size_t>(std::abs(first))] = first > 0 ? 1 : -1;
    trail.push_back(first);
    while (!queue.empty()) {
      int l = queue.back();
      queue.pop_back();
      for (int ci : occ[idx(-l)]) {
        const auto& c = clauses[static_cast<size_t>(ci)];
        int unassigned = 0;
        int free_count = 0;
        bool satisfied = false;
        for (int x : c) {
          int v = value(x);
          if (v > 0) {
            satisfied = true;
            break;
          }
          if (v == 0) {
            ++free_count;
            unassigned = x;
          }
        }
        if (satisfied) continue;
        if (free_count == 0) return false;
        if (free_count == 1) {
          val[static_cast<size_t>(std::abs(unassigned))] = unassigned > 0 ? 1 : -1;
          trail.push_back(unassigned);
          queue.push_back(unassigned);
        }
      }
    }
    return true;
  }
  void undo(size_t to) {
    while (trail.size() > to) {
      val[static_cast<size_t>(std::abs(trail.back()))] = 0;
      trail.pop_back();
    }
  }
  bool search() {
    int var = 0;
    for (const auto& c : clauses) {
      bool sat = false;
      int free_lit = 0;
      for (int x : c) {
        int v = value(x);
        if (v > 0) {
          sat = true;
          break;
        }
        if (v == 0 && free_lit == 0) free_lit = x;
      }
      if (!sat && free_lit != 0) {
        var = std::abs(free_lit);
        break;
      }
    }
    if (var == 0) return true;
    for (int l : {var, -var}) {
      size_t mark = trail.size();
      if (assign(l) && search()) return true;
      undo(mark);
    }
    return false;
  }

  const Clauses& clauses;
  int nvars = 0;
  std::vector<std::vector<int>> occ;
  std::vector<int> val;
  std::vector<int> trail;
};

// Clause lengths uniform in [min_len, max_len]; variables may repeat inside a clause.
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

// Pigeonhole: n+1 pigeons into n holes (unsatisfiable); pigeon p in hole h is p*n+h+1.
inline Cnf pigeonhole(int n) {
  Cnf cnf;
  auto x = [n](int p, int h) { return p * n + h + 1; };
  cnf.num_vars = (n + 1) * n;
  for (int p = 0; p <= n; p++) {
    std::vector<int> c;
    for (int h = 0; h < n; h++) c.push_back(x(p, h));
    cnf.clauses.push_back(c);
  }
  for (int h = 0; h < n; h++)
    for (int p = 0; p <= n; p++)
      for (int q = p + 1; q <= n; q++) cnf.clauses.push_back({-x(p, h), -x(q, h)});
  return cnf;
}

}  // namespace cnf_oracle
