#pragma once
// A manager for the encoder, a tiny exhaustive SAT oracle over the produced clauses, and the
// projection of the models on the declared variables.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "encoder/formula_encoder.hpp"
#include "factory/algorithm_manager.hpp"
#include "factory/stand_in_algorithms.hpp"
#include "model/cnf_storage.hpp"

using params = std::map<std::string, std::string>;

// The encoder needs the manager's root and parameters, not the solver families: one stand-in
// family keeps these tests (and their thread sanitizer build) from linking every solver.
struct encoder_family final : zr::stand_in::stand_in_algorithm {
  encoder_family() : stand_in_algorithm("DIZO", "dizo", 6001) {}
};
struct encoder_manager : zr::algorithm_manager {
  bool create_algorithms() override {
    return zr::create_one_algorithm<encoder_family>(zr::algorithm_type::dizo, algorithms);
  }
};

struct encoder_env {
  explicit encoder_env(std::map<std::string, std::string> extra = {}) {
    std::map<std::string, std::string> p{{"c", "(no)"}, {"log_file_enable", "false"}, {"log_console_enable", "false"},
                                         {"encd.multithreading_auto", "false"}};
    for (auto& [k, v] : extra) p[k] = v;
    EXPECT_TRUE(factory.init(p));
  }
  std::shared_ptr<zr::enc::formula_encoder> encoder() { return factory.create_formula_encoder("test"); }
  encoder_manager factory;
};

struct clause_set {
  std::vector<std::vector<int>> hard;
  std::vector<std::pair<std::vector<int>, double>> soft;
  int vars = 0;
};

inline clause_set clauses_of(const zr::sat::wcnf_storage& s) {
  clause_set c;
  std::vector<int> cur;
  for (int l : s.get_input_lits()) {
    if (l == 0) {
      c.hard.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(l);
      c.vars = std::max(c.vars, std::abs(l));
    }
  }
  for (uint64_t k = 0; k < s.get_soft_clause_count(); ++k) {
    const auto& sc = s.get_soft_clause(k);
    std::vector<int> lits(sc.lits.begin(), sc.lits.end());
    for (int l : lits) c.vars = std::max(c.vars, std::abs(l));
    c.soft.emplace_back(lits, sc.weight);
  }
  return c;
}

// DPLL with unit propagation; value[v]: 0 unknown, 1 true, -1 false.
inline bool dpll(const std::vector<std::vector<int>>& cls, std::vector<int8_t>& value) {
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& c : cls) {
      int unknown = 0, last = 0;
      bool satisfied = false;
      for (int l : c) {
        const int8_t v = value[std::abs(l)];
        if (v == 0) ++unknown, last = l;
        else if ((v > 0) == (l > 0)) satisfied = true;
      }
      if (satisfied) continue;
      if (unknown == 0) return false;
      if (unknown == 1) {
        value[std::abs(last)] = last > 0 ? 1 : -1;
        changed = true;
      }
    }
  }
  for (size_t v = 1; v < value.size(); ++v)
    if (value[v] == 0) {
      for (int8_t b : {int8_t(1), int8_t(-1)}) {
        std::vector<int8_t> copy = value;
        copy[v] = b;
        if (dpll(cls, copy)) {
          value = copy;
          return true;
        }
      }
      return false;
    }
  return true;
}

// Declared variables are numbered 1..n; `bits` gives their values.
inline bool satisfiable_with(const clause_set& c, int n, uint32_t bits, const std::vector<std::vector<int>>& extra = {}) {
  std::vector<int8_t> value(std::max(c.vars, n) + 1, 0);
  for (int v = 1; v <= n; ++v) value[v] = (bits >> (v - 1)) & 1 ? 1 : -1;
  if (extra.empty()) return dpll(c.hard, value);
  std::vector<std::vector<int>> all = c.hard;
  all.insert(all.end(), extra.begin(), extra.end());
  return dpll(all, value);
}

// Least total weight of violated soft clauses over the models extending `bits`; -1 when none.
inline double min_cost_with(const clause_set& c, int n, uint32_t bits) {
  const size_t k = c.soft.size();
  double best = -1;
  for (uint64_t mask = 0; mask < (1ULL << k); ++mask) {
    double cost = 0;
    std::vector<std::vector<int>> forced;
    for (size_t i = 0; i < k; ++i)
      if (mask >> i & 1) forced.push_back(c.soft[i].first);
      else cost += c.soft[i].second;
    if (best >= 0 && cost >= best) continue;
    if (satisfiable_with(c, n, bits, forced)) best = cost;
  }
  return best;
}
