#pragma once
// The proof fan-out: the solver reports every change of its clause database here in internal
// literals; the fan-out hands it on to the connected observers in external literals.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "sat/cdst/interfaces.hpp"

namespace cdst {

class InternalState;
struct Clause;
class Checker;
class Tracer;
class LratBuilder;
class LratChecker;

using chain_t = std::vector<uint32_t>;

enum class observer_type : uint8_t { checker = 0, tracer = 1, lrat_builder = 2, lrat_checker = 3 };

class Observer {
 public:
  virtual ~Observer() = default;
  virtual bool add_original_clause(const raw_clause&) = 0;
  virtual bool add_derived_clause(const raw_clause&) = 0;
  virtual bool delete_clause(const raw_clause&) = 0;
  virtual bool finalize_clause(const raw_clause&) = 0;
};

class Proof {
 public:
  explicit Proof(InternalState& state);

  void connect_checker(std::shared_ptr<Checker>& c);
  void connect_tracer(std::shared_ptr<Tracer>& t);
  void connect_lrat_builder(std::shared_ptr<LratBuilder>& b);
  void connect_lrat_checker(std::shared_ptr<LratChecker>& c);

  void add_original_clause(const raw_clause& c);           // internal literals
  void add_external_original_clause(const raw_clause& c);  // external literals
  void delete_external_original_clause(const raw_clause& c);
  // A clause put back from the extension stack: the proof file derives it from the copy it kept.
  void add_external_restored_clause(const raw_clause& c);
  // The clause goes onto the extension stack; the proof file keeps it (see 'moved').
  void keep_moved_clause(const Clause& c);
  // A covered clause goes onto the stack in its extended forms (records: 0, witness, literals).
  void keep_covered_clause(const Clause& c, const std::vector<int>& records);

  void add_derived_empty_clause(uint32_t id);
  void add_derived_empty_clause(uint32_t id, const chain_t& chain);
  void add_derived_unit_clause(uint32_t id, int lit);
  void add_derived_unit_clause(uint32_t id, int lit, const chain_t& chain);
  void add_derived_clause(const Clause& c);
  void add_derived_clause(const Clause& c, const chain_t& chain);
  void add_derived_clause(const raw_clause& c);
  void add_derived_clause(const raw_clause& c, const chain_t& chain);

  void delete_clause(const Clause& c);
  void delete_clause(const raw_clause& c);
  void delete_unit_clause(uint32_t id, int lit);

  void finalize_clause(const Clause& c);
  void finalize_clause(const raw_clause& c);
  void finalize_unit(uint32_t id, int lit);
  void finalize_external_unit(uint32_t id, int elit);

  // The caller removes 'lit' from 'c' only after this call.
  void strengthen_clause(Clause& c, int lit);
  void strengthen_clause(Clause& c, int lit, const chain_t& chain);
  // 'c' already holds the shrunken literals, 'old' the literals before.
  void otfs_strengthen_clause(Clause& c, const raw_clause& old);
  void otfs_strengthen_clause(Clause& c, const raw_clause& old, const chain_t& chain);
  void flush_clause(Clause& c);

  void finalize_proof(uint32_t id);
  void set_first_id(uint32_t id);

  InternalState* internal;
  raw_clause clause;
  chain_t chain;
  bool lrat = false;
  bool lrat_external = false;
  std::map<observer_type, std::shared_ptr<Observer>> observers;
  std::shared_ptr<Checker> checker;
  std::shared_ptr<Tracer> tracer;
  std::shared_ptr<LratBuilder> lrat_builder;
  std::shared_ptr<LratChecker> lrat_checker;
  // with a FRAT file: the sorted literal sets of all clauses written as original lines
  std::set<std::vector<int>> frat_originals;
  void note_frat_original();
  // With a proof file: clauses moved to the extension stack stay live in the file, so that one
  // coming back is derived from its earlier copy rather than restated from nothing. 'moved'
  // holds them by id while they wait on the stack, with the literal sets (keys) under which they
  // come back: their own, or for a covered clause each extended form the stack got; 'silent'
  // those whose deletion the solver reported and the file did not get. The ones still waiting
  // are finalised at the end.
  struct MovedClause {
    std::vector<int> literals;
    std::vector<std::vector<int>> keys;
  };
  std::map<uint32_t, MovedClause> moved;
  std::multimap<std::vector<int>, uint32_t> moved_by_key;
  std::set<uint32_t> silent;
  void forget_moved(uint32_t id);
  uint32_t root_unit_against(int elit) const;
};

}  // namespace cdst
