#pragma once
// Test-side helpers for GLCS: solver settings as a table row, loading a DIMACS-style clause
// list into a solver, model checks and oracles (brute force, a test-side DPLL, CDST).
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/cnf_oracle.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/glcs/gs_solver.hpp"

namespace glcs_test {

using namespace glcs;

using cnf_oracle::Cnf;
using Clauses = std::vector<std::vector<int>>;

// One row of the settings table the search is checked under.
struct settings {
  const char* name;
  bool luby = false;
  bool velkoran = false;
  bool glu_reduction = true;
  bool lcm = true;
  int ccmin = 2;
  int phase_saving = 2;
  double rand_var_freq = 0.0;
  bool rand_phase = false;
  bool fix_rand_phase = false;
  bool adapt = true;
  int first_reduce = 2000;
};

inline std::vector<settings> settings_table() {
  std::vector<settings> t;
  t.push_back({"default"});
  {
    settings s{"luby"};
    s.luby = true;
    t.push_back(s);
  }
  {
    settings s{"velkoran"};
    s.velkoran = true;
    t.push_back(s);
  }
  {
    settings s{"velkoran_no_glu"};
    s.velkoran = true;
    s.glu_reduction = false;
    s.first_reduce = 40;
    t.push_back(s);
  }
  {
    settings s{"no_reduction_no_lcm"};
    s.glu_reduction = false;
    s.lcm = false;
    t.push_back(s);
  }
  for (int c = 0; c < 2; ++c) {
    settings s{c == 0 ? "ccmin0" : "ccmin1"};
    s.ccmin = c;
    t.push_back(s);
  }
  for (int p = 0; p < 2; ++p) {
    settings s{p == 0 ? "phase0" : "phase1"};
    s.phase_saving = p;
    t.push_back(s);
  }
  {
    settings s{"random_vars"};
    s.rand_var_freq = 0.3;
    t.push_back(s);
  }
  {
    settings s{"random_phases"};
    s.rand_phase = true;
    s.luby = true;
    t.push_back(s);
  }
  {
    settings s{"fixed_random_phases"};
    s.fix_rand_phase = true;
    s.lcm = false;
    t.push_back(s);
  }
  return t;
}

// Small reduction intervals make reductions, minimisation and collections happen on small inputs.
inline void apply(gs_solver& s, const settings& st, int reduce_interval = 2000) {
  s.init();
  s.luby_restart = st.luby;
  s.luby_restart_factor = st.luby ? 10 : 100;
  s.velkoran_use = st.velkoran;
  if (st.velkoran) s.inc_reduce_db = s.spec_inc_reduce_db = 0;
  s.glu_reduction = st.glu_reduction;
  s.lcm = st.lcm;
  s.ccmin_mode = st.ccmin;
  s.phase_saving = st.phase_saving;
  s.rand_var_freq = st.rand_var_freq;
  s.rand_phase_restart = st.rand_phase;
  s.fix_rand_phase_restart = st.fix_rand_phase;
  s.adapt = st.adapt;
  s.first_reduce_db = st.first_reduce;
  s.reduce_interval = reduce_interval;
}

inline Lit to_lit(int d) { return mkLit((d < 0 ? -d : d) - 1, d < 0); }

inline bool load(gs_solver& s, int num_vars, const Clauses& clauses) {
  while (s.nVars() < num_vars) s.newVar(true, true);
  bool ok = true;
  zr::zr_vector<Lit> ps;
  for (const auto& c : clauses) {
    ps.clear();
    for (int d : c) ps.push_back(to_lit(d));
    ok = s.addClause_g(ps) && ok;
  }
  return ok;
}

// Every clause has a true literal under the solver's model.
inline bool model_satisfies(const zr::zr_vector<lbool>& model, const Clauses& clauses) {
  for (const auto& c : clauses) {
    bool sat = false;
    for (int d : c) {
      const size_t v = static_cast<size_t>((d < 0 ? -d : d) - 1);
      if (v < model.size() && model[v] == (d < 0 ? l_False : l_True)) sat = true;
    }
    if (!sat) return false;
  }
  return true;
}

// CDST as the second opinion on formulas too large for brute force: 10, 20.
inline int cdst_answer(int num_vars, const Clauses& clauses, const std::vector<int>& assumptions = {}) {
  cdst::cd_solver s;
  s.reserve_vars(num_vars);
  for (const auto& c : clauses) s.add_clause(c);
  for (int a : assumptions) s.assume(a);
  return s.solve();
}

inline bool brute_force(int num_vars, const Clauses& clauses) { return cnf_oracle::brute_force_sat(num_vars, clauses); }

// The answer (10, 20) of the test-side DPLL, which shares no code with any solver of the project:
// an unsatisfiable verdict needs this second opinion, not only another solver's agreement.
inline int oracle_answer(const Clauses& clauses) { return cnf_oracle::Dpll(clauses).solve() ? 10 : 20; }

}  // namespace glcs_test
