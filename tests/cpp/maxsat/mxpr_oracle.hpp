#pragma once
// Brute-force oracle for the MaxSAT preprocessor: random small weighted partial instances,
// their optimum, and the check that a preprocessing run keeps the optimum and that models of
// the preprocessed instance map back to models of the loaded one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "maxsat/preprocessor_interface.hpp"

namespace mxpr_test {

struct wclause {
  std::vector<int> lits;  // signed, from 1
  uint64_t weight = 0;    // top = hard
};

struct winstance {
  int vars = 0;
  uint64_t top = 0;
  std::vector<wclause> clauses;
};

constexpr int64_t c_unsat = -1;

// Optimum (sum of falsified soft weights, as unsigned 128-bit folded to uint64 here because
// test weights stay below 2^60 in total) or c_unsat; `model` gets an optimal assignment.
inline int64_t optimum(const winstance& in, std::vector<int>* model = nullptr) {
  if (in.vars > 22) return -2;
  int64_t best = c_unsat;
  for (uint64_t bits = 0; bits < (uint64_t{1} << in.vars); ++bits) {
    int64_t cost = 0;
    bool ok = true;
    for (const wclause& c : in.clauses) {
      bool sat = false;
      for (int l : c.lits) sat |= (((bits >> (std::abs(l) - 1)) & 1) != 0) == (l > 0);
      if (sat) continue;
      if (c.weight >= in.top) {
        ok = false;
        break;
      }
      cost += static_cast<int64_t>(c.weight);
    }
    if (!ok || (best != c_unsat && cost >= best)) continue;
    best = cost;
    if (model) {
      model->assign(in.vars, 0);
      for (int v = 0; v < in.vars; ++v) (*model)[v] = ((bits >> v) & 1) ? v + 1 : -(v + 1);
    }
  }
  return best;
}

// Cost of a model (values +-(v+1) by index) or c_unsat when it breaks a hard clause.
inline int64_t cost_of(const winstance& in, const std::vector<int>& values) {
  int64_t cost = 0;
  for (const wclause& c : in.clauses) {
    bool sat = false;
    for (int l : c.lits) {
      const size_t v = static_cast<size_t>(std::abs(l) - 1);
      sat |= v < values.size() && ((values[v] > 0) == (l > 0));
    }
    if (sat) continue;
    if (c.weight >= in.top) return c_unsat;
    cost += static_cast<int64_t>(c.weight);
  }
  return cost;
}

// Random weighted partial instance: up to `maxVars` variables, hard clauses of 1-3 literals,
// soft units and a few longer softs; duplicates, complementary units, empty softs, big weights.
inline winstance random_instance(std::mt19937& g, int maxVars = 8) {
  winstance in;
  in.vars = 1 + static_cast<int>(g() % maxVars);
  auto lit = [&] { return (1 + static_cast<int>(g() % in.vars)) * ((g() & 1) ? 1 : -1); };
  const bool big = g() % 8 == 0;
  auto weight = [&]() -> uint64_t {
    if (big) return (uint64_t{1} << 56) + g() % 100;
    return g() % 4 == 0 ? 1 : 1 + g() % 100;
  };
  const int hard = static_cast<int>(g() % (2 * in.vars + 2));
  for (int i = 0; i < hard; ++i) {
    wclause c;
    const int len = 1 + static_cast<int>(g() % 3) + (g() % 5 == 0 ? 0 : 1);
    for (int k = 0; k < len; ++k) c.lits.push_back(lit());
    in.clauses.push_back(c);
  }
  const int units = static_cast<int>(g() % (in.vars + 2));
  for (int i = 0; i < units; ++i) in.clauses.push_back({{lit()}, weight()});
  const int longer = static_cast<int>(g() % 4);
  for (int i = 0; i < longer; ++i) {
    wclause c;
    const int len = 2 + static_cast<int>(g() % 2);
    for (int k = 0; k < len; ++k) c.lits.push_back(lit());
    c.weight = weight();
    in.clauses.push_back(c);
  }
  if (g() % 6 == 0) in.clauses.push_back({{}, weight()});  // empty soft
  if (!in.clauses.empty() && g() % 3 == 0) in.clauses.push_back(in.clauses[g() % in.clauses.size()]);
  if (g() % 4 == 0) {
    const int l = lit();
    in.clauses.push_back({{l}, weight()});
    in.clauses.push_back({{-l}, weight()});
  }
  uint64_t sum = 1;
  for (const wclause& c : in.clauses) sum += c.weight;
  in.top = sum;
  for (wclause& c : in.clauses)
    if (c.weight == 0) c.weight = in.top;
  return in;
}

inline std::string describe(const winstance& in) {
  std::string s = "p wcnf " + std::to_string(in.vars) + " " + std::to_string(in.clauses.size()) + " " +
                  std::to_string(in.top) + "\n";
  for (const wclause& c : in.clauses) {
    s += std::to_string(c.weight);
    for (int l : c.lits) s += " " + std::to_string(l);
    s += " 0\n";
  }
  return s;
}

inline void load(mxpr::PreprocessorInterface& pp, const winstance& in) {
  zr::zr_vector<zr::zr_vector<int>> clauses;
  zr::zr_vector<uint64_t> weights;
  for (const wclause& c : in.clauses) {
    clauses.push_back(zr::zr_vector<int>(c.lits));
    weights.push_back(c.weight);
  }
  pp.init1(clauses, weights, in.top, false);
}

struct check_counts {
  int checked = 0, unsat = 0, skipped = 0;
};

// Preprocessor options beyond the defaults, and a seed for model cutting's shuffles (0: none).
struct run_options {
  std::map<std::string, int> ints;
  std::map<std::string, bool> bools;
  std::map<std::string, double> doubles;
  uint32_t mredSeed = 0;
  int bveLocalGrow = 0, bveGlobalGrow = 0;
};

// Runs `techniques` on `in` (within timeLimit seconds) and checks the optimum `opt` of `in`, the
// removed weight and reconstruction. The failure messages are built only when a check fails.
inline void check_run(const winstance& in, int64_t opt, const std::string& techniques, bool labelMatching,
                      bool gates, std::mt19937& g, check_counts& counts, double timeLimit = 1e9,
                      const run_options& extra = {}) {
  auto where = [&] {
    return "techniques " + techniques + (labelMatching ? " +matching" : "") + (gates ? " +gates" : "") +
           " limit " + std::to_string(timeLimit) + "\n" + describe(in);
  };
  mxpr::PreprocessorInterface pp;
  load(pp, in);
  pp.setLabelMatching(labelMatching);
  pp.setBVEGateExtraction(gates);
  pp.set_time_limit(10);
  // Hardening's model search would spend its full second on every tiny instance.
  std::map<std::string, int> ints;
  std::map<std::string, bool> bools;
  std::map<std::string, double> doubles{{"HARD_improveTimeLimit", 0.01}};
  std::map<std::string, uint64_t> u64;
  pp.setOptionVariables(ints, bools, doubles, u64);
  run_options more = extra;
  pp.setOptionVariables(more.ints, more.bools, more.doubles, u64);
  pp.engine().mredSeed = extra.mredSeed;
  pp.setBVElocalGrowLimit(extra.bveLocalGrow);
  pp.setBVEglobalGrowLimit(extra.bveGlobalGrow);
  ASSERT_TRUE(pp.preprocess(techniques, 0, timeLimit)) << where();
  zr::zr_vector<zr::zr_vector<int>> clauses;
  zr::zr_vector<uint64_t> weights;
  zr::zr_vector<int> labels;
  pp.getInstance(clauses, weights, labels, false, false);
  const zr::zr_vector<uint64_t> removed = pp.getRemovedWeight();
  const uint64_t rw = removed.empty() ? 0 : removed[0];
  winstance out;
  out.top = pp.getTopWeight();
  out.vars = pp.solverVarCount();
  for (size_t i = 0; i < clauses.size(); ++i) out.clauses.push_back({std::vector<int>(clauses[i]), weights[i]});
  auto where2 = [&] { return where() + "preprocessed:\n" + describe(out) + "removed " + std::to_string(rw); };
  if (out.vars > 20) {
    ++counts.skipped;
    return;
  }
  ++counts.checked;
  std::vector<int> best;
  const int64_t popt = optimum(out, &best);
  if (opt == c_unsat) {
    ++counts.unsat;
    ASSERT_EQ(popt, c_unsat) << where2();
    return;
  }
  ASSERT_NE(popt, c_unsat) << where2();
  ASSERT_EQ(static_cast<uint64_t>(popt) + rw, static_cast<uint64_t>(opt)) << where2();
  // An optimal preprocessed model maps back to an optimal original model.
  zr::zr_vector<int> back;
  pp.reconstruct(zr::zr_vector<int>(best), true, back);
  int used = 0;
  for (const wclause& c : in.clauses)
    for (int l : c.lits) used = std::max(used, std::abs(l));
  ASSERT_EQ(back.size(), static_cast<size_t>(used)) << where2();
  ASSERT_EQ(cost_of(in, std::vector<int>(back)), opt) << where2();
  // Random feasible preprocessed models cost at most their own cost + the removed weight.
  for (int t = 0; t < 8 && out.vars > 0; ++t) {
    std::vector<int> m(out.vars);
    for (int v = 0; v < out.vars; ++v) m[v] = (g() & 1) ? v + 1 : -(v + 1);
    const int64_t pc = cost_of(out, m);
    if (pc == c_unsat) continue;
    pp.reconstruct(zr::zr_vector<int>(m), true, back);
    const int64_t oc = cost_of(in, std::vector<int>(back));
    ASSERT_NE(oc, c_unsat) << where2();
    ASSERT_LE(static_cast<uint64_t>(oc), static_cast<uint64_t>(pc) + rw) << where2();
  }
}

inline void check_run(const winstance& in, const std::string& techniques, bool labelMatching, bool gates,
                      std::mt19937& g, check_counts& counts, double timeLimit = 1e9, const run_options& extra = {}) {
  check_run(in, optimum(in), techniques, labelMatching, gates, g, counts, timeLimit, extra);
}

}  // namespace mxpr_test
