#pragma once
// The two visitors of definition extraction: the ids of a kmini core back to the occurrence
// entries they were loaded from, and the learned core clauses as lemmas of a definition unit.
#include <cstddef>

#include "sat/ksat/kmini.hpp"
#include "sat/ksat/ksat_types.hpp"

namespace kis {

class ksat_solver;

// Clause id i names entry i of the pivot's list (side 0) and, past its size, the entry at
// i - size of the list of the pivot's negation (side 1).
class definition_extractor {
 public:
  definition_extractor(unsigned lit, ksat_solver* solver);
  const watch_block& get_watch(unsigned side) const { return blocks[side]; }
  // Appends the occurrence entry of a core clause id to the gate list of its side.
  void traverse_definition_core(unsigned id);

 private:
  unsigned literal;
  ksat_solver* solver;
  watch_block blocks[2];
};

// Every learned core clause joined to the unit is a lemma for the proof (and the checker at
// check level 2); the final empty clause learns the unit and the lemmas are deleted again.
class lemma_extractor final : public i_lemma_extractor {
 public:
  lemma_extractor(ksat_solver* solver, unsigned unit) : solver(solver), unit(unit) {}
  void traverse(bool learned, size_t size, const unsigned* lits) override;

 private:
  ksat_solver* solver;
  unsigned unit;
};

}  // namespace kis
