#pragma once
// Turns the template of one constraint into integer clauses over global variable numbers,
// one Foralls iteration at a time. A template variable is named by its text (x(i+1,2),
// pb_3, bx_0); the names are read once per template into var_refs, so an iteration only
// evaluates index sums. Numbers: declared elements 0..T-1, then per constraint a block of
// auxiliaries, per iteration P "pb" ones followed by B "bx" ones.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "encoder/compiler_data.hpp"
#include "encoder/constraint_metric.hpp"
#include "encoder/var_dictionary.hpp"

namespace zr::enc {

// The clauses of a block of iterations, literals already global.
struct generated_block {
  std::vector<int32_t> hard;
  std::vector<std::pair<int32_t, int64_t>> soft;
  uint64_t aux_used = 0;
  std::string error;
  std::vector<std::pair<std::string, int64_t>> aux_names;  // with encd.create_aux_var_names
  std::vector<std::shared_ptr<constraint_iteration_metric>> metrics;  // with a metrics store
};

using index_pack = std::vector<int32_t>;

class generate_constraint_iteration {
 public:
  generate_constraint_iteration(const indexes_of_range& data, const var_dictionary& dict, uint64_t constraint_id);

  // Auxiliary names for the mapping (encd.create_aux_var_names) and the metrics level.
  void set_aux_names(bool on) { aux_names = on; }
  void set_metrics_level(uint8_t level) { metrics_level = level; }
  // The iteration: its number d and the loop values in Foralls order.
  void set_iteration(uint64_t number, const std::vector<int64_t>& values);
  // A template compiled for one combination alone: its auxiliaries start at T + first.
  void set_aux_first(uint64_t first) { explicit_first = first, has_explicit_first = true; }
  // Appends this iteration's clauses to `out`; false (and an error in `out`) when an
  // element is out of range or a number leaves the 32-bit literal range.
  bool generate(generated_block& out);
  // The work item of one combination: its rows go to its own block, read by get_result.
  bool generate() {
    const bool ok = generate(rows);
    std::vector<int64_t>().swap(global);
    return ok;
  }
  generated_block& get_result() { return rows; }
  uint64_t get_number() const { return iteration; }

  // One variable text to its signed global number (-1 on failure, with an error line):
  // "x(i+1,2)" with the loop values, "-x(1)" negated, "pb_3" / "pb(3)" / "bx_0".
  int64_t parse_var(const std::string& text, const std::unordered_map<std::string, int32_t>& loop_values,
                    uint64_t iteration, bool positive);
  // The global number of a declared element, or all ones.
  uint64_t get_global_index(const std::string& name, const index_pack& indexes) const;
  // Pieces of a text between runs of a separator; a separator at the start stays in the first.
  static void split_by_char(std::vector<std::string>& out, const std::string& text, char separator);
  // Reads a variable text against loop names (their positions are the affine slots); with
  // `loop_values` the names read as those values.
  static bool parse_ref(const std::string& text, const var_dictionary& dict, const std::vector<std::string>& loops,
                        var_ref& out, std::string& error, const int64_t* loop_values = nullptr);

 private:
  bool number_of(const var_ref& r, const int64_t* values, uint64_t iteration, int64_t& number, std::string& error) const;

  const indexes_of_range& data;
  const var_dictionary& dict;
  uint64_t constraint_id;
  uint64_t iteration = 0;
  std::vector<int64_t> values;
  std::vector<int64_t> global;  // scratch: the number of each template variable
  bool aux_names = false;
  uint8_t metrics_level = 0;
  uint64_t explicit_first = 0;
  bool has_explicit_first = false;
  generated_block rows;
};

}  // namespace zr::enc
