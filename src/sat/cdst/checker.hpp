#pragma once
// Forward proof checker inside the solver: every derived clause must follow from the clauses
// it holds by reverse unit propagation. Keeps its own clause database; reports, never stops.
#include <cstdint>
#include <vector>

#include "sat/cdst/proof.hpp"

namespace cdst {

struct CheckerClause {
  CheckerClause* next;
  uint64_t hash;
  uint32_t size;  // 0 marks a removed clause
  int literals[];
};

struct CheckerWatch {
  int blocking_literal;
  uint32_t clause_size;
  CheckerClause* clause;
};

class Checker : public Observer {
 public:
  explicit Checker(InternalState& state);
  ~Checker() override;
  Checker(const Checker&) = delete;
  Checker& operator=(const Checker&) = delete;

  bool add_original_clause(const raw_clause& c) override;
  bool add_derived_clause(const raw_clause& c) override;
  bool delete_clause(const raw_clause& c) override;
  bool finalize_clause(const raw_clause&) override { return false; }
  void print_stats() const;

  InternalState& internal_state;
  uint64_t size_vars = 0;
  std::vector<signed char> vals;  // value index size_vars + lit
  std::vector<std::vector<CheckerWatch>> watchers;
  std::vector<signed char> marks;
  bool inconsistent = false;
  uint64_t num_clauses = 0, num_garbage = 0;
  std::vector<CheckerClause*> clauses;
  CheckerClause* garbage = nullptr;
  std::vector<int> simplified;
  std::vector<int> trail;
  uint32_t next_to_propagate = 0;
  uint64_t nonces[4];
  uint64_t last_hash = 0;
  uint32_t last_id = 0;
  struct {
    uint64_t added = 0, original = 0, derived = 0, deleted = 0, assumptions = 0, propagations = 0;
    uint64_t insertions = 0, collisions = 0, searches = 0, checks = 0, collections = 0, units = 0;
  } stats;

 private:
  static unsigned lit_index(int lit) { return lit < 0 ? 2u * unsigned(-lit - 1) + 1 : 2u * unsigned(lit - 1); }
  signed char val(int lit) const { return vals[size_t(int64_t(size_vars) + lit)]; }
  void assign(int lit);
  std::vector<CheckerWatch>& get_watcher(int lit) { return watchers[lit_index(lit)]; }
  bool import_clause(const raw_clause& c);
  bool enlarge_vars(int64_t idx);
  bool tautological();
  void add_clause();
  void insert();
  void compute_hash() { last_hash = uint64_t(last_id) * nonces[last_id & 3]; }
  static uint64_t reduce_hash(uint64_t hash, uint64_t size);
  void enlarge_clauses();
  CheckerClause** find();
  bool propagate();
  bool check();
  void backtrack(uint32_t previously_propagated);
  bool clause_satisfied(const CheckerClause* c) const;
  void collect_garbage_clauses();
};

}  // namespace cdst
