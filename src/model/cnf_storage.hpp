#pragma once
// One CNF problem as a flat stream of DIMACS literals (each clause ends with 0), with
// prefatory values and propagator constraints; the weighted form adds soft clauses.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/zr_vector.hpp"
#include "model/propagator_data.hpp"
#include "runtime/i_file.hpp"

namespace zr {
class var_mapping;

// Orders values by absolute value, so a set holds at most one value per variable.
struct abs_less {
  bool operator()(int a, int b) const {
    return static_cast<int64_t>(a < 0 ? -static_cast<int64_t>(a) : a) <
           static_cast<int64_t>(b < 0 ? -static_cast<int64_t>(b) : b);
  }
};
}  // namespace zr

namespace zr::sat {

enum class input_sat_format : uint8_t { cnf = 0, wcnf = 1 };

// Weight markers: a hard soft-clause and "no weight" (the initial minimum and default top weight).
inline constexpr double c_hard_weight = 9223372036854775808.0;   // 2^63
inline constexpr double c_no_weight = 18446744073709551616.0;    // 2^64

struct soft_clause {
  double weight = 0.0;
  zr::zr_vector<int> lits;
};

// The text of c_no_weight, the top of a header without one: every weight as written is below it.
inline constexpr const char* c_no_weight_text = "18446744073709551616";
// Integers above 2^53 are not all doubles: 2^53 + 1 reads as 2^53 itself.
inline constexpr double c_max_exact_weight = 9007199254740992.0;  // 2^53

// Compares two non-negative numbers as written ("9007199254740993", "9.007199254740993e15", "12.50",
// or a hexadecimal float such as "0x1.0000000000002p53", which the reader takes too) by their exact
// values: -1, 0 or 1. A text that is no such number compares as 0.
int compare_written_numbers(std::string_view a, std::string_view b);
// A weight as written lies above 2^53 (then its double may have rounded it back to 2^53).
bool written_above_exact_weights(std::string_view text);
// A weight against a top, both as written: where their doubles tie (2^53 + 1 and 2^53 both read as
// 2^53, 8 and 8.0000000000000001 both as 8) the texts decide; elsewhere the doubles do.
bool written_weight_below_top(double weight, std::string_view weight_text, double top, std::string_view top_text);
// The storage's weight limit for a top as written: its double, or the next one up where the top
// rounded down (2^53 + 1 to 2^53, 8.0000000000000001 to 8), so every weight below the top stays below
// the limit.
double weight_limit_of_top(double top, std::string_view top_text);

class cnf_storage {
 public:
  cnf_storage();
  virtual ~cnf_storage() = default;
  cnf_storage(const cnf_storage&) = delete;
  cnf_storage& operator=(const cnf_storage&) = delete;

  virtual uint64_t get_received_clause_count() const { return received_clause_count; }
  virtual void reset_data();
  virtual void clear_clauses();
  virtual bool is_empty() const;
  virtual const char* to_string() const;
  virtual void set_weight_scale_level(int) {}
  virtual bool check_weights_scale() { return true; }
  virtual uint64_t save_soft_clauses(const std::shared_ptr<zr::fs::i_file>&) const { return 0; }

  void init();
  uint64_t get_variable_count() const { return variable_count; }
  void set_variable_count(uint64_t n) { variable_count = n; }
  uint64_t get_clause_count() const { return clause_count; }
  void set_clause_count(uint64_t n) { clause_count = n; }
  uint64_t get_received_variable_max_value() const { return received_variable_max; }
  const zr::zr_vector<int>& get_input_lits() const { return input_lits; }
  uint64_t get_input_lit_count() const { return input_lits.size(); }
  int get_input_lit(uint64_t index) const { return index < input_lits.size() ? input_lits[index] : 0; }
  const std::set<int, zr::abs_less>& get_prefatory_set() const { return prefatory; }
  uint64_t get_prefatory_size() const { return prefatory.size(); }
  zr::zr_vector<int> get_prefatory_values() const;
  void clear_prefatory_values() { prefatory.clear(); }
  bool is_cleaning_clauses() const { return cleaning_clauses; }
  // Clauses this storage held were emptied while its cleaning switch was on (by a run, or by hand):
  // what is left is no formula to solve. With the switch off a clear leaves the storage as it stands.
  bool were_clauses_cleared() const { return clauses_cleared && is_empty(); }
  void set_cleaning_clauses(bool b) { cleaning_clauses = b; }
  input_sat_format get_format() const { return format; }
  const std::string& get_model_name() const { return model_name; }
  void set_model_name(const std::string& s) { model_name = s; }
  std::shared_ptr<propagator_data> get_propagator_data() const { return prop_data; }
  void set_propagator_data(const std::shared_ptr<propagator_data>& p) { prop_data = p; }
  // Also used by the tests and the Python binding to switch names on in the DIMACS writer.
  void set_show_mapping(bool b) { show_mapping = b; }

  void add_int(int v) {
    input_lits.push_back(v);
    if (v != 0) {
      const uint64_t a = v < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(v)) : static_cast<uint64_t>(v);
      if (a > received_variable_max) received_variable_max = a;
    } else {
      ++received_clause_count;
    }
  }
  void reserve_lits(uint64_t n) { input_lits.reserve(n); }
  bool insert_prefatory_value(int v) { return prefatory.insert(v).second; }
  void check_cleaning_clauses() {
    if (cleaning_clauses) clear_clauses();
  }
  bool merge_ptr(const std::shared_ptr<cnf_storage>& other);

  // DIMACS writer
  bool save_to_file(const std::string& name, input_sat_format fmt, const std::shared_ptr<zr::var_mapping>& mapping) const;
  bool save_prefatory_values(const std::shared_ptr<zr::fs::i_file>& file) const;
  uint64_t save_hard_clauses(const std::shared_ptr<zr::fs::i_file>& file, bool hard_prefix,
                             const std::shared_ptr<zr::var_mapping>& mapping) const;

 protected:
  // Copies the counts, name, stream and prefatory set of another storage.
  void take_plain_data(const cnf_storage& other);
  const char* plain_text(uint64_t received_clauses) const;

  uint64_t variable_count = 0;
  uint64_t clause_count = 0;
  uint64_t received_variable_max = 0;
  uint64_t received_clause_count = 0;
  input_sat_format format = input_sat_format::cnf;
  bool cleaning_clauses = true;
  bool clauses_cleared = false;
  bool show_mapping = false;
  std::string model_name = "cnf";
  zr::zr_vector<int> input_lits;
  std::set<int, zr::abs_less> prefatory;
  std::shared_ptr<propagator_data> prop_data;
};

class wcnf_storage : public cnf_storage {
 public:
  wcnf_storage();
  explicit wcnf_storage(const cnf_storage& source);

  uint64_t get_received_clause_count() const override { return soft_clauses.size() + received_clause_count; }
  void reset_data() override;
  void clear_clauses() override;
  bool is_empty() const override;
  const char* to_string() const override;
  void set_weight_scale_level(int level) override { weight_scale_level = level; }
  bool check_weights_scale() override;
  uint64_t save_soft_clauses(const std::shared_ptr<zr::fs::i_file>& file) const override;

  double get_min_weight() const { return min_weight; }
  double get_max_weight() const { return max_weight; }
  double get_weight_limit() const { return weight_limit; }
  void set_weight_limit(double w);
  // A top whose double is not the number written (the integer 2^53 + 1, 8.0000000000000001): its text is
  // kept, and the limit is the next double up where the top rounded down, as the readers hold a header's.
  void set_weight_limit(double w, std::string_view written);
  // Back to no top (a header without one, or one that is no positive number): the limit is 2^64.
  void clear_weight_limit();
  // The top as it was set, as text: as written, else every digit of its double; empty for no number.
  const std::string& get_given_weight_limit_text() const { return given_weight_limit_text; }
  // Whether MSAT takes soft clause index as hard: its weight at or above the top (a weight kept with its
  // text judged by it against the top as it was set), unless the largest weight rounds to 1, which
  // keeps every clause soft. The writer marks such clauses hard, since a file carries no top.
  bool is_hard_by_top(uint64_t index) const;
  // Hard by its weight alone: no top was set and the weight reaches 2^64, the limit then. Such a
  // clause is solved as hard, yet the input gave it a weight; a run that ends UNSAT with it must
  // see whether the hard clauses as given are unsatisfiable by themselves.
  bool is_hard_by_no_top(uint64_t index) const { return !top_given && is_hard_by_top(index); }
  // A weighted clause that a reader stored as a hard one for the same reason.
  struct weight_made_hard {
    uint64_t hard_index;      // among the hard clauses
    uint64_t weighted_index;  // among the weighted clauses, those kept soft and these
    std::string text;         // its weight as written
  };
  // The reader has just stored a weighted clause as hard: its weight, as written, reaches 2^64 without a top.
  void note_weight_made_hard(std::string_view written);
  const std::vector<weight_made_hard>& get_weights_made_hard() const { return weights_made_hard; }
  // The top as it was set, in the input's units: check_weights_scale scales weight_limit only.
  double get_given_weight_limit() const { return given_weight_limit; }
  bool get_fractional_mode() const { return fractional_mode; }
  int get_weight_scale_level() const { return weight_scale_level; }
  // What check_weights_scale did to the weights: their product with every factor applied, and
  // whether a weight was raised to 1 (its original value is then lost).
  double get_weight_scale_factor() const { return weight_scale_factor; }
  bool get_weight_scale_clamped() const { return weight_scale_clamped; }
  uint64_t get_soft_clause_count() const { return soft_clauses.size(); }
  uint64_t get_hard_clause_count() const { return received_clause_count; }
  uint64_t get_all_clause_count() const { return get_received_clause_count(); }
  const soft_clause& get_soft_clause(uint64_t index) const;
  void clear_soft_clauses() {
    zr::zr_vector<soft_clause>().swap(soft_clauses);
    std::vector<written_weight>().swap(written_weights);
  }

  // Refuses (false) a weight that is not positive: 0, negative or NaN. Any positive one is kept, 2^64
  // and infinity too (a Python integer past the doubles comes as one); the solvers judge it against
  // the top. A clause without literals is kept: it is always falsified, so its weight is a cost every
  // assignment pays.
  bool insert_soft_clause(const soft_clause& c);
  // The same for a weight whose text decides, not its double: one written above 2^53, or one below a
  // top its double ties (7.99999999999999999 under 8). The text is kept beside the rounded double, so
  // the solver judges the weight it was given.
  bool insert_soft_clause(const soft_clause& c, std::string_view written);
  struct written_weight {
    uint64_t index;  // of the soft clause
    std::string text;
  };
  // The soft clauses inserted with their weight's text, in their order.
  const std::vector<written_weight>& get_written_weights() const { return written_weights; }
  bool merge_ptr(const std::shared_ptr<wcnf_storage>& other);

 private:
  void reset_weights();

  zr::zr_vector<soft_clause> soft_clauses;
  std::vector<written_weight> written_weights;
  std::vector<weight_made_hard> weights_made_hard;
  double min_weight = c_no_weight;
  double max_weight = 0.0;
  double weight_limit = c_no_weight;
  double given_weight_limit = c_no_weight;
  std::string given_weight_limit_text = c_no_weight_text;
  bool top_given = false;
  int weight_scale_level = 6;
  bool fractional_mode = false;
  double weight_scale_factor = 1.0;
  bool weight_scale_clamped = false;
};

}  // namespace zr::sat
