/*
 * Declares the abstract boundary through which callers build a formula, solve it under assumptions
 * and read back a model or conflict list. The class holds no data, and everything except its
 * destructor is pure virtual, so a concrete solver must override the whole set, including the
 * parallel and clause-memory hooks, before it can be instantiated.
 */
#pragma once
// glcs::i_solver: what the MaxSAT solver and the preprocessor see of a GLCS solver.
// Result codes of the solves: 10 satisfiable, 20 unsatisfiable, 0 no answer within the
// budgets, 101 error (a caller marked the build as failed), 102 a time limit was reached.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/zr_vector.hpp"
#include "sat/glcs/solver_types.hpp"

namespace glcs {

class i_solver {
 public:
  // Virtual so that deleting a solver through an i_solver pointer also runs the derived
  // destructor.
  virtual ~i_solver() = default;

  virtual bool init() = 0;
  virtual std::shared_ptr<i_solver> clone() const = 0;
  virtual const std::string& get_sat_name() const = 0;
  virtual int newVar(bool sign, bool dvar) = 0;
  virtual unsigned clauses() const = 0;
  virtual unsigned unit_clauses() const = 0;
  virtual unsigned degenerate_clauses() const = 0;
  virtual int nVars() const = 0;
  virtual lbool get_value_v(Lit p) const = 0;
  virtual bool addClause(const zr::zr_vector<Lit>& ps) = 0;
  virtual bool addEmptyClause() = 0;
  virtual bool addClause1(Lit p) = 0;
  virtual bool addClause2(Lit p, Lit q) = 0;
  virtual bool addClause3(Lit p, Lit q, Lit r) = 0;
  // Takes a non-const reference, unlike addClause, so an override may change the caller's vector;
  // keep a copy if the literals are needed afterwards.
  virtual bool addClause_g(zr::zr_vector<Lit>& ps) = 0;
  virtual bool check_global_timer(const char* name) = 0;
  virtual const zr::zr_vector<lbool>& get_model() const = 0;
  // Overload resolution picks this one on any non-const solver, even for a plain read, and writes
  // through the reference reach the vector itself.
  virtual zr::zr_vector<lbool>& get_model() = 0;
  virtual lbool get_model_item(size_t index) const = 0;
  virtual const zr::zr_vector<Lit>& get_conflict_list() const = 0;
  // Compare the result with a code instead of testing it as a bool: 20 (unsatisfiable) is nonzero
  // and would pass as true, just like 10.
  virtual unsigned solveLimited(const zr::zr_vector<Lit>& assumps, bool a, bool b) = 0;
  virtual void set_build_error(bool b) = 0;
  virtual void reserve_vars(size_t n) = 0;
  virtual void reserve_clauses(size_t n) = 0;
  virtual void setPolarity(int var, bool sign) = 0;
  virtual void resetActivity(size_t var) = 0;
  virtual bool okay() const = 0;
  virtual bool is_aborted() const = 0;
  // Whole seconds only: an argument of 0.5 converts to 0 here, while set_search_time_limit takes a
  // double and keeps the fraction.
  virtual void setTimeBudget(long seconds) = 0;
  virtual void budgetOff() = 0;
  virtual void set_search_time_limit(double seconds) = 0;
  virtual double get_search_time_limit() const = 0;
  virtual void set_verbosity(int v) = 0;
  virtual void resetFixes() = 0;
  virtual void setSolutionBasedPhaseSaving(bool on) = 0;
  virtual void user_phase_clear() = 0;
  virtual zr::zr_vector<lbool>& get_user_phase_saving() = 0;
  virtual uint64_t get_solves() const = 0;
  virtual int unassignedLiterals(const zr::zr_vector<Lit>& lits) const = 0;
  virtual bool isUnsatisfied(const zr::zr_vector<Lit>& lits) const = 0;
  virtual unsigned solve_(bool a, bool b) = 0;
  virtual void garbageCollect() = 0;
  virtual void parallelImportClauseDuringConflictAnalysis(Clause& c, ClauseRef cr) = 0;
  virtual bool parallelImportClauses() = 0;
  virtual void parallelImportUnaryClauses() = 0;
  virtual void parallelExportUnaryClause(Lit p) = 0;
  virtual void parallelExportClauseDuringSearch(Clause& c) = 0;
  virtual bool parallelJobIsFinished() = 0;
  virtual bool panicModeIsEnabled() = 0;
  virtual void reduceDB() = 0;
  virtual void relocAll(ClauseAllocator& to) = 0;
};

}  // namespace glcs
