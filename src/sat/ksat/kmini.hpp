#pragma once
// kmini: a small incremental CDCL solver embedded in a KSAT instance for the sub-formulas of
// definition extraction and SAT sweeping: clause ids, assumptions, a ticks budget, clausal
// cores (from antecedents recorded with learned clauses) and flipping of model values.
#include <cstdint>
#include <memory>
#include <vector>

namespace kis {

class ksat_solver;
class definition_extractor;

// Flag bits of a klause's flags word.
inline constexpr unsigned CORE_FLAG = 1u;
inline constexpr unsigned LEARNED_FLAG = 2u;

// Logs an API misuse of kmini at error level; the call goes on as documented.
void invalid_api_usage(const char* text);

// Receives every clause of a clausal core, its literals in the caller's numbering.
class i_lemma_extractor {
 public:
  virtual ~i_lemma_extractor() = default;
  virtual void traverse(bool learned, size_t size, const unsigned* lits) = 0;
};

class kmini {
 public:
  static std::shared_ptr<kmini> kmini_create(kis::ksat_solver* owner);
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
  void kmini_traverse_core_ids(kis::definition_extractor& extractor) const;
  void kmini_traverse_core_clauses(kis::i_lemma_extractor& extractor);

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

  bool require_status(uint8_t expected) const;
  void update_status(int result);
  void add_ticks(uint64_t n);
  unsigned import_literal(unsigned elit);
  unsigned export_literal(unsigned ilit) const { return 2 * exports[ilit / 2] + (ilit & 1); }
  void enlarge_internal(unsigned ilit);
  void enlarge_external(unsigned x);
  unsigned new_reference();
  unsigned new_original_klause(unsigned id);
  unsigned new_learned_klause();
  void connect_new_klause(unsigned ref);
  void watch_klause(unsigned lit, unsigned ref) { watches[lit].push_back(ref); }
  void reset_incremental();
  void reset_assumptions();
  void reset_core();
  void init_queue(unsigned idx);
  void enqueue(unsigned idx);
  void dequeue(unsigned idx);
  void move_to_front(unsigned idx);
  void shuffle_queue();
  void shuffle_katches();
  void shuffle_units();
  // clause accessors: a klause is its id (or antecedent count), size, flags, then the literals
  unsigned* klause(unsigned ref) { return clauses.data() + ref; }
  const unsigned* klause(unsigned ref) const { return clauses.data() + ref; }
  static unsigned klause_size(const unsigned* k) { return k[1]; }
  static bool learned_klause(const unsigned* k) { return k[2] & LEARNED_FLAG; }
  size_t begin_klauses() const { return 0; }
  size_t end_original_klauses() const { return static_cast<size_t>(end_original); }
  size_t end_klauses() const { return clauses.size(); }
  size_t next_klause(size_t ref) const;
  // The antecedent references stored behind a learned klause's literals.
  const unsigned* antecedents(unsigned ref) const { return klause(ref) + 3 + klause(ref)[1]; }
  void assign(unsigned lit, unsigned reason);
  unsigned propagate_literal(unsigned lit);
  unsigned propagate();
  int propagate_units();
  void analyze(unsigned conflict);
  void bump();
  void backtrack(unsigned new_level);
  void completely_backtrack_to_root_level();
  void flush_trail();
  void unassign(unsigned lit);
  void inconsistent_root(unsigned conflict);
  void failing();
  int decide();
  bool flip_literal(unsigned ilit);

  ksat_solver* owner;
  bool tracking = false;  // learned klauses record their antecedents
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
