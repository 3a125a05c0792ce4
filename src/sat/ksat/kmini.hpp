#pragma once
// kmini: a small incremental CDCL solver embedded in a KSAT instance for the sub-formulas of
// definition extraction and SAT sweeping: clause ids, assumptions, a ticks budget, clausal
// cores (from antecedents recorded with learned clauses) and flipping of model values.
#include <cstdint>
#include <memory>
#include <vector>

namespace kis {

class ksat_solver;

// Receives every clause of a clausal core, its literals in the caller's numbering.
class i_lemma_extractor {
 public:
  virtual ~i_lemma_extractor() = default;
  virtual void traverse(bool learned, size_t size, const unsigned* lits) = 0;
};

// Receives the id of every original clause of a clausal core.
class i_core_id_visitor {
 public:
  virtual ~i_core_id_visitor() = default;
  virtual void traverse_definition_core(unsigned id) = 0;
};

class kmini {
 public:
  static std::shared_ptr<kmini> kmini_create(ksat_solver* owner);
  explicit kmini(ksat_solver* owner) : owner(owner) {}
  ~kmini() { kmini_release(); }
  kmini(const kmini&) = delete;
  kmini& operator=(const kmini&) = delete;

  void kmini_clear();
  void kmini_release();
  void kmini_track_antecedents();
  void kmini_set_ticks_limit(uint64_t budget);
  void kmini_no_ticks_limit() { ticks_limit = ~uint64_t(0); }
  uint64_t get_kmini_ticks() const;
  void kmini_randomize_phases();
  void kmini_flip_phases();
  void kmini_shuffle_clauses();
  void kmini_clause_with_id_and_exception(unsigned id, size_t size, const unsigned* lits, unsigned except);
  void kmini_clause(size_t size, const unsigned* lits);
  void kmini_unit(unsigned lit) { kmini_clause(1, &lit); }
  void kmini_binary(unsigned a, unsigned b) {
    const unsigned lits[2] = {a, b};
    kmini_clause(2, lits);
  }
  void kmini_assume(unsigned lit);
  int kmini_solve();
  int8_t kmini_value(unsigned lit) const;
  bool kmini_failed(unsigned lit) const;
  bool kmini_flip_literal(unsigned lit);
  unsigned kmini_compute_clausal_core(uint64_t* learned_count);
  void kmini_shrink_to_clausal_core();
  void kmini_traverse_core_ids(i_core_id_visitor& visitor) const;
  void kmini_traverse_core_clauses(i_lemma_extractor& extractor);

  uint8_t status = 0;

 private:
  struct kar {
    unsigned level = 0;
    unsigned reason = 0;
  };
  struct kink {
    unsigned next = ~0u;
    unsigned prev = ~0u;
    uint64_t stamp = 0;
  };
  static constexpr unsigned c_invalid = ~0u;
  static constexpr unsigned c_core_flag = 1u;
  static constexpr unsigned c_learned_flag = 2u;

  bool require_status(uint8_t expected) const;
  void add_ticks(uint64_t n);
  unsigned import_literal(unsigned elit);
  unsigned export_literal(unsigned ilit) const { return 2 * exports[ilit / 2] + (ilit & 1); }
  void enlarge_internal(unsigned ilit);
  unsigned new_reference();
  unsigned new_original_klause(unsigned id);
  unsigned new_learned_klause();
  void connect_new_klause(unsigned ref);
  void reset_incremental();
  void enqueue(unsigned idx);
  void dequeue(unsigned idx);
  // clause accessors
  unsigned* klause(unsigned ref) { return clauses.data() + ref; }
  const unsigned* klause(unsigned ref) const { return clauses.data() + ref; }
  static unsigned klause_size(const unsigned* k) { return k[1]; }
  static bool learned_klause(const unsigned* k) { return k[2] & c_learned_flag; }
  size_t next_klause(size_t ref) const;
  void assign(unsigned lit, unsigned reason);
  unsigned propagate_literal(unsigned lit);
  unsigned propagate();
  int propagate_units();
  void analyze(unsigned conflict);
  void bump();
  void backtrack(unsigned new_level);
  void completely_backtrack_to_root_level();
  void unassign(unsigned lit);
  void inconsistent_root(unsigned conflict);
  void failing();
  int decide();

  ksat_solver* owner;
  bool antecedents = false;
  bool learned = false;
  unsigned level = 0;
  unsigned propagated = 0;
  unsigned unassigned = 0;
  unsigned inconsistent = c_invalid;
  unsigned failing_ref = c_invalid;
  uint64_t literals = 0;
  uint64_t external_vars = 0;
  uint64_t end_original = 0;
  unsigned queue_first = c_invalid;
  unsigned queue_last = c_invalid;
  uint64_t queue_stamp = 0;
  unsigned queue_search = c_invalid;
  uint64_t capacity = 0;
  std::vector<kar> vars;
  std::vector<kink> links;
  std::vector<int8_t> marks;
  std::vector<int8_t> values;
  std::vector<bool> failed;
  std::vector<uint8_t> phases;
  std::vector<unsigned> imports;
  std::vector<std::vector<unsigned>> watches;
  std::vector<unsigned> analyzed;
  std::vector<unsigned> assumptions;
  std::vector<unsigned> core;
  std::vector<unsigned> eclause;
  std::vector<unsigned> exports;
  std::vector<unsigned> clause;
  std::vector<unsigned> clauses;
  std::vector<unsigned> resolved;
  std::vector<unsigned> trail;
  std::vector<unsigned> units;
  uint64_t ticks_limit = ~uint64_t(0);
};

const char* kmini_status_name(uint8_t status);

}  // namespace kis
