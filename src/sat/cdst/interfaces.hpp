#pragma once
// Records and caller-implemented interfaces of the CDST solver; all literals are external.
#include <cstdint>
#include <vector>

#include "core/zr_vector.hpp"

namespace cdst {

struct raw_clause {
  uint32_t id = 0;  // 0 when the clause has none
  std::vector<int> literals;
  const char* to_string(bool sorted = false) const;
};

// Result of cube generation: status 20 when the formula was refuted before splitting.
struct CubesWithStatus {
  int8_t status = 0;
  std::vector<raw_clause> cubes;
};

// A propagator run synchronously inside the search. cb_decide, cb_propagate and
// cb_add_reason_clause_lit answer 0 (nothing) unless the implementation has something to give.
class ExternalPropagator {
 public:
  bool checks_models_only = false;  // a lazy propagator only checks complete models: no notifications, no callbacks
  virtual ~ExternalPropagator() = default;
  virtual void notify_assignment(int lit, bool is_fixed) = 0;
  virtual void notify_new_decision_level() = 0;
  virtual void notify_backtrack(int new_level) = 0;
  virtual bool cb_check_found_model(const zr::zr_vector<int>& model) = 0;
  virtual int cb_decide() { return 0; }
  virtual int cb_propagate() { return 0; }
  virtual int cb_add_reason_clause_lit(int propagated_lit) {
    (void)propagated_lit;
    return 0;
  }
  virtual bool cb_has_external_clause() = 0;
  virtual int cb_add_external_clause_lit() = 0;
};

class Learner {
 public:
  virtual ~Learner() = default;
  virtual bool wants_clause(int size) = 0;
  virtual void add_literal(int lit) = 0;
};

class ClauseIterator {
 public:
  virtual ~ClauseIterator() = default;
  virtual bool clause(const raw_clause& c) = 0;
};

class WitnessIterator {
 public:
  virtual ~WitnessIterator() = default;
  virtual bool witness(const raw_clause& clause, const raw_clause& witness) = 0;
};

}  // namespace cdst
