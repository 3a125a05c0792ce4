/*
 * Declares a proof observer that keeps clauses as linked nodes found by id and derives values
 * through watch lists, a trail and per-variable reasons. Clauses enter and leave through the add
 * and delete calls, which share the scratch members below instead of passing state along, so calls
 * on one object must not overlap.
 */
#pragma once
// Computes antecedent chains for derived clauses by reverse unit propagation over its own copy
// of the clause database, for solvers that do not build chains themselves.
#include <cstdint>
#include <vector>

#include "sat/cdst/proof.hpp"

namespace cdst {

struct LratBuilderClause {
  uint32_t id;
  std::vector<int> literals;  // positions 0 and 1 are watched
  LratBuilderClause* next;
  uint64_t hash;
  bool garbage;
};

struct LratBuilderWatch {
  int blit;
  uint32_t size;
  LratBuilderClause* clause;
};

class LratBuilder : public Observer {
 public:
  explicit LratBuilder(InternalState& state);
  ~LratBuilder() override;
  LratBuilder(const LratBuilder&) = delete;
  LratBuilder& operator=(const LratBuilder&) = delete;

  bool add_original_clause(const raw_clause& c) override;
  bool add_derived_clause(const raw_clause& c) override;
  // Not part of the Observer interface shown by the overrides here, so callers need the concrete
  // type to receive the chain.
  bool add_clause_get_proof(const raw_clause& c, chain_t& chain);
  bool delete_clause(const raw_clause& c) override;
  bool finalize_clause(const raw_clause&) override { return false; }

  InternalState* internal;
  std::vector<signed char> vals;  // per variable
  std::vector<std::vector<LratBuilderWatch>> watches;
  std::vector<LratBuilderClause*> reasons;
  std::vector<LratBuilderClause*> unit_clauses;
  std::vector<LratBuilderClause*> units;
  std::vector<bool> justified, seen;
  chain_t chain, reverse_chain, inconsistent_chain;
  int64_t pending = 0;
  uint32_t next_to_propagate = 0;
  bool tautological = false;
  bool inconsistent = false;
  uint64_t num_clauses = 0, num_garbage = 0;
  raw_clause unsimplified, simplified;
  std::vector<int> trail;
  std::vector<LratBuilderClause*> clauses;
  LratBuilderClause* garbage = nullptr;
  LratBuilderClause* assumption_reason = nullptr;
  LratBuilderClause* inconsistent_clause = nullptr;
  LratBuilderClause* conflict = nullptr;
  uint64_t nonces[4];
  uint64_t last_hash = 0;
  uint32_t current_id = 0;

 private:
  // Literals 1, -1, 2, -2 map to 0, 1, 2, 3, so a literal and its negation are neighbours. Zero
  // has no index.
  static size_t lit_index(int lit) { return lit < 0 ? 2 * size_t(-lit - 1) + 1 : 2 * size_t(lit - 1); }
  static size_t var_of(int lit) { return size_t(lit < 0 ? -int64_t(lit) : lit); }
  // One signed value serves both polarities: with vals[3] at -1, val(3) is -1 and val(-3) is 1.
  signed char val(int lit) const { return lit < 0 ? -vals[var_of(lit)] : vals[var_of(lit)]; }
  void assign(int lit, LratBuilderClause* reason);
  void unassign_to(size_t size);
  void read_clause(const raw_clause& c);
  void clean_up();
  void enlarge_vars(size_t v);
  void check_tautological();
  void add_clause();
  void insert();
  LratBuilderClause* new_clause();
  // Yields the link that points at the clause, not the clause itself, so a caller can unlink it
  // without another walk.
  LratBuilderClause** find(uint32_t id);
  void enlarge_clauses();
  static uint64_t reduce_hash(uint64_t hash, uint64_t size);
  bool propagate();
  bool build_chain_if_possible();
  void construct_chain();
  void collect_garbage_clauses();
};

}  // namespace cdst
