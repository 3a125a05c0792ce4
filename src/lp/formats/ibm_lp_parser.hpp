#pragma once
// CPLEX LP text reader and writer.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/cells.hpp"
#include "lp/formats/lp_parser_base.hpp"
#include "lp/formats/name_map.hpp"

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
  struct lp_token_ref {
    uint8_t kind;
    std::string_view text;
    double value;
    zr::lp::ineq_type sense;
  };
  std::vector<lp_token_ref> row_tokens;  // scratch of finish_row, kept between rows
  struct linear_term {
    double coef;
    std::string_view name;
  };
  // Terms with variables, and the sum of the constants of one side of a row or of the objective.
  struct linear_part {
    std::vector<linear_term> terms;
    double constant = 0;
    bool infinite_constant = false;
  };

  bool get_word(std::string_view& word, std::string_view line, size_t& pos) const;
  void set_new_data_section(std::string_view keyword, lp_data_section section);
  // Scratch of finish_row, kept between rows.
  std::string row_text;
  linear_part row_left, row_middle, row_right;
  std::vector<linear_term> row_terms;
  bool read_tokens(std::string_view text, std::vector<lp_token_ref>& out);
  bool read_linear(const std::vector<lp_token_ref>& t, size_t b, size_t e, linear_part& out);
  bool read_quadratic(const std::vector<lp_token_ref>& t, size_t b, size_t e, double factor);
  bool finish_row();
  bool finish_row_text();
  // A variable name over the limit is refused, not cut: two names cut alike would become one column.
  bool var_name_fits(std::string_view name, bool second);
  // The power after the '^' at t[caret] (its variable at t[caret - 1]) must be the number 2.
  bool power_two(const std::vector<lp_token_ref>& t, size_t caret, size_t e);
  // A text that holds a comma is refused (commas belong to no name and no number).
  bool refuse_commas(std::string_view text);
  // Two sense tokens that touch ("<>", ">>") make one sign that is not a sense.
  bool refuse_joined_senses(const std::vector<lp_token_ref>& t);
  bool close_named_empty_row();
  bool finish_objective(const std::string& text);
  bool add_row_terms(uint64_t row, const std::vector<linear_term>& terms, double factor, std::string_view row_name);
  void flush_row_cells(uint64_t row);
  uint64_t get_new_var(std::string_view name, bool& existed);
  void check_var_name(std::string_view name);
  bool bound_column(std::string_view name, uint64_t& col);
  bool parse_bound(std::string_view line);
  bool parse_var_type(lp_data_section section, std::string_view line);

  lp_data_section current_section = lp_data_section::none;
  std::string pending_text;
  std::string pending_row_name;
  bool pending_row_named = false;  // a name with a colon was read and its row has no text yet
  name_index_map row_index_map;
  name_index_map column_index_map;
  std::vector<zr::math::sparse_cell_t<double>> row_cells;  // sorted by column, one entry per column
  std::string_view expression_row;  // the row whose expression read_linear reads (empty: the objective)
  std::string_view closing_tag;     // the keyword that closes the section, while set_new_data_section runs
  std::string objective_text_;  // the objective text while it is parsed (shown as the line in messages)
  bool read_failed = false;     // some line could not be read as written
};

}  // namespace zr::ulmo
