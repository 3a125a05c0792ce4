#pragma once
// Literals, clause records, watch units and the small records of the KSAT solver.
//
// A literal is 2 * variable + sign (sign 1 = negative); its negation flips bit 0. Variables are
// dense indices 0 .. vars-1. Values are one signed byte per literal: 1 true, -1 false, 0 open.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/zr_vector.hpp"

namespace kis {

inline constexpr unsigned INVALID_LIT = 0xFFFFFFFFu;
inline constexpr unsigned INVALID_REF = 0xFFFFFFFFu;
inline constexpr unsigned INVALID_IDX = 0xFFFFFFFFu;
inline constexpr unsigned DECISION_REASON = 0xFFFFFFFFu;
inline constexpr unsigned UNIT_REASON = 0xFFFFFFFEu;

inline constexpr unsigned NOT(unsigned lit) { return lit ^ 1u; }
inline constexpr unsigned IDX(unsigned lit) { return lit >> 1; }
inline constexpr unsigned LIT(unsigned idx) { return idx << 1; }
inline constexpr bool NEGATED(unsigned lit) { return lit & 1u; }

// Largest number of internal variables; keeps every literal below the 30-bit fields of the
// import table and the watch units.
inline constexpr unsigned c_max_vars = 1u << 28;

// A header may declare more variables than the clauses use; tables and the witness follow the
// declared count only while it stays this close to the largest variable used.
inline constexpr uint64_t c_declared_var_slack = uint64_t(1) << 20;

// Largest external variable index accepted (the same cap as CDST's).
inline constexpr unsigned c_max_external_var = (1u << 26) - 1;

// --------------------------------------------------------------------------------------------
// Assignment record of one variable.

enum assigned_bit : uint16_t {
  analyzed_bit = 1u << 0,
  binary_bit = 1u << 1,
  poisoned_bit = 1u << 2,
  redundant_bit = 1u << 3,
  removable_bit = 1u << 4,
  shrinkable_bit = 1u << 5,
};
inline constexpr uint16_t c_assign_clear_mask = 0x3F;

struct assigned_t {
  unsigned level = 0;
  unsigned trail = 0;
  unsigned reason = 0;  // DECISION_REASON, UNIT_REASON, other literal (binary) or clause ref
  uint16_t bits = 0;
  uint16_t spare = 0;

  bool analyzed() const { return bits & analyzed_bit; }
  bool binary() const { return bits & binary_bit; }
  bool poisoned() const { return bits & poisoned_bit; }
  bool redundant() const { return bits & redundant_bit; }
  bool removable() const { return bits & removable_bit; }
  bool shrinkable() const { return bits & shrinkable_bit; }
  void set(assigned_bit b) { bits = static_cast<uint16_t>(bits | b); }
  void clear(assigned_bit b) { bits = static_cast<uint16_t>(bits & ~b); }
};
static_assert(sizeof(assigned_t) == 16);

// --------------------------------------------------------------------------------------------
// Large clauses (three or more literals) live in one arena of 16-byte words; a clause is
// addressed by the index of its first word. A clause shortened in place keeps its words: its
// first shortening writes INVALID_LIT into the slot of its old last literal, and the clause
// reaches up to and including the first INVALID_LIT behind its live literals.

struct alignas(16) dsize_t {
  uint32_t w[4];
};
static_assert(sizeof(dsize_t) == 16);

enum clause_flag : uint8_t {
  garbage_flag = 1u << 0,
  keep_flag = 1u << 1,
  reason_flag = 1u << 2,
  redundant_flag = 1u << 3,
  shrunken_flag = 1u << 4,
  subsume_flag = 1u << 5,
  swept_flag = 1u << 6,
  vivify_flag = 1u << 7,
};

struct clause {
  unsigned reserved;  // 0 when the clause is made; nothing reads it
  unsigned glue;
  uint8_t flags;
  uint8_t used;      // 0..2, survival counter of learned clauses
  uint16_t spare;
  unsigned searched;  // where the watch replacement search resumes
  unsigned size;
  unsigned lits[];    // 'size' literals follow the header

  bool garbage() const { return flags & garbage_flag; }
  bool keep() const { return flags & keep_flag; }
  bool reason() const { return flags & reason_flag; }
  bool redundant() const { return flags & redundant_flag; }
  bool shrunken() const { return flags & shrunken_flag; }
  bool subsume() const { return flags & subsume_flag; }
  bool swept() const { return flags & swept_flag; }
  bool vivify() const { return flags & vivify_flag; }
  void set(clause_flag f) { flags = static_cast<uint8_t>(flags | f); }
  void clear(clause_flag f) { flags = static_cast<uint8_t>(flags & ~f); }
  void put(clause_flag f, bool on) { on ? set(f) : clear(f); }
  unsigned* begin() { return lits; }
  unsigned* end() { return lits + size; }
  const unsigned* begin() const { return lits; }
  const unsigned* end() const { return lits + size; }
};

static_assert(sizeof(clause) == 20 && alignof(clause) == 4);

// Words of a clause of 'size' literal slots: the 18 bytes of its fields (the two spare bytes
// fill no word of their own) and 4 bytes per slot, rounded up to whole words.
inline constexpr size_t clause_words(size_t size) { return (18 + 4 * size + 15) / 16; }
// The words a clause header reaches into; a reference closer to the arena's end names no clause.
inline constexpr size_t c_clause_header_words = 2;
static_assert(16 * clause_words(3) >= sizeof(clause) + 3 * sizeof(unsigned));

// --------------------------------------------------------------------------------------------
// Watch units: a 32-bit value and a flag byte of which the low four bits mean something:
//   bit 0 binary, bit 1 redundant, bit 2 carried along and never set or tested here, bit 3 valid.
//   binary watch        {other literal, binary + valid (+ redundant for a learned clause)}
//   large watch         two units: {blocking literal, valid}, then {clause ref, valid}
//   occurrence (dense)  one unit: {clause ref, valid}
// A free unit of the store is {0xFFFFFFFF, 0}; every unit in use has valid set.

inline constexpr uint8_t W_BINARY = 1u << 0;
inline constexpr uint8_t W_REDUNDANT = 1u << 1;
inline constexpr uint8_t W_CARRIED = 1u << 2;
inline constexpr uint8_t W_VALID = 1u << 3;
inline constexpr uint8_t W_FLAG_MASK = 0x0F;

#pragma pack(push, 2)
struct watch_unit {
  uint32_t value;
  uint8_t flags;

  // Equal in the value and the four meaningful flag bits.
  friend constexpr bool operator==(const watch_unit& a, const watch_unit& b) {
    return a.value == b.value && ((a.flags ^ b.flags) & W_FLAG_MASK) == 0;
  }
  friend constexpr bool operator!=(const watch_unit& a, const watch_unit& b) { return !(a == b); }
};
#pragma pack(pop)
static_assert(sizeof(watch_unit) == 6);

inline constexpr watch_unit FREE_UNIT{0xFFFFFFFFu, 0};

// A unit in use holding a literal or a clause reference (no binary flag).
inline constexpr watch_unit value_unit(uint32_t value) { return watch_unit{value, W_VALID}; }
inline constexpr watch_unit binary_watch(unsigned other, bool redundant) {
  return watch_unit{other, static_cast<uint8_t>(W_BINARY | W_VALID | (redundant ? W_REDUNDANT : 0u))};
}
inline constexpr bool is_binary(watch_unit u) { return u.flags & W_BINARY; }
inline constexpr bool is_redundant(watch_unit u) { return u.flags & W_REDUNDANT; }
inline constexpr bool is_free_unit(watch_unit u) { return u.value == 0xFFFFFFFFu || !(u.flags & W_VALID); }
inline constexpr unsigned watch_lit(watch_unit u) { return u.value; }
inline constexpr unsigned watch_ref(watch_unit u) { return u.value; }
// The unit with another value, its flags carried over.
inline constexpr watch_unit with_value(watch_unit u, uint32_t value) { return watch_unit{value, u.flags}; }

// Hot reads, copies and frees of units go field by field: a whole-unit copy moves the padding
// byte along with the flags in one 16-bit access, which waits for a store of the flag byte
// alone to retire, and a whole-unit constant is rebuilt on the stack for every unit written.
inline watch_unit load_unit(const watch_unit* from) { return watch_unit{from->value, from->flags}; }
inline void copy_unit(watch_unit* to, const watch_unit* from) {
  to->value = from->value;
  to->flags = from->flags;
}
// Frees n units from p on, two at a time as one 12-byte copy of a free pair.
inline void free_units(watch_unit* p, size_t n) {
  static constexpr watch_unit free_pair[2] = {FREE_UNIT, FREE_UNIT};
  for (watch_unit* const pairs_end = p + (n & ~size_t(1)); p != pairs_end; p += 2)
    std::memcpy(p, free_pair, sizeof free_pair);
  if (n & 1) {
    p->value = FREE_UNIT.value;
    p->flags = FREE_UNIT.flags;
  }
}

// One literal's list: 'size' units from 'begin' in the shared store; begin 0 means no place.
struct watch_block {
  uint64_t begin = 0;
  uint64_t size = 0;
  uint64_t capacity = 0;

  // Size changes and positions with a warning instead of a change when they do not fit.
  void inc_size();
  void dec_size();
  uint64_t get_last_index() const;
  uint64_t get_index(uint64_t offset) const;
};

// --------------------------------------------------------------------------------------------
// Variable flags.

enum var_flag : uint8_t {
  active_flag = 1u << 0,
  backbone_positive = 1u << 1,  // backbone mark of the positive literal
  backbone_negative = 1u << 2,  // and of the negative one
  removed_flag = 1u << 3,
  eliminated_flag = 1u << 4,
  fixed_flag = 1u << 5,
  added_flag = 1u << 6,
  sweep_flag = 1u << 7,
};

// --------------------------------------------------------------------------------------------
// Decision queue links and decision frames.

struct index_links {
  int prev = -1;
  int next = -1;
  unsigned stamp = 0;
};

struct frame {
  uint8_t marked = 0;
  unsigned decision = INVALID_LIT;
  unsigned trail = 0;
  unsigned used = 0;   // literals of the clause being learned on this level
  unsigned saved = 0;  // scratch of sort_deduced_clause
};

// --------------------------------------------------------------------------------------------
// Import table entry of one external variable: bits 0-29 the internal positive literal (or,
// once eliminated, the slot in eliminated_values), bit 30 imported, bit 31 eliminated.

struct import_t {
  uint32_t word = 0;
  unsigned lit() const { return word & 0x3FFFFFFFu; }
  bool imported() const { return word & (1u << 30); }
  bool eliminated() const { return word & (1u << 31); }
  void set_lit(unsigned l) { word = (word & 0xC0000000u) | (l & 0x3FFFFFFFu); }
  void set_imported(bool b) { word = b ? word | (1u << 30) : word & ~(1u << 30); }
  void set_eliminated(bool b) { word = b ? word | (1u << 31) : word & ~(1u << 31); }
};

// Extension stack entry: bits 0-30 an external literal (31-bit two's complement), bit 31 set on
// the witness literal that opens a saved clause.
struct extension_t {
  uint32_t word = 0;
  static extension_t make(int elit, bool witness) {
    extension_t e;
    e.word = (static_cast<uint32_t>(elit) & 0x7FFFFFFFu) | (witness ? 0x80000000u : 0u);
    return e;
  }
  bool witness() const { return word & 0x80000000u; }
  int lit() const {
    uint32_t w = word & 0x7FFFFFFFu;
    if (w & 0x40000000u) w |= 0x80000000u;
    return static_cast<int>(w);
  }
};

// Binary clauses carried while they are not watched.
struct litpair {
  unsigned lits[2];
};
struct litwatch {
  unsigned lit;
  watch_unit unit;
};

// --------------------------------------------------------------------------------------------
// Exponential moving averages with bias correction.

enum smooth_id : uint8_t { fast_glue = 0, slow_glue = 1, level_avg = 2, size_avg = 3, trail_avg = 4, decision_rate = 5 };
inline constexpr unsigned c_smooth_count = 6;

struct smooth_data {
  double value = 0;
  double biased = 0;
  double alpha = 0;
  double beta = 0;
  double exp = 0;
  uint64_t updated = 0;
  const char* name = "";
};

struct averages_data {
  bool initialized = false;
  uint64_t saved_decisions = 0;
  smooth_data smooth[c_smooth_count];
};

// --------------------------------------------------------------------------------------------
// Reluctant doubling (Luby sequence) of stable-mode restarts.

struct reluctant_t {
  bool limited = false;
  bool trigger = false;
  uint64_t period = 0;
  uint64_t wait = 0;
  uint64_t u = 0;
  uint64_t v = 0;
  uint64_t limit = 0;

  void doveru_enable_reluctant(uint64_t p, uint64_t l) {
    limited = l != 0;
    trigger = false;
    period = wait = p;
    u = v = 1;
    limit = l;
  }
  void doveru_disable_reluctant() { period = 0; }
  void doveru_tick_reluctant() {
    if (period == 0 || trigger) return;
    if (wait == 0 || --wait != 0) return;
    if ((u & (~u + 1)) == v) {
      ++u;
      v = 1;
    } else {
      v *= 2;
    }
    uint64_t next = period * v;
    if (limited && limit < next) {
      u = v = 1;
      next = period;
    }
    wait = next;
    trigger = true;
  }
};

enum class propagation_type : uint8_t { probing = 0, beyond_conflicts = 1, search = 2 };

// --------------------------------------------------------------------------------------------
// The local-search walker: one counter per connected irredundant clause.

struct counter_t {
  unsigned count = 0;     // literals of the clause that are true
  unsigned position = 0;  // index in the unsatisfied list while count is 0
};

// Which clause a counter stands for: bit 31 binary (an index into the binary list), else the
// arena reference of a large clause.
struct tagged {
  uint32_t word = 0;
  tagged() = default;
  tagged(unsigned ref, bool binary) : word((ref & 0x7FFFFFFFu) | (binary ? 0x80000000u : 0u)) {}
  unsigned ref() const { return word & 0x7FFFFFFFu; }
  bool binary() const { return word & 0x80000000u; }
};

class ksat_solver;

struct walker {
  ksat_solver* solver = nullptr;
  int best_position = 0;  // flips of flip_trail leading to the best assignment; -1 abandoned
  unsigned current_unsat = 0;
  unsigned table_size = 0;
  unsigned initial_unsat = 0;
  unsigned minimum_unsat = 0;
  std::vector<counter_t> counters;
  const zr::zr_vector<litpair>* binary_clauses = nullptr;
  std::vector<int8_t> saved_values;
  std::vector<tagged> clause_refs;
  std::vector<double> score_table;
  std::vector<double> candidate_scores;
  std::vector<unsigned> unsat_list;
  std::vector<unsigned> flip_trail;
  double average_size = 0;
  double epsilon = 0;
  uint64_t step_limit = 0;
  uint64_t flips = 0;

  // Frees every array and zeroes every field.
  void destroy() { *this = walker(); }
};

}  // namespace kis
