#pragma once
// Checks the antecedent chains of derived clauses (LRAT hints) inside the solver: the chain
// must reach a conflict by unit steps and, unless chains come from the chain builder, resolve
// to a subset of the derived clause.
#include <cstdint>
#include <vector>

#include "sat/cdst/proof.hpp"

namespace cdst {

struct LratCheckerClause {
  uint32_t id;
  std::vector<int> literals;
  LratCheckerClause* next;
  uint64_t hash;
  bool garbage;
  bool used;
  bool tautological;
};

class LratChecker : public Observer {
 public:
  explicit LratChecker(InternalState& state);
  ~LratChecker() override;
  LratChecker(const LratChecker&) = delete;
  LratChecker& operator=(const LratChecker&) = delete;

  bool add_original_clause(const raw_clause& c) override;
  bool add_derived_clause(const raw_clause& c) override;
  bool add_derived_clause(const raw_clause& c, const chain_t& chain);
  bool delete_clause(const raw_clause& c) override;
  bool finalize_clause(const raw_clause& c) override;
  void finalize_check();

  InternalState& internal_state;
  uint64_t size_vars = 0;
  std::vector<signed char> checked_lits;  // literal index
  std::vector<signed char> marks;         // literal index
  uint64_t num_clauses = 0, num_finalized = 0, num_garbage = 0;
  std::vector<LratCheckerClause*> clauses;
  LratCheckerClause* garbage = nullptr;
  std::vector<int> imported_clause;
  uint64_t nonces[4];
  uint64_t last_hash = 0;
  uint32_t last_id = 0;
  bool opt_lrat = false;
  bool opt_lrat_external = false;

  bool check(const chain_t& chain);
  bool check_resolution(const chain_t& chain);

 private:
  static unsigned lit_index(int lit) { return lit < 0 ? 2u * unsigned(-lit - 1) + 1 : 2u * unsigned(lit - 1); }
  signed char& checked(int lit) { return checked_lits[lit_index(lit)]; }
  void import_clause(const raw_clause& c);
  void enlarge_vars(uint64_t idx);
  void compute_hash(uint32_t id) { last_hash = uint64_t(id) * nonces[id & 3]; }
  static uint64_t reduce_hash(uint64_t hash, uint64_t size);
  void enlarge_clauses();
  void insert();
  LratCheckerClause** find(uint32_t id);
  void collect_garbage_clauses();
  void delete_clause1(LratCheckerClause* c);
  void report_missing_literals(const raw_clause& received, const LratCheckerClause* c, const char* function,
                               const char* message);
};

}  // namespace cdst
