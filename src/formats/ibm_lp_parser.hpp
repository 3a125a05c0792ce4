#pragma once
// CPLEX LP text reader and writer.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/cells.hpp"
#include "formats/lp_parser_base.hpp"
#include "formats/name_map.hpp"

namespace zr::ulmo {

enum class lp_data_section : uint8_t {
  none = 0, objective = 1, subject_to = 2, bounds = 3, integers = 4, generals = 5, binaries = 6,
  semi_continuous = 7, semi_integer = 8, sos = 9, end = 10
};

inline constexpr const char* c_sense_max2 = "maximize";
inline constexpr const char* c_sense_min2 = "minimize";

class ibm_lp_parser : public lp_parser_base {
 public:
  ibm_lp_parser();
  ~ibm_lp_parser() override;

  bool parse_file_data(const std::string& file_name) override;
  bool save_data_to_file(const std::string& file_name) override;

  const char* get_section_name(lp_data_section section) const;
  static zr::lp::ineq_type get_inequality_sign_type(std::string_view sign);
  static const char* get_inequality_str(zr::lp::ineq_type t);

 private:
  // One item of an expression: a constant (first_var empty, second_var the constant marker),
  // a variable, a squared variable or a product of two variables.
  struct expr_unit {
    double coef = 0;
    std::string first_var;
    std::string second_var;
  };
  using item_handler = std::function<bool(const expr_unit&)>;

  bool get_word(std::string_view& word, std::string_view line, size_t& pos) const;
  void set_new_data_section(std::string_view keyword, lp_data_section section);
  bool parse_row(std::string_view line, size_t& pos);
  // Reports and drops a row that still waits for its sign or right part when `tag` comes.
  void close_open_row(std::string_view tag);
  bool complete_row(std::string_view line, size_t pos, zr::lp::ineq_type sign);
  void flush_row_cells(uint64_t row);
  bool parse_full_expression(std::string& text, const std::string& name, bool is_objective);
  bool parsing_expression(const std::string& text, const item_handler& handler);
  bool add_new_objective_item(const expr_unit& item);
  bool add_new_quad_objective_item(const expr_unit& item);
  bool add_new_cell(const std::string& row_name, const expr_unit& item);
  uint64_t get_new_var(std::string_view name, bool& existed);
  void check_var_name(std::string_view name);
  bool parse_bound(std::string_view line, size_t& pos);
  // True when only blanks follow `pos`; otherwise logs the rest as an error.
  bool nothing_after(std::string_view line, size_t pos);
  bool set_bound(zr::lp::ineq_type sign, std::string_view left, std::string_view right);
  bool add_bound_info(zr::lp::ineq_type kind, std::string_view name, double value);
  static bool string_to_value(std::string_view text, double& value);
  void parse_var_type(lp_data_section section, std::string_view line, size_t& pos);
  // Column of a name met first in the bounds or a type section (it is a column of its own);
  // false for a name over the limit.
  bool section_column(std::string_view name, uint64_t& col);

  lp_data_section current_section = lp_data_section::none;
  std::string pending_text;
  std::string pending_row_name;
  zr::lp::ineq_type pending_row_sign = zr::lp::ineq_type::unknown;
  // A row of the ranged form "a <= expression <= b" after its first sign: `pending_text` holds
  // the expression read so far, which may run over lines.
  bool range_open = false;
  zr::lp::ineq_type range_sign = zr::lp::ineq_type::unknown;
  double range_left = 0;
  bool bound_reported = false;  // the bound line being read has had its error line
  name_index_map row_index_map;
  name_index_map column_index_map;
  std::vector<zr::math::sparse_cell_t<double>> row_cells;  // sorted by column, one entry per column
  std::string objective_text;  // the objective while it is parsed (shown as the line in messages)
  std::map<std::pair<uint64_t, uint64_t>, double> quad_sums;  // the quadratic group, summed per pair
  // A word of a line whose reading drops it (the text after a section keyword, the model name after
  // an objective keyword, a label alone on a type line): the file is refused if the word names a
  // column, which is known only once the whole file is read.
  // objective_terms is refused whatever the columns are. The objective keyword line's text is let go
  // when the section's first line is labelled: the label restarts the objective, so the text is lost
  // as terms too and the model read is the same either way.
  enum class dropped_kind { keyword_text, model_name, objective_terms, objective_label, type_label };
  struct dropped_word {
    dropped_kind kind;
    std::vector<std::string> words;
    std::string text;  // the keyword, or the section's name for a label
    std::string rest;  // the dropped text as a whole
    std::string line;
    std::string error;
    uint64_t line_number;
    size_t line_pos;
    size_t line_offset;
  };
  std::vector<dropped_word> dropped_words;
  size_t objective_text_note = SIZE_MAX;  // its entry in dropped_words until the section's first line
  void note_dropped(dropped_kind kind, std::vector<std::string> words, std::string_view text, std::string_view rest);
  // Refuses the read for each dropped word that names a column, naming its line.
  void check_dropped_words();
};

}  // namespace zr::ulmo
