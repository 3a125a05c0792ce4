#include "maxsat/Encodings.hpp"

#include "maxsat/MaxSATFormula.hpp"
#include "runtime/timer.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/glcs/solver_interface.hpp"

namespace omsat {

bool Encodings::clock_spent(uint32_t& count) {
  if ((++count & 4095u) == 0 && ((stopTimer && stopTimer->cutoff_check(false)) || (runSpent && runSpent())))
    stopped = refused = true;
  return stopped;
}

bool Encodings::flush_clause() {
  // a spent global timer ends long encodings even on a unit that does not watch it while adding
  if (clock_spent(addCount)) return !refused;
  if (guard != lit_Undef) clause.push_back(guard);
  switch (unitType) {
    case unit_glcs: {
      if (!glcsSolver) return true;
      if (glcsSolver->addClause(clause)) return true;
      // A clause that leaves the unit inconsistent is added all the same: the unit's next answer
      // is unsatisfiable, which is what the bound being encoded means. Only a refusal (a stop)
      // is a failure.
      if (!glcsSolver->is_aborted() && !glcsSolver->okay()) return true;
      stopped = refused = true;
      return false;
    }
    case unit_cdst: {
      if (!cdstSolver) return true;
      for (Lit l : clause)
        if (!cdstSolver->add(to_dimacs(l))) {
          cdstSolver->add(0);  // the clause is closed so that no later clause merges into it
          stopped = refused = true;
          return false;
        }
      if (cdstSolver->add(0)) return true;
      stopped = refused = true;
      return false;
    }
    case unit_formula:
      if (formulaSink != nullptr) formulaSink->addHardClause(clause);
      return true;
  }
  return true;
}

bool Encodings::addUnitClause(Lit a, Lit extra) {
  clause.clear();
  clause.push_back(a);
  if (extra != lit_Undef) clause.push_back(extra);
  return flush_clause();
}

bool Encodings::addBinaryClause(Lit a, Lit b, Lit extra) {
  clause.clear();
  clause.push_back(a);
  clause.push_back(b);
  if (extra != lit_Undef) clause.push_back(extra);
  return flush_clause();
}

bool Encodings::addTernaryClause(Lit a, Lit b, Lit c, Lit extra) {
  clause.clear();
  clause.push_back(a);
  clause.push_back(b);
  clause.push_back(c);
  if (extra != lit_Undef) clause.push_back(extra);
  return flush_clause();
}

bool Encodings::addQuaternaryClause(Lit a, Lit b, Lit c, Lit d, Lit extra) {
  clause.clear();
  clause.push_back(a);
  clause.push_back(b);
  clause.push_back(c);
  clause.push_back(d);
  if (extra != lit_Undef) clause.push_back(extra);
  return flush_clause();
}

bool Encodings::addClause(const zr::zr_vector<Lit>& lits) {
  clause.assign(lits.begin(), lits.end());
  return flush_clause();
}

Lit Encodings::getNewLit() {
  // a tree's new literals come in long runs with no clause between them (6 million before the
  // first clause of a totalizer over 2 million inputs): the same look, so that its builds end
  clock_spent(newCount);
  switch (unitType) {
    case unit_glcs:
      if (glcsSolver) {
        const int v = glcsSolver->nVars();
        glcsSolver->newVar(true, true);
        return mkLit(v);
      }
      return 0;
    case unit_cdst:
      if (cdstSolver) {
        // CDST knows a variable once it is mentioned; reserving makes the index taken at once
        const int v = cdstSolver->vars();
        cdstSolver->reserve_vars(v + 1);
        return mkLit(v);
      }
      return 0;
    case unit_formula:
      return formulaSink != nullptr ? formulaSink->newLiteral(false) : 0;
  }
  return 0;
}

}  // namespace omsat
