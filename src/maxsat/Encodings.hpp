#pragma once
// omsat::Encodings: base of the clause encodings. It knows the unit that receives the clauses
// (the GLCS unit, the CDST unit, or a formula whose hard clauses collect them) and hands out
// fresh auxiliary literals of that unit.
//
// stopped: set when the unit refused a clause (a stop, a spent global timer or run limit); the encodings
// then end their loops early and the adders return false. A clause that makes the GLCS unit
// inconsistent is no refusal: the adder returns true (the unit's answer is settled:
// unsatisfiable).
#include <cstdint>
#include <functional>
#include <memory>

#include "core/zr_vector.hpp"
#include "maxsat/msat_types.hpp"

namespace glcs { class i_solver; }
namespace cdst { class cd_solver; }
namespace zr::events { class timer; }

namespace omsat {

class MaxSATFormula;

class Encodings {
 public:
  Encodings() = default;
  virtual ~Encodings() = default;
  Encodings(const Encodings&) = delete;
  Encodings& operator=(const Encodings&) = delete;

  virtual void reset() {
    hasEncoding = false;
    stopped = refused = false;
    guard = lit_Undef;
  }

  bool addUnitClause(Lit a, Lit extra = lit_Undef);
  bool addBinaryClause(Lit a, Lit b, Lit extra = lit_Undef);
  bool addTernaryClause(Lit a, Lit b, Lit c, Lit extra = lit_Undef);
  bool addQuaternaryClause(Lit a, Lit b, Lit c, Lit d, Lit extra = lit_Undef);
  // The whole list as one clause.
  bool addClause(const zr::zr_vector<Lit>& lits);
  // Positive literal of a variable never used before in the active unit.
  Lit getNewLit();

  bool hasEncoding = false;
  bool stopped = false;  // no further clause matters: the loops of a build end early
  bool refused = false;  // the unit refused a clause (a stop or a spent global timer)
  solver_unit_type unitType = unit_glcs;
  std::shared_ptr<glcs::i_solver> glcsSolver;
  std::shared_ptr<cdst::cd_solver> cdstSolver;
  MaxSATFormula* formulaSink = nullptr;
  std::shared_ptr<zr::events::timer> stopTimer;  // "global_timer" when one exists
  // The run's limit counts from the input's reading, the global timer from the set-up: an encoding
  // watching the timer alone ran on past the limit by the reading's time (0.3-0.9 s).
  std::function<bool()> runSpent;
  // Appended to every clause when defined: the whole encoding holds only while its negation is
  // assumed (an encoding that a later one replaces without rebuilding the unit).
  Lit guard = lit_Undef;

 protected:
  bool flush_clause();
  // Every 4096th call looks at the global timer and the run's clock; true once stopped.
  bool clock_spent(uint32_t& count);

  zr::zr_vector<Lit> clause;  // scratch buffer of the clause being added
  uint32_t addCount = 0;
  uint32_t newCount = 0;
};

}  // namespace omsat
