#pragma once
// Turns the template of one constraint into integer clauses over global variable numbers,
// one Foralls iteration at a time. Every literal of the template's clauses is named by its
// text (x(i+1,2), pb_3, bx_0), which each iteration reads back under its loop values.
// Numbers: declared elements 0..T-1, then per constraint a block of auxiliaries, per
// iteration P "pb" ones followed by B "bx" ones.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "encoder/compiler_data.hpp"
#include "encoder/constraint_metric.hpp"
#include "encoder/var_dictionary.hpp"
#include "core/zr_vector.hpp"

namespace zr::enc {

// The clauses of a block of iterations, literals already global.
struct generated_block {
  std::vector<int32_t> hard;
  std::vector<std::pair<int32_t, int64_t>> soft;
  uint64_t aux_used = 0;
  std::string error;
  std::vector<std::pair<std::string, int64_t>> aux_names;  // with encd.create_aux_var_names
  std::vector<std::shared_ptr<constraint_iteration_metric>> metrics;  // with a metrics store
  std::string dump;  // each combination's PB conversions, for the result dump
};

using index_pack = std::vector<int32_t>;

class mission;

class generate_constraint_iteration {
 public:
  // Reads the compile data's auxiliary counts and offset; the context names the template's variables.
  generate_constraint_iteration(const indexes_of_range& data, const bxpr::Context& context);

  // Auxiliary names for the mapping (encd.create_aux_var_names) and the metrics level.
  void set_aux_names(bool on) { aux_names = on; }
  void set_metrics_level(uint8_t level) { metrics_level = level; }
  // The iteration: the loop values by name and its number d.
  void set_known_indexes(const index_values& known) { known_indexes = known; }
  void set_number(int32_t number) { iteration = number; }
  void set_ranges(const range_data_store& items) { ranges = items; }
  // The template's clauses, and its soft unit clauses with their weights.
  void set_template_parts(const std::vector<bxpr::bx_t>& parts, const std::vector<std::pair<bxpr::bx_t, int64_t>>& soft = {}) {
    template_parts = parts;
    soft_parts = soft;
  }
  void set_mission(const mission* m) { mission_ = m; }
  // A template compiled for one combination alone: its auxiliaries start at T + first.
  void set_aux_first(uint64_t first) { explicit_first = first, has_explicit_first = true; }
  // Appends this iteration's clauses to `out`: each literal's text read back to its number.
  // False for a ZERO clause or no mission; a literal that does not read is logged and left
  // out, and the block's error says so.
  bool generate(generated_block& out);
  // The work item of one combination: its rows go to its own block, read by get_result.
  bool generate() { return generate(rows); }
  generated_block& get_result() { return rows; }
  int32_t get_number() const { return iteration; }

  // One variable text to its signed global number (-1 on failure, with an error line):
  // "x(i+1,2)" with the loop values, "-x(1)" negated, "pb_3" / "pb(3)" / "bx_0". The vector, the
  // count and the expression are not read; `positive` picks the metric counter.
  int64_t parse_var(const std::string& text, const index_values& loop_values, zr_vector<int>& unused_indexes,
                    uint64_t unused_count, int32_t iteration, bool positive, bxpr::bx_t& expression);
  int64_t parse_var(const std::string& text, const index_values& loop_values, int32_t d, bool positive) {
    zr_vector<int> v;
    bxpr::bx_t e;
    return parse_var(text, loop_values, v, 0, d, positive, e);
  }
  // The global number of a declared element, or all ones.
  uint64_t get_global_index(const std::string& name, const index_pack& indexes) const;
  // Pieces of a text between runs of a separator; a separator at the start stays in the first.
  static void split_by_char(std::vector<std::string>& out, const std::string& text, char separator);
  // Reads a variable text against loop names (their positions are the affine slots); with
  // `loop_values` the names read as those values.
  static bool parse_ref(const std::string& text, const var_dictionary& dict, const std::vector<std::string>& loops,
                        var_ref& out, std::string& error, const int64_t* loop_values = nullptr);

 private:
  int64_t parse_var(const std::string& text, int32_t d, bool positive);
  const var_dictionary* dictionary() const;

  const indexes_of_range& data;
  const bxpr::Context& context;
  index_values known_indexes;
  int32_t iteration = 0;
  range_data_store ranges;
  std::vector<bxpr::bx_t> template_parts;
  std::vector<std::pair<bxpr::bx_t, int64_t>> soft_parts;
  const mission* mission_ = nullptr;
  bool aux_names = false;
  uint8_t metrics_level = 0;
  uint64_t explicit_first = 0;
  bool has_explicit_first = false;
  generated_block rows;
  // Of one generate(): the loop names and values for the index reader, the iteration's metric
  // and the auxiliaries already named.
  std::vector<std::string> loop_names;
  std::vector<int64_t> loop_values;
  std::shared_ptr<constraint_iteration_metric> metric;
  generated_block* out_block = nullptr;
  std::vector<int64_t> named_aux;
  // Of one parse_var, kept for their room: the name, the index pieces and their values.
  std::string name_buffer;
  std::vector<std::string_view> pieces;
  index_pack indexes_buffer;
};

}  // namespace zr::enc
