#pragma once
// Forward proof checker inside the solver: every derived clause must follow from the clauses
// it holds by reverse unit propagation. Keeps its own clause database; reports, never stops.
#include <cstdint>
#include <vector>

#include "sat/cdst/proof.hpp"

namespace cdst {

class cd_solver;

// Ascending variable, the negative literal of a variable before the positive one.
struct clause_lit_less_than {
  bool operator()(int a, int b) const {
    const int va = a < 0 ? -a : a, vb = b < 0 ? -b : b;
    return va < vb || (va == vb && a < b);
  }
};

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
  void print_stats(cd_solver& solver) const;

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
  static uint64_t lit_index(int lit) {
    return lit < 0 ? 2 * (uint64_t(-int64_t(lit)) - 1) + 1 : 2 * (uint64_t(lit) - 1);
  }
  signed char val(int lit) const;
  void assign(int lit);
  signed char& mark(int lit);
  std::vector<CheckerWatch>& get_watcher(int lit);
  bool import_literal(int lit);
  bool import_clause(const raw_clause& c);
  bool enlarge_vars(int64_t idx);
  bool tautological();
  void add_clause();
  void insert();
  CheckerClause* new_clause();
  void compute_hash() { last_hash = uint64_t(last_id) * nonces[last_id & 3]; }
  static uint64_t reduce_hash(uint64_t hash, uint64_t size);
  void enlarge_clauses();
  CheckerClause** find();
  bool propagate();
  bool check();
  void backtrack(uint32_t previously_propagated);
  bool clause_satisfied(const CheckerClause* c) const;
  void collect_garbage_clauses();
  bool delete_clause1(CheckerClause* c);

  // what mark and get_watcher hand out for a literal beyond the tables
  signed char scratch_mark = 0;
  std::vector<CheckerWatch> scratch_watches;
};

}  // namespace cdst
