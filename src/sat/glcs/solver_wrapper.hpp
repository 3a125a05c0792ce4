#pragma once
// glcs::solver_wrapper: the integer-literal facade over one GLCS solver (the MaxSAT
// preprocessor's SAT unit), and create_solver, the MaxSAT solver's way to make GLCS units.
// A literal is the plain int code 2 * variable + sign (variables from 0, sign 1 negative);
// every operation that receives literals first creates the variables they name.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/zr_vector.hpp"
#include "runtime/timer.hpp"
#include "sat/glcs/solver_interface.hpp"

namespace glcs {

class gs_solver;

// Frees a replaced solver's watch lists ahead of its destruction, asking stop every 4096 frees
// (on 4 million variables they are most of its 0.06-0.1 s release); false when stop ended it, the
// rest then going with the destructor. Afterwards the solver is only to be destroyed.
bool release_in_steps(i_solver& solver, const std::function<bool()>& stop);

class solver_wrapper {
 public:
  explicit solver_wrapper(const std::string& name);
  ~solver_wrapper();
  solver_wrapper(const solver_wrapper&) = delete;
  solver_wrapper& operator=(const solver_wrapper&) = delete;

  // A ready, initialised solver named `name` ("glu_solver" when empty).
  static std::shared_ptr<i_solver> create_solver(const std::string& name);
  static void bools_to_lbools(const zr::zr_vector<bool>& in, zr::zr_vector<lbool>& out);

  bool init();
  bool set_time_limit(double seconds);
  void reserve_vars(std::size_t n);

  // Clauses; the solver refuses a clause with a negative code.
  void addClause1(int a);
  void addClause2(int a, int b);
  void addClause3(int a, int b, int c);
  void addClause(const zr::zr_vector<int>& lits);
  void addClauses(std::vector<zr::zr_vector<int>>::const_iterator first,
                  std::vector<zr::zr_vector<int>>::const_iterator last);
  void addClauses(const zr::zr_vector<zr::zr_vector<int>>& clauses);

  void intsToLits(const zr::zr_vector<int>& in, zr::zr_vector<Lit>& out);
  static void litsToInts(const zr::zr_vector<Lit>& in, zr::zr_vector<int>& out);
  static void lboolsToBools(const zr::zr_vector<lbool>& in, zr::zr_vector<bool>& out);

  void getModel(zr::zr_vector<bool>& out) const;
  void getCore(zr::zr_vector<int>& out) const;

  // 1: consistent, no given literal false and no conflict; 0 otherwise. A solver stopped by a
  // time limit answers 1 with nothing implied.
  int propagate(zr::zr_vector<int>& assumptions, zr::zr_vector<int>& implied, int phase_saving);
  int testUPConflict(zr::zr_vector<int>& lits, int phase_saving);

  // Result codes of the solver: 10, 20; 0, 101, 102 mean no answer.
  unsigned solve();
  unsigned solve(zr::zr_vector<int>& assumptions);
  unsigned solve_limited(zr::zr_vector<int>& assumptions, long extra_propagations, long extra_conflicts);
  unsigned solve_limited(zr::zr_vector<int>& assumptions, double seconds);
  unsigned solve_limited(double seconds);

  const std::shared_ptr<i_solver>& get_solver() const { return solver; }
  int get_max_var() const { return max_var; }

 private:
  void ensure_var(int code);
  unsigned run(const zr::zr_vector<Lit>* assumptions, bool limited);

  std::shared_ptr<i_solver> solver;
  gs_solver* gs = nullptr;  // the same solver, for what the interface does not carry
  zr::events::timer solve_timer;
  int max_var = -1;
  zr::zr_vector<Lit> lits_tmp;
};

}  // namespace glcs
